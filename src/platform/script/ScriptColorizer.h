#pragma once
// Colours a condition script for the script boxes: keywords, comments and strings, found by
// the checker's lexer. The plain text is never changed: every character of the input is in
// the output, in order, and only colour is added. Colour is never stored; readers take the
// box's plain text.

#include <QString>
#include <QStringView>

#include <vector>

class ScriptColorizer {
public:
    enum class Kind { Keyword = 1, Comment = 2, String = 3 };  // values are the RTF colour indexes
    struct Span {
        int start = 0;
        int length = 0;
        Kind kind = Kind::Keyword;
        bool operator==(const Span&) const = default;
    };

    // The coloured runs of the text, in order; what they leave out keeps the default colour.
    static std::vector<Span> spans(QStringView plain);
    // The colour of a kind, as 0xRRGGBB.
    static unsigned rgbOf(Kind kind);

    // The script as rich text: a colour table and \cfN runs over the escaped text, one \par per
    // line break (CR LF, LF or CR), a tab as \tab, characters above 127 as \'hh or \uN?.
    void Colorize(const QString& plain, QString& rich) const;
};
