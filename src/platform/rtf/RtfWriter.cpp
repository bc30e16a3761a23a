/*
 * Turns a QTextDocument, or a range of it, into RTF text. The write functions settle the range and
 * the picture source, compose walks blocks and fragments, and a Composer collects the RTF body
 * while it gathers the fonts and colours that the runs use. The header with its tables can only be
 * written once the body is complete, so finish() puts the two together at the end. Runs are
 * written as differences from the format before them, and a flag shared by the writing methods
 * tells whether the last control word still needs a space before plain text.
 */
#include "platform/rtf/Rtf.h"

#include <QColor>
#include <QFont>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <charconv>
#include <cmath>
#include <vector>

namespace platform::rtf {
namespace {

// Byte of code page 1252 for c, or -1 when the code page has no such character.
int cp1252Byte(char16_t c) {
    if (c < 0x80) return c;
    // From 0xA0 up the code page agrees with Unicode, so the value is the byte. Code points 0x80
    // to 0x9F are control characters in Unicode, while the code page holds other characters there:
    // they match no case below and give -1.
    if (c >= 0xA0 && c <= 0xFF) return c;
    switch (c) {
    case 0x20AC:
        return 0x80;
    case 0x201A:
        return 0x82;
    case 0x0192:
        return 0x83;
    case 0x201E:
        return 0x84;
    case 0x2026:
        return 0x85;
    case 0x2020:
        return 0x86;
    case 0x2021:
        return 0x87;
    case 0x02C6:
        return 0x88;
    case 0x2030:
        return 0x89;
    case 0x0160:
        return 0x8A;
    case 0x2039:
        return 0x8B;
    case 0x0152:
        return 0x8C;
    case 0x017D:
        return 0x8E;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x02DC:
        return 0x98;
    case 0x2122:
        return 0x99;
    case 0x0161:
        return 0x9A;
    case 0x203A:
        return 0x9B;
    case 0x0153:
        return 0x9C;
    case 0x017E:
        return 0x9E;
    case 0x0178:
        return 0x9F;
    default:
        return -1;
    }
}

// Control characters, an object's place holder (the object is not written) and the
// document's frame marks are left out.
bool writable(QChar c) {
    const char16_t u = c.unicode();
    // The tab survives because escaped() turns it into a control word; a line separator lies above
    // this range and passes as well.
    if (u < 0x20) return u == '\t';
    return u != QChar::ObjectReplacementCharacter && u != 0xFDD0 && u != 0xFDD1;
}

// Characters written as they are: printable ASCII but RTF's own.
bool plain(char16_t c) { return c >= 0x20 && c < 0x80 && c != '\\' && c != '{' && c != '}'; }

// Appends the decimal form without a temporary string. Sixteen characters are enough for a 32-bit
// int, whose longest form, -2147483648, has eleven. to_chars writes no terminating zero, so the
// length comes from the returned end.
void appendNumber(QString& out, int value) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out += QLatin1StringView(digits, end - digits);
}

// Writes two lower-case digits for each byte, in lines of 64 bytes. The space reserved counts more
// line breaks than are written, so the string need not grow inside the loop.
void appendHex(QString& out, const QByteArray& bytes) {
    static const char hex[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 32 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The break before the first byte matters: it ends the number of the control word that
        // appendPict wrote last. Without it, a goal height of 300 followed by the byte 89 would be
        // read as 30089.
        if (i % 64 == 0) out += QLatin1Char('\n');
        const uchar b = uchar(bytes[i]);
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 15]);
    }
}

// One {\pict} group; sizes of a metafile are in hundredths of a millimetre, of a bitmap in pixels.
void appendPict(QString& out, const char* kind, const QByteArray& bytes, QSize size, QSize goal) {
    out += QLatin1String("{\\pict\\") + QLatin1String(kind);
    out += QStringLiteral("\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4")
               .arg(qMax(1, size.width()))
               .arg(qMax(1, size.height()))
               .arg(qMax(1, goal.width()))
               .arg(qMax(1, goal.height()));
    appendHex(out, bytes);
    out += QLatin1Char('}');
}

// The text of [from, to) of doc, paragraph by paragraph, into composer.
void compose(const QTextDocument& doc, int from, int to, const PictureSource& pictures, Composer& composer) {
    // Composer::format adds a new entry at each call, so this map keeps a format that many
    // fragments share from being registered again and again.
    QHash<int, int> formats;  // the composer's number of each of the document's formats
    const QTextBlock first = doc.findBlock(from);
    // The test includes a block that starts exactly at to. No text of it is in range, but its
    // paragraph is still opened, so a range ending just after a paragraph break keeps that break.
    // An empty document gives one empty paragraph the same way.
    for (QTextBlock block = first; block.isValid() && block.position() <= to; block = block.next()) {
        composer.paragraph(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            // Cuts the fragment to the range. A fragment at position 10 with length 5 and a range
            // of 12 to 20 give start 12 and end 15, so mid(2, 3) is taken from its text.
            const int start = qMax(fragment.position(), from);
            const int end = qMin(fragment.position() + fragment.length(), to);
            if (end <= start) continue;
            auto format = formats.constFind(fragment.charFormatIndex());
            if (format == formats.constEnd())
                format = formats.insert(fragment.charFormatIndex(), composer.format(fragment.charFormat()));
            const QString text = fragment.text().mid(start - fragment.position(), end - start);
            if (const QTextCharFormat cf = fragment.charFormat(); cf.isImageFormat() && pictures) {
                const QString name = cf.toImageFormat().name();
                // Neighbouring images with an equal format share one fragment, with one place
                // holder for each, so the picture is written once per place holder. A name for
                // which the source has no picture is passed over.
                for (QChar c : text) {
                    if (c != QChar::ObjectReplacementCharacter) continue;
                    if (const std::optional<Picture> picture = pictures(name)) composer.picture(*picture);
                }
                continue;
            }
            composer.text(*format, text);
        }
    }
}

}  // namespace

// The default family takes number 0, which finish() names in \deff0 and \f0. The starting size in
// current_ uses the same rounding as the \fs that finish() writes; if the two differed, the first
// run could leave out a size change it needs. A font sized in pixels reports no positive point
// size and counts as 12 points.
Composer::Composer(const QFont& defaultFont) {
    defaultFamily_ = defaultFont.family();
    defaultPoints_ = defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : 12.0;
    fonts_.push_back(defaultFamily_);
    current_.halfPoints = qMax(1, int(std::lround(defaultPoints_ * 2)));
}

// Returns the number used after \f, which is also the place in the font table, so entries must not
// be reordered or removed once a run refers to them. Names that differ only in case share an
// entry, under the spelling seen first.
int Composer::fontIndex(const QString& name) {
    // Names are read back trimmed and without control characters: write them so.
    QString family = name;
    family.removeIf([](QChar c) { return c.unicode() < 0x20; });
    family = family.trimmed();
    for (int i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].compare(family, Qt::CaseInsensitive) == 0) return i;
    fonts_.push_back(family);
    return int(fonts_.size() - 1);
}

// Numbers start at 1 because the table written by finish() opens with an empty entry, which is
// number 0 and stands for the reader's automatic colour.
int Composer::colorIndex(QRgb rgb) {
    for (size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i] == rgb) return int(i + 1);
    colors_.push_back(rgb);
    return int(colors_.size());
}

// Registers a format and returns its number for text(); the number is valid for this composer
// only. Its font and colour enter the tables here, before any text is written with it.
int Composer::format(const QTextCharFormat& f) {
    RunFormat r;
    // Weights above Medium, DemiBold included, become bold, since RTF has only on and off.
    r.bold = f.fontWeight() > QFont::Medium;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    const QStringList families = f.fontFamilies().toStringList();
    r.font = fontIndex(families.isEmpty() || families.first().isEmpty() ? defaultFamily_ : families.first());
    const qreal points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints_;
    // \fs counts half points, so 10.5 points become 21. The lower bound keeps a tiny size from
    // rounding to 0.
    r.halfPoints = qMax(1, int(std::lround(points * 2)));
    // The mask drops alpha, so colours that differ only in opacity share an entry. Without a
    // foreground brush the run keeps the colour number that RunFormat starts with.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.color = colorIndex(f.foreground().color().rgb() & 0xFFFFFF);
    formats_.push_back(r);
    return int(formats_.size() - 1);
}

// withParam is needed because 0 is a meaningful number: \b turns bold on and \b0 turns it off. The
// space that may have to follow is left to escaped(), since a backslash or brace ends the word by
// itself.
void Composer::word(QLatin1StringView w, int param, bool withParam) {
    body_ += QLatin1Char('\\');
    body_ += w;
    if (withParam) appendNumber(body_, param);
    delimit_ = true;
}

// Writes t with RTF's escapes. It reads and updates delimit_ even when out is not body_, so
// delimit_ must describe the end of out before the call.
void Composer::escaped(QString& out, QStringView t) {
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (plain(c)) {
            // A stretch of characters that stand for themselves goes in at once.
            qsizetype end = i + 1;
            while (end < n && plain(t[end].unicode())) ++end;
            // A reader swallows one space after a control word. Without it, \b followed by the
            // text old would be read as the word \bold; a space belonging to the text would be
            // lost.
            if (delimit_) out += QLatin1Char(' ');
            delimit_ = false;
            out += t.mid(i, end - i);
            // The loop's own increment then moves to the first character after the stretch.
            i = end - 1;
            continue;
        }
        const QChar qc = t[i];
        switch (c) {
        case '\\':
        case '{':
        case '}':
            out += QLatin1Char('\\');
            out += qc;
            delimit_ = false;
            continue;
        case '\t':
            out += QLatin1String("\\tab");
            delimit_ = true;
            continue;
        case QChar::LineSeparator:
            out += QLatin1String("\\line");
            delimit_ = true;
            continue;
        default:
            break;
        }
        if (c < 0x80) {
            if (delimit_) out += QLatin1Char(' ');
            delimit_ = false;
            out += qc;
            continue;
        }
        // Characters of the code page go as \' and exactly two digits, so no delimiter is needed
        // after them: 0xE9 becomes \'e9.
        const int b = cp1252Byte(c);
        if (b >= 0) {
            static const char hex[] = "0123456789abcdef";
            out += QLatin1String("\\'");
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        } else {
            out += QLatin1String("\\u");
            appendNumber(out, c > 0x7FFF ? int(c) - 65536 : int(c));
            out += QLatin1Char('?');
        }
        delimit_ = false;
    }
}

void Composer::endParagraph() {
    if (!open_) return;
    word(QLatin1StringView("par"));
    // Readers ignore a raw line break in the text, but it ends the control word, so no space is
    // owed afterwards.
    body_ += QLatin1Char('\n');
    delimit_ = false;
    open_ = false;
}

// Closes the paragraph before it and opens the next. The previous \par has to come first, or the
// new alignment would apply to the paragraph being closed.
void Composer::paragraph(Qt::Alignment alignment) {
    endParagraph();
    open_ = true;
    const Qt::Alignment align = alignment & Qt::AlignHorizontal_Mask;
    // Paragraph properties carry over \par, so an unchanged alignment needs no words. A change
    // starts from \pard, which resets to left; that is why left has no word of its own below.
    // \pard leaves character properties alone, so current_ stays true.
    if (align == align_) return;
    word(QLatin1StringView("pard"));
    if (align & Qt::AlignHCenter)
        word(QLatin1StringView("qc"));
    else if (align & Qt::AlignRight)
        word(QLatin1StringView("qr"));
    else if (align & Qt::AlignJustify)
        word(QLatin1StringView("qj"));
    align_ = align;
}

// Writes a run in a format that format() has numbered. Only properties that differ from current_
// get a control word, and they stay in force across paragraphs.
void Composer::text(int format, QStringView text) {
    if (!open_) paragraph(Qt::AlignLeft);
    qsizetype kept = 0;
    for (QChar c : text) kept += writable(c) ? 1 : 0;
    // Text with nothing to write returns before any format words, so the output and current_ stay
    // in step.
    if (kept == 0) return;
    const RunFormat& f = formats_[size_t(format)];
    const RunFormat& cur = current_;
    if (f.font != cur.font) word(QLatin1StringView("f"), f.font);
    if (f.halfPoints != cur.halfPoints) word(QLatin1StringView("fs"), f.halfPoints);
    if (f.color != cur.color) word(QLatin1StringView("cf"), f.color);
    if (f.bold != cur.bold) f.bold ? word(QLatin1StringView("b")) : word(QLatin1StringView("b"), 0);
    if (f.italic != cur.italic) f.italic ? word(QLatin1StringView("i")) : word(QLatin1StringView("i"), 0);
    if (f.underline != cur.underline) word(f.underline ? QLatin1StringView("ul") : QLatin1StringView("ulnone"));
    if (f.strike != cur.strike) f.strike ? word(QLatin1StringView("strike")) : word(QLatin1StringView("strike"), 0);
    current_ = f;
    if (kept == text.size()) {
        escaped(body_, text);
        return;
    }
    QString shown = text.toString();
    shown.removeIf([](QChar c) { return !writable(c); });
    escaped(body_, shown);
}

void Composer::picture(const Picture& picture) {
    if (!open_) paragraph(Qt::AlignLeft);
    body_ += writePicture(picture);
    delimit_ = false;
}

// Assembles the document: header, font table, colour table, starting state, then the body. Only
// body_ is emptied; tables, current_ and align_ keep their values, so another document takes a new
// Composer.
QString Composer::finish() {
    endParagraph();
    QString out;
    out.reserve(body_.size() + 256 + 40 * fonts_.size() + 30 * qsizetype(colors_.size()));
    out += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (int i = 0; i < fonts_.size(); ++i) {
        out += QLatin1String("{\\f") + QString::number(i) + QLatin1String("\\fnil\\fcharset0 ");
        // The space after \fcharset0 has already been written, and delimit_ still describes the
        // end of body_; left set, it would put a second space into the name.
        delimit_ = false;
        // A ';' ends the name in the table: one inside the name goes as its byte, which a reader
        // takes into the name.
        const QStringView name = fonts_[i];
        qsizetype from = 0;
        for (qsizetype semi = name.indexOf(QLatin1Char(';')); semi >= 0;
             from = semi + 1, semi = name.indexOf(QLatin1Char(';'), from)) {
            escaped(out, name.mid(from, semi - from));
            out += QLatin1String("\\'3b");
            delimit_ = false;
        }
        escaped(out, name.mid(from));
        out += QLatin1String(";}");
    }
    out += QLatin1Char('}');
    if (!colors_.empty()) {
        out += QLatin1String("\n{\\colortbl ;");
        for (QRgb c : colors_)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
        out += QLatin1Char('}');
    }
    out += QLatin1String("\n\\viewkind4\\uc1\\pard\\f0\\fs");
    out += QString::number(qMax(1, int(std::lround(defaultPoints_ * 2))));
    out += body_;
    out += QLatin1Char('}');
    body_.clear();
    return out;
}

// Looks an image up among the document's own resources and encodes it as PNG. A missing resource,
// one that yields no image, or a failed encoding gives nullopt, and compose then leaves the
// picture out.
std::optional<Picture> resourcePicture(const QTextDocument& doc, const QString& name) {
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(name));
    const QImage image = resource.value<QImage>();
    if (image.isNull()) return std::nullopt;
    Picture picture;
    QBuffer buffer(&picture.png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    picture.pixels = image.size();
    // One pixel is taken as 1/96 inch, and an inch has 1440 twips, so 15 twips each: 200 pixels
    // become 3000.
    picture.goalTwips = image.size() * 15;
    return picture;
}

// Returns the picture's RTF group or groups, or an empty string when there is neither a metafile
// nor a PNG. A goal size that is not set falls back to the pixel size at 15 twips each.
QString writePicture(const Picture& picture) {
    QString out;
    const QSize goal = picture.goalTwips.isValid() ? picture.goalTwips : picture.pixels * 15;
    if (!picture.emf.isEmpty()) {
        // An inch is 1440 twips or 2540 hundredths of a millimetre, so a goal of 2880 twips gives
        // 5080.
        const QSize hundredthsMm(goal.width() * 2540 / 1440, goal.height() * 2540 / 1440);
        // The \* lets a reader that does not know \shppict skip the group. The PNG in \nonshppict
        // is for such readers, while those that took the first group pass over it, so the picture
        // shows once.
        out += QLatin1String("{\\*\\shppict");
        appendPict(out, "emfblip", picture.emf, hundredthsMm, goal);
        out += QLatin1Char('}');
        if (picture.png.isEmpty()) return out;
        out += QLatin1String("{\\nonshppict");
        appendPict(out, "pngblip", picture.png, picture.pixels, goal);
        out += QLatin1Char('}');
        return out;
    }
    if (!picture.png.isEmpty()) appendPict(out, "pngblip", picture.png, picture.pixels, goal);
    return out;
}

// The count includes the final paragraph separator, which is not part of the text, hence the 1
// taken off.
QString write(const QTextDocument& doc) { return write(doc, 0, qMax(0, doc.characterCount() - 1)); }

// Writes the whole document with the caller's pictures; with an empty source the images are left
// out and the text stays.
QString write(const QTextDocument& doc, const PictureSource& pictures) {
    Composer composer(doc.defaultFont());
    compose(doc, 0, qMax(0, doc.characterCount() - 1), pictures, composer);
    return composer.finish();
}

QString write(const QTextDocument& doc, int from, int to) {
    const int last = qMax(0, doc.characterCount() - 1);
    // Positions outside the document are clamped and a reversed pair is swapped, so a selection
    // made backwards gives the same result as one made forwards.
    from = qBound(0, from, last);
    to = qBound(0, to, last);
    if (from > to) std::swap(from, to);
    const PictureSource resources = [&doc](const QString& name) { return resourcePicture(doc, name); };
    Composer composer(doc.defaultFont());
    compose(doc, from, to, resources, composer);
    return composer.finish();
}

}  // namespace platform::rtf
