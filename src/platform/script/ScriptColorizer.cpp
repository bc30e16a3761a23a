/*
 * Turns script text into RTF with coloured keywords, comments and strings. Colorize writes the RTF
 * header, gets the coloured runs from spans and then walks the text once, switching colour where a
 * run starts or ends and escaping what RTF would read as its own syntax. That walk needs the runs
 * in text order and without overlap.
 */
#include "platform/script/ScriptColorizer.h"

#include "platform/script/ScriptLexer.h"

namespace {

// The byte must fit in two hex digits: 0xE9 becomes \'e9, and higher bits would be dropped.
void appendHexByte(QString& out, unsigned byte) {
    static const char digits[] = "0123456789abcdef";
    out += QLatin1String("\\'");
    out += QLatin1Char(digits[(byte >> 4) & 0xF]);
    out += QLatin1Char(digits[byte & 0xF]);
}

// One character of script text in RTF; line breaks are handled by the caller.
void appendEscaped(QString& out, QChar c) {
    const char16_t u = c.unicode();
    switch (u) {
    case u'\\':
        out += QLatin1String("\\\\");
        return;
    case u'{':
        out += QLatin1String("\\{");
        return;
    case u'}':
        out += QLatin1String("\\}");
        return;
    case u'\t':
        out += QLatin1String("\\tab ");
        return;
    default:
        break;
    }
    if (u < 0x20 || u == 0x7F || (u >= 0xA0 && u <= 0xFF)) {
        appendHexByte(out, u);
    } else if (u < 0x80) {
        out += c;
    } else {
        // \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows.
        out += QLatin1String("\\u") + QString::number(qint16(u)) + QLatin1Char('?');
    }
}

}  // namespace

std::vector<ScriptColorizer::Span> ScriptColorizer::spans(QStringView plain) {
    std::vector<Span> out;
    for (const ScriptToken& t : ScriptLexer::tokens(plain)) {
        Kind kind;
        switch (t.kind) {
        case ScriptTokenKind::Word:
            if (t.word == ScriptWord::None) continue;
            kind = Kind::Keyword;
            break;
        case ScriptTokenKind::Comment:
            kind = Kind::Comment;
            break;
        case ScriptTokenKind::String:
        case ScriptTokenKind::UnterminatedString:
            kind = Kind::String;
            break;
        default:
            continue;
        }
        out.push_back({t.start, t.length, kind});
    }
    return out;
}

unsigned ScriptColorizer::rgbOf(Kind kind) {
    switch (kind) {
    case Kind::Keyword:
        return 0x0000FF;
    case Kind::Comment:
        return 0x008000;
    case Kind::String:
        return 0xA31515;
    }
    return 0;
}

void ScriptColorizer::Colorize(const QString& plain, QString& rich) const {
    QString out;
    out.reserve(plain.size() * 5 / 4 + 256);
    out += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}");
    // The lone ";" is entry 0, the default colour, so the kinds written next land on entries 1, 2
    // and 3, the numbers that \cf uses below.
    out += QLatin1String("{\\colortbl ;");
    for (Kind k : {Kind::Keyword, Kind::Comment, Kind::String}) {
        const unsigned rgb = rgbOf(k);
        out += QLatin1String("\\red") + QString::number((rgb >> 16) & 0xFF) + QLatin1String("\\green") +
               QString::number((rgb >> 8) & 0xFF) + QLatin1String("\\blue") + QString::number(rgb & 0xFF) +
               QLatin1Char(';');
    }
    out += QLatin1String("}\\viewkind4\\uc1\\pard\\f0\\fs20 ");

    const std::vector<Span> runs = spans(plain);
    size_t next = 0;
    int runEnd = -1;  // end of the coloured run being written, -1 outside runs
    const int n = int(plain.size());
    for (int i = 0; i < n; ++i) {
        // The old run is closed before a new one opens; the other way round, a run that touches
        // the one before it would lose its colour.
        if (runEnd == i) {
            out += QLatin1String("\\cf0 ");
            runEnd = -1;
        }
        if (next < runs.size() && runs[next].start == i) {
            out += QLatin1String("\\cf") + QString::number(int(runs[next].kind)) + QLatin1Char(' ');
            runEnd = i + runs[next].length;
            ++next;
        }
        const QChar c = plain[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && plain[i + 1] == u'\n') ++i;
            out += QLatin1String("\\par\r\n");
            continue;
        }
        appendEscaped(out, c);
    }
    // A run that reaches the last character ends at n, which the loop never visits.
    if (runEnd >= 0) out += QLatin1String("\\cf0 ");
    out += QLatin1Char('}');
    rich = out;
}
