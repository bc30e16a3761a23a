/*
 * Checks that script text turned into coloured RTF keeps its characters and gets its colours at
 * the right offsets. Most tests send a script through colorize and then compare either the raw RTF
 * or what plainOf decodes from it. The span tests call ScriptColorizer::spans directly, which
 * separates where a colour starts from how it is written. The last test decodes with RichTextBox
 * instead, so the round trip doesn't rest on plainOf alone.
 */
#include "platform/script/ScriptColorizer.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// Reads back the plain text of the colourer's RTF the way a rich-text box does: control words
// dropped (\par a paragraph break written CR LF, \tab a tab, \'hh a code-page 1252 byte of the
// Latin-1 half, \uN? a character whose "?" is skipped), groups of the header skipped.
QString plainOf(const QString& rtf) {
    QString out;
    int depth = 0;
    // Holds the depth of the group being skipped, 0 when none is.
    int skipDepth = 0;  // inside \fonttbl or \colortbl
    for (int i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == u'{') {
            ++depth;
            continue;
        }
        if (c == u'}') {
            // Compared before depth drops, so a group nested inside the font table closes without
            // ending the skip.
            if (skipDepth == depth) skipDepth = 0;
            --depth;
            continue;
        }
        if (c == u'\r' || c == u'\n') continue;
        if (c != u'\\') {
            if (!skipDepth) out += c;
            continue;
        }
        const QChar d = rtf[++i];
        if (d == u'\\' || d == u'{' || d == u'}') {
            if (!skipDepth) out += d;
            continue;
        }
        if (d == u'\'') {
            // Two hex digits give the character directly, as Latin-1 codes equal their Unicode
            // values.
            if (!skipDepth) out += QChar(rtf.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        // A control word is letters, an optional signed number and at most one space that belongs
        // to it. In "\cf0  x" the first space is swallowed and the second is text.
        int j = i;
        while (j < rtf.size() && rtf[j].isLetter()) ++j;
        const QString word = rtf.mid(i, j - i);
        int k = j;
        if (k < rtf.size() && rtf[k] == u'-') ++k;
        while (k < rtf.size() && rtf[k].isDigit()) ++k;
        const int number = rtf.mid(j, k - j).toInt();
        if (k < rtf.size() && rtf[k] == u' ') ++k;
        // The loop's own ++i then lands on the first character after the control word.
        i = k - 1;
        if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl")) skipDepth = depth;
        if (skipDepth) continue;
        if (word == QLatin1String("par")) out += QLatin1String("\r\n");
        if (word == QLatin1String("tab")) out += QLatin1Char('\t');
        if (word == QLatin1String("u")) {
            // N is a signed 16-bit value, so units above 32767 arrive negative: -10179 becomes
            // 0xD83D, the first half of a surrogate pair.
            out += QChar(char16_t(qint16(number)));
            ++i;  // the "?" for readers without Unicode
        }
    }
    return out;
}

QString colorize(const QString& plain) {
    QString rich;
    ScriptColorizer().Colorize(plain, rich);
    return rich;
}

using Kind = ScriptColorizer::Kind;

}  // namespace

TEST(ScriptColorizer, KeepsThePlainTextCharacterForCharacter) {
    const QString scripts[] = {
        QString(),
        QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function"),
        QStringLiteral("x = \"a {b} \\c\\\" ' not a comment\r\n' a {comment} \\ here\r\nRem rem\r\n"),
        QString::fromUtf8("Dim año: s = \"Größe €\" ' ünïcode 日本 \xF0\x9F\x98\x80\r\n\r\n"),
        QStringLiteral("\t\tIf a Then\r\n\r\n\r\nEnd If\r\n"),
        QStringLiteral("x = \"unterminated\r\ny = #1/2/2003# & [odd name] & &H1F"),
        QString(QChar(1)) + QStringLiteral("x") + QChar(0x7F) + QChar(0x85) + QChar(0xA0),
    };
    for (const QString& s : scripts) {
        const QString rich = colorize(s);
        EXPECT_TRUE(rich.startsWith(QStringLiteral("{\\rtf1"))) << s.toStdString();
        // Exact equality holds because these scripts break lines with CR LF only, which is what
        // plainOf writes for \par.
        EXPECT_EQ(plainOf(rich), s) << s.toStdString() << "\n" << rich.toStdString();
        for (QChar c : rich) EXPECT_LT(c.unicode(), 0x80) << "the rich text is 7-bit";
    }
}

TEST(ScriptColorizer, LineBreaksOfEveryKindBecomeOneParagraphEach) {
    const QString rich = colorize(QStringLiteral("a\nb\rc\r\nd"));
    // CR LF counts as one break, so the LF, the CR and the pair make three.
    EXPECT_EQ(rich.count(QStringLiteral("\\par\r\n")), 3);
    EXPECT_EQ(plainOf(rich), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

TEST(ScriptColorizer, ColoursKeywordsCommentsAndStringsOnly) {
    const QString s = QStringLiteral("If x = \"Then\" Then y = 1 ' End If\r\nrem note\r\nEnd If");
    // Each span is a start and a length in the plain text, line breaks counted: the first line has
    // 33 characters, so after CR LF the second starts at 35.
    const std::vector<ScriptColorizer::Span> expected = {
        {0, 2, Kind::Keyword},   // If
        {7, 6, Kind::String},    // "Then"
        {14, 4, Kind::Keyword},  // Then
        {25, 8, Kind::Comment},  // ' End If
        {35, 8, Kind::Comment},  // rem note
        {45, 3, Kind::Keyword},  // End
        {49, 2, Kind::Keyword},  // If
    };
    EXPECT_EQ(ScriptColorizer::spans(s), expected);

    const QString rich = colorize(s);
    // The empty entry before the first semicolon is colour 0, the default that \cf0 returns to;
    // blue, green and red follow as 1 to 3.
    EXPECT_TRUE(
        rich.contains(QStringLiteral("{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green128\\blue0;"
                                     "\\red163\\green21\\blue21;}")));
    EXPECT_TRUE(rich.contains(QStringLiteral("\\cf1 If\\cf0  x = \\cf3 \"Then\"\\cf0  \\cf1 Then\\cf0 ")));
    EXPECT_TRUE(rich.contains(QStringLiteral("\\cf2 ' End If\\cf0 \\par")));
}

TEST(ScriptColorizer, AnUnterminatedStringIsColouredToTheEndOfItsLine) {
    const QString s = QStringLiteral("x = \"open\r\nIf");
    // The string covers offsets 4 to 8 and stops before the CR at 9, so the If at 11 is a keyword
    // again.
    const std::vector<ScriptColorizer::Span> expected = {{4, 5, Kind::String}, {11, 2, Kind::Keyword}};
    EXPECT_EQ(ScriptColorizer::spans(s), expected);
}

#include "platform/controls/RichTextBox.h"

TEST(ScriptColorizer, TheRichTextBoxReadsBackTheScriptItWasGiven) {
    const QString scripts[] = {
        QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function"),
        QString::fromUtf8("x = \"a {b} \\c\" ' ünïcode 日本 € \xF0\x9F\x98\x80\r\nRem done\r\n\r\nEnd If"),
        QStringLiteral("\t\t' only a remark"),
    };
    for (const QString& s : scripts) {
        platform::RichTextBox box;
        box.setTextRtf(colorize(s));
        EXPECT_EQ(box.text(), s) << s.toStdString();
    }
    // Lines broken by LF or CR alone come back broken by CR LF.
    platform::RichTextBox box;
    box.setTextRtf(colorize(QStringLiteral("a\nb\rc")));
    EXPECT_EQ(box.text(), QStringLiteral("a\r\nb\r\nc"));
}
