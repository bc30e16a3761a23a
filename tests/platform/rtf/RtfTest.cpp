/*
 * Checks the RTF reader and writer against QTextDocument: text, runs, alignment, code pages,
 * pictures and limits. Documents are compared in three ways: readText keeps the text alone,
 * describe gives a readable line of runs, and differenceOf compares block by block down to the
 * format properties. Hand-written inputs fix what the reader makes of particular RTF, and a long
 * generated text is compared with the same content put in by cursor. Tables of cases name the
 * current one through SCOPED_TRACE, so a failure tells which input it came from.
 */
#include "platform/rtf/Rtf.h"

#include "base/Failure.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <tuple>

namespace rtf = platform::rtf;

namespace {

// One line per paragraph: its alignment, then each run as [format]text.
QString describe(const QTextDocument& doc) {
    QStringList paragraphs;
    // Runs that state no font or size are described with the document's defaults. A run left plain
    // in the source then equals one to which the reader gave the same font outright.
    const QString defaultFamily = doc.defaultFont().family();
    const qreal defaultSize = doc.defaultFont().pointSizeF();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString out;
        // Left alignment gets no mark, so a paragraph that starts directly with a run is a
        // left-aligned one.
        const Qt::Alignment a = b.blockFormat().alignment();
        if (a & Qt::AlignHCenter)
            out += QStringLiteral("<c>");
        else if (a & Qt::AlignRight)
            out += QStringLiteral("<r>");
        else if (a & Qt::AlignJustify)
            out += QStringLiteral("<j>");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QStringList flags;
            // Any weight above Medium counts as bold, so the exact weight is not compared.
            if (f.fontWeight() > QFont::Medium) flags << QStringLiteral("b");
            if (f.fontItalic()) flags << QStringLiteral("i");
            if (f.fontUnderline()) flags << QStringLiteral("u");
            if (f.fontStrikeOut()) flags << QStringLiteral("s");
            const QStringList families = f.fontFamilies().toStringList();
            flags << (families.isEmpty() ? defaultFamily : families.first());
            // An unset point size reads as 0, which is why the default takes its place.
            flags << QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : defaultSize);
            // The property is asked for and not the colour: a run without one has the automatic
            // colour, which differs from a run set to black.
            if (f.hasProperty(QTextFormat::ForegroundBrush)) flags << f.foreground().color().name();
            QString text = it.fragment().text();
            // Line breaks and tabs are spelt out, since they would be hard to see in the message
            // of a failed comparison.
            text.replace(QChar::LineSeparator, QStringLiteral("<br>"));
            text.replace(QLatin1Char('\t'), QStringLiteral("<tab>"));
            out += QLatin1Char('[') + flags.join(QLatin1Char(' ')) + QLatin1Char(']') + text;
        }
        paragraphs << out;
    }
    return paragraphs.join(QStringLiteral(" | "));
}

QString readText(const QString& rtfText) {
    QTextDocument doc;
    rtf::read(rtfText, doc);
    // toRawText is used because toPlainText would turn non-breaking spaces into plain ones and
    // line breaks into "\n", and a line break could then not be told from a paragraph.
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Lets a format be built inside the call that uses it, with the settings given as a lambda.
QTextCharFormat fmt(std::function<void(QTextCharFormat&)> set) {
    QTextCharFormat f;
    set(f);
    return f;
}

}  // namespace

// What the writer puts down comes back with the same text, runs and paragraphs.
TEST(Rtf, RoundTripKeepsTextAndFormatting) {
    struct Case {
        const char* name;
        std::function<void(QTextCursor&)> build;
    };
    const std::vector<Case> cases = {
        {"empty document", [](QTextCursor&) {}},
        {"one plain line", [](QTextCursor& c) { c.insertText(QStringLiteral("Approve the order")); }},
        {"bold, italic, underline, strike and all of them",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("bold"), fmt([](auto& f) { f.setFontWeight(QFont::Bold); }));
             c.insertText(QStringLiteral(" italic"), fmt([](auto& f) { f.setFontItalic(true); }));
             c.insertText(QStringLiteral(" under"), fmt([](auto& f) { f.setFontUnderline(true); }));
             c.insertText(QStringLiteral(" struck"), fmt([](auto& f) { f.setFontStrikeOut(true); }));
             c.insertText(QStringLiteral(" all"), fmt([](auto& f) {
                              f.setFontWeight(QFont::Bold);
                              f.setFontItalic(true);
                              f.setFontUnderline(true);
                              f.setFontStrikeOut(true);
                          }));
             // An empty format stops the run from taking over the formatting before it.
             c.insertText(QStringLiteral(" none"), QTextCharFormat());
         }},
        {"fonts, half-point sizes and colours",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("Courier "),
                          fmt([](auto& f) { f.setFontFamilies({QStringLiteral("Courier New")}); }));
             // RTF counts font sizes in half points, so 10.5 is stored as 21 and needs no
             // rounding.
             c.insertText(QStringLiteral("ten and a half "), fmt([](auto& f) { f.setFontPointSize(10.5); }));
             c.insertText(QStringLiteral("red "), fmt([](auto& f) { f.setForeground(QColor(255, 0, 0)); }));
             c.insertText(QStringLiteral("blue big"), fmt([](auto& f) {
                              f.setForeground(QColor(0, 0, 200));
                              f.setFontPointSize(24);
                          }));
             // The same red a second time, after blue, so the writer has to go back to a colour it
             // has already used.
             c.insertText(QStringLiteral(" red again"), fmt([](auto& f) { f.setForeground(QColor(255, 0, 0)); }));
         }},
        {"paragraphs with each alignment, an empty one and a last empty one",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("left"));
             QTextBlockFormat b;
             // Left comes last on purpose: the paragraph has to lose the justification of the one
             // before it.
             for (Qt::Alignment a : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify, Qt::AlignLeft}) {
                 b.setAlignment(a);
                 c.insertBlock(b);
                 c.insertText(QStringLiteral("para"));
             }
             // Two blocks in a row leave an empty paragraph between the texts, and the block after
             // the text leaves one at the very end, where a reader could easily drop it.
             c.insertBlock();
             c.insertBlock();
             c.insertText(QStringLiteral("after empty"));
             c.insertBlock();
         }},
        {"line breaks, tabs and characters RTF escapes",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("a\tb"));
             c.insertText(QString(QChar::LineSeparator));
             // Braces and backslashes are RTF syntax and must be escaped. The semicolon separates
             // entries in the font and colour tables but is ordinary in the text.
             c.insertText(QStringLiteral("{braces} and \\back\\slash; semi;colons"));
         }},
        {"characters beyond ASCII",
         [](QTextCursor& c) {
             // The accented letter, the euro and the curly quotes exist in code page 1252; the
             // Cyrillic and Japanese characters of the next run do not and need Unicode escapes.
             c.insertText(QStringLiteral("caf\u00e9 \u20ac5 \u201cquoted\u201d "));
             c.insertText(QStringLiteral("\u0416\u0443\u043a \u65e5\u672c "),
                          fmt([](auto& f) { f.setFontWeight(QFont::Bold); }));
             // The emoji takes a surrogate pair. The two control characters have the same numbers
             // as bytes that mean something else in code page 1252: U+0080 written as \'80 would
             // come back as the euro sign.
             c.insertText(QStringLiteral("\U0001F600 \u0080\u009f"));
         }},
        {"a font name that needs escaping",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("x"),
                          fmt([](auto& f) { f.setFontFamilies({QStringLiteral("Caf\u00e9 Sans")}); }));
         }},
        {"a font name holding the table's separator",
         [](QTextCursor& c) {
             // A semicolon ends an entry of the font table, so one inside a name must be written
             // in a way that does not cut the name short.
             c.insertText(QStringLiteral("x"), fmt([](auto& f) { f.setFontFamilies({QStringLiteral("Odd;Name;")}); }));
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        QTextDocument source;
        QTextCursor c(&source);
        tc.build(c);
        const QString written = rtf::write(source);
        for (QChar ch : written) ASSERT_LT(ch.unicode(), 0x80) << "the writer puts down 7-bit text only";
        QTextDocument back;
        rtf::read(written, back);
        // Both sides go through describe, so what is compared is the visible content and not how
        // the two documents hold it.
        EXPECT_EQ(describe(back), describe(source)) << qPrintable(written);
        // And once more: the second write is the first.
        EXPECT_EQ(rtf::write(back), written);
    }
}

TEST(Rtf, WriterPutsDownTheFormWordProcessorsRead) {
    QTextDocument doc;
    QTextCursor c(&doc);
    // One character for each way of writing: two in code page 1252, one outside it, one beyond 16
    // bits, and the three characters of RTF syntax.
    c.insertText(QStringLiteral("\u00e9\u20ac\u0416\U0001F600{\\}"),
                 fmt([](auto& f) { f.setForeground(QColor(1, 2, 3)); }));
    const QString out = rtf::write(doc);
    EXPECT_TRUE(out.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 ")));
    // The table opens with an empty entry for the automatic colour, so the first real colour has
    // index 1.
    EXPECT_TRUE(out.contains(QStringLiteral("{\\colortbl ;\\red1\\green2\\blue3;}")));
    EXPECT_TRUE(out.contains(QStringLiteral("\\viewkind4\\uc1\\pard")));
    EXPECT_TRUE(out.contains(QStringLiteral("\\'e9\\'80\\u1046?\\u-10179?\\u-8704?\\{\\\\\\}")));
    EXPECT_TRUE(out.endsWith(QStringLiteral("\\par\n}")));
}

TEST(Rtf, WritesTheSelectionAlone) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("one "));
    c.insertText(QStringLiteral("two"), fmt([](auto& f) { f.setFontWeight(QFont::Bold); }));
    c.insertBlock();
    c.insertText(QStringLiteral("three"));
    struct Case {
        int from, to;
        QString text;
    };
    // The end position is not included. "one two" takes 0 to 6, the paragraph mark 7 and "three"
    // starts at 8, so 4 to 7 is "two", 5 to 10 is "wo", the mark and "th", and 0 to 8 takes the
    // mark along. An empty selection gives no text.
    for (const Case& tc : {Case{4, 7, QStringLiteral("two")}, Case{5, 10, QStringLiteral("wo\nth")},
                           Case{0, 8, QStringLiteral("one two\n")}, Case{3, 3, QString()}}) {
        SCOPED_TRACE(tc.from);
        const QString part = rtf::write(doc, tc.from, tc.to);
        QTextDocument into;
        QTextCursor ic(&into);
        // Goes through insert and not read, so this also covers pasting at a cursor.
        rtf::insert(part, ic);
        EXPECT_EQ(into.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), tc.text);
    }
    QTextDocument into;
    QTextCursor ic(&into);
    rtf::insert(rtf::write(doc, 4, 7), ic);
    // The text was compared above without its formats; this shows that the bold of the selected
    // run comes along.
    EXPECT_EQ(into.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

// Hand-written RTF as the documents of earlier versions and word processors hold it.
TEST(Rtf, ReadsWhatExistingDocumentsHold) {
    struct Case {
        const char* name;
        const char* rtf;
        QString text;
    };
    const std::vector<Case> cases = {
        {"rich-edit box of earlier versions",
         R"({\rtf1\ansi\ansicpg1252\deff0\deflang3082{\fonttbl{\f0\fswiss\fcharset0 Arial;}}
{\*\generator Msftedit 5.41.21.2510;}\viewkind4\uc1\pard\lang1034\f0\fs20 Revisi\'f3n del pedido\par
Segunda l\'ednea\par
})",
         QStringLiteral("Revisi\u00f3n del pedido\nSegunda l\u00ednea")},
        {"code page 1252 above 0x7F", R"({\rtf1\ansi\ansicpg1252 \'80 \'93x\'94 \'85})",
         QStringLiteral("\u20ac \u201cx\u201d \u2026")},
        {"Cyrillic code page of the document",
         R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fnil Arial;}}\f0 \'cf\'f0\'e8\'ec\'e5\'f0})",
         QStringLiteral("\u041f\u0440\u0438\u043c\u0435\u0440")},
        {"code page of a font's character set",
         R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset204 Arial CYR;}{\f2\fnil\fcharset161 Arial Greek;}}\f0 \'e9 \f1 \'e9 \f2 \'e1})",
         QStringLiteral("\u00e9 \u0439 \u03b1")},
        {"Unicode with the default of one fallback", R"({\rtf1\ansi caf\u233?\u8364?x})",
         QStringLiteral("caf\u00e9\u20acx")},
        {"Unicode with two fallback bytes", R"({\rtf1\ansi\uc2\u26085\'93\'fa\u26412\'96\'7b!})",
         QStringLiteral("\u65e5\u672c!")},
        {"a byte before a Unicode character keeps its place", R"({\rtf1\ansi x\'e9\u8364?y\'ad\u8209?z})",
         QStringLiteral("x\u00e9\u20acy\u00ad\u2011z")},
        {"an object's place holder and frame marks carry no text", R"({\rtf1 a\u-4?b\u-560?c\u-559?})",
         QStringLiteral("abc")},
        {"Unicode without fallback", R"({\rtf1\ansi\uc0\u1046 x})", QStringLiteral("\u0416x")},
        {"fallback count ends with the group", R"({\rtf1\ansi{\uc3\u1046 a}b})", QStringLiteral("\u0416b")},
        {"negative Unicode and a surrogate pair", R"({\rtf1\ansi\u-4064?\u-10179?\u-8704?})",
         QStringLiteral("\uf020\U0001F600")},
        {"nested groups", R"({\rtf1 a{\b b{\i c{\ul d}}e}f})", QStringLiteral("abcdef")},
        {"unknown destinations and words",
         R"({\rtf1 {\*\unknowndest hidden {nested}}x\unknownword y{\*\generator gen;}z})", QStringLiteral("xyz")},
        {"style sheet and document information",
         R"({\rtf1{\stylesheet{\s0 Normal;}{\s1 heading 1;}}{\info{\title T}{\author A}{\creatim\yr2001}}body})",
         QStringLiteral("body")},
        {"pictures and objects skipped",
         R"({\rtf1 a{\pict\wmetafile8\picw10\pich10 0100090000{\*\blipuid 1234}ffff}b{\object\objemb{\*\objclass Word.Document.8}{\*\objdata 01050000}{\result{\pict\emfblip 0102}}}c{\*\shppict{\pict\pngblip 89504e47}}{\nonshppict{\pict\wmetafile8 aa}}d})",
         QStringLiteral("abcd")},
        {"fields: the result stays, the instruction goes",
         R"({\rtf1 see {\field{\*\fldinst{HYPERLINK "http://example.invalid/x"}}{\fldrslt{\ul the site}}} now})",
         QStringLiteral("see the site now")},
        {"line breaks, tabs and symbols",
         R"({\rtf1 a\line b\tab c\~d\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet\{\}\\})",
         QStringLiteral("a\u2028b\tc\u00a0d\u2014\u2013\u2018\u2019\u201c\u201d\u2022{}\\")},
        {"the final paragraph mark makes no empty paragraph", R"({\rtf1 one\par two\par})", QStringLiteral("one\ntwo")},
        {"empty paragraphs between and at the end", R"({\rtf1 one\par\par two\par\par})",
         QStringLiteral("one\n\ntwo\n")},
        {"paragraph by an escaped line end", "{\\rtf1 one\\\ntwo}", QStringLiteral("one\ntwo")},
        {"line ends in the text are no text", "{\\rtf1 one\r\ntwo\n three}", QStringLiteral("onetwo three")},
        {"text after the closing brace is no part of it", R"({\rtf1 in}out)", QStringLiteral("in")},
        {"missing closing braces", R"({\rtf1{\b bold {\i more)", QStringLiteral("bold more")},
        {"too many closing braces", R"({\rtf1 a}}}}b)", QStringLiteral("a")},
        {"broken hex and cut-off words", R"({\rtf1 a\'zz b\'4 c\)", QStringLiteral("azz b c")},
        {"huge parameters", R"({\rtf1\fs99999999999999999999 a\uc99999999999\u99999999999 b\f-99999999999 c})",
         QStringLiteral("a")},
        {"table cells flattened to tabs and paragraphs",
         R"({\rtf1\trowd\cellx1000\cellx2000 one\cell two\cell\row after})", QStringLiteral("one\ttwo\t\nafter")},
        {"old list numbering text kept", R"({\rtf1{\pntext\f1\'b7\tab}item})", QStringLiteral("\u00b7\titem")},
        {"plain text: CR LF, CR and LF", "first\r\nsecond\rthird\nfourth",
         QStringLiteral("first\nsecond\nthird\nfourth")},
        {"plain text that only looks like RTF later", "x {\\rtf1 y}", QStringLiteral("x {\\rtf1 y}")},
        {"leading white space before RTF", "  \r\n{\\rtf1 z}", QStringLiteral("z")},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Expected texts have "\n" between paragraphs and U+2028 for a line break inside one, as
        // readText leaves them.
        EXPECT_EQ(readText(QString::fromUtf8(tc.rtf)), tc.text);
    }
}

TEST(Rtf, ReadsFormattingOfExistingDocuments) {
    struct Case {
        const char* name;
        const char* rtf;
        QString described;
    };
    // Sizes are in half points, so \fs20 is described as 10. In the first case \plain drops the
    // colour, goes back to the font named by \deff1 and takes the default size of 12. Colour
    // numbers count the empty automatic entry as 0, which makes \cf1 red and \cf2 green, and a
    // number beyond the table, such as \cf9, gives no colour at all.
    const std::vector<Case> cases = {
        {"runs, font table, colour table with automatic entry, \\plain",
         R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}}{\colortbl ;\red255\green0\blue0;\red0\green128\blue0;}
\pard\fs20 a\b b\b0\i c\i0\ul d\ulnone\strike e\strike0\f0 f\f1\cf1 g\cf2 h\cf0 i\plain j})",
         QStringLiteral("[Arial 10]a[b Arial 10]b[i Arial 10]c[u Arial 10]d[s Arial 10]e[Times New Roman 10]f"
                        "[Arial 10 #ff0000]g[Arial 10 #008000]h[Arial 10]i[Arial 12]j")},
        {"groups give back the formatting of the outer group", R"({\rtf1{\fonttbl{\f0 Arial;}}\fs24 a{\b\fs40 b}c})",
         QStringLiteral("[Arial 12]a[b Arial 20]b[Arial 12]c")},
        {"alignment of each paragraph; \\pard returns to left",
         R"({\rtf1{\fonttbl{\f0 Arial;}}\pard\qc one\par two\par\pard three\par\qr four\par\qj five\par})",
         QStringLiteral(
             "<c>[Arial 12]one | <c>[Arial 12]two | [Arial 12]three | <r>[Arial 12]four | <j>[Arial 12]five")},
        {"a font table without inner groups and a missing last semicolon",
         R"({\rtf1{\fonttbl\f0\fswiss Arial;\f1\fmodern Courier New}\f1 x})", QStringLiteral("[Courier New 12]x")},
        {"Unicode in a font name with its fallback", R"({\rtf1{\fonttbl{\f0\fnil\fcharset0 Caf\u233?;}}\f0 x})",
         QStringLiteral("[Caf\u00e9 12]x")},
        {"font names with alternate names and panose skipped",
         R"({\rtf1{\fonttbl{\f0\fswiss\fcharset0{\*\panose 020b0604020202020204}Arial{\*\falt Helvetica};}}\f0 x})",
         QStringLiteral("[Arial 12]x")},
        {"underline kinds and a colour index out of range",
         R"({\rtf1{\fonttbl{\f0 Arial;}}\uldb a\ul0 b\ulw c\ulnone\cf9 d})",
         QStringLiteral("[u Arial 12]a[Arial 12]b[u Arial 12]c[Arial 12]d")},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        QTextDocument doc;
        // The document is a fresh one for each case, so no formatting is left over from the case
        // before.
        rtf::read(QString::fromUtf8(tc.rtf), doc);
        EXPECT_EQ(describe(doc), tc.described);
    }
}

TEST(Rtf, RawBytesAreReadInTheirCodePage) {
    QTextDocument doc;
    // The same Cyrillic letter stands once as a raw byte and once as an escape, and both must go
    // through the document's code page 1251.
    rtf::readBytes(QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8 \\'e8}"), doc);
    EXPECT_EQ(doc.toRawText(), QStringLiteral("\u041f\u0440\u0438 \u0438"));
    // This is plain text in valid UTF-8 and is read as such. The literal is split because the e
    // after \x9f would otherwise be taken as a further hex digit.
    rtf::readBytes(QByteArray("Gr\xc3\xbc\xc3\x9f"
                              "e"),
                   doc);
    EXPECT_EQ(doc.toRawText(), QStringLiteral("Gr\u00fc\u00dfe"));
    // FC and DF do not form valid UTF-8, so the bytes are read in code page 1252, where 80 is the
    // euro sign. The same document is used again, and its former text must be gone.
    rtf::readBytes(QByteArray("Gr\xfc\xdf"
                              "e \x80"),
                   doc);
    EXPECT_EQ(doc.toRawText(), QStringLiteral("Gr\u00fc\u00dfe \u20ac"));
}

TEST(Rtf, DoubleByteCodePages) {
    QTextDocument doc;
    // Character set 128 stands for Shift-JIS, where two bytes make one character. Four escapes
    // therefore give two characters, and decoding them one at a time would give wrong ones.
    rtf::read(QStringLiteral(
                  "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\f0 \\'82\\'a0\\'93\\'fa}"),
              doc);
    EXPECT_EQ(doc.toRawText(), QStringLiteral("\u3042\u65e5"));
}

TEST(Rtf, NestingAndSizeHaveLimits) {
    // Groups deeper than the limit are skipped whole; what stands around them is read.
    QString deep = QStringLiteral("{\\rtf1 before");
    // These groups are left unclosed. A reader that called itself for each level could run out of
    // stack long before the end.
    for (int i = 0; i < 100000; ++i) deep += QStringLiteral("{x");
    deep += QStringLiteral("after");
    EXPECT_EQ(readText(deep).left(6), QStringLiteral("before"));
    // As many braces close as open, so the reader has to count the levels it skips; otherwise it
    // would lose its place in the outer group.
    QString balanced = QStringLiteral("{\\rtf1 a") + QString(rtf::maxDepth + 10, QLatin1Char('{')) +
                       QStringLiteral("deep") + QString(rtf::maxDepth + 10, QLatin1Char('}')) + QStringLiteral("b}");
    const QString text = readText(balanced);
    EXPECT_TRUE(text.startsWith(QLatin1Char('a')));
    EXPECT_FALSE(text.contains(QStringLiteral("deep")));

    // Too long: refused, and the document keeps what it had.
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("kept"));
    // One byte over the limit. The replacement swaps six bytes for six, so the size stays the same
    // while the data now begins as RTF.
    QByteArray huge(rtf::maxInputSize + 1, 'x');
    huge.replace(0, 6, "{\\rtf1");
    EXPECT_THROW(rtf::readBytes(huge, doc), Failure);
    // The length has to be tested before the document is cleared, or the failure would cost the
    // user the old text.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("kept"));
}

namespace {

// The format has no alpha channel, so a colour read back can be compared exactly with the one
// filled in.
QImage filled(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The buffer writes straight into bytes, which therefore holds the finished PNG once save returns.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The images of doc, in order, as their resources.
QList<QImage> imagesOf(const QTextDocument& doc) {
    QList<QImage> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            // Neighbouring pictures with equal formats share one fragment, with one placeholder
            // character for each. Counting characters and not fragments keeps them apart. A
            // picture whose resource is missing still gets an entry, a null image.
            for (int i = 0; i < it.fragment().length(); ++i)
                images << doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>();
        }
    return images;
}

}  // namespace

TEST(Rtf, PicturesOfTheTextAreWrittenAndReadBack) {
    QTextDocument doc;
    // The resource name has to match the name in the image format below, since that is how the
    // text finds its picture.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), filled({20, 10}, Qt::red));
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("before "));
    QTextImageFormat image;
    image.setName(QStringLiteral("pic"));
    cursor.insertImage(image);
    cursor.insertText(QStringLiteral(" after"));

    // The string shares its name with the namespace alias. Before "::" C++ looks up just
    // namespaces, types and templates, so rtf::write still means the namespace.
    const QString rtf = rtf::write(doc);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pngblip"))) << rtf.toStdString();
    QTextDocument back;
    rtf::read(rtf, back);
    const QList<QImage> images = imagesOf(back);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].size(), QSize(20, 10));
    // PNG loses nothing, so the pixel must be exactly red.
    EXPECT_EQ(images[0].pixelColor(5, 5), QColor(Qt::red));
    // U+FFFC is the character that stands for a picture in the text, so this also checks its place
    // between the words.
    EXPECT_EQ(back.toPlainText(), QStringLiteral("before \ufffc after"));

    // Pasted, the picture comes along with its resource.
    QTextDocument target;
    QTextCursor at(&target);
    rtf::insert(rtf, at);
    EXPECT_EQ(imagesOf(target).size(), 1);
    // The count alone would pass with a placeholder whose resource was not brought along; such an
    // entry is a null image.
    EXPECT_FALSE(imagesOf(target).value(0).isNull());
}

TEST(Rtf, AMetafileWithItsPngAlternativeIsReadOnce) {
    const QByteArray png = pngOf(filled({8, 4}, Qt::blue));
    struct Case {
        const char* name;
        rtf::Picture picture;
        int images;  // what a reader that knows no metafiles finds
    };
    // The metafile bytes are made up, and their length is given because they contain zeros: 4
    // bytes and 10 characters make 14. Both forms together must count as one picture, and the
    // metafile alone as none.
    const std::vector<Case> cases = {
        {"metafile and PNG", {QByteArray("\x01\0\0\0 EMF-bytes", 14), png, {8, 4}, {120, 60}}, 1},
        {"metafile alone", {QByteArray("\x01\0\0\0 EMF-bytes", 14), {}, {8, 4}, {120, 60}}, 0},
        {"PNG alone", {{}, png, {8, 4}, {120, 60}}, 1},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString picture = rtf::writePicture(tc.picture);
        // Either form is written exactly when its bytes are there, so an empty one leaves no empty
        // picture group behind.
        EXPECT_EQ(picture.contains(QStringLiteral("\\emfblip")), !tc.picture.emf.isEmpty());
        EXPECT_EQ(picture.contains(QStringLiteral("\\pngblip")), !tc.picture.png.isEmpty());
        QTextDocument doc;
        rtf::read(QStringLiteral("{\\rtf1 a") + picture + QStringLiteral("b}"), doc);
        EXPECT_EQ(imagesOf(doc).size(), tc.images);
        // The placeholder is taken out first, so the same check holds with and without a picture:
        // the text on both sides must survive.
        EXPECT_EQ(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("ab"));
    }
}

namespace {

// A run of a generated text: its character state as RTF words set it, and its text.
struct GeneratedRun {
    bool bold = false, italic = false, underline = false, strike = false;
    // Sizes are half points, so 20 is 10 points. The font is an index into the font table and
    // colour 0 means none set.
    int font = 0, halfPoints = 20, color = 0;
    QString rtf;   // as written
    QString text;  // as read
    // Puts the run in braces, so its formatting ends with it. The text that is read stays the
    // same.
    bool group = false;
    // When set, the other members are not used: the picture is written without formatting words.
    bool picture = false;
};

struct GeneratedParagraph {
    Qt::Alignment align = Qt::AlignLeft;
    std::vector<GeneratedRun> runs;  // none: an empty paragraph
};

// The format the reader gives a run: the reader's own choices, spelt out.
QTextCharFormat formatOf(const GeneratedRun& run) {
    // The order must follow the font and colour tables in the generated header. The first colour
    // is a filler for the automatic entry, so that the indexes match.
    static const QStringList fonts = {QStringLiteral("Arial"), QStringLiteral("Courier New")};
    static const QList<QColor> colors = {QColor(), QColor(255, 0, 0), QColor(0, 0, 255)};
    QTextCharFormat f;
    // Normal weight and switched-off flags are set outright as well. differenceOf compares
    // property maps, in which a property set to false differs from one that is missing.
    f.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(run.italic);
    f.setFontUnderline(run.underline);
    f.setFontStrikeOut(run.strike);
    // Divided by 2.0 and not 2, so that 31 half points give 15.5 and not 15.
    f.setFontPointSize(run.halfPoints / 2.0);
    f.setFontFamilies(QStringList{fonts[run.font]});
    // Colour 0 leaves the property out altogether, in line with what the reader does for \cf0.
    if (run.color > 0) f.setForeground(colors[run.color]);
    return f;
}

// The same content, block by block and run by run; a mismatch is told with where it is.
std::string differenceOf(const QTextDocument& read, const QTextDocument& expected) {
    // Equal counts are needed before the loop, which tests a alone for its end and moves b along
    // with it.
    if (read.blockCount() != expected.blockCount())
        return "blocks: " + std::to_string(read.blockCount()) + " read, " + std::to_string(expected.blockCount()) +
               " expected";
    int n = 0;
    for (QTextBlock a = read.begin(), b = expected.begin(); a.isValid(); a = a.next(), b = b.next(), ++n) {
        const std::string at = "block " + std::to_string(n) + ": ";
        if (a.text() != b.text()) return at + "text " + a.text().toStdString() + " / " + b.text().toStdString();
        if (a.blockFormat().alignment() != b.blockFormat().alignment()) return at + "alignment";
        // The block's own character format matters most for an empty paragraph, which has no run
        // to show it.
        if (a.charFormat().properties() != b.charFormat().properties()) return at + "the block's character format";
        auto i = a.begin(), j = b.begin();
        for (; !i.atEnd() && !j.atEnd(); ++i, ++j) {
            const QTextFragment x = i.fragment(), y = j.fragment();
            // The position is compared as well, so runs with the same text but a different place
            // are told apart.
            if (x.text() != y.text() || x.position() != y.position())
                return at + "run " + x.text().toStdString() + " / " + y.text().toStdString();
            if (x.charFormat().properties() != y.charFormat().properties())
                return at + "format of the run " + x.text().toStdString();
        }
        // The loop stops at the shorter side, so runs left over on either one are caught here.
        if (!i.atEnd() || !j.atEnd()) return at + "number of runs";
    }
    return {};
}

}  // namespace

// A long text of many paragraphs, with runs of every kind of formatting, groups, empty
// paragraphs, breaks and pictures, reads into the same document as its runs put in one by
// one with the cursor: same blocks, alignments, runs and formats.
TEST(Rtf, ALongTextReadsAsItsRunsPutInOneByOne) {
    const QByteArray png = pngOf(filled({4, 2}, Qt::green));
    // The last pair is the size shown, in fifteenths of a pixel: 150 by 75 is read as 10 by 5,
    // whatever the 4 by 2 pixels of the image itself.
    const QString picture = rtf::writePicture({{}, png, {4, 2}, {150, 75}});
    const std::vector<std::pair<QString, QString>> pieces = {
        {QStringLiteral("The clerk checks the order "), QStringLiteral("The clerk checks the order ")},
        {QStringLiteral("revisi\\'f3n "), QStringLiteral("revisi\u00f3n ")},
        {QStringLiteral("\\u1046?\\u1091? "), QStringLiteral("\u0416\u0443 ")},
        {QStringLiteral("one\\line two"), QStringLiteral("one\u2028two")},
        {QStringLiteral("\\tab x \\{y\\}"), QStringLiteral("\tx {y}")},
        {QStringLiteral("urgent"), QStringLiteral("urgent")},
    };
    // The seed is fixed and the output of mt19937 is laid down by the C++ standard, so the text is
    // the same in every run and a failure can be repeated.
    std::mt19937 random(17);
    // Gives 0 to n - 1. The plain remainder is used because the results of the standard
    // distributions may differ between libraries.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<GeneratedParagraph> paragraphs(1500);
    for (GeneratedParagraph& p : paragraphs) {
        // Five of the eight entries are left, so most paragraphs have the usual alignment. It is
        // drawn before the test for an empty paragraph, which lets empty ones be aligned too.
        p.align = std::array{Qt::AlignLeft, Qt::AlignLeft,    Qt::AlignLeft,  Qt::AlignLeft,
                             Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify}[pick(8)];
        if (pick(8) == 0) continue;  // empty
        const int runs = 1 + pick(6);
        for (int r = 0; r < runs; ++r) {
            GeneratedRun run;
            if (pick(12) == 0) {
                run.picture = true;
            } else if (pick(2) == 0) {
                // Plain runs, many of them next to each other across paragraphs.
                run.group = pick(4) == 0;
                std::tie(run.rtf, run.text) = pieces[pick(int(pieces.size()))];
            } else {
                run.bold = pick(3) == 0;
                run.italic = pick(3) == 0;
                run.underline = pick(4) == 0;
                run.strike = pick(6) == 0;
                run.font = pick(2);
                // 20 stands twice to make it the commonest size, and the odd 31 tests a half
                // point.
                run.halfPoints = std::array{20, 20, 24, 31}[pick(4)];
                run.color = pick(3);
                run.group = pick(3) == 0;
                const auto& [rtf, text] = pieces[pick(int(pieces.size()))];
                run.rtf = rtf;
                run.text = text;
            }
            p.runs.push_back(run);
        }
    }

    // The string hides the namespace alias of the same name, but not before "::", so rtf::read and
    // rtf::write below still work. Its two tables fix the indexes that formatOf relies on.
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier "
        "New;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n\\viewkind4\\uc1 ");
    for (const GeneratedParagraph& p : paragraphs) {
        // \pard resets the paragraph, so an alignment cannot carry over from the one before.
        rtf += p.align == Qt::AlignHCenter   ? QStringLiteral("\\pard\\qc ")
               : p.align == Qt::AlignRight   ? QStringLiteral("\\pard\\qr ")
               : p.align == Qt::AlignJustify ? QStringLiteral("\\pard\\qj ")
                                             : QStringLiteral("\\pard ");
        for (const GeneratedRun& run : p.runs) {
            if (run.picture) {
                rtf += picture;
                continue;
            }
            // Every property is stated, on or off, so a run does not depend on what came before
            // it, whether in a group or not. The space at the end closes the last control word and
            // is no part of the text.
            const QString words = QStringLiteral("%1%2%3%4\\f%5\\fs%6\\cf%7 ")
                                      .arg(run.bold ? "\\b" : "\\b0", run.italic ? "\\i" : "\\i0",
                                           run.underline ? "\\ul" : "\\ulnone", run.strike ? "\\strike" : "\\strike0")
                                      .arg(run.font)
                                      .arg(run.halfPoints)
                                      .arg(run.color);
            if (run.group)
                rtf += QLatin1Char('{') + words + run.rtf + QLatin1Char('}');
            else
                rtf += words + run.rtf;
        }
        // The mark of the last paragraph must not open another one: 1500 marks have to give 1500
        // blocks, as in the expected document.
        rtf += QStringLiteral("\\par\r\n");
    }
    rtf += QLatin1Char('}');

    QTextDocument expected;
    {
        QTextCursor c(&expected);
        int pictures = 0;
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            // A new document already has one block, which serves the first paragraph.
            if (i > 0) c.insertBlock();
            // A new block takes over the format of the one before, so the alignment is set each
            // time, left included.
            QTextBlockFormat block = c.blockFormat();
            block.setAlignment(paragraphs[i].align);
            c.setBlockFormat(block);
            for (const GeneratedRun& run : paragraphs[i].runs) {
                if (!run.picture) {
                    // The document joins neighbouring runs of equal format, here as in the one
                    // read, so the number of runs need not be that of the generated list.
                    c.insertText(run.text, formatOf(run));
                    continue;
                }
                // The name is part of the image format that differenceOf compares, so it must be
                // the one the reader gives out, counted from 1.
                const QString name = QStringLiteral("rtf-picture-%1").arg(++pictures);
                expected.addResource(QTextDocument::ImageResource, QUrl(name), filled({4, 2}, Qt::green));
                QTextImageFormat image;
                image.setName(name);
                // The size must also match what the reader makes of the 150 by 75 given to
                // writePicture: both divided by 15.
                image.setWidth(10);
                image.setHeight(5);
                c.insertImage(image);
            }
        }
    }

    QTextDocument read;
    rtf::read(rtf, read);
    EXPECT_EQ(differenceOf(read, expected), "");
    // Writing both documents again finds differences that matter to the writer, as a second check
    // beside differenceOf.
    EXPECT_EQ(rtf::write(read), rtf::write(expected));
    EXPECT_EQ(imagesOf(read).size(), imagesOf(expected).size());

    // Read again into a document that held a text already: nothing of it is left.
    rtf::read(rtf, read);
    // Picture names are compared too, so the reader has to count from 1 again for the second
    // reading.
    EXPECT_EQ(differenceOf(read, expected), "");
}

// The beginning of a text of any length: the budget of characters cuts runs and paragraphs
// where it ends, pictures and ignored groups are passed over, and nothing is refused.
TEST(Rtf, TheBeginningOfATextOfAnyLengthIsReadUpToItsBudget) {
    // With its header and closing brace this is longer than maxInputSize, the length above which
    // readBytes throws. readBeginning has to take it all the same.
    QString beyondTheReader = QStringLiteral("{\\rtf1 ");
    beyondTheReader += QString(rtf::maxInputSize, QLatin1Char('x'));
    beyondTheReader += QLatin1Char('}');
    // The digits of the picture and the ignored text are far longer than the budget of 100. If
    // they counted, the letters b and c after them would not be reached.
    const QString picture = QStringLiteral("{\\rtf1 a{\\pict\\pngblip ") + QString(4096, QLatin1Char('0')) +
                            QStringLiteral("}b{\\*\\unknown ") + QString(4096, QLatin1Char('y')) +
                            QStringLiteral("{nested}}c\\par}");
    struct Case {
        const char* name;
        QString rtf;
        qsizetype budget;
        QString text;  // paragraphs joined by \n
    };
    const Case cases[] = {
        {"runs and paragraphs cut where the budget ends",
         QStringLiteral("{\\rtf1 \\b one\\b0  two\\par three\\par four}"), 9, QStringLiteral("one two\nt")},
        {"a text within its budget reads whole", QStringLiteral("{\\rtf1 \\b one\\b0  two\\par three\\par four}"), 100,
         QStringLiteral("one two\nthree\nfour")},
        {"escapes and Unicode count one each", QStringLiteral("{\\rtf1 caf\\'e9 \\u8364? and more}"), 6,
         QStringLiteral("caf\u00e9 \u20ac")},
        {"a picture and an ignored group are passed over", picture, 100, QStringLiteral("abc")},
        {"plain text", QStringLiteral("line one\r\nline two"), 4, QStringLiteral("line")},
        {"longer than the reader takes whole", beyondTheReader, 5, QStringLiteral("xxxxx")},
        {"a budget of nothing", QStringLiteral("{\\rtf1 text}"), 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        // The old text must be replaced even when the budget is 0 and nothing new is read.
        doc.setPlainText(QStringLiteral("replaced"));
        rtf::readBeginning(c.rtf, doc, c.budget);
        EXPECT_EQ(doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), c.text);
        // Loading is not an edit, so it must leave no step that would bring back the replaced
        // text.
        EXPECT_FALSE(doc.isUndoAvailable());
    }

    // What is read keeps its formats: the beginning of a text reads as the same text cut there.
    QTextDocument beginning;
    // The budget of 11 covers "one two", the paragraph mark and "thr". The second paragraph is cut
    // inside a word but must still be centred.
    rtf::readBeginning(QStringLiteral("{\\rtf1 \\b one\\b0  two\\par \\qc three\\par four}"), beginning, 11);
    QTextDocument cut;
    rtf::read(QStringLiteral("{\\rtf1 \\b one\\b0  two\\par \\qc thr}"), cut);
    EXPECT_EQ(describe(beginning), describe(cut));
}
