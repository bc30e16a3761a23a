/*
 * Runs the script window modally and checks its syntax check, its clipboard and recolouring
 * buttons, and its locked view. The open helper fills the window's public fields, queues the
 * user's actions and returns the CodeScript that remains once the window has closed. Inside those
 * actions an answer to a message box is queued before the click that raises it, because the click
 * does not return until the box is closed.
 */
#include "TestSupport.h"

#include "editors/conditions/frmCodeScript.h"

#include <QTest>

namespace {

void click(QDialog& d, const char* button) { control<SSCommand>(d, button)->click(); }
platform::RichTextBox* box(QDialog& d) { return control<platform::RichTextBox>(d, "rtfScript"); }

// The line breaks and the tab matter: tests compare whole texts, so a box that changed either
// would fail them.
const QString Script = QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function");

class CodeScript : public ProcyraTest {
protected:
    // Opens the window as the editors' expand button (or the activity's read-only view) does.
    QString open(const QString& description, bool locked, const std::function<void(QDialog&)>& user) {
        // The fields are set before the window runs, and the actions are queued first because
        // runModal blocks until they close it. The result is read from the same window afterwards.
        frmCodeScript window;
        window.CondDescription = description;
        window.Locked = locked;
        window.CodeScript = Script;
        driver->answerModal(user);
        ui().runModal(window);
        return window.CodeScript;
    }
};

}  // namespace

TEST_F(CodeScript, ChecksEditsAndHandsBackThePlainText) {
    const QString result = open(QStringLiteral("Approved"), false, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Script Code - Approved"));
        EXPECT_EQ(box(d)->text(), Script);
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdCheckSyntax");
        EXPECT_EQ(driver->messages().back().message.text, QStringLiteral("Script Ok!"));
        EXPECT_EQ(driver->messages().back().message.title, d.windowTitle());

        box(d)->setFocus();
        // With the caret at the end, Return adds a line break that text() gives back as \r\n, so
        // the new line follows "End Function".
        box(d)->moveCursor(QTextCursor::End);
        QTest::keyClick(box(d), Qt::Key_Return);
        // The open parenthesis has no expression after it, which is what the expected error
        // reports.
        QTest::keyClicks(box(d), QStringLiteral("x = ("));
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdCheckSyntax");
        EXPECT_TRUE(driver->messages().back().message.text.startsWith(
            QStringLiteral("The script has an error:\rError.\r\nNumber: 1035\r\nDesc: Expected expression")));
        // A second check of the same text gives the same answer: nothing stays from the first.
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdCheckSyntax");
        EXPECT_TRUE(driver->messages().back().message.text.contains(QStringLiteral("Number: 1035")));
        // OK closes this window although the script has an error; the text comes back as it
        // stands.
        click(d, "cmdOk");
    });
    EXPECT_EQ(result, Script + QStringLiteral("\r\nx = ("));
}

TEST_F(CodeScript, ALockedViewRefusesTypingAndReturnsWhatItGot) {
    const QString result = open(QString(), true, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Script Code - "));
        // The editing and checking buttons are off in a locked window, but OK still closes it.
        for (const char* b : {"cmdCut", "cmdCopy", "cmdPaste", "cmdColorizeCode", "cmdCheckSyntax"})
            EXPECT_FALSE(control<SSCommand>(d, b)->isEnabled()) << b;
        box(d)->setFocus();
        QTest::keyClicks(box(d), QStringLiteral("typed"));
        click(d, "cmdOk");
    });
    EXPECT_EQ(result, Script);
}

TEST_F(CodeScript, ClipboardAndRecolouringKeepTheTextAndTheCaret) {
    open(QStringLiteral("x"), false, [&](QDialog& d) {
        box(d)->setSelStart(3);
        click(d, "cmdCut");  // nothing selected
        EXPECT_EQ(driver->clipboardText(), QString());
        EXPECT_EQ(box(d)->text(), Script);

        // "Function" is 8 characters long. The cut below takes 9, so the space goes too and the
        // rest starts at "EvalCondition".
        box(d)->select(0, 8);
        click(d, "cmdCopy");
        EXPECT_EQ(driver->clipboardText(), QStringLiteral("Function"));
        box(d)->select(0, 9);
        click(d, "cmdCut");
        EXPECT_TRUE(box(d)->text().startsWith(QStringLiteral("EvalCondition\r\n")));
        box(d)->setSelStart(0);
        click(d, "cmdPaste");
        // The 9 characters cut are back in front of what followed them, which makes the original
        // script again.
        EXPECT_EQ(box(d)->text(), QStringLiteral("Function ") + Script.mid(9));

        box(d)->select(5, 4);
        click(d, "cmdColorizeCode");
        // The selection covered positions 5 to 9; its start survives as the caret.
        EXPECT_EQ(box(d)->selStart(), 5);
        EXPECT_EQ(box(d)->selLength(), 0) << "recolouring drops the selection";
        EXPECT_EQ(box(d)->text(), Script);

        driver->clearClipboard();
        box(d)->select(0, 9);
        click(d, "cmdPaste");  // nothing to paste: the selection goes
        EXPECT_TRUE(box(d)->text().startsWith(QStringLiteral("EvalCondition")));
        click(d, "cmdOk");
    });
}
