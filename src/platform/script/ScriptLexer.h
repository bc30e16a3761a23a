#pragma once
// The tokens of a condition script. The lexer never fails: what it cannot read becomes an
// Invalid or UnterminatedString token, which the checker reports and the colourer leaves plain.
// Comments and line continuations are tokens too, so that the colourer sees every character;
// the checker skips them. Offsets and lengths count UTF-16 code units of the text.

#include <QString>
#include <QStringView>

#include <vector>

enum class ScriptTokenKind : unsigned char {
    Word,                // identifier or keyword; Token::word tells which keyword
    BracketName,         // [any name]
    Number,              // 12, 1.5e3, .5, &H1F, &O17
    String,              // "text with ""quotes"""
    UnterminatedString,  // a string that the line ends before its closing quote
    Date,                // #1/2/2003#
    Operator,            // + - * / \ ^ & = <> < > <= >= ( ) , .
    Colon,               // statement separator
    EndOfLine,           // CR LF, LF or CR
    Comment,             // ' ... or Rem ... up to the end of the line
    Continuation,        // " _" and the line break after it
    Invalid,             // a character the language does not have
    EndOfText,
};

// Keywords, compared without regard to case. Contextual words (Step, Error, Preserve, ...)
// are keywords for colouring but may still name variables.
enum class ScriptWord : unsigned char {
    None,
    And,
    ByRef,
    ByVal,
    Call,
    Case,
    Class,
    Const,
    Default,
    Dim,
    Do,
    Each,
    Else,
    ElseIf,
    Empty,
    End,
    Eqv,
    Erase,
    Error,
    Exit,
    Explicit,
    False,
    For,
    Function,
    Get,
    GoTo,
    If,
    Imp,
    In,
    Is,
    Let,
    Loop,
    Me,
    Mod,
    New,
    Next,
    Not,
    Nothing,
    Null,
    On,
    Option,
    Or,
    Preserve,
    Private,
    Property,
    Public,
    ReDim,
    Rem,
    Resume,
    Select,
    Set,
    Step,
    Sub,
    Then,
    To,
    True,
    Until,
    Wend,
    While,
    With,
    Xor,
};

struct ScriptToken {
    ScriptTokenKind kind = ScriptTokenKind::EndOfText;
    ScriptWord word = ScriptWord::None;
    int start = 0;  // offset in the text
    int length = 0;
    int line = 1;    // 1-based
    int column = 1;  // 1-based, in characters of the line
};

class ScriptLexer {
public:
    // Splits the whole text; the last token is always EndOfText. Without trivia, comments and
    // line continuations are left out (what the checker reads).
    static std::vector<ScriptToken> tokens(QStringView text, bool withTrivia = true);

    // The keyword a word spells, None for other words.
    static ScriptWord wordOf(QStringView word);
    // True for keywords that cannot name a variable or a procedure.
    static bool isReserved(ScriptWord word);
};
