/*
 * Filters what a user types or pastes into a line edit against a list of allowed characters, and
 * reports text changes and loss of focus as signals. The tests drive the box with synthetic key
 * events, the clipboard and direct calls, then compare its text and the number of signals. The
 * list applies to typing and pasting, while text set by code goes in unfiltered. The boxes are
 * widgets, so a QApplication must exist before these tests run.
 */
#include "platform/MaskEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString Alnum62 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
const QString Alnum64 = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZabcdefghijklmnñopqrstuvwxyz0123456789");

// Types text key by key; letters outside ASCII go as key events carrying their text.
void type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        // keyClicks derives key codes from ASCII characters only. For the rest the upper-case code
        // point serves as the key, so ñ is sent as 0xD1, which is Qt::Key_Ntilde, with the real
        // letter as its text.
        if (c.unicode() < 0x80)
            QTest::keyClicks(box, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}
}  // namespace

TEST(MaskEdit, TypedCharactersOutsideTheListNeverReachTheBox) {
    struct Case {
        const char* what;
        QString filter;
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {"62 refuses blank, dash and N tilde", Alnum62, QStringLiteral("Ab -Ññ9"), QStringLiteral("Ab9")},
        {"64 accepts both N tildes", Alnum64, QStringLiteral("Ab -Ññ9"), QStringLiteral("AbÑñ9")},
        {"64 still refuses other accents", Alnum64, QStringLiteral("éxá"), QStringLiteral("x")},
        {"no list allows everything", QString(), QStringLiteral("a -Ñé"), QStringLiteral("a -Ñé")},
    };
    for (const Case& c : cases) {
        MaskEdit box;
        box.setAllowedChars(c.filter);
        QSignalSpy changes(&box, &MaskEdit::Change);
        type(&box, c.typed);
        EXPECT_EQ(box.text(), c.expected) << c.what;
        // One Change per accepted character: in the first row seven keys are typed, three are
        // accepted, and three signals are expected.
        EXPECT_EQ(changes.count(), c.expected.size()) << c.what << ": a refused key raised Change";
    }
}

TEST(MaskEdit, PresetTextIsKeptAndEditingKeysStillWorkUnderTheList) {
    MaskEdit box;
    box.setText(QStringLiteral("José Ñ"));
    box.setAllowedChars(Alnum62);
    EXPECT_EQ(box.text(), QStringLiteral("José Ñ"));
    box.end(false);
    // Backspace removes the Ñ and Left steps before the blank, so x lands between é and the blank
    // while the dash is refused.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Left);
    type(&box, QStringLiteral("x-"));
    EXPECT_EQ(box.text(), QStringLiteral("Joséx "));
}

TEST(MaskEdit, PastedTextLosesItsRefusedCharacters) {
    MaskEdit box;
    box.setAllowedChars(Alnum62);
    box.setText(QStringLiteral("ab"));
    box.end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("x y-Ñz"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("abxyz"));

    // Nothing allowed in the clipboard: the box and its selection stay as they were.
    box.selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral(" -Ñ"));
    // Inserting an empty string over a selection would delete the selected text, so a paste with
    // nothing left after filtering must not insert at all.
    box.pasteFiltered();
    EXPECT_EQ(box.text(), QStringLiteral("abxyz"));
    EXPECT_TRUE(box.hasSelectedText());
}

TEST(MaskEdit, MaximumLengthHoldsTypedAndPastedText) {
    MaskEdit box;
    box.setMaxLength(30);
    type(&box, QString(35, QLatin1Char('a')));
    EXPECT_EQ(box.text().size(), 30);
    // Clearing removes the text but not the limit, so the paste below is cut from 40 characters to
    // 30.
    box.clear();
    QGuiApplication::clipboard()->setText(QString(40, QLatin1Char('b')));
    box.pasteFiltered();
    EXPECT_EQ(box.text().size(), 30);
}

TEST(MaskEdit, ChangeIsRaisedByCodeTooButOnlyWhenTheTextDiffers) {
    MaskEdit box;
    QSignalSpy changes(&box, &MaskEdit::Change);
    box.setText(QStringLiteral("a"));
    EXPECT_EQ(changes.count(), 1);
    box.setText(QStringLiteral("a"));
    EXPECT_EQ(changes.count(), 1);
    box.end(false);
    type(&box, QStringLiteral("b"));
    EXPECT_EQ(changes.count(), 2);
    box.setText(QString());
    EXPECT_EQ(changes.count(), 3);
}

TEST(MaskEdit, AHandlerThatRewritesItsOwnTextDoesNotRecurseForever) {
    MaskEdit box;
    int calls = 0;
    QObject::connect(&box, &MaskEdit::Change, [&] {
        ++calls;
        // A cap in case the recursion does not end: the failed assertion returns from the handler
        // before it sets the text again.
        ASSERT_LT(calls, 20);
        box.setText(box.text().toUpper());
    });
    type(&box, QStringLiteral("ab"));
    EXPECT_EQ(box.text(), QStringLiteral("AB"));
    box.setText(QStringLiteral("cd"));
    EXPECT_EQ(box.text(), QStringLiteral("CD"));
    // Typing a runs the handler once for "a" and again for "A"; setting "A" a second time changes
    // nothing and ends the chain. Two typed letters and one setText make at most 3 x 2 = 6 calls.
    EXPECT_LE(calls, 6);
}

TEST(MaskEdit, LosingTheFocusRaisesLostFocus) {
    MaskEdit box;
    QSignalSpy lost(&box, &MaskEdit::LostFocus);
    // The box is never shown and so holds no real focus; the event is sent to it directly.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(lost.count(), 1);
}
