/*
 * Turns RTF or plain text into the blocks, runs and images of a QTextDocument, in one pass and
 * without recursion. The entry points at the end tell RTF from plain text and let Reader write
 * through a cursor; insertion goes by way of a scratch document. Reader::run splits the input into
 * braces, control words, control symbols, bytes and characters, while a stack of group states says
 * which formatting applies and where characters go. Writing is delayed in three places: bytes wait
 * to be decoded, text waits in a run of one format, and a paragraph break waits for content after
 * it. Bytes have to be flushed before the font or group changes, and text before anything is put
 * at the cursor directly.
 */
#include "platform/rtf/Rtf.h"

#include "base/Failure.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QTextFormat>
#include <QUrl>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <map>
#include <utility>
#include <memory>
#include <vector>

namespace platform::rtf {
namespace {

constexpr int defaultHalfPoints = 24;  // 12 points, what a reader assumes without \fs
// Of a longer run of letters the first 32 are looked up as the word, and the rest is read as
// ordinary characters.
constexpr int maxWordLength = 32;
// Further digits are consumed but not counted, so the value stays far inside a qint64 before it is
// bounded to an int.
constexpr int maxParamDigits = 10;

// Where the characters of a group go: into the document, into a font's name, into the colour table
// (where only the semicolons count), nowhere, or into the hex data of a picture.
enum class Dest { Text, FontTable, ColorTable, Skip, Picture };

// Comparing two of these decides whether a run goes on, and the whole value is the key of the
// formats made so far. A new attribute must therefore be a member here and be applied in
// Reader::format.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;  // -1: the default font (\deff)
    int halfPoints = defaultHalfPoints;
    int color = 0;  // 0: automatic
    bool operator==(const CharState&) const = default;
};

// Copied when a group opens and dropped when it closes, which is how formatting set inside braces
// ends with them.
struct GroupState {
    CharState ch;
    Qt::Alignment align = Qt::AlignLeft;
    int uc = 1;
    Dest dest = Dest::Text;
};

struct FontEntry {
    QString name;
    int codePage = -1;  // -1: the document's; 0: bytes stand for themselves (symbol fonts)
};

// Windows code page of a font character set.
int codePageOfCharset(int charset) {
    // For example, \fcharset204 gives 1251, so bytes in text of that font are decoded as Cyrillic
    // whatever \ansicpg says.
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 0;  // symbol: bytes stand for themselves
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return -1;  // unknown or "default": the document's code page
    }
}

// The converter name for a code page, 1251 giving "windows-1251" through the range test at the
// end. An empty result makes decode fall back on ISO-8859-1.
QByteArray decoderName(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1361:
        return "johab";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        if (codePage >= 1250 && codePage <= 1258) return "windows-" + QByteArray::number(codePage);
        return {};
    }
}

// Characters 0x80-0x9F of code page 1252 (the rest is Latin-1): decoded here, the common case
// does not depend on the converters Qt was built with.
constexpr char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The value 0 to 15 of a hex digit, or -1 for any other character, which ends a \'hh early and is
// dropped from picture data.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

class Reader {
public:
    // budget: the characters of text to read at most (paragraph breaks count); -1 reads all.
    // A reader on a budget leaves pictures out and skips ignored groups at once.
    Reader(QStringView input, bool rawBytesInCodePage, QTextCursor& cursor, qsizetype budget = -1)
        : s_(input), rawBytes_(rawBytesInCodePage), cursor_(cursor), budget_(budget) {}

    void run();

private:
    // The innermost group. The stack keeps at least one entry while reading, so back() is valid; a
    // reference taken here goes stale when a group is opened.
    GroupState& st() { return stack_.back(); }
    const GroupState& st() const { return stack_.back(); }

    void controlWord(QStringView word, bool hasParam, int param);
    void controlSymbol(QChar c);
    void destination(Dest dest) { st().dest = dest; }
    void textChar(QChar c);
    void byte(uchar b);
    void appendText(QChar c);
    void appendText(QStringView text);
    // Where the run of characters that need no look at one by one ends (i_ when none starts).
    qsizetype plainRunEnd() const;
    void appendPlainRun(QStringView run);
    void paragraph();
    void breakBlock();
    void flushBytes();
    void flushText();
    void finishFontEntry();
    void finishColorEntry();
    void skipGroup();
    // Skips the rest of the group being read, its closing brace included.
    void leaveGroup();
    // Takes n characters of the budget; false when it is spent (the reading stops).
    bool take(qsizetype n = 1);
    void startPicture();
    void finishPicture();
    int codePageNow();
    QString decode(const QByteArray& bytes, int codePage);
    struct KnownFormat {
        CharState state;
        QTextCharFormat format;
        bool documents = false;  // format is the document's own copy
    };
    // The reference points into formats_ and holds only until the next call of format or until a
    // font or colour entry is finished.
    KnownFormat& format(const CharState& ch);
    void alignBlock(Qt::Alignment align);

    // A view only: the caller's text must outlive the reader.
    QStringView s_;
    qsizetype i_ = 0;
    bool rawBytes_;
    QTextCursor& cursor_;

    // The bottom entry serves the outermost group as well: the first brace changes it to Text
    // instead of pushing another.
    std::vector<GroupState> stack_;
    int ucSkip_ = 0;
    int ansiCodePage_ = 1252;
    int defaultFont_ = 0;

    std::map<int, FontEntry> fonts_;
    // Number of the font entry being read, -1 before the first \f of the table.
    int fontEntry_ = -1;
    int fontCharset_ = -1;
    int fontCodePage_ = 0;
    QString fontName_;
    // True from \fN until its name is stored. It keeps characters after the semicolon out of the
    // name and makes a second finishFontEntry do nothing.
    bool fontNamePending_ = false;

    // The position is the number \cf uses; an invalid colour stands for an automatic entry.
    std::vector<QColor> colors_;
    // -1 means the component was not given, which tells an empty entry from black.
    int red_ = -1, green_ = -1, blue_ = -1;

    // The picture being read: its kind (\pngblip, \jpegblip, \emfblip …), hex digits and goal size.
    QByteArray pictKind_;
    // Digits are gathered over the picture's whole group and converted only when it closes.
    QByteArray pictHex_;
    int pictGoalW_ = 0, pictGoalH_ = 0;
    bool starPending_ = false;   // the last control was \* (an optional destination follows)
    bool pictureShown_ = false;  // the last \shppict gave a picture: its \nonshppict is skipped
    int pictures_ = 0;

    // Neighbouring bytes are kept together because one character of a code page such as 932 may
    // take two of them.
    QByteArray bytes_;
    // Text not yet in the document, all in the format of textState_; it may hold paragraph
    // separators.
    QString text_;
    CharState textState_;
    // Alignment at the last text or picture. It serves a last paragraph without \par, whose group
    // may be closed by the time the input ends.
    Qt::Alignment lastAlign_ = Qt::AlignLeft;
    // A \par was read but its new block not begun. It begins when content or another \par follows,
    // so a closing \par leaves no empty paragraph behind.
    bool parPending_ = false;
    bool textLast_ = false;  // what stands before the cursor is text of textState_
    QHash<int, std::shared_ptr<QStringDecoder>> decoders_;
    // Formats made so far, by state; emptied when a font or colour table changes.
    std::vector<KnownFormat> formats_;
    Qt::Alignment blockAlign_ = Qt::AlignLeft;  // of the paragraph being read
    qsizetype budget_;
    // Set when the budget refuses something; it ends the loop in run.
    bool spent_ = false;
};

// Walks the input once, with i_ as the only position. Methods that skip ahead, such as skipGroup,
// move i_ themselves, and the loop goes on from there.
void Reader::run() {
    stack_.emplace_back();
    stack_.back().dest = Dest::Skip;  // nothing before the opening brace is text
    const qsizetype n = s_.size();
    bool started = false;
    while (i_ < n && !spent_) {
        // On a budget an ignored group is passed over without looking at its words. After \* this
        // has to wait for one more word, since \shppict turns the group back into text. The bottom
        // entry is left out because it is no group to leave before the first brace.
        if (budget_ >= 0 && stack_.back().dest == Dest::Skip && !starPending_ && stack_.size() > 1) {
            leaveGroup();
            continue;
        }
        const QChar c = s_[i_];
        switch (c.unicode()) {
        case '{':
            ++i_;
            // The bytes belong to the outer group and need its font, so they are decoded before
            // the stack changes.
            flushBytes();
            ucSkip_ = 0;
            starPending_ = false;
            if (!started) {
                started = true;
                stack_.back().dest = Dest::Text;
                break;
            }
            // The stack holds at most maxDepth entries, so nesting in the input cannot make it
            // grow further.
            if (int(stack_.size()) >= maxDepth) {
                skipGroup();
                break;
            }
            stack_.push_back(stack_.back());
            break;
        case '}':
            ++i_;
            flushBytes();
            ucSkip_ = 0;
            starPending_ = false;
            // Covers an entry without a closing semicolon, both in a group of its own, as {\f0
            // Arial}, and as the last of the table.
            if (stack_.back().dest == Dest::FontTable) finishFontEntry();
            // A group nested in the picture has a Picture parent and must not end it; only the
            // brace that leaves the picture for another destination does.
            if (stack_.back().dest == Dest::Picture && stack_.size() > 1 &&
                stack_[stack_.size() - 2].dest != Dest::Picture)
                finishPicture();
            // The bottom entry is not popped, since the flushing after the loop still asks for the
            // current group.
            if (stack_.size() <= 1) {
                i_ = n;  // the document's closing brace: what follows is no part of it
                break;
            }
            stack_.pop_back();
            break;
        case '\\': {
            ++i_;
            if (i_ >= n) break;
            const QChar d = s_[i_];
            // The test for ASCII is needed because isLetter also accepts letters such as é, which
            // cannot be part of a control word.
            if (d.unicode() < 0x80 && d.isLetter()) {
                const qsizetype start = i_;
                while (i_ < n && s_[i_].unicode() < 0x80 && s_[i_].isLetter() && i_ - start < maxWordLength) ++i_;
                const QStringView word = s_.mid(start, i_ - start);
                bool hasParam = false;
                bool negative = false;
                qint64 value = 0;
                // A minus belongs to the number only when a digit follows; otherwise it is text,
                // as in "\b-x".
                if (i_ < n && s_[i_] == QLatin1Char('-') && i_ + 1 < n && s_[i_ + 1].isDigit()) {
                    negative = true;
                    ++i_;
                }
                int digits = 0;
                while (i_ < n && s_[i_].unicode() < 0x80 && s_[i_].isDigit()) {
                    if (digits++ < maxParamDigits) value = value * 10 + (s_[i_].unicode() - '0');
                    hasParam = true;
                    ++i_;
                }
                // One space ends the word and is part of it. A second space is text, so "\b  x"
                // gives " x" in bold.
                if (i_ < n && s_[i_] == QLatin1Char(' ')) ++i_;
                // Both bounds fit an int, and the lowest int is left out, so the result can be
                // negated without overflow.
                value = qBound<qint64>(-2147483647LL, negative ? -value : value, 2147483647LL);
                // The word may change the font and with it the code page, so the bytes before it
                // are decoded first.
                flushBytes();
                controlWord(word, hasParam, int(value));
            } else if (d == QLatin1Char('\'')) {
                // Bytes are not flushed here, so that \'82\'a0 in a font of code page 932 reaches
                // the decoder as one pair and gives one character.
                ++i_;
                int v = 0;
                int got = 0;
                // A single digit is accepted: "\'9g" gives byte 9 and the text "g". Without any
                // digit nothing is added.
                while (got < 2 && i_ < n && hexValue(s_[i_]) >= 0) {
                    v = v * 16 + hexValue(s_[i_]);
                    ++got;
                    ++i_;
                }
                if (got) byte(uchar(v));
            } else {
                ++i_;
                flushBytes();
                controlSymbol(d);
            }
            break;
        }
        // Line ends in the source only wrap it and are not text. The bytes gathered so far are
        // kept, so a two-byte character may be split over two lines.
        case '\r':
        case '\n':
        case 0:
            ++i_;
            break;
        default:
            // Picture data is taken digit by digit; spaces and anything else that is not a hex
            // digit are dropped.
            if (stack_.back().dest == Dest::Picture) {
                if (hexValue(c) >= 0 && pictHex_.size() < maxInputSize) pictHex_ += char(c.unicode());
                ++i_;
                break;
            }
            // Worth it from two characters on. A single one takes the way below, as does
            // everything outside plain text, where plainRunEnd gives i_.
            if (const qsizetype end = plainRunEnd(); end > i_ + 1) {
                // A run of ordinary characters goes in at once.
                flushBytes();
                appendPlainRun(s_.mid(i_, end - i_));
                i_ = end;
                break;
            }
            ++i_;
            // In raw input a character from 0x80 to 0xFF is a byte still to be decoded, just as if
            // it had been written \'hh.
            if (rawBytes_ && c.unicode() >= 0x80 && c.unicode() <= 0xFF) {
                byte(uchar(c.unicode()));
            } else {
                // Bytes that stand before this character must enter the text before it.
                flushBytes();
                textChar(c);
            }
            break;
        }
    }
    // Bytes become text first, then the text goes into the document. If no \par closed the last
    // paragraph, its alignment has not been set yet and is set here.
    flushBytes();
    flushText();
    if (!parPending_) alignBlock(lastAlign_);
}

void Reader::alignBlock(Qt::Alignment align) {
    // A new block takes the format of the one before: most paragraphs need no change.
    if (align == blockAlign_) return;
    flushText();  // the cursor goes to the paragraph's own block
    QTextBlockFormat bf = cursor_.blockFormat();
    bf.setAlignment(align);
    cursor_.setBlockFormat(bf);
    blockAlign_ = align;
}

// Skips a group too deep to read: the opening brace was taken already.
void Reader::skipGroup() {
    // A backslash takes the next character with it, so \{ and \} do not count as braces.
    // Unbalanced input ends the loop at the end of the text; a backslash as last character can
    // leave i_ one past it, so compare i_ with < and not with ==.
    int depth = 1;
    const qsizetype n = s_.size();
    while (i_ < n && depth > 0) {
        const QChar c = s_[i_++];
        if (c == QLatin1Char('\\'))
            ++i_;
        else if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}'))
            --depth;
    }
}

void Reader::leaveGroup() {
    // skipGroup consumes the closing brace, so run does not see it; the reset and the pop that go
    // with a brace are done here instead.
    flushBytes();
    ucSkip_ = 0;
    skipGroup();
    stack_.pop_back();
}

// A request is granted whole or not at all: with 2 left, take(3) marks the budget spent and leaves
// the 2 unused.
bool Reader::take(qsizetype n) {
    if (budget_ < 0) return true;
    if (spent_ || n > budget_) {
        spent_ = true;
        return false;
    }
    budget_ -= n;
    return true;
}

void Reader::controlSymbol(QChar c) {
    if (c == QLatin1Char('*')) {
        // An optional destination: read only when we know its word (only \shppict, the
        // picture that word processors write for readers that know it).
        destination(Dest::Skip);
        starPending_ = true;
        return;
    }
    // A symbol counts as one fallback character and is then not carried out. A backslash before a
    // line end is exempt because it stands for a paragraph break.
    if (ucSkip_ > 0 && c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
        --ucSkip_;
        return;
    }
    switch (c.unicode()) {
    case '\\':
    case '{':
    case '}':
        textChar(c);
        break;
    // The three symbols below are the no-break space, the non-breaking hyphen and the soft hyphen.
    case '~':
        textChar(QChar(0x00A0));
        break;
    case '_':
        textChar(QChar(0x2011));
        break;
    case '-':
        textChar(QChar(0x00AD));
        break;
    case '\t':
        textChar(QLatin1Char('\t'));
        break;
    // A backslash at a line end means \par. With CR LF the CR gives the paragraph and run drops
    // the LF, so only one break results.
    case '\r':
    case '\n':
        if (st().dest == Dest::Text) paragraph();
        break;
    default:
        break;  // \: \| and the like carry nothing we show
    }
}

// What a word does, apart from its spelling: several words share one meaning, and controlWord
// switches on this instead of comparing strings.
enum class Word {
    Unicode,
    FontTable,
    ColorTable,
    SkippedDestination,
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    AnsiCodePage,
    Ansi,
    Mac,
    Pc,
    Pca,
    DefaultFont,
    UnicodeSkip,
    Paragraph,
    Character,
    Plain,
    Bold,
    Italic,
    Strike,
    Underline,
    UnderlineNone,
    FontSize,
    Color,
    ParagraphDefault,
    Left,
    Center,
    Right,
    Justify
};

struct WordMeaning {
    Word word;
    char16_t character = 0;  // of Word::Character
};

// The control words the reader acts on; every other word is passed over.
const QHash<QStringView, WordMeaning>& words() {
    // Built once, at the first call. The keys are views of string literals, which last as long as
    // the program, and a word of the input is looked up without copying it. Case counts.
    static const QHash<QStringView, WordMeaning> table = [] {
        QHash<QStringView, WordMeaning> t;
        t.insert(u"u", {Word::Unicode});
        t.insert(u"fonttbl", {Word::FontTable});
        t.insert(u"colortbl", {Word::ColorTable});
        // The group in which one of these stands is ignored up to its closing brace, with or
        // without \*. A word missing here, such as \fldrslt, leaves the destination alone, so the
        // text of its group is read.
        for (QStringView d : {u"stylesheet",   u"info",
                              u"object",       u"fldinst",
                              u"themedata",    u"colorschememapping",
                              u"latentstyles", u"datastore",
                              u"listtable",    u"listoverridetable",
                              u"rsidtbl",      u"generator",
                              u"filetbl",      u"revtbl",
                              u"header",       u"headerl",
                              u"headerr",      u"headerf",
                              u"footer",       u"footerl",
                              u"footerr",      u"footerf",
                              u"footnote",     u"annotation",
                              u"atnid",        u"atnauthor",
                              u"bkmkstart",    u"bkmkend",
                              u"nonshppict",   u"shp",
                              u"shpinst",      u"shprslt",
                              u"xe",           u"tc",
                              u"txe",          u"private",
                              u"xmlnstbl",     u"pgdsctbl",
                              u"objdata",      u"template",
                              u"docvar",       u"userprops",
                              u"falt",         u"panose",
                              u"fchars",       u"lchars",
                              u"author",       u"operator",
                              u"title",        u"subject",
                              u"comment",      u"keywords",
                              u"doccomm",      u"company",
                              u"category",     u"manager",
                              u"hlinkbase",    u"blipuid",
                              u"mmathPr",      u"wgrffmtfilter",
                              u"listpicture",  u"protusertbl",
                              u"ftnsep",       u"ftnsepc",
                              u"ftncn",        u"aftnsep",
                              u"aftnsepc",     u"aftncn",
                              u"pn",           u"pnseclvl",
                              u"datafield",    u"formfield",
                              u"ffname",       u"fftype",
                              u"fldtype"})
            t.insert(d, {Word::SkippedDestination});
        t.insert(u"f", {Word::Font});
        t.insert(u"fcharset", {Word::FontCharset});
        t.insert(u"cpg", {Word::FontCodePage});
        t.insert(u"red", {Word::Red});
        t.insert(u"green", {Word::Green});
        t.insert(u"blue", {Word::Blue});
        t.insert(u"ansicpg", {Word::AnsiCodePage});
        t.insert(u"ansi", {Word::Ansi});
        t.insert(u"mac", {Word::Mac});
        t.insert(u"pc", {Word::Pc});
        t.insert(u"pca", {Word::Pca});
        t.insert(u"deff", {Word::DefaultFont});
        t.insert(u"uc", {Word::UnicodeSkip});
        // Table rows become paragraphs: \cell gives a tab and \row ends the paragraph, so a row of
        // two cells reads "A", tab, "B", tab.
        for (QStringView p : {u"par", u"sect", u"page", u"row"}) t.insert(p, {Word::Paragraph});
        // U+2028 breaks the line inside the block, while a paragraph break would start a new one.
        t.insert(u"line", {Word::Character, QChar::LineSeparator});
        for (QStringView c : {u"tab", u"cell", u"nestcell"}) t.insert(c, {Word::Character, u'\t'});
        t.insert(u"emdash", {Word::Character, 0x2014});
        t.insert(u"endash", {Word::Character, 0x2013});
        t.insert(u"lquote", {Word::Character, 0x2018});
        t.insert(u"rquote", {Word::Character, 0x2019});
        t.insert(u"ldblquote", {Word::Character, 0x201C});
        t.insert(u"rdblquote", {Word::Character, 0x201D});
        t.insert(u"bullet", {Word::Character, 0x2022});
        t.insert(u"emspace", {Word::Character, 0x2003});
        t.insert(u"enspace", {Word::Character, 0x2002});
        t.insert(u"qmspace", {Word::Character, 0x2005});
        t.insert(u"plain", {Word::Plain});
        t.insert(u"b", {Word::Bold});
        t.insert(u"i", {Word::Italic});
        t.insert(u"strike", {Word::Strike});
        t.insert(u"striked", {Word::Strike});
        // Text keeps only the fact that it is underlined, so all these styles give the same plain
        // underline.
        for (QStringView u :
             {u"ul", u"uld", u"uldash", u"uldashd", u"uldashdd", u"uldb", u"ulhwave", u"ulldash", u"ulth", u"ulthd",
              u"ulthdash", u"ulthdashd", u"ulthdashdd", u"ulthldash", u"ululdbwave", u"ulw", u"ulwave"})
            t.insert(u, {Word::Underline});
        t.insert(u"ulnone", {Word::UnderlineNone});
        t.insert(u"fs", {Word::FontSize});
        t.insert(u"cf", {Word::Color});
        t.insert(u"pard", {Word::ParagraphDefault});
        t.insert(u"ql", {Word::Left});
        t.insert(u"qc", {Word::Center});
        t.insert(u"qr", {Word::Right});
        t.insert(u"qj", {Word::Justify});
        t.insert(u"qd", {Word::Justify});
        return t;
    }();
    return table;
}

void Reader::controlWord(QStringView w, bool hasParam, int param) {
    GroupState& g = st();
    // \* concerns only the word right after it, so the mark is cleared whatever that word is.
    const bool optional = std::exchange(starPending_, false);
    // The \* has already set this group to Skip, so the group around it is asked whether text is
    // being read. Inside an ignored group the picture stays ignored.
    if (optional && w == u"shppict" && stack_.size() > 1 && stack_[stack_.size() - 2].dest == Dest::Text) {
        g.dest = Dest::Text;
        pictureShown_ = false;
        return;
    }
    if (w == u"nonshppict") {
        // The alternative of a picture already read is left out.
        if (pictureShown_ || g.dest != Dest::Text) g.dest = Dest::Skip;
        return;
    }
    if (w == u"pict") {
        // A picture is read only where text is, and not on a budget.
        if (g.dest == Dest::Text && budget_ < 0)
            startPicture();
        else
            g.dest = Dest::Skip;
        return;
    }
    if (g.dest == Dest::Picture) {
        // Takes the kind from words such as \pngblip, \jpegblip and \emfblip. Further words inside
        // a picture have no effect, character formatting included.
        if (w.endsWith(u"blip") || w == u"wmetafile") pictKind_ = w.toLatin1();
        if (w == u"picwgoal" && hasParam) pictGoalW_ = param;
        if (w == u"pichgoal" && hasParam) pictGoalH_ = param;
        return;
    }
    const auto found = words().constFind(w);
    if (found == words().constEnd()) {
        if (ucSkip_ > 0) --ucSkip_;  // an unknown word counts as one fallback character too
        return;
    }
    const WordMeaning meaning = *found;
    // A switch without a number is on: \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParam || param != 0;

    if (meaning.word == Word::Unicode) {
        ucSkip_ = 0;
        if (param >= -32768 && param <= 65535) textChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
        ucSkip_ = g.uc;
        return;
    }
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }

    switch (meaning.word) {
    case Word::FontTable:
        return destination(Dest::FontTable);
    case Word::ColorTable:
        // A new table numbers its colours from 0 again.
        colors_.clear();
        red_ = green_ = blue_ = -1;
        return destination(Dest::ColorTable);
    case Word::SkippedDestination:
        return destination(Dest::Skip);
    default:
        break;
    }

    if (g.dest == Dest::FontTable) {
        if (meaning.word == Word::Font) {
            // Stores the entry before this one if no semicolon closed it; the values below then
            // start afresh for the new number.
            finishFontEntry();
            fontEntry_ = param;
            fontCharset_ = -1;
            fontCodePage_ = 0;
            fontName_.clear();
            fontNamePending_ = true;
        } else if (meaning.word == Word::FontCharset) {
            fontCharset_ = param;
        } else if (meaning.word == Word::FontCodePage) {
            fontCodePage_ = param;
        }
        return;
    }
    if (g.dest == Dest::ColorTable) {
        if (meaning.word == Word::Red)
            red_ = qBound(0, param, 255);
        else if (meaning.word == Word::Green)
            green_ = qBound(0, param, 255);
        else if (meaning.word == Word::Blue)
            blue_ = qBound(0, param, 255);
        return;
    }

    CharState& ch = g.ch;
    switch (meaning.word) {
    // Document settings.
    case Word::AnsiCodePage:
        // \ansi sets 1252 and a following \ansicpg1250 replaces it; a number of 0 or less is
        // ignored.
        if (param > 0) ansiCodePage_ = param;
        return;
    case Word::Ansi:
        ansiCodePage_ = 1252;
        return;
    case Word::Mac:
        ansiCodePage_ = 10000;
        return;
    case Word::Pc:
        ansiCodePage_ = 437;
        return;
    case Word::Pca:
        ansiCodePage_ = 850;
        return;
    case Word::DefaultFont:
        defaultFont_ = param;
        return;
    case Word::UnicodeSkip:
        g.uc = qBound(0, param, 16);
        return;
    default:
        break;
    }
    // Formatting words in an ignored group stop here.
    if (g.dest != Dest::Text) return;
    switch (meaning.word) {
    case Word::Paragraph:
        return paragraph();
    case Word::Character:
        return textChar(QChar(meaning.character));
    // Character formatting.
    case Word::Plain:
        // Back to the default font, 12 points and automatic colour. The alignment belongs to the
        // paragraph and is left alone.
        ch = CharState{};
        return;
    case Word::Bold:
        ch.bold = on;
        return;
    case Word::Italic:
        ch.italic = on;
        return;
    case Word::Strike:
        ch.strike = on;
        return;
    case Word::Underline:
        ch.underline = on;
        return;
    case Word::UnderlineNone:
        ch.underline = false;
        return;
    case Word::Font:
        ch.font = param;
        return;
    case Word::FontSize:
        // Half points: \fs24 is 12 points. The bounds allow 1 to 1638 points, so a size of 0
        // cannot reach the document.
        ch.halfPoints = hasParam ? qBound(2, param, 3276) : defaultHalfPoints;
        return;
    case Word::Color:
        ch.color = qMax(0, param);
        return;
    // Paragraph formatting.
    case Word::ParagraphDefault:
    // Of the paragraph settings only the alignment is kept, so \pard comes down to the same as
    // \ql.
    case Word::Left:
        g.align = Qt::AlignLeft;
        return;
    case Word::Center:
        g.align = Qt::AlignHCenter;
        return;
    case Word::Right:
        g.align = Qt::AlignRight;
        return;
    case Word::Justify:
        g.align = Qt::AlignJustify;
        return;
    default:
        return;
    }
}

// Sends one character to the destination of the current group, after taking off the fallback
// count.
void Reader::textChar(QChar c) {
    if (ucSkip_ > 0 && st().dest != Dest::Skip) {
        --ucSkip_;  // the fallback of a \u character
        return;
    }
    switch (st().dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        if (c == QLatin1Char(';'))
            finishFontEntry();
        else if (fontNamePending_)
            fontName_ += c;
        return;
    case Dest::ColorTable:
        // Only the semicolon matters. "\colortbl ;\red255\green0\blue0;" gives entry 0 as
        // automatic and entry 1 as red, so \cf1 is red.
        if (c == QLatin1Char(';')) finishColorEntry();
        return;
    case Dest::Text:
        appendText(c);
        return;
    case Dest::Picture:
        return;
    }
}

// One picture is read at a time, so its data stands in the reader and not in the group.
void Reader::startPicture() {
    st().dest = Dest::Picture;
    pictKind_.clear();
    pictHex_.clear();
    pictGoalW_ = pictGoalH_ = 0;
}

// A picture Qt can show (PNG, JPEG) becomes an image of the document, held as its resource;
// any other kind is left out.
void Reader::finishPicture() {
    const QByteArray kind = std::exchange(pictKind_, {});
    const QByteArray hex = std::exchange(pictHex_, {});
    if (kind != "pngblip" && kind != "jpegblip") return;
    QImage image;
    // Data that gives no image is left out before anything is touched: a pending paragraph stays
    // pending, and pictureShown_ stays false, so a \nonshppict that follows is still read.
    if (!image.loadFromData(QByteArray::fromHex(hex)) || image.isNull()) return;
    QTextDocument* doc = cursor_.document();
    if (!doc) return;
    pictureShown_ = true;
    // A picture is content, so the paragraph break waiting before it takes effect now.
    if (parPending_) {
        breakBlock();
        parPending_ = false;
    }
    // The image is inserted at the cursor directly; text still waiting stands before it and has to
    // go in first.
    flushText();
    QString name;
    // Counts on until the document has no image resource of that name, so that an image already
    // there is not replaced.
    do {
        name = QStringLiteral("rtf-picture-%1").arg(++pictures_);
    } while (doc->resource(QTextDocument::ImageResource, QUrl(name)).isValid());
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // Goal sizes are twips: 15 to a pixel.
    f.setWidth(pictGoalW_ > 0 ? pictGoalW_ / 15.0 : image.width());
    // A goal of 1440 twips, one inch, gives 96 pixels. Without a goal the image's own size in
    // pixels is used, for width and height separately.
    f.setHeight(pictGoalH_ > 0 ? pictGoalH_ / 15.0 : image.height());
    cursor_.insertImage(f);
    // The next paragraph break must then start its block at the cursor and not join text in the
    // format of textState_.
    textLast_ = false;
    lastAlign_ = st().align;
}

void Reader::byte(uchar b) {
    if (ucSkip_ > 0 && st().dest != Dest::Skip) {
        --ucSkip_;
        return;
    }
    if (st().dest == Dest::Skip || st().dest == Dest::ColorTable) return;
    bytes_.append(char(b));
}

// Call this before anything that changes the font, the group or the destination, and before adding
// a character: the code page is looked up now, not when the bytes were read.
void Reader::flushBytes() {
    if (bytes_.isEmpty()) return;
    const QByteArray bytes = std::exchange(bytes_, {});
    const QString text = decode(bytes, codePageNow());
    if (st().dest == Dest::FontTable) {
        if (fontNamePending_) fontName_ += text;
        return;
    }
    if (st().dest == Dest::Text) appendText(QStringView(text));
}

int Reader::codePageNow() {
    if (st().dest == Dest::FontTable) {
        // The entry being read is not in fonts_ yet, so its own values count: \cpg before
        // \fcharset, and the document's code page if neither says anything.
        if (fontCodePage_ > 0) return fontCodePage_;
        const int cp = codePageOfCharset(fontCharset_);
        return cp >= 0 ? cp : ansiCodePage_;
    }
    // The font in force or, when none was chosen, that of \deff. A font missing from the table, or
    // one without a code page, gives way to the document's.
    const int font = st().ch.font >= 0 ? st().ch.font : defaultFont_;
    const auto it = fonts_.find(font);
    if (it == fonts_.end() || it->second.codePage < 0) return ansiCodePage_;
    return it->second.codePage;
}

QString Reader::decode(const QByteArray& bytes, int codePage) {
    if (codePage == 1252 || codePage == 0) {
        QString out;
        out.reserve(bytes.size());
        for (char b : bytes) {
            const uchar u = uchar(b);
            // Byte 0x80 is U+20AC (the euro sign) in code page 1252 but stays U+0080 for code page
            // 0. From 0xA0 on the byte is the character's number in both.
            out += (codePage == 1252 && u >= 0x80 && u < 0xA0) ? QChar(cp1252High[u - 0x80]) : QChar(u);
        }
        return out;
    }
    auto& decoder = decoders_[codePage];
    if (!decoder) {
        const QByteArray name = decoderName(codePage);
        decoder = std::make_shared<QStringDecoder>(name.isEmpty() ? "ISO-8859-1" : name.constData());
        // When Qt has no converter of that name, Latin-1 takes its place, so the bytes still give
        // text.
        if (!decoder->isValid()) decoder = std::make_shared<QStringDecoder>(QStringDecoder::Latin1);
    }
    // Half a character left at the end of the last bytes must not join the beginning of these.
    decoder->resetState();
    QString out = decoder->decode(bytes);
    return out;
}

// Reached from the semicolon, from the next \f and from a closing brace; the first to come stores
// the entry and the others find nothing pending.
void Reader::finishFontEntry() {
    if (fontEntry_ < 0 || !fontNamePending_) return;
    FontEntry entry;
    fontName_.removeIf([](QChar c) { return c.unicode() < 0x20; });
    entry.name = fontName_.trimmed();
    if (fontCodePage_ > 0)
        entry.codePage = fontCodePage_;
    else
        entry.codePage = codePageOfCharset(fontCharset_);  // -1: the document's; 0: bytes as they are
    fonts_[fontEntry_] = entry;
    // Formats already made carry the family name, so one made for this font number would keep the
    // old font.
    formats_.clear();
    fontNamePending_ = false;
    fontName_.clear();
}

void Reader::finishColorEntry() {
    formats_.clear();
    // If at least one component was given, the missing ones count as 0: \red255 alone is pure red.
    if (red_ < 0 && green_ < 0 && blue_ < 0)
        colors_.emplace_back();  // automatic
    else
        colors_.emplace_back(qMax(red_, 0), qMax(green_, 0), qMax(blue_, 0));
    red_ = green_ = blue_ = -1;
}

// Text goes into the document when its format or a paragraph's alignment changes, or a
// picture comes: paragraph breaks between runs of one format go in with the text, so that
// the document takes far fewer insertions (each costs about as much as a whole run).
void Reader::paragraph() {
    // A second \par in a row makes the paragraph between them real: "A\par\par B" gives the blocks
    // "A", "" and "B". The alignment set next is the one in force at \par, and it goes to the
    // paragraph that ends here.
    if (parPending_) breakBlock();
    alignBlock(st().align);
    parPending_ = true;
}

// Starts the next paragraph; the new block takes the format of the one before and, as its
// character format, that of what stands before it.
void Reader::breakBlock() {
    // A break costs one character of the budget; when refused, no block is begun and the reading
    // stops.
    if (!take()) return;
    if (text_.isEmpty() && !textLast_)
        cursor_.insertBlock();
    else
        text_ += QChar::ParagraphSeparator;
}

void Reader::appendText(QChar c) {
    // Control characters carry no text; an object's place holder and the document's frame
    // marks stand for things RTF does not bring along.
    if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QChar::ObjectReplacementCharacter ||
        c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
        return;
    if (parPending_) {
        breakBlock();
        parPending_ = false;
    }
    if (!take()) return;
    // The waiting text has one format, so a change sends it out before the new state is noted. A
    // separator added just above still goes with the old run.
    if (!(textState_ == st().ch)) {
        flushText();
        textState_ = st().ch;
    }
    lastAlign_ = st().align;
    text_ += c;
}

// Decoded bytes come this way and pass the same filter and budget as single characters.
void Reader::appendText(QStringView text) {
    for (QChar c : text) appendText(c);
}

qsizetype Reader::plainRunEnd() const {
    // While a fallback is being dropped the characters have to be counted one by one.
    if (st().dest != Dest::Text || ucSkip_ > 0) return i_;
    qsizetype j = i_;
    // On a budget the run is not sought beyond what may still be taken.
    const qsizetype n = budget_ >= 0 ? qMin(s_.size(), i_ + budget_ + 1) : s_.size();
    for (; j < n; ++j) {
        const char16_t u = s_[j].unicode();
        // Stops at whatever run or appendText treats specially, tabs included, so the text before
        // it can be appended unchecked.
        if (u < 0x20 || u == '\\' || u == '{' || u == '}' || u == QChar::ObjectReplacementCharacter || u == 0xFDD0 ||
            u == 0xFDD1 || (rawBytes_ && u >= 0x80 && u <= 0xFF))
            break;
    }
    return j;
}

void Reader::appendPlainRun(QStringView run) {
    appendText(run.front());  // starts the paragraph or run as one character would
    if (spent_) return;
    // With a budget of 3 and "Hello" ahead, plainRunEnd gives "Hell": "H" went in above, "el" goes
    // in here, and the "l" left over marks the budget spent.
    const QStringView rest = budget_ >= 0 ? run.mid(1, qMin(run.size() - 1, budget_)) : run.mid(1);
    take(rest.size());
    text_.append(rest);
    if (rest.size() < run.size() - 1) spent_ = true;
}

void Reader::flushText() {
    if (text_.isEmpty()) return;
    KnownFormat& known = format(textState_);
    // A paragraph separator inside the text starts a new block, which is why one insertion can
    // carry several paragraphs.
    cursor_.insertText(text_, known.format);
    textLast_ = true;
    if (!known.documents) {
        // The document's copy has its hash worked out already and compares equal by its
        // shared properties: the next runs of this format are found at once.
        known.format = cursor_.charFormat();
        known.documents = true;
    }
    text_.resize(0);  // keeps the buffer for the next run
}

Reader::KnownFormat& Reader::format(const CharState& ch) {
    for (KnownFormat& known : formats_)
        if (known.state == ch) return known;
    // A font missing from the table, an entry without a name, and colour 0 or one out of range set
    // nothing, so the document's own font and colour apply.
    QTextCharFormat f;
    f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(ch.italic);
    f.setFontUnderline(ch.underline);
    f.setFontStrikeOut(ch.strike);
    f.setFontPointSize(ch.halfPoints / 2.0);
    const auto font = fonts_.find(ch.font >= 0 ? ch.font : defaultFont_);
    if (font != fonts_.end() && !font->second.name.isEmpty()) f.setFontFamilies(QStringList{font->second.name});
    if (ch.color > 0 && ch.color < int(colors_.size()) && colors_[ch.color].isValid())
        f.setForeground(colors_[ch.color]);
    // Clearing costs only time, as a format is made again from the tables when it is next needed.
    if (formats_.size() >= 64) formats_.clear();  // a text of very many formats: no search grows long
    formats_.push_back({ch, f});
    return formats_.back();
}

// Callers run this before the document is cleared, so a refused text leaves it as it was.
void checkSize(qsizetype size) {
    if (size > maxInputSize)
        throw Failure(FailureNo::Overflow, QStringLiteral("The rich text is too long to read (%1 bytes).").arg(size),
                      QStringLiteral(" Rtf.Read "));
}

// Plain text: CR LF, CR and LF each end a paragraph.
void insertPlain(QStringView text, QTextCursor& cursor) {
    QString normal = text.toString();
    // The pair is replaced first; otherwise the CR and the LF would each end a paragraph and leave
    // an empty one between.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cursor.insertText(normal);
}

// Decides by the beginning of the text alone whether it is parsed or put in as it stands, and
// reads it without a budget.
void readInto(QStringView text, bool rawBytes, QTextCursor& cursor) {
    if (!isRtf(text)) {
        insertPlain(text, cursor);
        return;
    }
    Reader reader(text, rawBytes, cursor);
    reader.run();
}

void replaceContent(QStringView text, bool rawBytes, QTextDocument& doc) {
    // Loading is no step to undo: it empties the history, and recording it would double the cost.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        // The cursor lives in this inner block only, so the edit is closed and the cursor gone
        // before the undo setting returns to what it was.
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        readInto(text, rawBytes, cursor);
        cursor.endEditBlock();
    }
    doc.setUndoRedoEnabled(undo);
}

// Plain text as bytes: UTF-8 when it is valid UTF-8, else the common Western code page.
QString plainFromBytes(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes, so such input also goes to the code page below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (!utf8.hasError()) return decoded;
    decoded.clear();
    decoded.reserve(bytes.size());
    for (char b : bytes) {
        const uchar u = uchar(b);
        decoded += (u >= 0x80 && u < 0xA0) ? QChar(cp1252High[u - 0x80]) : QChar(u);
    }
    return decoded;
}

void insertDocument(const QTextDocument& source, QTextCursor& cursor) {
    // The pictures read are resources of the source: they go along under their names.
    if (QTextDocument* target = cursor.document()) {
        // Walks the runs of each block, since an image is a run whose format carries the
        // resource's name.
        for (QTextBlock b = source.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat()) continue;
                const QUrl name(f.toImageFormat().name());
                const QVariant image = source.resource(QTextDocument::ImageResource, name);
                if (image.isValid()) target->addResource(QTextDocument::ImageResource, name, image);
            }
    }
    // QTextCursor takes no const document; the cursor here only selects and does not change the
    // source.
    QTextCursor all(const_cast<QTextDocument*>(&source));
    all.select(QTextCursor::Document);
    cursor.insertFragment(QTextDocumentFragment(all));
}

}  // namespace

bool isRtf(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    // The version is not looked at, so "{\rtf1" and "{\rtf" both count. The comparison is exact,
    // and capitals make the text plain.
    return text.mid(i).startsWith(u"{\\rtf");
}

void read(const QString& rtf, QTextDocument& doc) {
    checkSize(rtf.size());
    replaceContent(rtf, false, doc);
}

void readBytes(const QByteArray& rtf, QTextDocument& doc) {
    checkSize(rtf.size());
    // Latin-1 turns each byte into the character of the same number, so the reader can tell the
    // bytes above 0x7F again and decode them by code page.
    const QString text = QString::fromLatin1(rtf);
    if (isRtf(text))
        replaceContent(text, true, doc);
    else
        replaceContent(plainFromBytes(rtf), false, doc);
}

void insert(const QString& rtf, QTextCursor& cursor) {
    checkSize(rtf.size());
    // The reader counts on an empty, left-aligned first block. A document of its own gives it
    // that, wherever the cursor stands.
    QTextDocument scratch;
    replaceContent(rtf, false, scratch);
    insertDocument(scratch, cursor);
}

void insertBytes(const QByteArray& rtf, QTextCursor& cursor) {
    QTextDocument scratch;
    // Also checks the size, so input that is too long throws before the cursor's document is
    // changed.
    readBytes(rtf, scratch);
    insertDocument(scratch, cursor);
}

void readBeginning(const QString& rtf, QTextDocument& doc, qsizetype maxChars) {
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        if (isRtf(rtf)) {
            // A negative maxChars becomes 0, because a budget of -1 would read the whole text.
            // With 0 the first character already ends the reading.
            Reader reader(rtf, false, cursor, qMax<qsizetype>(0, maxChars));
            reader.run();
        } else {
            // Cut before the line ends are unified, so a CR LF counts as two characters here.
            insertPlain(QStringView(rtf).left(qMax<qsizetype>(0, maxChars)), cursor);
        }
        cursor.endEditBlock();
    }
    doc.setUndoRedoEnabled(undo);
}

}  // namespace platform::rtf
