/*
 * Converts colours between packed numbers and QColor, and reads skin files of "Name=number" lines
 * into a table of colours. Parsing keeps the raw 32-bit value, so a negative one is stored
 * although BgrToQColor gives none for it.
 */
#include "platform/SkinColors.h"

#include <QStringView>

// Red sits in the lowest byte: 0x336699 gives red 153, green 102, blue 51.
std::optional<QColor> BgrToQColor(qint64 bgr) {
    if (bgr < 0 || bgr > 0xFFFFFF) return std::nullopt;
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The inverse for opaque colours; alpha is dropped.
int QColorToBgr(const QColor& color) { return color.red() + 256 * color.green() + 65536 * color.blue(); }

// The only keys parse() accepts, matched with their exact case.
const QStringList& SkinColors::colorNames() {
    static const QStringList names{QStringLiteral("TextColor"),           QStringLiteral("FormBackColor"),
                                   QStringLiteral("PanelBackColor"),      QStringLiteral("ButtonBackColor"),
                                   QStringLiteral("WorkspaceBackColor"),  QStringLiteral("DockBackColor"),
                                   QStringLiteral("ToolButtonBackColor"), QStringLiteral("ToolbarForeColor"),
                                   QStringLiteral("NetCaptionForeColor")};
    return names;
}

namespace {
// A 32-bit colour: signed decimal, or hexadecimal up to 0xFFFFFFFF taken as the signed value
// with the same bits, the way system colours are written.
std::optional<int> parseColor(QStringView text) {
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const qulonglong v = text.mid(2).toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull) return std::nullopt;
        // Keeps the bits and changes the sign: 0x80000005 becomes -2147483643.
        return int(quint32(v));
    }
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok || v < qlonglong(INT32_MIN) || v > qlonglong(INT32_MAX)) return std::nullopt;
    return int(v);
}
}  // namespace

// A bad line is skipped and, when problems is given, reported; the rest is still read. Line
// numbers start at 1 and count blank and comment lines too.
SkinColors SkinColors::parse(const QByteArray& content, QStringList* problems) {
    QHash<QString, int> colors;
    const QString all = QString::fromUtf8(content);
    int lineNo = 0;
    for (QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
        ++lineNo;
        if (!line.isEmpty() && line.front() == QChar(0xFEFF)) line = line.mid(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" is reported whole as an unknown key.
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed().toString();
        if (eq < 0 || !colorNames().contains(key)) {
            if (problems) *problems << QStringLiteral("line %1: unknown key '%2'").arg(lineNo).arg(key);
            continue;
        }
        const std::optional<int> value = parseColor(line.mid(eq + 1).trimmed());
        if (!value) {
            if (problems) *problems << QStringLiteral("line %1: '%2' is not a 32-bit colour").arg(lineNo).arg(key);
            continue;
        }
        // A repeated key takes its last valid value; a later invalid line leaves the earlier one.
        colors.insert(key, *value);
    }
    return SkinColors(std::move(colors));
}
