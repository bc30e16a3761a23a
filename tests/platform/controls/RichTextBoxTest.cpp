/*
 * Checks a text box that works in a plain and a rich mode: what goes in by code, keys, clipboard
 * or drop, what comes back as text or RTF, and which events are raised on the way. The fixtures
 * put one box in a shown window and log its Change and SelChange events; a test clears that log
 * before the step whose events it counts. Positions count a line break as one character, while the
 * text read back spells it CR LF. The last test covers texts too long to show whole, which are
 * shown in part and locked against change.
 */
#include "platform/controls/DragController.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/DataTable.h"
#include "platform/rtf/Rtf.h"

#include "EventLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTest>
#include <QTextBlock>

using platform::RichTextBox;

namespace {

// Base fixture with the box in plain use. The window is declared before the box because the box's
// initializer takes it as parent; the window then owns the box, so no test deletes it.
class RichTextBoxTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        window.resize(500, 300);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(box);
        window.show();
        QObject::connect(box, &RichTextBox::change, [this] { log.add(QStringLiteral("Change")); });
        QObject::connect(box, &RichTextBox::selChange, [this] { log.add(QStringLiteral("SelChange")); });
    }

    // Counts the entries equal to "Change", so SelChange entries in the same log do not add to it.
    int changes() const { return int(log.events.count(QStringLiteral("Change"))); }

    QWidget window;
    RichTextBox* box = new RichTextBox(&window);
    EventLog log;
};

class RichModeTest : public RichTextBoxTest {
protected:
    // The base SetUp runs first and connects the listeners, so switching to rich mode happens with
    // the log already recording. The first rich test expects a count of exactly 1 after one
    // setTextRtf, which holds only if the switch itself raises no Change.
    void SetUp() override {
        RichTextBoxTest::SetUp();
        box->setMode(RichTextBox::Mode::Rich);
    }
};

// "{\rtf1 ...}" with the given body and a table of two fonts and two colours.
QString rtfOf(const char* body) {
    // The colour table opens with an empty entry, which RTF takes as colour 0, the default. So
    // \cf1 is the red and \cf2 the blue. The body is placed inside the outer group, so its own
    // braces must balance or be escaped.
    return QStringLiteral(
               "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier New;}}"
               "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}") +
           QString::fromLatin1(body) + QLatin1Char('}');
}

}  // namespace

TEST_F(RichTextBoxTest, TextComesBackWithCrLfAndChangeIsRaisedOnlyWhenItDiffers) {
    struct Case {
        const char* name;
        QString set;
        QString back;
        int changes;
    };
    // The rows share one box and run in order. The second row expects 0 changes only because the
    // first left the same text, and the empty row expects 1 because the box still holds the text
    // of the row before it.
    const std::vector<Case> cases = {
        {"CR LF", QStringLiteral("one\r\ntwo"), QStringLiteral("one\r\ntwo"), 1},
        {"the same text again", QStringLiteral("one\r\ntwo"), QStringLiteral("one\r\ntwo"), 0},
        {"LF and CR alone", QStringLiteral("one\ntwo\rthree"), QStringLiteral("one\r\ntwo\r\nthree"), 1},
        {"empty", QString(), QString(), 1},
        {"tabs, quotes and a last empty line", QStringLiteral("\tIf a = \"x\" Then\r\n"),
         QStringLiteral("\tIf a = \"x\" Then\r\n"), 1},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        log.clear();
        box->setText(tc.set);
        EXPECT_EQ(box->text(), tc.back);
        EXPECT_EQ(changes(), tc.changes);
    }
    EXPECT_FALSE(box->document()->isUndoAvailable()) << "a text set by code is no step to undo";
}

// The handler decides what reaches the text: 0 drops the character, another code replaces it, and
// an untouched code goes through as typed.
TEST_F(RichTextBoxTest, TypingRaisesChangePerKeyAndKeyPressMaySwallowOrReplace) {
    box->setFocus();
    QObject::connect(box, &RichTextBox::keyPress, [this](int* code) {
        log.add("KeyPress", {*code});
        if (*code == 'x') *code = 0;
        if (*code == 'a') *code = 'A';
    });
    QTest::keyClicks(box, QStringLiteral("bax"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("bA"));
    // Of "bax", b goes in as it is, a goes in as A and x is dropped, which makes two changes.
    // Escape reaches the handler as 27 but inserts nothing.
    EXPECT_EQ(changes(), 2);
    EXPECT_TRUE(log.events.contains(QStringLiteral("KeyPress(27)")));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("c"));
    EXPECT_EQ(box->text(), QStringLiteral("bA\r\nc"));
}

// The coloured script box: the colorizer hands RTF with colour runs, the text stays the script.
TEST_F(RichTextBoxTest, ColouredTextKeepsThePlainTextByteForByte) {
    const QString script = QStringLiteral("If Attr(\"A\\B\") = 1 Then ' {note}\r\n\tCall Go()\r\nEnd If");
    box->setText(script);
    // Drops the Change that setText has just raised, so the count below belongs to the colouring
    // alone.
    log.clear();
    const QTextDocument* document = box->document();
    // The escapes \\, \{, \} and \tab must come back as the plain characters of the script. Each
    // of the three lines ends in \par, yet the script has no break after "End If": the last \par
    // closes the final paragraph and must not add an empty line.
    box->setTextRtf(rtfOf(
        "\\cf2 If\\cf0  Attr(\"A\\\\B\") = 1 \\cf2 Then\\cf1  ' \\{note\\}\\par\n\\tab\\cf2 Call\\cf0  Go()\\par\n"
        "\\cf2 End If\\cf0\\par\n"));
    EXPECT_EQ(box->text(), script);
    EXPECT_TRUE(changes() == 0) << "colouring the same text is no change";
    EXPECT_EQ(box->document(), document) << "what watches the document keeps watching it";
    // The first fragment is the "If" written under \cf2, so it has to be blue.
    const QTextCharFormat keyword = box->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(keyword.foreground().color(), QColor(0, 0, 255));

    box->setSelStart(3);
    EXPECT_EQ(box->selStart(), 3);
    EXPECT_EQ(box->selLength(), 0);
    // Position 3 lies just after "If " and nothing is selected, so setting the selected text
    // inserts there and replaces nothing.
    box->setSelText(QStringLiteral("X"));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("If XAttr")));
    EXPECT_EQ(changes(), 1);
}

TEST_F(RichTextBoxTest, SelectionCountsALineBreakAsOneCharacter) {
    box->setText(QStringLiteral("ab\r\ncd"));
    // The positions are a 0, b 1, the break 2, c 3 and d 4. Three characters from 1 are therefore
    // b, the break and c, although the text returned for them is four characters long.
    box->select(1, 3);
    EXPECT_EQ(box->selText(), QStringLiteral("b\r\nc"));
    EXPECT_EQ(box->selStart(), 1);
    EXPECT_EQ(box->selLength(), 3);
    EXPECT_TRUE(log.events.contains(QStringLiteral("SelChange")));
    box->setSelText(QStringLiteral("1\r\n2"));
    EXPECT_EQ(box->text(), QStringLiteral("a1\r\n2d"));
    // After the replacement the text is a, 1, break, 2, d, and the caret stands behind the
    // inserted part at 4. Only d follows, so a length of 100 is cut to 1. A negative start is
    // likewise raised to 0.
    box->setSelLength(100);
    EXPECT_EQ(box->selLength(), 1) << "the selection stops at the end of the text";
    box->setSelStart(-5);
    EXPECT_EQ(box->selStart(), 0);
}

TEST_F(RichTextBoxTest, LockedBoxSelectsAndCopiesButTakesNothing) {
    box->setText(QStringLiteral("fixed"));
    box->setLocked(true);
    box->setFocus();
    driver->clipboard.insert(QStringLiteral("text/plain"), "pasted");
    QTest::keyClicks(box, QStringLiteral("zz"));
    // With everything selected, cut, paste and delete would each have something to remove. The
    // selection must also survive them, since the copy below takes its text from it.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("fixed"));
    EXPECT_EQ(box->selText(), QStringLiteral("fixed"));
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(driver->clipboardText(), QStringLiteral("fixed"));
    // The lock holds against the user's keys; a text set by code still replaces the content.
    box->setTextRtf(QStringLiteral("{\\rtf1 \\b coloured}"));
    QTest::keyClicks(box, QStringLiteral("zz"));
    EXPECT_EQ(box->text(), QStringLiteral("coloured")) << "new rich text keeps the box locked";
}

// Six keys are sent but only the first three fit. The limit is not applied to setText, which keeps
// all of "longer text".
TEST_F(RichTextBoxTest, MaxLengthStopsTypingNotTheCode) {
    box->setMaxLength(3);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("abcdef"));
    EXPECT_EQ(box->text(), QStringLiteral("abc"));
    box->setText(QStringLiteral("longer text"));
    EXPECT_EQ(box->text(), QStringLiteral("longer text"));
}

TEST_F(RichTextBoxTest, PlainBoxPastesPlainTextOnlyAndCopiesWithRtf) {
    box->setText(QStringLiteral("one two"));
    // Both forms are on the clipboard. The plain box must take the plain one, which the line break
    // in the text and the normal weight of the last line show; the RTF form would have brought
    // bold text.
    driver->clipboard.insert(QStringLiteral("text/plain"), "new\nline");
    driver->clipboard.insert(QStringLiteral("text/rtf"), "{\\rtf1 \\b rich}");
    box->select(4, 3);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("one new\r\nline"));
    EXPECT_EQ(box->document()->lastBlock().begin().fragment().charFormat().fontWeight(), QFont::Normal);

    // Cutting "one" puts it on the clipboard as plain text and also as RTF, even though the box
    // itself is plain.
    box->select(0, 3);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral(" new\r\nline"));
    EXPECT_EQ(driver->clipboardText(), QStringLiteral("one"));
    EXPECT_TRUE(
        QString::fromLatin1(driver->clipboard.value(QStringLiteral("text/rtf"))).startsWith(QStringLiteral("{\\rtf1")));
}

TEST_F(RichTextBoxTest, RaisesMouseUpWithButtonAndShowsNoMenuOfItsOwn) {
    // The handler's first two arguments are the button, 1 for left and 2 for right, and the
    // modifier, 1 for Shift and 0 for none. The right click must leave no popup open, so that a
    // menu can be shown by whoever handles mouseUp.
    QObject::connect(box, &RichTextBox::mouseUp, [this](int button, int shift, int, int) {
        log.add("MouseUp", {button, shift});
    });
    const QPoint p = box->viewport()->rect().center();
    QTest::mouseClick(box->viewport(), Qt::RightButton, Qt::ShiftModifier, p);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, p);
    EXPECT_TRUE(log.events.contains(QStringLiteral("MouseUp(2,1)")));
    EXPECT_TRUE(log.events.contains(QStringLiteral("MouseUp(1,0)")));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(RichTextBoxTest, TakesAnInWindowDropAtThePointerPlace) {
    auto* list = new platform::DataTable(&window);
    list->setObjectName(QStringLiteral("dtAttributes"));
    list->setColumnCount(1);
    list->setValue(list->addRow(), 0, QStringLiteral("ATR1"));
    window.layout()->addWidget(list);
    box->setText(QStringLiteral("Value = "));
    platform::DragController drag;
    // The drop handler turns the pointer place into a text position and inserts there. The source
    // widget is passed along, so its object name can be added to the text.
    QObject::connect(drag.target(box), &platform::DropTarget::dragDrop, [&](QWidget* source, int x, int y) {
        box->setSelStart(box->positionAt(x, y));
        box->setSelText(QStringLiteral(" DidaDezor(\"ATR1\") ") + source->objectName());
    });
    // A press alone starts nothing; the drag begins with the first move while button 1 is down.
    // The check for a running drag keeps further moves from starting a second one.
    QObject::connect(list, &platform::DataTable::mouseMove, [&](int button, int, int, int) {
        if (button == 1 && !drag.dragging()) drag.beginDrag(list);
    });
    // Lets the event loop apply the layout with the newly added list, so that the cell and caret
    // rectangles read below are the final ones.
    QTest::qWait(1);
    const QPoint inList = list->cellRect(0, 0).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, inList);
    QTest::mouseMove(list->viewport(), inList + QPoint(4, 0));
    QTextCursor atEnd(box->document());
    atEnd.movePosition(QTextCursor::End);
    // This point is 40 pixels to the right of the last character. positionAt has to map it to the
    // end of the text, position 8 after "Value = ", and not to nothing.
    const QPoint end = box->cursorRect(atEnd).center() + QPoint(40, 0);
    drag.moveTo(box->viewport()->mapToGlobal(end));
    drag.releaseAt(box->viewport()->mapToGlobal(end));
    EXPECT_EQ(box->text(), QStringLiteral("Value =  DidaDezor(\"ATR1\") dtAttributes"));
}

TEST_F(RichModeTest, RtfTextComesBackAndEmptyRtfEmptiesTheBox) {
    box->setTextRtf(rtfOf("\\pard\\qc\\f0\\fs20 Hello \\b world\\b0\\par\n\\pard\\f1\\cf1 code\\par"));
    EXPECT_EQ(box->text(), QStringLiteral("Hello world\r\ncode"));
    EXPECT_EQ(changes(), 1);
    const QString back = box->textRtf();
    log.clear();
    // Feeds the box its own output. Reading and writing again must give the same RTF, otherwise a
    // text would alter each time it is loaded and saved.
    box->setTextRtf(back);
    EXPECT_EQ(box->textRtf(), back);
    box->setTextRtf(back);
    EXPECT_TRUE(changes() <= 1) << "the same RTF set twice raises at most once";
    // With nothing selected the alignment is that of the caret's paragraph, here the first one,
    // centred by \qc.
    box->select(0, 0);
    EXPECT_EQ(box->selAlignment(), Qt::AlignHCenter);
    box->setTextRtf(QString());
    EXPECT_EQ(box->text(), QString());
    // Input without an RTF header is taken as plain text, line breaks included.
    box->setTextRtf(QStringLiteral("not rtf\r\nat all"));
    EXPECT_EQ(box->text(), QStringLiteral("not rtf\r\nat all"));

    // A new text keeps the box as it was set up: locked, and raising its events.
    box->setLocked(true);
    box->setTextRtf(back);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("zz"));
    EXPECT_EQ(box->text(), QStringLiteral("Hello world\r\ncode"));
    box->setLocked(false);
    log.clear();
    // The caret stands at the start after a new text was set, so the typed z lands in front of
    // "Hello".
    QTest::keyClicks(box, QStringLiteral("z"));
    EXPECT_EQ(box->text(), QStringLiteral("zHello world\r\ncode"));
    EXPECT_EQ(changes(), 1);
    EXPECT_TRUE(box->document()->isUndoAvailable());
}

// Bold, italic and underline read yes, no or mixed; font name "" and size none when mixed.
TEST_F(RichModeTest, FormattingOfTheSelectionIsTriState) {
    // The text is "plain bold mono": plain at 0 to 4, bold at 6 to 9, mono at 11 to 14. \fs counts
    // half points, so \fs21 is 10.5 points and \fs24 is 12. Bold, italic and underline switch at
    // the same places, which is why one expected value serves all three.
    box->setTextRtf(rtfOf("\\f0\\fs21 plain \\b\\i\\ul bold\\b0\\i0\\ulnone  \\f1\\fs24 mono"));
    struct Case {
        int start, length;
        std::optional<bool> bold;
        QString font;
        std::optional<double> size;
    };
    // Start 3 with length 5 covers "in bo", mixed in weight but all in Arial. Start 8 with length
    // 6 covers "ld mon", mixed in weight, font and size. Length 0 at 8 reads the format at the
    // caret inside the bold word.
    for (const Case& tc :
         {Case{0, 5, false, QStringLiteral("Arial"), 10.5}, Case{6, 4, true, QStringLiteral("Arial"), 10.5},
          Case{3, 5, std::nullopt, QStringLiteral("Arial"), 10.5}, Case{8, 6, std::nullopt, QString(), std::nullopt},
          Case{8, 0, true, QStringLiteral("Arial"), 10.5}}) {
        SCOPED_TRACE(tc.start * 100 + tc.length);
        box->select(tc.start, tc.length);
        EXPECT_EQ(box->selBold(), tc.bold);
        EXPECT_EQ(box->selItalic(), tc.bold);
        EXPECT_EQ(box->selUnderline(), tc.bold);
        EXPECT_EQ(box->selFontName(), tc.font);
        EXPECT_EQ(box->selFontSize(), tc.size);
    }

    log.clear();
    // Ten characters cover "plain bold". The setters follow each other without selecting again, so
    // each must leave the selection in place for the next one and for the reads after them.
    box->select(0, 10);
    box->setSelBold(true);
    box->setSelFontName(QStringLiteral("Times New Roman"));
    box->setSelFontSize(14);
    box->setSelColor(QColor(0, 128, 0));
    box->setSelAlignment(Qt::AlignRight);
    EXPECT_EQ(box->selBold(), true);
    EXPECT_EQ(box->selFontName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(box->selFontSize(), 14.0);
    EXPECT_EQ(box->selColor(), QColor(0, 128, 0));
    EXPECT_EQ(box->selAlignment(), Qt::AlignRight);
    EXPECT_GE(changes(), 1) << "formatting is a change of the documentation";

    // And it travels through the RTF.
    RichTextBox other(nullptr, RichTextBox::Mode::Rich);
    other.setTextRtf(box->textRtf());
    other.select(0, 10);
    EXPECT_EQ(other.selBold(), true);
    EXPECT_EQ(other.selFontName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(other.selColor(), QColor(0, 128, 0));
    EXPECT_EQ(other.selAlignment(), Qt::AlignRight);
}

TEST_F(RichModeTest, AlignmentOfParagraphsReadsMixed) {
    box->setTextRtf(rtfOf("\\qc one\\par\\pard two\\par"));
    // Five characters from 0 are "one", the break and the t of "two". They touch a centred and a
    // left paragraph, so there is no single alignment to report.
    box->select(0, 5);
    EXPECT_EQ(box->selAlignment(), std::nullopt);
    box->select(5, 2);
    EXPECT_EQ(box->selAlignment(), Qt::AlignLeft);
}

TEST_F(RichModeTest, FindSelectsTheNextMatchIgnoringCaseWithoutWrapping) {
    box->setText(QStringLiteral("aaa Order order"));
    struct Case {
        int start, end;
        QString text;
        int found;
    };
    // "Order" stands at 4 to 8 and "order" at 10 to 14. An end of -1 means the end of the text.
    // With an end of 8 the match at 4 is refused, because its last character lies at 8 and the end
    // is not included. An empty search text finds nothing.
    for (const Case& tc : {Case{0, -1, QStringLiteral("aa"), 0}, Case{1, -1, QStringLiteral("aa"), 1},
                           Case{2, -1, QStringLiteral("aa"), -1}, Case{0, -1, QStringLiteral("ORDER"), 4},
                           Case{5, -1, QStringLiteral("order"), 10}, Case{0, 8, QStringLiteral("order"), -1},
                           Case{0, -1, QStringLiteral("rde"), 5}, Case{0, -1, QString(), -1}}) {
        SCOPED_TRACE(tc.text.toStdString() + std::to_string(tc.start));
        // Selects the last character first, a place where no expected match starts, so that a
        // moved selection and an untouched one can be told apart.
        box->select(14, 1);
        EXPECT_EQ(box->find(tc.text, tc.start, tc.end), tc.found);
        if (tc.found >= 0) {
            EXPECT_EQ(box->selStart(), tc.found);
            EXPECT_EQ(box->selLength(), tc.text.size());
        } else {
            EXPECT_EQ(box->selStart(), 14) << "no match leaves the selection";
        }
    }
}

TEST_F(RichModeTest, ClipboardCarriesRtfAndPasteTakesRtfOnly) {
    box->setTextRtf(rtfOf("\\f0 keep \\b bold\\b0  end"));
    box->select(5, 4);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    const QByteArray rtfOnClipboard = driver->clipboard.value(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtfOnClipboard.startsWith("{\\rtf1"));
    // The same RTF is offered under both MIME names in use for it.
    EXPECT_EQ(driver->clipboard.value(QStringLiteral("application/rtf")), rtfOnClipboard);
    EXPECT_EQ(driver->clipboardText(), QStringLiteral("bold"));

    box->select(0, 4);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("bold bold end"));
    box->select(0, 4);
    EXPECT_EQ(box->selBold(), true);

    // Plain text alone on the clipboard: nothing is pasted, and the selection stays.
    driver->setClipboardText(QStringLiteral("plain"));
    box->select(5, 4);
    box->pasteFromClipboard();
    EXPECT_EQ(box->text(), QStringLiteral("bold bold end"));

    // Cuts "bold " with its space. Cutting puts RTF on the clipboard again, which the paste after
    // it needs, as plain text alone is refused in rich mode.
    box->select(0, 5);
    box->cutToClipboard();
    EXPECT_EQ(box->text(), QStringLiteral("bold end"));
    box->setSelStart(box->textLength());
    box->pasteFromClipboard();
    EXPECT_EQ(box->text(), QStringLiteral("bold endbold "));

    // A selection's RTF set and got.
    box->select(0, 4);
    const QString part = box->selRtf();
    box->setSelStart(box->textLength());
    box->setSelRtf(part);
    EXPECT_EQ(box->text(), QStringLiteral("bold endbold bold"));
}

namespace {
// One paragraph of this many characters, in words.
QString oneParagraph(qsizetype chars) {
    // The loop may run up to four characters over, and the truncation brings the paragraph to
    // exactly the wanted length, so a test can sit one character beside a limit. The spaces keep
    // the words short, so the word limit plays no part.
    QString words;
    words.reserve(chars);
    while (words.size() < chars) words += QStringLiteral("word ");
    words.truncate(chars);
    return QStringLiteral("{\\rtf1\\ansi\\pard ") + words + QStringLiteral("\\par}");
}
// Short paragraphs up to at least this many characters of RTF.
QString manyParagraphs(qsizetype bytes) {
    // Adds 42 characters a round, so the last round and the closing brace fit in the 64 reserved
    // on top. The paragraphs stay short, which leaves the total size as the thing being tested.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\pard ");
    rtf.reserve(bytes + 64);
    while (rtf.size() < bytes) rtf += QStringLiteral("A line of the manual, \\b checked\\b0 .\\par ");
    return rtf + QLatin1Char('}');
}
}  // namespace

// A text the box cannot show at once is shown in part: its beginning, read-only, under a note.
// Nothing the user or a command does changes it, it comes back exactly as it was set, and the
// next text set is shown whole again.
TEST_F(RichModeTest, ATextTooLongToShowAtOnceIsShownInPartAndComesBackAsItWasSet) {
    struct Case {
        const char* name;
        QString rtf;
        bool partial;
    };
    // The rows stand close on either side of the limits for paragraph length, paragraph count and
    // word length; a word of exactly WordLimit is still shown whole. The ideographs are twice that
    // long without a space and stay whole too, because a line can break between them.
    const Case cases[] = {
        {"a paragraph as long as the box lays out at once", oneParagraph(RichTextBox::ParagraphLimit - 1), false},
        {"a longer paragraph", oneParagraph(RichTextBox::ParagraphLimit + 1), true},
        {"short paragraphs, more than the box reads whole", manyParagraphs(RichTextBox::WholeRtfLimit + 1), true},
        {"more than the reader takes at all", manyParagraphs(platform::rtf::maxInputSize + 1), true},
        {"plain text in one long line", QString(RichTextBox::ParagraphLimit * 2, QLatin1Char('p')), true},
        {"as many paragraphs as the box shows whole",
         QStringLiteral("{\\rtf1 ") + QStringLiteral("a\\par ").repeated(RichTextBox::ParagraphCountLimit - 1) +
             QLatin1Char('}'),
         false},
        {"one paragraph more",
         QStringLiteral("{\\rtf1 ") + QStringLiteral("a\\par ").repeated(RichTextBox::ParagraphCountLimit + 1) +
             QLatin1Char('}'),
         true},
        {"plain text of more lines than that", QStringLiteral("l\n").repeated(RichTextBox::ParagraphCountLimit + 1),
         true},
        {"a word as long as the box shows whole",
         QStringLiteral("{\\rtf1 a ") + QString(RichTextBox::WordLimit, QLatin1Char('w')) + QStringLiteral(" b}"),
         false},
        {"a longer word",
         QStringLiteral("{\\rtf1 a ") + QString(RichTextBox::WordLimit + 1, QLatin1Char('w')) + QStringLiteral(" b}"),
         true},
        {"ideographs, where a line breaks anywhere",
         QStringLiteral("{\\rtf1 ") + QString(RichTextBox::WordLimit * 2, QChar(0x6587)) + QLatin1Char('}'), false},
    };
    driver->clipboard.insert(QStringLiteral("text/rtf"), "{\\rtf1 pasted}");
    driver->clipboard.insert(QStringLiteral("text/plain"), "pasted");
    // The window's shortcuts on the same keys (the diagram's Delete) are not reached either.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    int shortcuts = 0;
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace),
                                    QKeySequence(Qt::Key_T), QKeySequence(QKeySequence::Undo)}) {
        auto* shortcut = new QShortcut(key, &window);
        // In the application context a shortcut fires whichever widget has the focus, unless that
        // widget claims the key first. A count of 0 therefore shows that the box claims these keys
        // even while it refuses to edit.
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setTextRtf(c.rtf);
        EXPECT_EQ(box->partial(), c.partial);
        auto* note = box->findChild<QLabel*>(QStringLiteral("partialNote"));
        if (!c.partial) {
            EXPECT_TRUE(box->editable());
            EXPECT_TRUE(box->partialNote().isEmpty());
            // The note may not exist yet, or may be left hidden from an earlier row that was shown
            // in part.
            EXPECT_TRUE(!note || !note->isVisible());
            continue;
        }
        EXPECT_FALSE(box->editable());
        // characterCount includes the closing paragraph mark, so an empty document counts 1. Hence
        // the extra 1 here and the lower bound of 1 below.
        EXPECT_LE(box->document()->characterCount(), RichTextBox::BeginningLimit + 1);
        EXPECT_GT(box->document()->characterCount(), 1) << "the beginning is shown";
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().contains(QStringLiteral("beginning"))) << note->text().toStdString();
        EXPECT_EQ(box->partialNote(), note->text());

        const QString shown = box->text();
        log.clear();
        box->setFocus();
        box->select(0, 4);
        QTest::keyClicks(box, QStringLiteral("typed"));
        for (int key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete}) QTest::keyClick(box, Qt::Key(key));
        box->select(0, 4);
        for (int key : {Qt::Key_X, Qt::Key_V, Qt::Key_Z, Qt::Key_B})
            QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
        // After the keys, the same refusal is checked for the calls a command would make.
        // Selecting again gives each of them text to act on.
        box->select(0, 4);
        box->setSelBold(true);
        box->setSelItalic(true);
        box->setSelFontSize(30);
        box->setSelColor(Qt::red);
        box->setSelAlignment(Qt::AlignHCenter);
        box->setSelText(QStringLiteral("set"));
        box->setSelRtf(QStringLiteral("{\\rtf1 set}"));
        box->cutToClipboard();
        box->pasteFromClipboard();
        box->appendText(QStringLiteral("appended"));
        EXPECT_EQ(box->text(), shown);
        EXPECT_EQ(box->selBold(), std::optional<bool>(false));
        EXPECT_EQ(changes(), 0);
        EXPECT_EQ(shortcuts, 0);
        // Compared inside EXPECT_TRUE, so a failure does not print two texts of this size.
        EXPECT_TRUE(box->textRtf() == c.rtf) << "the text comes back as it was set";
    }

    // The next text is shown whole and takes typing again.
    box->setTextRtf(rtfOf("short"));
    EXPECT_FALSE(box->partial());
    EXPECT_TRUE(box->editable());
    EXPECT_FALSE(box->findChild<QLabel*>(QStringLiteral("partialNote"))->isVisible());
    box->setFocus();
    box->setSelStart(box->textLength());
    QTest::keyClicks(box, QStringLiteral(" text"));
    EXPECT_EQ(box->text(), QStringLiteral("short text"));
    // textRtf must now be written from the edited document and no longer return a text kept from
    // the partial state.
    EXPECT_TRUE(box->textRtf().contains(QStringLiteral("short text")));
}
