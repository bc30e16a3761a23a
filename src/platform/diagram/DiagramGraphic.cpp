#include "platform/diagram/DiagramGraphic.h"

#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramTypes.h"
#include "platform/Numbers.h"

#include <charconv>
#include <cmath>

namespace DiagramGraphic {

QString colorText(int bgr) {
    if (bgr >= 0 && bgr <= 0xFFFFFF) return QStringLiteral("%1").arg(bgr, 6, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1").arg(quint32(bgr), 8, 16, QLatin1Char('0')).toUpper();
}

bool colorFromText(const QString& text, int& bgr) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    if (t.isEmpty() || t.size() > 8) return false;
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    if (!ok) return false;
    bgr = qint32(v);
    return true;
}

QString boolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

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

QString singleText(double value) {
    if (value == 0) return QStringLiteral("0");
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, float(value));
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}

bool singleFromText(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> read = finiteNumber(t);
    if (!read) return false;
    const double v = toSingle(*read);
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

bool intFromText(const QString& text, int& value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) value = v;
    return ok;
}

namespace {

// Sets the plain text of the named child, making the child when missing.
void put(XmlNode& graphic, const char* name, const QString& value) {
    XmlNode child = graphic.child(QLatin1String(name));
    if (!child) child = graphic.appendElement(QLatin1String(name));
    child.setText(value);
}

void putFont(XmlNode& graphic, const DiagramFont& font) {
    put(graphic, "FontName", font.Name);
    put(graphic, "FontSize", singleText(font.Size));
    put(graphic, "FontBold", boolText(font.Bold));
    put(graphic, "FontItalic", boolText(font.Italic));
    put(graphic, "FontUnderline", boolText(font.Underline));
}

// Reads named children, collecting the names of the ones that do not read.
class Reader {
public:
    explicit Reader(const XmlNode& graphic) : graphic_(graphic) {}

    template <class T, class Parse, class Apply>
    void field(const char* name, Parse parse, Apply apply) {
        const XmlNode child = graphic_.child(QLatin1String(name));
        if (!child) return;
        T value{};
        if (parse(child.text(), value))
            apply(value);
        else
            bad.append(QLatin1String(name));
    }
    template <class Apply>
    void single(const char* name, Apply apply) { field<double>(name, singleFromText, apply); }
    template <class Apply>
    void integer(const char* name, Apply apply) { field<int>(name, intFromText, apply); }
    template <class Apply>
    void color(const char* name, Apply apply) { field<int>(name, colorFromText, apply); }
    template <class Apply>
    void flag(const char* name, Apply apply) { field<bool>(name, boolFromText, apply); }

    DiagramFont font(DiagramFont f) {
        if (const XmlNode n = graphic_.child(QStringLiteral("FontName"))) f.Name = n.text();
        single("FontSize", [&](double v) {
            if (v > 0) f.Size = v;
        });
        flag("FontBold", [&](bool v) { f.Bold = v; });
        flag("FontItalic", [&](bool v) { f.Italic = v; });
        flag("FontUnderline", [&](bool v) { f.Underline = v; });
        return f;
    }

    QStringList bad;

private:
    XmlNode graphic_;
};

}  // namespace

void writeNode(XmlNode graphic, const DiagramNode& node) {
    put(graphic, "Left", singleText(node.Left()));
    put(graphic, "Top", singleText(node.Top()));
    put(graphic, "Width", singleText(node.Width()));
    put(graphic, "Height", singleText(node.Height()));
    put(graphic, "Shape", QString::number(node.Shape()));
    put(graphic, "Transparent", boolText(node.Transparent()));
    put(graphic, "FillColor", colorText(node.FillColor()));
    put(graphic, "DrawColor", colorText(node.DrawColor()));
    put(graphic, "DrawWidth", singleText(node.DrawWidth()));
    put(graphic, "DrawStyle", QString::number(node.DrawStyle()));
    put(graphic, "ForeColor", colorText(node.ForeColor()));
    put(graphic, "Alignment", QString::number(node.Alignment()));
    put(graphic, "AutoSize", QString::number(node.AutoSize()));
    put(graphic, "PicturePosition", QString::number(node.PicturePosition()));
    put(graphic, "Orientation", QString::number(node.Orientation()));
    put(graphic, "Sizeable", boolText(node.Sizeable()));
    put(graphic, "ZIndex", QString::number(node.ZIndex()));
    putFont(graphic, node.Font());
    const QByteArray png = node.Picture().pngBase64();
    XmlNode picture = graphic.child(QStringLiteral("Picture"));
    if (png.isEmpty()) {
        if (picture) graphic.removeChild(picture);
    } else {
        if (!picture) picture = graphic.appendElement(QStringLiteral("Picture"));
        picture.setCData(QString::fromLatin1(png));
    }
}

QStringList readNode(const XmlNode& graphic, DiagramNode& node) {
    Reader r(graphic);
    r.integer("Shape", [&](int v) { node.setShape(v); });
    r.flag("Transparent", [&](bool v) { node.setTransparent(v); });
    r.color("FillColor", [&](int v) { node.setFillColor(v); });
    r.color("DrawColor", [&](int v) { node.setDrawColor(v); });
    r.single("DrawWidth", [&](double v) { node.setDrawWidth(v); });
    r.integer("DrawStyle", [&](int v) { node.setDrawStyle(v); });
    r.color("ForeColor", [&](int v) { node.setForeColor(v); });
    r.integer("Alignment", [&](int v) { node.setAlignment(v); });
    r.integer("PicturePosition", [&](int v) { node.setPicturePosition(v); });
    r.integer("Orientation", [&](int v) { node.setOrientation(v); });
    r.flag("Sizeable", [&](bool v) { node.setSizeable(v); });
    r.integer("ZIndex", [&](int v) { node.setZIndex(v); });
    node.setFont(r.font(node.Font()));
    r.integer("AutoSize", [&](int v) { node.setAutoSize(v); });
    if (const XmlNode picture = graphic.child(QStringLiteral("Picture"))) {
        const QByteArray text = picture.text().trimmed().toLatin1();
        if (!text.isEmpty()) {
            const DiagramPicture p = DiagramPicture::fromPngBase64(text);
            if (p.isNone())
                r.bad.append(QStringLiteral("Picture"));
            else
                node.setPicture(p);
        }
    }
    QRectF rect = node.Rect();
    r.single("Left", [&](double v) { rect.moveLeft(v); });
    r.single("Top", [&](double v) { rect.moveTop(v); });
    r.single("Width", [&](double v) { rect.setWidth(std::max(0.0, v)); });
    r.single("Height", [&](double v) { rect.setHeight(std::max(0.0, v)); });
    node.setRect(rect);
    return r.bad;
}

void writeLink(XmlNode graphic, const DiagramLink& link) {
    put(graphic, "DrawColor", colorText(link.DrawColor()));
    put(graphic, "DrawWidth", singleText(link.DrawWidth()));
    put(graphic, "ForeColor", colorText(link.ForeColor()));
    put(graphic, "LineStyle", QString::number(link.LineStyle()));
    put(graphic, "ZIndex", QString::number(link.ZIndex()));
    putFont(graphic, link.Font());
    XmlNode points = graphic.child(QStringLiteral("Points"));
    if (!points) points = graphic.appendElement(QStringLiteral("Points"));
    // The Point elements already there take the new values in place: a net written back after
    // every change must not leave replaced points behind in its document.
    QList<XmlNode> old = points.children(QStringLiteral("Point"));
    const QList<QPointF>& now = link.Points();
    for (qsizetype i = 0; i < now.size(); ++i) {
        XmlNode point = i < old.size() ? old[i] : points.appendElement(QStringLiteral("Point"));
        put(point, "X", singleText(now[i].x()));
        put(point, "Y", singleText(now[i].y()));
    }
    for (qsizetype i = now.size(); i < old.size(); ++i) points.removeChild(old[i]);
}

QStringList readLink(const XmlNode& graphic, DiagramLink& link) {
    Reader r(graphic);
    r.color("DrawColor", [&](int v) { link.setDrawColor(v); });
    r.single("DrawWidth", [&](double v) { link.setDrawWidth(v); });
    r.color("ForeColor", [&](int v) { link.setForeColor(v); });
    r.integer("LineStyle", [&](int v) { link.setLineStyle(v); });
    r.integer("ZIndex", [&](int v) { link.setZIndex(v); });
    link.setFont(r.font(link.Font()));
    if (const XmlNode points = graphic.child(QStringLiteral("Points"))) {
        QList<QPointF> list;
        bool ok = true;
        for (const XmlNode& point : points.children(QStringLiteral("Point"))) {
            double x = 0, y = 0;
            const XmlNode px = point.child(QStringLiteral("X"));
            const XmlNode py = point.child(QStringLiteral("Y"));
            if (px && py && singleFromText(px.text(), x) && singleFromText(py.text(), y))
                list.append(QPointF(x, y));
            else
                ok = false;
        }
        if (ok)
            link.setPoints(list);
        else
            r.bad.append(QStringLiteral("Points"));
    }
    return r.bad;
}

}  // namespace DiagramGraphic
