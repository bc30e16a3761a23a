#include "platform/rtf/Rtf.h"

#include <QColor>
#include <QFont>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <cmath>
#include <vector>

namespace platform::rtf {
namespace {

// Byte of code page 1252 for c, or -1 when the code page has no such character.
int cp1252Byte(char16_t c) {
    if (c < 0x80) return c;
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
    if (u < 0x20) return u == '\t';
    return u != QChar::ObjectReplacementCharacter && u != 0xFDD0 && u != 0xFDD1;
}

struct RunFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = 0;
    int halfPoints = 24;
    int color = 0;
};

void appendHex(QString& out, const QByteArray& bytes) {
    static const char hex[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 32 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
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

class Writer {
public:
    Writer(const QTextDocument& doc, const PictureSource& pictures) : doc_(doc), pictures_(pictures) {
        const QFont base = doc.defaultFont();
        defaultFamily_ = base.family();
        defaultPoints_ = base.pointSizeF() > 0 ? base.pointSizeF() : 12.0;
        fonts_.push_back(defaultFamily_);
    }

    QString write(int from, int to);

private:
    struct Run {
        QString text;
        RunFormat format;
        QString picture;  // the RTF of a picture (text is empty then)
    };
    struct Paragraph {
        Qt::Alignment align;
        std::vector<Run> runs;
    };

    RunFormat formatOf(const QTextCharFormat& f);
    int fontIndex(const QString& family);
    int colorIndex(QRgb rgb);
    void word(QString& out, QLatin1StringView w, int param, bool withParam = true);
    void word(QString& out, QLatin1StringView w) { word(out, w, 0, false); }
    void text(QString& out, QStringView t);

    const QTextDocument& doc_;
    const PictureSource& pictures_;
    QString defaultFamily_;
    qreal defaultPoints_;
    QStringList fonts_;
    std::vector<QRgb> colors_;
    bool delimit_ = false;  // the last thing written was a control word
};

int Writer::fontIndex(const QString& name) {
    // Names are read back trimmed and without control characters: write them so.
    QString family = name;
    family.removeIf([](QChar c) { return c.unicode() < 0x20; });
    family = family.trimmed();
    for (int i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].compare(family, Qt::CaseInsensitive) == 0) return i;
    fonts_.push_back(family);
    return int(fonts_.size() - 1);
}

int Writer::colorIndex(QRgb rgb) {
    for (size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i] == rgb) return int(i + 1);
    colors_.push_back(rgb);
    return int(colors_.size());
}

RunFormat Writer::formatOf(const QTextCharFormat& f) {
    RunFormat r;
    r.bold = f.fontWeight() > QFont::Medium;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    const QStringList families = f.fontFamilies().toStringList();
    r.font = fontIndex(families.isEmpty() || families.first().isEmpty() ? defaultFamily_ : families.first());
    const qreal points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints_;
    r.halfPoints = qMax(1, int(std::lround(points * 2)));
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.color = colorIndex(f.foreground().color().rgb() & 0xFFFFFF);
    return r;
}

void Writer::word(QString& out, QLatin1StringView w, int param, bool withParam) {
    out += QLatin1Char('\\');
    out += w;
    if (withParam) out += QString::number(param);
    delimit_ = true;
}

void Writer::text(QString& out, QStringView t) {
    for (QChar qc : t) {
        const char16_t c = qc.unicode();
        switch (c) {
        case '\\':
        case '{':
        case '}':
            out += QLatin1Char('\\');
            out += qc;
            delimit_ = false;
            continue;
        case '\t':
            word(out, QLatin1StringView("tab"));
            continue;
        case QChar::LineSeparator:
            word(out, QLatin1StringView("line"));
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
        const int b = cp1252Byte(c);
        if (b >= 0) {
            static const char hex[] = "0123456789abcdef";
            out += QLatin1String("\\'");
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        } else {
            out += QLatin1String("\\u");
            out += QString::number(c > 0x7FFF ? int(c) - 65536 : int(c));
            out += QLatin1Char('?');
        }
        delimit_ = false;
    }
}

QString Writer::write(int from, int to) {
    const int last = qMax(0, doc_.characterCount() - 1);
    from = qBound(0, from, last);
    to = qBound(0, to, last);
    if (from > to) std::swap(from, to);

    // Gather first: the tables come before the text.
    std::vector<Paragraph> paragraphs;
    QHash<int, RunFormat> formats;  // by the document's format index: each format is looked at once
    const QTextBlock first = doc_.findBlock(from);
    for (QTextBlock block = first; block.isValid() && block.position() <= to; block = block.next()) {
        Paragraph p;
        p.align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const int start = qMax(fragment.position(), from);
            const int end = qMin(fragment.position() + fragment.length(), to);
            if (end <= start) continue;
            auto format = formats.constFind(fragment.charFormatIndex());
            if (format == formats.constEnd())
                format = formats.insert(fragment.charFormatIndex(), formatOf(fragment.charFormat()));
            QString text = fragment.text().mid(start - fragment.position(), end - start);
            if (const QTextCharFormat cf = fragment.charFormat(); cf.isImageFormat() && pictures_) {
                const QString name = cf.toImageFormat().name();
                for (QChar c : std::as_const(text)) {
                    if (c != QChar::ObjectReplacementCharacter) continue;
                    if (const std::optional<Picture> picture = pictures_(name))
                        p.runs.push_back({QString(), *format, writePicture(*picture)});
                }
                continue;
            }
            text.removeIf([](QChar c) { return !writable(c); });
            if (!text.isEmpty()) p.runs.push_back({std::move(text), *format, QString()});
        }
        paragraphs.push_back(std::move(p));
    }

    QString out;
    out.reserve(qsizetype(to - from) * 11 / 10 + 256);
    out += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (int i = 0; i < fonts_.size(); ++i) {
        out += QLatin1String("{\\f") + QString::number(i) + QLatin1String("\\fnil\\fcharset0 ");
        delimit_ = false;
        text(out, fonts_[i]);
        out += QLatin1String(";}");
    }
    out += QLatin1Char('}');
    if (!colors_.empty()) {
        out += QLatin1String("\n{\\colortbl ;");
        for (QRgb c : colors_)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
        out += QLatin1Char('}');
    }
    out += QLatin1Char('\n');
    delimit_ = false;
    word(out, QLatin1StringView("viewkind"), 4);
    word(out, QLatin1StringView("uc"), 1);
    word(out, QLatin1StringView("pard"));

    RunFormat cur;
    cur.halfPoints = qMax(1, int(std::lround(defaultPoints_ * 2)));
    word(out, QLatin1StringView("f"), 0);
    word(out, QLatin1StringView("fs"), cur.halfPoints);
    Qt::Alignment align = Qt::AlignLeft;
    for (const Paragraph& p : paragraphs) {
        if (p.align != align) {
            word(out, QLatin1StringView("pard"));
            if (p.align & Qt::AlignHCenter)
                word(out, QLatin1StringView("qc"));
            else if (p.align & Qt::AlignRight)
                word(out, QLatin1StringView("qr"));
            else if (p.align & Qt::AlignJustify)
                word(out, QLatin1StringView("qj"));
            align = p.align;
        }
        for (const Run& run : p.runs) {
            if (!run.picture.isEmpty()) {
                out += run.picture;
                delimit_ = false;
                continue;
            }
            const RunFormat& f = run.format;
            if (f.font != cur.font) word(out, QLatin1StringView("f"), f.font);
            if (f.halfPoints != cur.halfPoints) word(out, QLatin1StringView("fs"), f.halfPoints);
            if (f.color != cur.color) word(out, QLatin1StringView("cf"), f.color);
            if (f.bold != cur.bold) f.bold ? word(out, QLatin1StringView("b")) : word(out, QLatin1StringView("b"), 0);
            if (f.italic != cur.italic)
                f.italic ? word(out, QLatin1StringView("i")) : word(out, QLatin1StringView("i"), 0);
            if (f.underline != cur.underline)
                word(out, f.underline ? QLatin1StringView("ul") : QLatin1StringView("ulnone"));
            if (f.strike != cur.strike)
                f.strike ? word(out, QLatin1StringView("strike")) : word(out, QLatin1StringView("strike"), 0);
            cur = f;
            text(out, run.text);
        }
        word(out, QLatin1StringView("par"));
        out += QLatin1Char('\n');
        delimit_ = false;
    }
    out += QLatin1Char('}');
    return out;
}

}  // namespace

std::optional<Picture> resourcePicture(const QTextDocument& doc, const QString& name) {
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(name));
    const QImage image = resource.value<QImage>();
    if (image.isNull()) return std::nullopt;
    Picture picture;
    QBuffer buffer(&picture.png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    picture.pixels = image.size();
    picture.goalTwips = image.size() * 15;
    return picture;
}

QString writePicture(const Picture& picture) {
    QString out;
    const QSize goal = picture.goalTwips.isValid() ? picture.goalTwips : picture.pixels * 15;
    if (!picture.emf.isEmpty()) {
        const QSize hundredthsMm(goal.width() * 2540 / 1440, goal.height() * 2540 / 1440);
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

QString write(const QTextDocument& doc) { return write(doc, 0, qMax(0, doc.characterCount() - 1)); }

QString write(const QTextDocument& doc, const PictureSource& pictures) {
    Writer writer(doc, pictures);
    return writer.write(0, qMax(0, doc.characterCount() - 1));
}

QString write(const QTextDocument& doc, int from, int to) {
    const PictureSource resources = [&doc](const QString& name) { return resourcePicture(doc, name); };
    Writer writer(doc, resources);
    return writer.write(from, to);
}

}  // namespace platform::rtf
