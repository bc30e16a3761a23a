#pragma once
// What the XML layer makes of bytes before the parser sees them. The parser takes far more than
// XML (any bytes as UTF-8, references to characters no XML holds, text around the root that it
// drops without a word), and what it takes the next save writes back. So the encoding is decided
// here (a byte-order mark or the zero bytes of a wide encoding first, then the declaration), the
// text decoded into UTF-8 and scanned: well-formed UTF-8, only characters XML 1.0 allows, no text
// outside the root element. A text that passes, and whose parsed tree passes the layer's checks,
// is written back as a strict XML reader reads it.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace xmlinput {

enum class Encoding { Utf8, Latin1, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Named };

struct Reading {
    Encoding encoding = Encoding::Utf8;
    QByteArray declared;  // the encoding the declaration names, lower case; empty when none
    int mark = 0;         // bytes of the byte-order mark
};

// How a text beginning with head is read: a byte-order mark or zero bytes among the first four
// say a wide encoding, whatever is declared; else UTF-8 unless the declaration names another
// encoding of single bytes (a wide one named over bytes that are not wide reads as UTF-8). False,
// with error, for a declared encoding that nothing here decodes.
bool readingOf(const char* head, qsizetype size, Reading& reading, QString& error);

// The encoding named in the declaration at the start of head, lower case; empty when none.
QByteArray declaredEncoding(const char* head, qsizetype size);

// Decodes text (its byte-order mark included) of any reading but UTF-8 into UTF-8 without a
// mark. False, with error naming the line, when the bytes hold what is no character of the
// encoding (a lone surrogate, a value past U+10FFFF, bytes the encoding does not define). The
// head of a text only (!whole): a character cut at size is left out.
bool decode(const char* text, qsizetype size, const Reading& reading, QByteArray& utf8, QString& error,
            bool whole = true);

// The characters XML 1.0 allows: tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to
// U+FFFD and U+10000 to U+10FFFF.
constexpr bool allowed(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The line of offset in text, counted from 1.
qint64 lineAt(const char* text, qsizetype offset);

// The scan of UTF-8 text, which may come in pieces: every sequence well-formed (no overlong form,
// surrogate or value past U+10FFFF) and of a character XML allows. Character references
// ("&#1;") to characters XML does not allow are noted: they are faults only where the parser
// replaces them (expandedReference).
class Utf8Scan {
public:
    // Scans text from scanned() to size. With more to come (!last), a sequence or reference cut
    // at size is taken up by the next call. False from the first fault on.
    bool add(const char* text, qsizetype size, bool last);
    qsizetype scanned() const { return at_; }
    qsizetype fault() const { return fault_; }  // -1 while there is none
    const QString& what() const { return what_; }
    // Offsets of the references to characters XML does not allow, ascending.
    const std::vector<qsizetype>& references() const { return references_; }

private:
    bool fail(qsizetype at, QString what);
    enum class Ref { None, Amp, Hash, HexFirst, Dec, Hex };
    qsizetype at_ = 0;
    qsizetype fault_ = -1;
    QString what_;
    Ref ref_ = Ref::None;
    qsizetype refStart_ = 0;
    char32_t value_ = 0;  // of the reference read so far, held at 0x110000 once past U+10FFFF
    std::vector<qsizetype> references_;
};

// Of the references listed (ascending offsets), the first that stands where the parser
// replaces it by its character: in text or in an attribute value, not in a comment, a CDATA
// section, an instruction or the document type. -1 when none does.
qsizetype expandedReference(const char* text, qsizetype size, const std::vector<qsizetype>& references);

// Where text before the root element begins: anything but blanks, the declaration,
// instructions, comments and the document type. -1 when there is none, or when text (the head
// of a file) ends before the root.
qsizetype textBeforeRoot(const char* text, qsizetype size);
// Where text after the root element begins: past the last '>', anything but blanks, comments and
// instructions. -1 when there is none.
qsizetype textAfterRoot(const char* text, qsizetype size);

// Whether a name the parser read is an XML name by the older rules and the newer (the parser
// takes any byte past ASCII in one). Names past ASCII cost a parse of their own.
bool isName(const char* name);
// Whether text (a value the parser made) is well-formed UTF-8 of characters XML allows.
bool isText(const char* text);

// text with what no XML file holds left out: characters XML does not allow are dropped, bytes
// that are no UTF-8 become U+FFFD. text itself when it holds none, else a view of buffer.
std::string_view storable(std::string_view text, std::string& buffer);

}  // namespace xmlinput
