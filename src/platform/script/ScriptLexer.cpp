/*
 * Cuts a script text into tokens in one pass from left to right. tokens() hands the text to a
 * Lexer, whose run() skips blanks and calls next(), which picks a reader by the first character of
 * the token. The readers share the position i_ and the line data line_ and lineStart_: each starts
 * with i_ on its first character and leaves it just past the token. Words are looked up through
 * wordOf(), in a hash built from the keyword list on first use. Tokens carry offsets, not text.
 */
#include "platform/script/ScriptLexer.h"

#include <QHash>

namespace {

struct WordName {
    const char* name;
    ScriptWord word;
};

// The spellings must be lower case, because wordOf() folds its input before the lookup.
constexpr WordName Words[] = {
    {"and", ScriptWord::And},
    {"byref", ScriptWord::ByRef},
    {"byval", ScriptWord::ByVal},
    {"call", ScriptWord::Call},
    {"case", ScriptWord::Case},
    {"class", ScriptWord::Class},
    {"const", ScriptWord::Const},
    {"default", ScriptWord::Default},
    {"dim", ScriptWord::Dim},
    {"do", ScriptWord::Do},
    {"each", ScriptWord::Each},
    {"else", ScriptWord::Else},
    {"elseif", ScriptWord::ElseIf},
    {"empty", ScriptWord::Empty},
    {"end", ScriptWord::End},
    {"eqv", ScriptWord::Eqv},
    {"erase", ScriptWord::Erase},
    {"error", ScriptWord::Error},
    {"exit", ScriptWord::Exit},
    {"explicit", ScriptWord::Explicit},
    {"false", ScriptWord::False},
    {"for", ScriptWord::For},
    {"function", ScriptWord::Function},
    {"get", ScriptWord::Get},
    {"goto", ScriptWord::GoTo},
    {"if", ScriptWord::If},
    {"imp", ScriptWord::Imp},
    {"in", ScriptWord::In},
    {"is", ScriptWord::Is},
    {"let", ScriptWord::Let},
    {"loop", ScriptWord::Loop},
    {"me", ScriptWord::Me},
    {"mod", ScriptWord::Mod},
    {"new", ScriptWord::New},
    {"next", ScriptWord::Next},
    {"not", ScriptWord::Not},
    {"nothing", ScriptWord::Nothing},
    {"null", ScriptWord::Null},
    {"on", ScriptWord::On},
    {"option", ScriptWord::Option},
    {"or", ScriptWord::Or},
    {"preserve", ScriptWord::Preserve},
    {"private", ScriptWord::Private},
    {"property", ScriptWord::Property},
    {"public", ScriptWord::Public},
    {"redim", ScriptWord::ReDim},
    {"rem", ScriptWord::Rem},
    {"resume", ScriptWord::Resume},
    {"select", ScriptWord::Select},
    {"set", ScriptWord::Set},
    {"step", ScriptWord::Step},
    {"sub", ScriptWord::Sub},
    {"then", ScriptWord::Then},
    {"to", ScriptWord::To},
    {"true", ScriptWord::True},
    {"until", ScriptWord::Until},
    {"wend", ScriptWord::Wend},
    {"while", ScriptWord::While},
    {"with", ScriptWord::With},
    {"xor", ScriptWord::Xor},
};
// Length of the longest entries above, such as "function". wordOf() turns down longer words
// without a lookup, so a longer keyword would not be found until this is raised.
constexpr int LongestWord = 8;

const QHash<QString, ScriptWord>& wordTable() {
    static const QHash<QString, ScriptWord> table = [] {
        QHash<QString, ScriptWord> t;
        for (const WordName& w : Words) t.insert(QString::fromLatin1(w.name), w.word);
        return t;
    }();
    return table;
}

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == 0xA0 || u == 0x3000;
}
bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isOctDigit(QChar c) { return c >= u'0' && c <= u'7'; }
// Names start with a letter (letters of any script: analysts write in their own language).
bool startsName(QChar c) { return c.isLetter(); }
// Digits, underscores and combining marks can continue a name but not start one, so "_a" is not
// read as a name.
bool continuesName(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.isMark(); }

class Lexer {
public:
    Lexer(QStringView text, bool withTrivia) : s_(text), n_(int(text.size())), trivia_(withTrivia) {}

    std::vector<ScriptToken> run() {
        std::vector<ScriptToken> out;
        // A guess of one token for three characters; a wrong guess costs only memory or a
        // reallocation.
        out.reserve(size_t(n_ / 3 + 4));
        while (true) {
            while (i_ < n_ && isBlank(s_[i_])) ++i_;
            if (i_ >= n_) break;
            const ScriptToken t = next();
            if (trivia_ || (t.kind != ScriptTokenKind::Comment && t.kind != ScriptTokenKind::Continuation))
                out.push_back(t);
        }
        ScriptToken end;
        end.kind = ScriptTokenKind::EndOfText;
        end.start = n_;
        end.line = line_;
        end.column = n_ - lineStart_ + 1;
        out.push_back(end);
        return out;
    }

private:
    // Gives a null character past the end, which matches no test in this class, so the readers can
    // look ahead without checking the length.
    QChar at(int k) const { return k < n_ ? s_[k] : QChar(); }

    // Line and column come from the current line data, so a token that takes in a line break must
    // be made before passLineBreak() changes them.
    ScriptToken make(ScriptTokenKind kind, int start, int end) const {
        ScriptToken t;
        t.kind = kind;
        t.start = start;
        t.length = end - start;
        t.line = line_;
        t.column = start - lineStart_ + 1;
        return t;
    }

    // Moves past one line break at i_ (CR LF counts once) and starts the next line.
    void passLineBreak() {
        if (s_[i_] == u'\r' && at(i_ + 1) == u'\n') ++i_;
        ++i_;
        ++line_;
        lineStart_ = i_;
    }

    int endOfLine(int from) const {
        while (from < n_ && !isLineBreak(s_[from])) ++from;
        return from;
    }

    // Needs i_ < n_ and a character that is not blank. Every branch moves i_ on by at least one,
    // which is what lets the loop in run() end.
    ScriptToken next() {
        const int start = i_;
        const QChar c = s_[i_];
        if (isLineBreak(c)) {
            // Made empty first, so that it belongs to the line it ends; the length follows once
            // the break is passed, 2 for CR LF.
            ScriptToken t = make(ScriptTokenKind::EndOfLine, start, start);
            passLineBreak();
            t.length = i_ - start;
            return t;
        }
        if (c == u'\'') {
            i_ = endOfLine(i_);
            return make(ScriptTokenKind::Comment, start, i_);
        }
        if (c == u'"') return string(start);
        if (startsName(c)) return name(start);
        // Must come before the switch: the point of ".5" starts a number, while the point of "a.b"
        // goes on to the operators.
        if (isDigit(c) || (c == u'.' && isDigit(at(i_ + 1)))) return number(start);
        switch (c.unicode()) {
        case u'_':
            return continuation(start);
        case u'&':
            return ampersand(start);
        case u'#':
            return enclosed(start, u'#', ScriptTokenKind::Date);
        case u'[':
            return enclosed(start, u']', ScriptTokenKind::BracketName);
        case u':':
            ++i_;
            return make(ScriptTokenKind::Colon, start, i_);
        case u'<':
            i_ += (at(i_ + 1) == u'>' || at(i_ + 1) == u'=') ? 2 : 1;
            return make(ScriptTokenKind::Operator, start, i_);
        case u'>':
            i_ += at(i_ + 1) == u'=' ? 2 : 1;
            return make(ScriptTokenKind::Operator, start, i_);
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'\\':
        case u'^':
        case u'=':
        case u'(':
        case u')':
        case u',':
        case u'.':
            ++i_;
            return make(ScriptTokenKind::Operator, start, i_);
        default:
            break;
        }
        // A surrogate pair is taken whole, so the token does not split a character.
        i_ += (c.isHighSurrogate() && at(i_ + 1).isLowSurrogate()) ? 2 : 1;
        return make(ScriptTokenKind::Invalid, start, i_);
    }

    ScriptToken string(int start) {
        ++i_;
        while (i_ < n_ && !isLineBreak(s_[i_])) {
            if (s_[i_] == u'"') {
                // A doubled quote stands for a quote inside the string: "a""b" is one token of six
                // characters.
                if (at(i_ + 1) == u'"') {
                    i_ += 2;
                    continue;
                }
                ++i_;
                return make(ScriptTokenKind::String, start, i_);
            }
            ++i_;
        }
        // The line break is not consumed, so an EndOfLine token follows and the next line is read
        // normally.
        return make(ScriptTokenKind::UnterminatedString, start, i_);
    }

    ScriptToken name(int start) {
        ++i_;
        while (i_ < n_ && continuesName(s_[i_])) ++i_;
        ScriptToken t = make(ScriptTokenKind::Word, start, i_);
        t.word = ScriptLexer::wordOf(s_.mid(start, i_ - start));
        // The whole word has to match, so a name such as "Remark" stays a name.
        if (t.word == ScriptWord::Rem) {
            // The rest of the line is the remark.
            i_ = endOfLine(i_);
            // Made anew so that it spans the remark and its word goes back to None.
            t = make(ScriptTokenKind::Comment, start, i_);
        }
        return t;
    }

    // Reads no sign: "-1" is an operator and a number. For ".5" the first loop finds no digit and
    // the fraction branch takes the point.
    ScriptToken number(int start) {
        while (i_ < n_ && isDigit(s_[i_])) ++i_;
        if (at(i_) == u'.' && isDigit(at(i_ + 1))) {
            ++i_;
            while (i_ < n_ && isDigit(s_[i_])) ++i_;
        } else if (at(i_) == u'.' && !continuesName(at(i_ + 1))) {
            ++i_;  // "1." is a number too
        }
        if (at(i_) == u'e' || at(i_) == u'E') {
            // Looks ahead with k, so that i_ stays put unless digits follow. "2e5" is one number,
            // but "2e+" gives the number 2, the name e and the operator +.
            int k = i_ + 1;
            if (at(k) == u'+' || at(k) == u'-') ++k;
            if (isDigit(at(k))) {
                while (k < n_ && isDigit(s_[k])) ++k;
                i_ = k;
            }
        }
        return make(ScriptTokenKind::Number, start, i_);
    }

    ScriptToken continuation(int start) {
        int k = i_ + 1;
        while (k < n_ && isBlank(s_[k])) ++k;
        // The line must go on: "_" before other text, or at the very end, is no continuation.
        if (k >= n_ || !isLineBreak(s_[k])) {
            ++i_;
            return make(ScriptTokenKind::Invalid, start, i_);
        }
        ScriptToken t = make(ScriptTokenKind::Continuation, start, start);
        // k is on the line break, as passLineBreak() requires. The break gets no EndOfLine token,
        // so without trivia the statement simply runs on into the next line.
        i_ = k;
        passLineBreak();
        t.length = i_ - start;
        return t;
    }

    // "&H1F" and "&O17" are numbers when digits follow and no name runs on; else "&" joins texts.
    ScriptToken ampersand(int start) {
        const QChar radix = at(i_ + 1);
        const bool hex = radix == u'h' || radix == u'H';
        const bool oct = radix == u'o' || radix == u'O';
        if (hex || oct) {
            int k = i_ + 2;
            while (k < n_ && (hex ? isHexDigit(s_[k]) : isOctDigit(s_[k]))) ++k;
            // Without a digit after the radix letter this is the joining operator, as in "&Hello".
            if (k > i_ + 2) {
                if (at(k) == u'&') ++k;
                // "&O18" stops at the 8, which would continue a name, so it becomes the operator &
                // and the name O18.
                if (!continuesName(at(k))) {
                    i_ = k;
                    return make(ScriptTokenKind::Number, start, i_);
                }
            }
        }
        ++i_;
        return make(ScriptTokenKind::Operator, start, i_);
    }

    // The closing character must be on the same line. If it is not, only the opening character
    // becomes Invalid and reading resumes right after it. The content is not checked, so "[]" is a
    // token of length 2.
    ScriptToken enclosed(int start, char16_t close, ScriptTokenKind kind) {
        int k = i_ + 1;
        while (k < n_ && !isLineBreak(s_[k]) && s_[k] != close) ++k;
        if (k < n_ && s_[k] == close) {
            i_ = k + 1;
            return make(kind, start, i_);
        }
        ++i_;
        return make(ScriptTokenKind::Invalid, start, i_);
    }

    // A view, not a copy: the text must stay alive while the lexer runs.
    QStringView s_;
    int n_;
    int i_ = 0;
    int line_ = 1;
    // Offset of the first character of the current line; columns are counted from it.
    int lineStart_ = 0;
    bool trivia_;
};

}  // namespace

std::vector<ScriptToken> ScriptLexer::tokens(QStringView text, bool withTrivia) {
    return Lexer(text, withTrivia).run();
}

ScriptWord ScriptLexer::wordOf(QStringView word) {
    // Sorts out most long names before a string is made for the lookup. No keyword has a single
    // letter.
    if (word.size() > LongestWord || word.size() < 2) return ScriptWord::None;
    return wordTable().value(word.toString().toLower(), ScriptWord::None);
}

bool ScriptLexer::isReserved(ScriptWord word) {
    // The words listed here may name variables. A word added to the enum counts as reserved unless
    // it is listed too.
    switch (word) {
    case ScriptWord::None:
    case ScriptWord::Default:
    case ScriptWord::Erase:
    case ScriptWord::Error:
    case ScriptWord::Explicit:
    case ScriptWord::Get:
    case ScriptWord::GoTo:
    case ScriptWord::Let:
    case ScriptWord::Preserve:
    case ScriptWord::Property:
    case ScriptWord::Resume:
    case ScriptWord::Step:
    case ScriptWord::ByRef:
    case ScriptWord::ByVal:
        return false;
    default:
        return true;
    }
}
