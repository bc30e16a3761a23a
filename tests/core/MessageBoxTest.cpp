// The real message boxes of the UI seam, opened from a dialog that was itself opened from a
// dialog: each box belongs to the dialog in front, becomes the active window and answers Enter
// and Esc; dialogs made without a parent stand on the window they were opened from.

#include "RealDialogs.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

struct KeyCase {
    const char* name;
    MsgButtons buttons;
    int defaultButton;
    Qt::Key key;
    MsgResult expected;
};

}  // namespace

TEST_F(ProcyraTest, ABoxOfANestedDialogIsInFrontAndAnswersEnterAndEsc) {
    const KeyCase cases[] = {
        {"OK alone, Enter", MsgButtons::Ok, 0, Qt::Key_Return, MsgResult::Ok},
        {"OK alone, Esc", MsgButtons::Ok, 0, Qt::Key_Escape, MsgResult::Ok},
        {"OK and Cancel, Enter", MsgButtons::OkCancel, 0, Qt::Key_Return, MsgResult::Ok},
        {"OK and Cancel, Esc", MsgButtons::OkCancel, 0, Qt::Key_Escape, MsgResult::Cancel},
        {"Yes and No, Enter on No", MsgButtons::YesNo, 1, Qt::Key_Enter, MsgResult::No},
        {"Yes and No, Esc", MsgButtons::YesNo, 0, Qt::Key_Escape, MsgResult::No},
        {"Yes, No and Cancel, Enter", MsgButtons::YesNoCancel, 0, Qt::Key_Return, MsgResult::Yes},
        {"Yes, No and Cancel, Esc", MsgButtons::YesNoCancel, 0, Qt::Key_Escape, MsgResult::Cancel},
    };
    RealDialogs real;
    QDialog outer;
    outer.setObjectName(QStringLiteral("outer"));
    QDialog inner;
    inner.setObjectName(QStringLiteral("inner"));
    QList<MsgResult> answers;

    real.when<QDialog>([&](QDialog&) { QTimer::singleShot(0, [&] { ui().runModal(inner); }); },
                       QStringLiteral("outer"));
    real.when<QDialog>(
        [&](QDialog&) {
            QTimer::singleShot(0, [&] {
                for (const KeyCase& c : cases) {
                    answers << ui().message({QString::fromLatin1(c.name), QStringLiteral("Check"), MsgIcon::Information,
                                             c.buttons, c.defaultButton});
                }
                inner.accept();
            });
        },
        QStringLiteral("inner"));
    for (const KeyCase& c : cases)
        real.when<QMessageBox>([&](QMessageBox& box) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(box.text(), QString::fromLatin1(c.name));
            EXPECT_EQ(box.parentWidget(), &inner);
            EXPECT_EQ(QApplication::activeWindow(), &box);
            // The key goes where the system sends it: to the focus of the active window.
            QTest::keyClick(static_cast<QWidget*>(nullptr), c.key);
        });
    real.when<QDialog>([&](QDialog& front) { QTest::keyClick(&front, Qt::Key_Escape); }, QStringLiteral("outer"));

    ui().runModal(outer);
    EXPECT_FALSE(real.timedOut());
    EXPECT_EQ(real.pendingSteps(), 0);
    ASSERT_EQ(answers.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], cases[i].expected) << cases[i].name;
}

// While the program ends on a logout or kill, nothing is asked: each kind of question gets the
// answer of Esc, and no window is shown.
TEST_F(ProcyraTest, WhileTheSessionEndsTheRealSeamAsksNothing) {
    RealDialogs real(2000);
    struct Ending {
        Ending() { setSessionEnding(true); }
        ~Ending() { setSessionEnding(false); }
    };
    std::optional<Ending> ending(std::in_place);
    const std::pair<MsgButtons, MsgResult> cases[] = {{MsgButtons::Ok, MsgResult::Ok},
                                                      {MsgButtons::OkCancel, MsgResult::Cancel},
                                                      {MsgButtons::YesNo, MsgResult::No},
                                                      {MsgButtons::YesNoCancel, MsgResult::Cancel}};
    for (const auto& [buttons, expected] : cases)
        EXPECT_EQ(ui().message({QStringLiteral("Save changes?"), {}, MsgIcon::Question, buttons, 0}), expected);
    QDialog dialog;
    EXPECT_EQ(ui().runModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(ui().saveFile({}).accepted);
    EXPECT_FALSE(ui().openFile({}).accepted);
    ending.reset();
    EXPECT_FALSE(sessionEnding());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(real.timedOut());
}

// A nested dialog that draws its own frame: its box stands on the framed window behind it (a
// window manager may pass the focus back and forth between a frameless window and a modal box on
// it for ever), and still takes the keys.
TEST_F(ProcyraTest, ABoxOfAFramelessNestedDialogStandsOnTheFramedWindowBehindIt) {
    RealDialogs real;
    QDialog outer;
    outer.setObjectName(QStringLiteral("outer"));
    QDialog frameless(&outer, Qt::Dialog | Qt::FramelessWindowHint);
    frameless.setObjectName(QStringLiteral("frameless"));
    MsgResult answer = MsgResult::Ok;
    real.when<QDialog>([&](QDialog&) { QTimer::singleShot(0, [&] { ui().runModal(frameless); }); },
                       QStringLiteral("outer"));
    real.when<QDialog>(
        [&](QDialog&) {
            QTimer::singleShot(0, [&] {
                answer =
                    ui().message({QStringLiteral("Script Ok!"), {}, MsgIcon::Information, MsgButtons::OkCancel, 0});
                frameless.accept();
                outer.accept();
            });
        },
        QStringLiteral("frameless"));
    real.when<QMessageBox>([&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), &outer);
        EXPECT_EQ(QApplication::activeWindow(), &box);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    });
    ui().runModal(outer);
    EXPECT_FALSE(real.timedOut());
    EXPECT_EQ(real.pendingSteps(), 0);
    EXPECT_EQ(answer, MsgResult::Cancel);
}

// Dialogs made without a parent that draw their own frames, nested two deep as the editors' are:
// each stands on the window it was opened from, so the owners of every window lead to the main
// window, and a box or a file dialog opened from the inner one stands on the main window.
TEST_F(ProcyraTest, DialogsWithoutAParentStandOnTheWindowInFrontDownToTheMainWindow) {
    RealDialogs real;
    QMainWindow main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QDialog outer(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    outer.setObjectName(QStringLiteral("outer"));
    QDialog inner(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    inner.setObjectName(QStringLiteral("inner"));
    const auto ownerOf = [](const QWidget& w) {
        return w.windowHandle() ? w.windowHandle()->transientParent() : nullptr;
    };
    MsgResult answer = MsgResult::Ok;
    bool chosen = true;
    real.when<QDialog>([&](QDialog&) { QTimer::singleShot(0, [&] { ui().runModal(inner); }); },
                       QStringLiteral("outer"));
    real.when<QDialog>(
        [&](QDialog&) {
            EXPECT_EQ(ownerOf(outer), main.windowHandle());
            EXPECT_EQ(ownerOf(inner), outer.windowHandle());
            QTimer::singleShot(0, [&] {
                answer =
                    ui().message({QStringLiteral("Script Ok!"), {}, MsgIcon::Information, MsgButtons::OkCancel, 0});
                FileDialogRequest open;
                open.title = QStringLiteral("Open");
                open.filter = QStringLiteral("All|*.*");
                chosen = ui().openFile(open).accepted;
                inner.accept();
                outer.accept();
            });
        },
        QStringLiteral("inner"));
    real.when<QMessageBox>([&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), &main);
        EXPECT_EQ(QApplication::activeWindow(), &box);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    });
    real.when<QFileDialog>([&](QFileDialog& files) {
        EXPECT_EQ(files.parentWidget(), &main);
        files.reject();
    });
    ui().runModal(outer);
    EXPECT_FALSE(real.timedOut());
    EXPECT_EQ(real.pendingSteps(), 0);
    EXPECT_EQ(answer, MsgResult::Cancel);
    EXPECT_FALSE(chosen);
}

// Alt and the underlined letter of a button answer the box as that button does, in every set of
// buttons the program asks with. Each button takes the letter a user looks for: the one its
// caption underlines (Yes, No), else the first letter of its caption (OK, Cancel), or where another
// button of the box has that one, the caption's first letter that no other button has.
TEST_F(ProcyraTest, AltAndTheUnderlinedLetterOfEachButtonAnswerTheBox) {
    const struct {
        const char* name;
        MsgButtons buttons;
        int defaultButton;
        QList<MsgResult> answers;  // one per button
        const char* letters;       // the letter of each button, in the order of answers
    } sets[] = {
        {"OK", MsgButtons::Ok, 0, {MsgResult::Ok}, "O"},
        {"OK and Cancel", MsgButtons::OkCancel, 0, {MsgResult::Ok, MsgResult::Cancel}, "OC"},
        {"Yes and No", MsgButtons::YesNo, 0, {MsgResult::Yes, MsgResult::No}, "YN"},
        {"Yes and No, No the default", MsgButtons::YesNo, 1, {MsgResult::Yes, MsgResult::No}, "YN"},
        {"Yes, No and Cancel", MsgButtons::YesNoCancel, 0, {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}, "YNC"},
        {"Yes, No and Cancel, No the default",
         MsgButtons::YesNoCancel,
         1,
         {MsgResult::Yes, MsgResult::No, MsgResult::Cancel},
         "YNC"},
    };
    const QMap<MsgResult, QMessageBox::StandardButton> buttonOf{{MsgResult::Ok, QMessageBox::Ok},
                                                                {MsgResult::Cancel, QMessageBox::Cancel},
                                                                {MsgResult::Yes, QMessageBox::Yes},
                                                                {MsgResult::No, QMessageBox::No}};
    const auto altAnd = [](char letter) {
        return QKeySequence(Qt::AltModifier | Qt::Key(letter)).toString().toStdString();
    };
    for (const auto& set : sets) {
        ASSERT_EQ(qstrlen(set.letters), size_t(set.answers.size())) << set.name;
        for (qsizetype pressed = 0; pressed < set.answers.size(); ++pressed) {
            const MsgResult expected = set.answers[pressed];
            RealDialogs real(3000);
            QString caption;
            real.when<QMessageBox>([&](QMessageBox& box) {
                EXPECT_EQ(box.buttons().size(), set.answers.size());
                // No two buttons share a letter: Alt and a shared letter only moves the focus.
                QSet<QString> letters;
                for (const QAbstractButton* b : box.buttons()) letters << QKeySequence::mnemonic(b->text()).toString();
                EXPECT_EQ(letters.size(), set.answers.size());
                // Each caption underlines its button's letter.
                for (qsizetype i = 0; i < set.answers.size(); ++i) {
                    const QAbstractButton* b = box.button(buttonOf.value(set.answers[i]));
                    ASSERT_NE(b, nullptr);
                    EXPECT_EQ(QKeySequence::mnemonic(b->text()).toString().toStdString(), altAnd(set.letters[i]))
                        << set.name << ": " << b->text().toStdString();
                }
                caption = box.button(buttonOf.value(expected))->text();
                // The user presses Alt and the letter; the key goes where the system sends it: to
                // the focus of the active window.
                QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key(set.letters[pressed]), Qt::AltModifier);
            });
            const MsgResult answer = ui().message(
                {QStringLiteral("Go on?"), QStringLiteral("Check"), MsgIcon::Question, set.buttons, set.defaultButton});
            SCOPED_TRACE(std::string(set.name) + ", Alt+" + set.letters[pressed] + " on " + caption.toStdString());
            EXPECT_FALSE(real.timedOut());
            EXPECT_EQ(real.pendingSteps(), 0);
            EXPECT_EQ(answer, expected);
        }
    }
}
