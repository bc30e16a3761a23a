/*
 * Turns the look of a diagram node or link into child elements of an XML element and back. Writing
 * passes each value as text to a Look, which either stores it or only compares it. Reading finds
 * the fields with Slots in one walk, parses them in Reader and hands each readable value to the
 * object's setter; the names of unreadable ones are returned. A read can also report whether the
 * stored text is exactly what a write would produce. For that the put functions, the field enums,
 * the name tables and the holds functions must agree on names and text forms.
 */
#include "platform/diagram/DiagramGraphic.h"

#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramTypes.h"
#include "platform/Numbers.h"

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <string_view>

namespace DiagramGraphic {

// Values from 0 to FFFFFF get six digits, others the eight digits of their unsigned bit pattern:
// 255 gives "0000FF", -1 gives "FFFFFFFF". Text::color must form the same text.
QString colorText(int bgr) {
    if (bgr >= 0 && bgr <= 0xFFFFFF) return QStringLiteral("%1").arg(bgr, 6, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1").arg(quint32(bgr), 8, 16, QLatin1Char('0')).toUpper();
}

// Reads hexadecimal with or without a "&H" or "0x" prefix; the prefix is cut first, so it does not
// count toward the eight digits allowed. bgr is set only on success.
bool colorFromText(const QString& text, int& bgr) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    if (t.isEmpty() || t.size() > 8) return false;
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    if (!ok) return false;
    // Eight digits with the top bit set turn negative here, the reverse of colorText: "FFFFFFFF"
    // becomes -1.
    bgr = qint32(v);
    return true;
}

QString boolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Accepts "-1" and the words in either case besides the "1" and "0" that boolText writes. Other
// text, the empty one included, returns false and leaves value as it was.
bool boolFromText(const QString& text, bool& value) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true")) {
        value = true;
        return true;
    }
    if (t == QLatin1String("0") || t == QLatin1String("false")) {
        value = false;
        return true;
    }
    return false;
}

// Gives the shortest text that reads back as the same float, with a point whatever the locale. The
// cast to float matters: a double that holds the single nearest 0.1 would otherwise print as
// 0.10000000149011612 instead of 0.1.
QString singleText(double value) {
    // Negative zero compares equal to 0 too, so it is written "0" and not "-0".
    if (value == 0) return QStringLiteral("0");
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, float(value));
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}

// Takes a decimal comma as well as a point, so "1,5" reads as 1.5. value is set only on success.
bool singleFromText(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> read = finiteNumber(t);
    if (!read) return false;
    const double v = toSingle(*read);
    // Checked again after narrowing, because a number such as 1E39 is finite as a double but
    // beyond the range of a float.
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

// Text that is no whole decimal number, or one outside the range of int, returns false and leaves
// value alone.
bool intFromText(const QString& text, int& value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) value = v;
    return ok;
}

namespace {

// Value texts formed in a buffer of their own: no string is made per value.
class Text {
public:
    // The view returned by this and the next two methods may lie in buf_, so it holds only until
    // the next call on the same object; use or compare it before forming another value. The 32
    // bytes are enough for the shortest form of a float, an int with its sign and eight colour
    // digits, which is why the result's error code is not looked at.
    std::string_view single(double value) {
        if (value == 0) return "0";
        const std::to_chars_result r = std::to_chars(buf_, buf_ + sizeof buf_, float(value));
        return {buf_, size_t(r.ptr - buf_)};
    }
    std::string_view integer(int value) {
        const std::to_chars_result r = std::to_chars(buf_, buf_ + sizeof buf_, value);
        return {buf_, size_t(r.ptr - buf_)};
    }
    std::string_view color(int bgr) {
        static const char digits[] = "0123456789ABCDEF";
        const int n = bgr >= 0 && bgr <= 0xFFFFFF ? 6 : 8;
        quint32 v = quint32(bgr);
        // Fills from the last digit backwards, so leading zeros come by themselves: 255 puts F at
        // 5 and 4, then 0 at 3 down to 0.
        for (int i = n - 1; i >= 0; --i, v >>= 4) buf_[i] = digits[v & 0xF];
        return {buf_, size_t(n)};
    }
    static std::string_view flag(bool value) { return value ? "1" : "0"; }

private:
    char buf_[32];
};

// The stored look goes through one of these: XmlFields that write, or that only compare.
// Each put says whether the element changed (would change); comparing stops at the first.
class Look {
public:
    Look(const XmlNode& graphic, bool checkOnly) : fields_(graphic, checkOnly), checkOnly_(checkOnly) {}
    // True only while comparing, once a difference is known. A writing pass is never done, so a
    // changed field does not keep the later ones from being written.
    bool done() const { return checkOnly_ && changed_; }
    bool changed() const { return changed_; }
    void put(const char* name, std::string_view value) {
        if (!done()) changed_ |= fields_.set(name, value);
    }
    void putFont(const DiagramFont& font) {
        // Kept in a local, since the view passed to put points into these bytes.
        const QByteArray name = font.Name.toUtf8();
        put("FontName", std::string_view(name.constData(), size_t(name.size())));
        put("FontSize", text_.single(font.Size));
        put("FontBold", Text::flag(font.Bold));
        put("FontItalic", Text::flag(font.Italic));
        put("FontUnderline", Text::flag(font.Underline));
    }
    // For changes made without put, such as the picture and the points.
    void note(bool changed) { changed_ |= changed; }
    XmlFields& fields() { return fields_; }
    Text& text() { return text_; }
    bool checkOnly() const { return checkOnly_; }

private:
    XmlFields fields_;
    Text text_;
    bool checkOnly_;
    bool changed_ = false;
};

// Returns whether the element changed or, when only comparing, would change. holdsNode must test
// the same fields in the same text forms, so a field added here belongs there and in NodeField and
// NodeNames too.
bool putNode(Look& g, const DiagramNode& node) {
    Text& t = g.text();
    g.put("Left", t.single(node.Left()));
    g.put("Top", t.single(node.Top()));
    g.put("Width", t.single(node.Width()));
    g.put("Height", t.single(node.Height()));
    g.put("Shape", t.integer(node.Shape()));
    g.put("Transparent", Text::flag(node.Transparent()));
    g.put("FillColor", t.color(node.FillColor()));
    g.put("DrawColor", t.color(node.DrawColor()));
    g.put("DrawWidth", t.single(node.DrawWidth()));
    g.put("DrawStyle", t.integer(node.DrawStyle()));
    g.put("ForeColor", t.color(node.ForeColor()));
    g.put("Alignment", t.integer(node.Alignment()));
    g.put("AutoSize", t.integer(node.AutoSize()));
    g.put("PicturePosition", t.integer(node.PicturePosition()));
    g.put("Orientation", t.integer(node.Orientation()));
    g.put("Sizeable", Text::flag(node.Sizeable()));
    g.put("ZIndex", t.integer(node.ZIndex()));
    g.putFont(node.Font());
    // A comparison that already found a difference ends here, which spares forming the picture's
    // base64 text.
    if (g.done()) return true;
    const QByteArray png = node.Picture().pngBase64();
    // A node without a picture has no Picture element at all, rather than an empty one; holdsNode
    // relies on this.
    if (png.isEmpty())
        g.note(g.fields().remove("Picture"));
    else
        g.note(g.fields().setCData("Picture", std::string_view(png.constData(), size_t(png.size()))));
    return g.changed();
}

bool putLink(Look& g, const DiagramLink& link) {
    Text& t = g.text();
    g.put("DrawColor", t.color(link.DrawColor()));
    g.put("DrawWidth", t.single(link.DrawWidth()));
    g.put("ForeColor", t.color(link.ForeColor()));
    g.put("LineStyle", t.integer(link.LineStyle()));
    g.put("ZIndex", t.integer(link.ZIndex()));
    g.putFont(link.Font());
    if (g.done()) return true;
    XmlNode points = g.fields().child("Points");
    if (points.isNull()) {
        // A missing Points element counts as a difference even for a link without points, because
        // writing would add the element.
        if (g.checkOnly()) return true;
        XmlNode graphic = g.fields().element();
        points = graphic.appendElement("Points");
        g.note(true);
    }
    // The Point elements already there take the new values in place: a net written back after
    // every change must not leave replaced points behind in its document.
    const QList<XmlNode> old = points.children("Point");
    const QList<QPointF>& now = link.Points();
    // Unequal counts settle a comparison. This also keeps the loop below from appending a Point
    // while only comparing, since i then stays below old.size().
    if (g.checkOnly() && old.size() != now.size()) return true;
    for (qsizetype i = 0; i < now.size(); ++i) {
        XmlNode point = i < old.size() ? old[i] : points.appendElement("Point");
        Look p(point, g.checkOnly());
        p.put("X", t.single(now[i].x()));
        p.put("Y", t.single(now[i].y()));
        // A Point just appended counts as a change by itself, whatever its X and Y report.
        g.note(p.changed() || i >= old.size());
        if (g.done()) return true;
    }
    // Removes surplus points: with five stored and three now, those at 3 and 4 go. A comparison
    // has equal counts here and removes nothing.
    for (qsizetype i = now.size(); i < old.size(); ++i) {
        points.removeChild(old[i]);
        g.note(true);
    }
    return g.changed();
}

// The first child element of each of a fixed list of names, found in one walk of the children:
// a look holds its fields in the order written, so each child is tried against the name after
// the last one matched before the whole list is searched.
class Slots {
public:
    // Size of found_; the longest table, NodeNames, has 23 names. A longer table fails to compile
    // at the static_assert.
    static constexpr size_t Most = 24;
    template <size_t N>
    Slots(pugi::xml_node element, const char* const (&names)[N]) : names_(names) {
        static_assert(N <= Most);
        // Index of the name after the last match. With Left matched at 0, the next element is
        // compared with Top first, so a look in written order costs one comparison per field.
        size_t expected = 0;
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const char* name = c.name();
            size_t k = expected;
            // After the last name expected equals N, so that case must go to the full search
            // before names[k] is read.
            if (k >= N || std::strcmp(name, names[k]) != 0) {
                k = 0;
                while (k < N && std::strcmp(name, names[k]) != 0) ++k;
                // An element with an unlisted name is passed over and leaves expected alone, so
                // the fields after it still match at the first try.
                if (k == N) continue;
            }
            // Of several elements with one name the first counts; later ones are ignored, though
            // the walk goes on from their place in the list.
            if (!found_[k]) found_[k] = c;
            expected = k + 1;
        }
    }
    // A null node when the field is missing.
    pugi::xml_node operator[](size_t k) const { return found_[k]; }
    const char* name(size_t k) const { return names_[k]; }

    // The text of the field as XmlNode::text() gives it; false when it is missing.
    bool value(size_t k, std::string_view& text) {
        const pugi::xml_node c = found_[k];
        if (!c) return false;
        // The text may lie in buffer_, which the next call uses again, so it must be consumed
        // before that.
        text = xmlTextOf(c, buffer_);
        return true;
    }
    // Whether XmlFields::set would leave the field as it is (writing value changes nothing).
    bool holds(size_t k, std::string_view value) const {
        const pugi::xml_node c = found_[k];
        if (!c) return false;
        // Compares the stored form, not the meaning: an empty value needs an element without
        // children, any other a single plain text child with exactly these characters. "100.0"
        // does not hold "100", and neither does a CDATA section with the right text.
        const pugi::xml_node only = c.first_child();
        return value.empty()
                   ? !only
                   : only && only.type() == pugi::node_pcdata && !only.next_sibling() && value == only.value();
    }

private:
    const char* const* names_;
    std::array<pugi::xml_node, Most> found_{};
    std::string buffer_;
};

// The fields of a node's and a link's look, in the order they are written.
enum NodeField : size_t {
    // The values index NodeNames and Slots, so both lists must keep the same order.
    nLeft,
    nTop,
    nWidth,
    nHeight,
    nShape,
    nTransparent,
    nFillColor,
    nDrawColor,
    nDrawWidth,
    nDrawStyle,
    nForeColor,
    nAlignment,
    nAutoSize,
    nPicturePosition,
    nOrientation,
    nSizeable,
    nZIndex,
    // The five font fields must stay together in this order: Reader::font and holdsFont reach the
    // other four as offsets 1 to 4 from this one.
    nFontName,
    nFontSize,
    nFontBold,
    nFontItalic,
    nFontUnderline,
    nPicture
};
const char* const NodeNames[] = {
    "Left",      "Top",       "Width",     "Height",    "Shape",      "Transparent",     "FillColor",   "DrawColor",
    "DrawWidth", "DrawStyle", "ForeColor", "Alignment", "AutoSize",   "PicturePosition", "Orientation", "Sizeable",
    "ZIndex",    "FontName",  "FontSize",  "FontBold",  "FontItalic", "FontUnderline",   "Picture"};
// Indexes LinkNames, under the same rules as NodeField, the run of five font fields included.
enum LinkField : size_t {
    lDrawColor,
    lDrawWidth,
    lForeColor,
    lLineStyle,
    lZIndex,
    lFontName,
    lFontSize,
    lFontBold,
    lFontItalic,
    lFontUnderline,
    lPoints
};
const char* const LinkNames[] = {"DrawColor", "DrawWidth", "ForeColor",  "LineStyle",     "ZIndex", "FontName",
                                 "FontSize",  "FontBold",  "FontItalic", "FontUnderline", "Points"};
enum PointField : size_t { pX, pY };
const char* const PointNames[] = {"X", "Y"};

// Reads the fields of one look, collecting the names of the ones that do not read. Values in
// the forms this program writes are read from their UTF-8 text directly; any other text goes
// through the general readers above, so both read alike.
template <size_t N>
class Reader {
public:
    Reader(const XmlNode& graphic, const char* const (&names)[N]) : fields(graphic.raw(), names) {}

    // A missing field is neither applied nor reported, so the object keeps its value. Otherwise
    // the fast reader tries the UTF-8 text and the general one takes what it refuses: " 7 " fails
    // fastInt for its spaces, then intFromText trims it and gives 7. Only when both fail does the
    // name go into bad.
    template <class T, class Fast, class Parse, class Apply>
    void field(size_t k, Fast fast, Parse parse, Apply apply) {
        std::string_view text;
        if (!fields.value(k, text)) return;
        T value{};
        if (fast(text, value) || parse(QString::fromUtf8(text.data(), qsizetype(text.size())), value))
            apply(value);
        else
            bad.append(QLatin1String(fields.name(k)));
    }
    template <class Apply>
    void single(size_t k, Apply apply) {
        field<double>(k, fastSingle, singleFromText, apply);
    }
    template <class Apply>
    void integer(size_t k, Apply apply) {
        field<int>(k, fastInt, intFromText, apply);
    }
    template <class Apply>
    void color(size_t k, Apply apply) {
        field<int>(k, fastColor, colorFromText, apply);
    }
    template <class Apply>
    void flag(size_t k, Apply apply) {
        field<bool>(k, fastFlag, boolFromText, apply);
    }

    // The font fields from FontName on, in their written order.
    DiagramFont font(DiagramFont f, size_t fontName) {
        // f comes in with the current font, and fields that are missing or do not read keep its
        // values.
        std::string_view name;
        if (fields.value(fontName, name)) f.Name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        // A size of 0 or less reads as a number but is ignored: the old size stays and the field
        // is not listed as bad.
        single(fontName + 1, [&](double v) {
            if (v > 0) f.Size = v;
        });
        flag(fontName + 2, [&](bool v) { f.Bold = v; });
        flag(fontName + 3, [&](bool v) { f.Italic = v; });
        flag(fontName + 4, [&](bool v) { f.Underline = v; });
        return f;
    }

    Slots fields;
    // Names of the fields present but unreadable, in the order they were read.
    QStringList bad;

private:
    static bool fastInt(std::string_view t, int& value) {
        const char* b = t.data();
        const char* e = b + t.size();
        if (b == e || t.size() > 10) return false;
        const std::from_chars_result r = std::from_chars(b, e, value);
        // The whole text must be used up; "12px" stops at the p and is refused.
        return r.ec == std::errc() && r.ptr == e;
    }
    static bool fastSingle(std::string_view t, double& value) {
        // Only the forms this program writes: -?d+(.d+)?([eE][+-]?d+)?
        if (t.empty() || t.size() > 40) return false;
        size_t i = 0;
        // Moves i past a run of digits and says whether there was at least one.
        const auto digits = [&] {
            const size_t from = i;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
            return i > from;
        };
        if (t[i] == '-') ++i;
        if (!digits()) return false;
        // Steps over the point and then demands a digit, so "1." is refused here. In "-12.5e3" the
        // sign, 12, .5 and e3 are passed in turn and i ends at the size, 7.
        if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
        if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
            if (!digits()) return false;
        }
        if (i != t.size()) return false;
        double v = 0;
        // from_chars would also take words such as "inf" and "nan"; the form check above has
        // already turned them away.
        const std::from_chars_result r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
        // Narrowed as in singleFromText, so that the two ways of reading give the same value.
        v = toSingle(v);
        if (!std::isfinite(v)) return false;
        value = v;
        return true;
    }
    // Takes bare digits only; text with a prefix or spaces is refused and left to colorFromText.
    static bool fastColor(std::string_view t, int& value) {
        if (t.empty() || t.size() > 8) return false;
        quint32 v = 0;
        for (char c : t) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else
                return false;
            // Eight digits fill the 32 bits exactly, so the size limit above means no digit is
            // shifted out. "FF" gives 15, then 255.
            v = (v << 4) | quint32(d);
        }
        value = qint32(v);
        return true;
    }
    static bool fastFlag(std::string_view t, bool& value) {
        if (t == "1" || t == "0") {
            value = t == "1";
            return true;
        }
        return false;
    }
};

// Whether the look read into fields holds exactly what putNode (putLink) writes for the node
// (link): the same answer as a check-only put, without searching the children again.
bool holdsFont(const Slots& f, size_t fontName, const DiagramFont& font, Text& t) {
    const QByteArray name = font.Name.toUtf8();
    return f.holds(fontName, std::string_view(name.constData(), size_t(name.size()))) &&
           f.holds(fontName + 1, t.single(font.Size)) && f.holds(fontName + 2, Text::flag(font.Bold)) &&
           f.holds(fontName + 3, Text::flag(font.Italic)) && f.holds(fontName + 4, Text::flag(font.Underline));
}

// Mirrors putNode field by field. One Text serves them all because && finishes each comparison
// before the next value overwrites the buffer.
bool holdsNode(const Slots& f, const DiagramNode& node) {
    Text t;
    if (!(f.holds(nLeft, t.single(node.Left())) && f.holds(nTop, t.single(node.Top())) &&
          f.holds(nWidth, t.single(node.Width())) && f.holds(nHeight, t.single(node.Height())) &&
          f.holds(nShape, t.integer(node.Shape())) && f.holds(nTransparent, Text::flag(node.Transparent())) &&
          f.holds(nFillColor, t.color(node.FillColor())) && f.holds(nDrawColor, t.color(node.DrawColor())) &&
          f.holds(nDrawWidth, t.single(node.DrawWidth())) && f.holds(nDrawStyle, t.integer(node.DrawStyle())) &&
          f.holds(nForeColor, t.color(node.ForeColor())) && f.holds(nAlignment, t.integer(node.Alignment())) &&
          f.holds(nAutoSize, t.integer(node.AutoSize())) &&
          f.holds(nPicturePosition, t.integer(node.PicturePosition())) &&
          f.holds(nOrientation, t.integer(node.Orientation())) && f.holds(nSizeable, Text::flag(node.Sizeable())) &&
          f.holds(nZIndex, t.integer(node.ZIndex())) && holdsFont(f, nFontName, node.Font(), t)))
        return false;
    const QByteArray png = node.Picture().pngBase64();
    if (png.isEmpty()) return !f[nPicture];
    const pugi::xml_node picture = f[nPicture];
    const pugi::xml_node only = picture ? picture.first_child() : pugi::xml_node();
    // As written by putNode, the picture must be a single CDATA section; the same base64 as plain
    // text does not count as held.
    return only && only.type() == pugi::node_cdata && !only.next_sibling() &&
           std::string_view(png.constData(), size_t(png.size())) == only.value();
}

// Mirrors putLink: a missing Points element is a difference even when the link has no points.
bool holdsLink(const Slots& f, const DiagramLink& link) {
    Text t;
    if (!(f.holds(lDrawColor, t.color(link.DrawColor())) && f.holds(lDrawWidth, t.single(link.DrawWidth())) &&
          f.holds(lForeColor, t.color(link.ForeColor())) && f.holds(lLineStyle, t.integer(link.LineStyle())) &&
          f.holds(lZIndex, t.integer(link.ZIndex())) && holdsFont(f, lFontName, link.Font(), t)))
        return false;
    const pugi::xml_node points = f[lPoints];
    if (!points) return false;
    const QList<QPointF>& now = link.Points();
    qsizetype i = 0;
    for (pugi::xml_node point = points.child("Point"); point; point = point.next_sibling("Point"), ++i) {
        // More points are stored than the link has.
        if (i >= now.size()) return false;
        const Slots p(point, PointNames);
        if (!p.holds(pX, t.single(now[i].x())) || !p.holds(pY, t.single(now[i].y()))) return false;
    }
    // False when fewer points are stored: two stored against three now ends with i at 2.
    return i == now.size();
}

}  // namespace

void writeNode(XmlNode graphic, const DiagramNode& node) {
    Look g(graphic, false);
    putNode(g, node);
}

// True when writeNode would change nothing. putNode reports a needed change, hence the negation.
bool nodeStored(const XmlNode& graphic, const DiagramNode& node) {
    Look g(graphic, true);
    return !putNode(g, node);
}

// Applies what reads and returns the names of what does not, so one bad field does not stop the
// others. stored may be null.
QStringList readNode(const XmlNode& graphic, DiagramNode& node, bool* stored) {
    Reader r(graphic, NodeNames);
    r.integer(nShape, [&](int v) { node.setShape(v); });
    r.flag(nTransparent, [&](bool v) { node.setTransparent(v); });
    r.color(nFillColor, [&](int v) { node.setFillColor(v); });
    r.color(nDrawColor, [&](int v) { node.setDrawColor(v); });
    r.single(nDrawWidth, [&](double v) { node.setDrawWidth(v); });
    r.integer(nDrawStyle, [&](int v) { node.setDrawStyle(v); });
    r.color(nForeColor, [&](int v) { node.setForeColor(v); });
    r.integer(nAlignment, [&](int v) { node.setAlignment(v); });
    r.integer(nPicturePosition, [&](int v) { node.setPicturePosition(v); });
    r.integer(nOrientation, [&](int v) { node.setOrientation(v); });
    r.flag(nSizeable, [&](bool v) { node.setSizeable(v); });
    r.integer(nZIndex, [&](int v) { node.setZIndex(v); });
    node.setFont(r.font(node.Font(), nFontName));
    r.integer(nAutoSize, [&](int v) { node.setAutoSize(v); });
    if (const pugi::xml_node picture = r.fields[nPicture]) {
        const QByteArray text = graphic.handleOf(picture).text().trimmed().toLatin1();
        // An empty Picture element is no failure; the node keeps the picture it has.
        if (!text.isEmpty()) {
            const DiagramPicture p = DiagramPicture::fromPngBase64(text);
            if (p.isNone())
                r.bad.append(QStringLiteral("Picture"));
            else
                node.setPicture(p);
        }
    }
    // The rectangle comes after font, auto size and picture, so the stored place and size have the
    // last word over what those setters may do to it. Fields that are missing keep the values the
    // node has at this point.
    QRectF rect = node.Rect();
    // moveLeft and moveTop shift the rectangle without resizing it, unlike setLeft. Left 100 and
    // Width 50 thus give 100 to 150, whatever the rectangle was before.
    r.single(nLeft, [&](double v) { rect.moveLeft(v); });
    r.single(nTop, [&](double v) { rect.moveTop(v); });
    // A negative size becomes 0 and is not reported as bad.
    r.single(nWidth, [&](double v) { rect.setWidth(std::max(0.0, v)); });
    r.single(nHeight, [&](double v) { rect.setHeight(std::max(0.0, v)); });
    node.setRect(rect);
    // Compared with the node as it is after reading. A field may read well and still not be stored
    // as written: "1,5" is taken as 1.5, but a write would give "1.5", so the result is false.
    if (stored) *stored = holdsNode(r.fields, node);
    return r.bad;
}

void writeLink(XmlNode graphic, const DiagramLink& link) {
    Look g(graphic, false);
    putLink(g, link);
}

bool linkStored(const XmlNode& graphic, const DiagramLink& link) {
    Look g(graphic, true);
    return !putLink(g, link);
}

// Works as readNode does, except that the points are taken all together or not at all.
QStringList readLink(const XmlNode& graphic, DiagramLink& link, bool* stored) {
    Reader r(graphic, LinkNames);
    r.color(lDrawColor, [&](int v) { link.setDrawColor(v); });
    r.single(lDrawWidth, [&](double v) { link.setDrawWidth(v); });
    r.color(lForeColor, [&](int v) { link.setForeColor(v); });
    r.integer(lLineStyle, [&](int v) { link.setLineStyle(v); });
    r.integer(lZIndex, [&](int v) { link.setZIndex(v); });
    link.setFont(r.font(link.Font(), lFontName));
    if (const pugi::xml_node points = r.fields[lPoints]) {
        QList<QPointF> list;
        bool ok = true;
        for (pugi::xml_node point = points.child("Point"); point; point = point.next_sibling("Point")) {
            // The bad list of this reader is dropped; a faulty coordinate shows up only as
            // "Points" in the result.
            Reader p(graphic.handleOf(point), PointNames);
            bool x = false, y = false;
            QPointF at;
            p.single(pX, [&](double v) { at.setX(v), x = true; });
            p.single(pY, [&](double v) { at.setY(v), y = true; });
            // A point needs both coordinates. One without them spoils the whole list, since
            // leaving out a bend would alter the link's course unnoticed.
            if (x && y)
                list.append(at);
            else
                ok = false;
        }
        // A Points element without any Point is valid and sets an empty list; after a failure the
        // link keeps its points.
        if (ok)
            link.setPoints(list);
        else
            r.bad.append(QStringLiteral("Points"));
    }
    if (stored) *stored = holdsLink(r.fields, link);
    return r.bad;
}

}  // namespace DiagramGraphic
