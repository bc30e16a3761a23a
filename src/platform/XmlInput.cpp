#include "platform/XmlInput.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace xmlinput {

namespace {

constexpr quint64 Ones = 0x0101010101010101ULL;
constexpr quint64 Highs = 0x8080808080808080ULL;

// For a word of eight ASCII bytes: the high bit of each byte below c (c at most 0x80).
inline quint64 below(quint64 word, unsigned c) { return ~(word + Ones * (0x80 - c)) & Highs; }
// For a word of eight ASCII bytes: the high bit of each byte equal to c (an ASCII byte).
inline quint64 equalTo(quint64 word, unsigned char c) { return ~((word ^ (Ones * c)) + Ones * 0x7F) & Highs; }

bool blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool startsWith(const char* text, qsizetype size, qsizetype at, const char* mark) {
    const qsizetype n = qsizetype(std::strlen(mark));
    return at + n <= size && std::memcmp(text + at, mark, size_t(n)) == 0;
}

// The offset just past the next mark from at; -1 when it does not come.
qsizetype pastNext(const char* text, qsizetype size, qsizetype at, const char* mark) {
    const size_t n = std::strlen(mark);
    if (at >= size) return -1;
    const void* found = memmem(text + at, size_t(size - at), mark, n);
    return found ? qsizetype(static_cast<const char*>(found) - text) + qsizetype(n) : -1;
}

// The offset just past a declaration of the document type (or another "<!" declaration) that
// begins at at, skipping quoted strings, comments and the internal subset as the parser does;
// -1 when it does not end.
qsizetype pastDeclaration(const char* text, qsizetype size, qsizetype at) {
    int depth = 0;
    char quote = 0;
    for (qsizetype i = at + 2; i < size; ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<' && startsWith(text, size, i, "<!--")) {
            const qsizetype end = pastNext(text, size, i + 4, "-->");
            if (end < 0) return -1;
            i = end - 1;
        } else if (c == '<' && startsWith(text, size, i, "<?")) {
            const qsizetype end = pastNext(text, size, i + 2, "?>");
            if (end < 0) return -1;
            i = end - 1;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return -1;
}

void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The character of the well-formed UTF-8 sequence at p, of length bytes.
char32_t codeOf(const unsigned char* p, int length) {
    if (length == 1) return p[0];
    char32_t c = p[0] & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) c = (c << 6) | (p[k] & 0x3F);
    return c;
}

// The length of the well-formed UTF-8 sequence starting at p (with n bytes at hand); 0 when it
// is not one, -1 when it is cut by n.
int sequenceAt(const unsigned char* p, qsizetype n) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if (k >= n) return -1;
        if (k == 1 ? p[1] < low || p[1] > high : (p[k] & 0xC0) != 0x80) return 0;
    }
    return length;
}

QString notAllowed(char32_t c) {
    return QStringLiteral("Character U+%1 is not allowed in XML")
        .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// The last offset before before where mark begins; -1 when there is none.
qsizetype lastMark(const char* text, qsizetype before, const char* mark) {
    const size_t n = std::strlen(mark);
    for (qsizetype k = before; k > 0;) {
        const void* lt = memrchr(text, mark[0], size_t(k));
        if (!lt) return -1;
        k = qsizetype(static_cast<const char*>(lt) - text);
        if (std::memcmp(text + k, mark, n) == 0) return k;
    }
    return -1;
}

}  // namespace

QByteArray declaredEncoding(const char* head, qsizetype size) {
    // "<?xmlfoo ...?>" is a processing instruction, not the declaration.
    if (size < 6 || std::memcmp(head, "<?xml", 5) != 0 || !blank(uchar(head[5]))) return {};
    const qsizetype end = pastNext(head, size, 5, "?>");
    if (end < 0) return {};
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const auto m = re.match(QString::fromLatin1(head, end - 2));
    return m.hasMatch() ? m.captured(1).toLower().toLatin1() : QByteArray();
}

bool readingOf(const char* head, qsizetype size, Reading& reading, QString& error) {
    const auto* b = reinterpret_cast<const unsigned char*>(head);
    reading = {};
    const auto is = [&](const char* mark, qsizetype n) { return size >= n && std::memcmp(head, mark, size_t(n)) == 0; };
    if (is("\x00\x00\xFE\xFF", 4)) {
        reading = {Encoding::Utf32BE, {}, 4};
    } else if (is("\xFF\xFE\x00\x00", 4)) {
        reading = {Encoding::Utf32LE, {}, 4};
    } else if (is("\xFE\xFF", 2)) {
        reading = {Encoding::Utf16BE, {}, 2};
    } else if (is("\xFF\xFE", 2)) {
        reading = {Encoding::Utf16LE, {}, 2};
    } else if (is("\xEF\xBB\xBF", 3)) {
        reading = {Encoding::Utf8, {}, 3};
    } else if (size >= 2 && std::memchr(head, 0, size_t(std::min<qsizetype>(size, 4)))) {
        // No mark, but the zero bytes of a wide encoding ("<" as 00 00 00 3C, 3C 00, ...).
        if (size >= 4 && b[0] == 0 && b[1] == 0)
            reading.encoding = Encoding::Utf32BE;
        else if (size >= 4 && b[1] == 0 && b[2] == 0 && b[3] == 0)
            reading.encoding = Encoding::Utf32LE;
        else if (b[0] == 0)
            reading.encoding = Encoding::Utf16BE;
        else if (b[1] == 0)
            reading.encoding = Encoding::Utf16LE;
        // else a zero byte further on: UTF-8, whose scan refuses it
    } else {
        const QByteArray declared = declaredEncoding(head, size);
        reading.declared = declared;
        if (declared.isEmpty() || declared == "utf-8" || declared == "utf8" || declared.startsWith("utf-16") ||
            declared.startsWith("utf16") || declared.startsWith("utf-32") || declared.startsWith("utf32") ||
            declared.startsWith("ucs-") || declared.startsWith("iso-10646")) {
            // A wide encoding named over bytes that are not wide: the bytes decide.
            reading.encoding = Encoding::Utf8;
        } else if (declared == "iso-8859-1" || declared == "latin1" || declared == "latin-1") {
            reading.encoding = Encoding::Latin1;
        } else {
            if (!QStringDecoder(declared.constData()).isValid()) {
                error = QStringLiteral("Unknown encoding '%1'").arg(QString::fromLatin1(declared));
                return false;
            }
            reading.encoding = Encoding::Named;
        }
    }
    return true;
}

qint64 lineAt(const char* text, qsizetype offset) {
    return 1 + qint64(std::count(text, text + std::max<qsizetype>(offset, 0), '\n'));
}

bool decode(const char* text, qsizetype size, const Reading& reading, QByteArray& utf8, QString& error, bool whole) {
    utf8.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    switch (reading.encoding) {
    case Encoding::Utf8:
        utf8 = QByteArray(text + reading.mark, size - reading.mark);
        return true;
    case Encoding::Latin1:
        utf8.reserve(size + size / 8);
        for (qsizetype i = reading.mark; i < size; ++i) appendUtf8(utf8, p[i]);
        return true;
    case Encoding::Named: {
        // Whole, a character cut by the end is a fault; of a head, it waits in the decoder.
        QStringDecoder decoder(reading.declared.constData(),
                               whole ? QStringConverter::Flag::Stateless : QStringConverter::Flag::Default);
        const QString decoded = decoder.decode(QByteArrayView(text, size));
        if (decoder.hasError()) {
            // The line of the fault: the same decoding a line at a time, until it fails.
            QStringDecoder again(reading.declared.constData());
            // A character cut by the end is told by neither: the fault is on the last line.
            qint64 line = 1;
            for (qsizetype start = 0; start < size;) {
                const void* nl = std::memchr(text + start, '\n', size_t(size - start));
                const qsizetype end = nl ? qsizetype(static_cast<const char*>(nl) - text) + 1 : size;
                (void)again.decode(QByteArrayView(text + start, end - start));
                if (again.hasError() || end == size) break;
                start = end;
                ++line;
            }
            error = QStringLiteral("Bytes that are no %1 text (line %2)")
                        .arg(QString::fromLatin1(reading.declared))
                        .arg(line);
            return false;
        }
        utf8 = decoded.toUtf8();
        return true;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
    case Encoding::Utf32LE:
    case Encoding::Utf32BE:
        break;
    }
    const bool wide32 = reading.encoding == Encoding::Utf32LE || reading.encoding == Encoding::Utf32BE;
    const bool big = reading.encoding == Encoding::Utf16BE || reading.encoding == Encoding::Utf32BE;
    const int unit = wide32 ? 4 : 2;
    const auto unitAt = [&](qsizetype i) -> char32_t {
        char32_t u = 0;
        for (int k = 0; k < unit; ++k) u |= char32_t(p[i + k]) << (8 * (big ? unit - 1 - k : k));
        return u;
    };
    qint64 line = 1;
    const auto fail = [&] {
        error = QStringLiteral("Invalid UTF-%1 sequence (line %2)").arg(unit * 8).arg(line);
        utf8.clear();
        return false;
    };
    utf8.reserve((size - reading.mark) / unit + 16);
    qsizetype i = reading.mark;
    for (; i + unit <= size; i += unit) {
        char32_t c = unitAt(i);
        if (wide32) {
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return fail();
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 * unit > size) {
                if (!whole) return true;
                return fail();
            }
            const char32_t low = unitAt(i + unit);
            if (low < 0xDC00 || low > 0xDFFF) return fail();
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += unit;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return fail();
        }
        if (c == '\n') ++line;
        appendUtf8(utf8, c);
    }
    if (i != size && whole) return fail();  // the text ends inside a unit
    return true;
}

bool Utf8Scan::fail(qsizetype at, QString what) {
    fault_ = at;
    what_ = std::move(what);
    return false;
}

bool Utf8Scan::add(const char* text, qsizetype n, bool last) {
    if (fault_ >= 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    qsizetype i = at_;
    while (i < n) {
        if (ref_ != Ref::None) {
            // Within "&#...;": a byte that does not go on with it is scanned as any other.
            const unsigned char c = p[i];
            const bool digit = c >= '0' && c <= '9';
            const int hex = digit ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
            const auto more = [&](char32_t base, int d) {
                value_ = std::min<char32_t>(value_ * base + char32_t(d), 0x110000);
                ++i;
            };
            switch (ref_) {
            case Ref::Amp:
                ref_ = c == '#' ? Ref::Hash : Ref::None;
                if (c == '#') ++i;
                break;
            case Ref::Hash:
                value_ = 0;
                if (c == 'x') {
                    ref_ = Ref::HexFirst;
                    ++i;
                } else if (digit) {
                    ref_ = Ref::Dec;
                    more(10, c - '0');
                } else {
                    ref_ = Ref::None;
                }
                break;
            case Ref::HexFirst:
                if (hex >= 0) {
                    ref_ = Ref::Hex;
                    more(16, hex);
                } else {
                    ref_ = Ref::None;
                }
                break;
            case Ref::Dec:
            case Ref::Hex:
                if (ref_ == Ref::Dec ? digit : hex >= 0) {
                    more(ref_ == Ref::Dec ? 10 : 16, ref_ == Ref::Dec ? c - '0' : hex);
                } else {
                    if (c == ';') {
                        if (!allowed(value_)) references_.push_back(refStart_);
                        ++i;
                    }
                    ref_ = Ref::None;
                }
                break;
            case Ref::None:
                break;
            }
            continue;
        }
        // Most of a document is ASCII of allowed characters: eight bytes at a time while no
        // byte is past ASCII, a control character other than tab, line feed and carriage
        // return, or '&'.
        for (quint64 word = 0; i + 8 <= n; i += 8) {
            std::memcpy(&word, p + i, sizeof word);
            if (word & Highs) break;
            if (const quint64 low = below(word, 0x20))
                if (low & ~(equalTo(word, '\n') | equalTo(word, '\t') | equalTo(word, '\r'))) break;
            if (equalTo(word, '&')) break;
        }
        if (i >= n) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return fail(i, notAllowed(c));
            if (c == '&') {
                ref_ = Ref::Amp;
                refStart_ = i;
            }
            ++i;
            continue;
        }
        const int length = sequenceAt(p + i, n - i);
        if (length < 0 && !last) break;  // the next piece ends it
        if (length <= 0) return fail(i, QStringLiteral("Invalid UTF-8 byte sequence"));
        if (length == 3 && c == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE)
            return fail(i, notAllowed(codeOf(p + i, 3)));
        i += length;
    }
    at_ = i;
    if (last) ref_ = Ref::None;  // a reference cut by the end is none
    return true;
}

qsizetype expandedReference(const char* text, qsizetype size, const std::vector<qsizetype>& references) {
    size_t r = 0;
    qsizetype i = 0;
    while (r < references.size() && i < size) {
        while (r < references.size() && references[r] < i) ++r;  // within markup passed over
        if (r == references.size()) break;
        if (text[i] != '<') {
            // Text up to the next markup: its references are replaced.
            const void* lt = std::memchr(text + i, '<', size_t(size - i));
            const qsizetype end = lt ? qsizetype(static_cast<const char*>(lt) - text) : size;
            if (references[r] < end) return references[r];
            i = end;
            continue;
        }
        qsizetype next = -1;
        if (startsWith(text, size, i, "<!--")) {
            next = pastNext(text, size, i + 4, "-->");
        } else if (startsWith(text, size, i, "<![CDATA[")) {
            next = pastNext(text, size, i + 9, "]]>");
        } else if (startsWith(text, size, i, "<?")) {
            next = pastNext(text, size, i + 2, "?>");
        } else if (startsWith(text, size, i, "<!")) {
            next = pastDeclaration(text, size, i);
        } else {
            // A tag: references in its quoted attribute values are replaced.
            char quote = 0;
            qsizetype k = i + 1;
            for (; k < size; ++k) {
                const char c = text[k];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                if (quote && r < references.size() && references[r] == k) return k;
                while (r < references.size() && references[r] < k) ++r;
            }
            next = k + 1;
        }
        if (next < 0) break;  // unclosed: the parser refuses it
        i = next;
    }
    return -1;
}

namespace {
// Walks what may stand before the root element: blanks, the declaration, instructions, comments,
// the document type. The offset of the root's '<'; -1 when the text ends first or an item is not
// closed, and before (when not -1) where other text stands.
qsizetype rootAt(const char* text, qsizetype size, qsizetype& before) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    before = -1;
    qsizetype i = startsWith(text, size, 0, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < size && blank(p[i])) ++i;
        if (i >= size) return -1;  // no root (the parser says so), or more to come
        if (p[i] != '<') {
            before = i;
            return -1;
        }
        if (i + 1 >= size) return -1;
        qsizetype next = 0;
        if (p[i + 1] == '?') {
            next = pastNext(text, size, i + 2, "?>");
        } else if (p[i + 1] == '!') {
            if (i + 4 > size) return -1;
            next =
                startsWith(text, size, i, "<!--") ? pastNext(text, size, i + 4, "-->") : pastDeclaration(text, size, i);
        } else {
            return i;
        }
        if (next < 0) return -1;  // cut by the end of what is at hand, or not closed
        i = next;
    }
}
}  // namespace

qsizetype textBeforeRoot(const char* text, qsizetype size) {
    qsizetype before = -1;
    (void)rootAt(text, size, before);
    return before;
}

qsizetype textAfterRoot(const char* text, qsizetype size) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    qsizetype before = -1;
    const qsizetype root = rootAt(text, size, before);
    if (root < 0) return -1;
    // Comments, instructions and blanks, back from the end.
    qsizetype end = size;
    for (;;) {
        while (end > root && blank(p[end - 1])) --end;
        qsizetype start = -1;
        if (end - root >= 3 && std::memcmp(text + end - 3, "-->", 3) == 0)
            start = lastMark(text, end - 3, "<!--");  // a comment holds no "--"
        else if (end - root >= 2 && std::memcmp(text + end - 2, "?>", 2) == 0)
            start = lastMark(text, end - 2, "<?");
        else
            break;
        if (start <= root) return -1;  // the root's own markup: the parser judges it
        end = start;
    }
    if (end <= root || text[end - 1] == '>') return -1;
    // Text after the last '>' (or a document cut short, which the parser names first).
    const void* gt = memrchr(text + root, '>', size_t(end - root));
    if (!gt) return -1;
    qsizetype at = qsizetype(static_cast<const char*>(gt) - text) + 1;
    while (at < end && blank(p[at])) ++at;
    return at;
}

bool isText(const char* text) {
    Utf8Scan scan;
    return scan.add(text, qsizetype(std::strlen(text)), true);
}

bool isName(const char* name) {
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    // The parser reads ASCII names by the rules of XML; only the characters past ASCII are left.
    const qsizetype n = qsizetype(std::strlen(name));
    bool first = true;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            first = false;
            continue;
        }
        const int length = sequenceAt(p + i, n - i);
        if (length <= 0) return false;
        const char32_t c = codeOf(p + i, length);
        const bool start = (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
                           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
                           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
                           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
                           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
        const bool other = c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
        if (!(start || (!first && other))) return false;
        first = false;
        i += length;
    }
    if (std::all_of(p, p + n, [](unsigned char c) { return c < 0x80 && c != ':'; })) return true;
    // Past ASCII, readers of the older rules of XML (the letters and digits of Unicode 2.0, none
    // past U+FFFF) refuse names the newer ones allow, and readers of namespaces a colon that does
    // not part a prefix from a name (":a", "a:", "a:b:c"): a name must suit them all, as Qt's
    // stream reader judges it, for the file to be read by any strict reader.
    QXmlStreamReader reader(QByteArray("<").append(name).append("/>"));
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) reader.readNext();
    return !reader.hasError();
}

std::string_view storable(std::string_view text, std::string& buffer) {
    Utf8Scan scan;
    if (scan.add(text.data(), qsizetype(text.size()), true)) return text;
    buffer.clear();
    buffer.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = qsizetype(text.size());
    for (qsizetype i = 0; i < n;) {
        const int length = sequenceAt(p + i, n - i);
        if (length <= 0) {
            buffer += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (allowed(codeOf(p + i, length))) buffer.append(text.data() + i, size_t(length));
        i += length;
    }
    return buffer;
}

}  // namespace xmlinput
