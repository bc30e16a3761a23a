/*
 * Checks the 3D-look controls and the framed dialog by driving real widgets and reading back their
 * values, signals and painted pixels. The colour tests run over one table of control kinds, so the
 * same expectations are applied to five classes through type-erased accessors. The button tests
 * share a dialog that logs the captions of pressed buttons, with keys sent to its edit box rather
 * than to a button. The frame tests subclass the dialog to replace its move step and collect the
 * failures it reports, while synthetic mouse events on the caption strip start, continue and end a
 * drag.
 */
#include "platform/ControlColors.h"
#include "platform/FramedDialog.h"
#include "platform/MaskEdit.h"
#include "platform/SkinColors.h"
#include "platform/ThreeD.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {
// Erases the control's class behind QWidget pointers, so that one loop can treat unrelated classes
// alike. The accessors may only be given a widget that came from the make of the same case.
struct ColorCase {
    const char* kind;
    std::function<QWidget*(QWidget*)> make;
    std::function<int(QWidget*)> back;
    std::function<void(QWidget*, int)> setBack;
    std::function<int(QWidget*)> fore;
    std::function<void(QWidget*, int)> setFore;
};

// Builds the accessors for class C. The static_casts are unchecked and hold only because make
// returns a C; C must offer BackColor, ForeColor and their setters with int values.
template <class C>
ColorCase colorCase(const char* kind, std::function<C*(QWidget*)> make) {
    return {kind,
            [make](QWidget* p) { return make(p); },
            [](QWidget* w) { return static_cast<C*>(w)->BackColor(); },
            [](QWidget* w, int v) { static_cast<C*>(w)->setBackColor(v); },
            [](QWidget* w) { return static_cast<C*>(w)->ForeColor(); },
            [](QWidget* w, int v) { static_cast<C*>(w)->setForeColor(v); }};
}

// A new control kind joins both colour tests by getting a line here.
std::vector<ColorCase> colorCases() {
    return {
        colorCase<SSCommand>("SSCommand", [](QWidget* p) { return new SSCommand(p, QStringLiteral("&Ok")); }),
        colorCase<SSPanel>("SSPanel", [](QWidget* p) { return new SSPanel(p, QStringLiteral("x")); }),
        colorCase<SSFrame>("SSFrame", [](QWidget* p) { return new SSFrame(p, QStringLiteral("x")); }),
        colorCase<SSOption>("SSOption", [](QWidget* p) { return new SSOption(p, 0, QStringLiteral("x")); }),
        colorCase<SSCheck>("SSCheck", [](QWidget* p) { return new SSCheck(p, QStringLiteral("x")); }),
    };
}

// A dialog with a row of buttons and an edit box that has the focus.
struct ButtonDialog {
    // Declared before the controls because their initialisers call dialog.body(). The controls are
    // children of that body, so the dialog deletes them and the raw pointers need no delete.
    FramedDialog dialog;
    SSCommand* a = new SSCommand(dialog.body(), QStringLiteral("&A"));
    SSCommand* b = new SSCommand(dialog.body(), QStringLiteral("&B"));
    SSCommand* c = new SSCommand(dialog.body(), QStringLiteral("&C"));
    MaskEdit* box = new MaskEdit(dialog.body());
    QList<QString> clicked;

    ButtonDialog() {
        auto* layout = new QVBoxLayout(dialog.body());
        for (QWidget* w : std::initializer_list<QWidget*>{a, b, c, box}) layout->addWidget(w);
        // The lambda keeps the address of this object, so a ButtonDialog must stay where it was
        // built and not be copied. The text is logged with its ampersand, which is why the tests
        // compare with "&B" and not "B".
        for (SSCommand* cmd : {a, b, c})
            QObject::connect(cmd, &SSCommand::Click, [this, cmd] { clicked << cmd->text(); });
        dialog.show();
        box->setFocus();
    }
};
}  // namespace

TEST(ThreeDColours, NegativeColoursLeaveTheControlAndZeroIsBlack) {
    for (const ColorCase& c : colorCases()) {
        QWidget parent;
        QWidget* w = c.make(&parent);
        const int back = c.back(w), fore = c.fore(w);
        // As an int, 0x80000002 has its top bit set and becomes -2147483646, so it must be ignored
        // just as -1 is.
        for (int none : {-1, int(0x80000002)}) {
            c.setBack(w, none);
            c.setFore(w, none);
            EXPECT_EQ(c.back(w), back) << c.kind;
            EXPECT_EQ(c.fore(w), fore) << c.kind;
        }
        // Zero is the edge of the valid range: a check for "greater than zero" would wrongly leave
        // the old colour in place.
        c.setBack(w, 0);
        EXPECT_EQ(c.back(w), 0) << c.kind;
        c.setFore(w, 255);  // BGR: red
        EXPECT_EQ(c.fore(w), 255) << c.kind;
        // Reads the palette as well, since a setter could store the number correctly and still
        // swap red and blue when it builds the colour.
        EXPECT_EQ(w->palette().color(w->foregroundRole()), QColor(255, 0, 0)) << c.kind;
    }
}

TEST(ThreeDColours, AColourGivenToTheWindowDoesNotReachItsControls) {
    for (const ColorCase& c : colorCases()) {
        FramedDialog window;
        QWidget* w = c.make(window.body());
        const int back = c.back(w), fore = c.fore(w);
        // Set after the control exists, so this covers colours passed down to existing children,
        // which is how a widget palette normally spreads in Qt.
        SetControlBackColor(window, 0x00FF00);
        SetControlForeColor(window, 0x0000FF);
        EXPECT_EQ(ControlBackColor(window), 0x00FF00);
        EXPECT_EQ(c.back(w), back) << c.kind;
        EXPECT_EQ(c.fore(w), fore) << c.kind;
    }
}

TEST(SSCommand, AtMostOneDefaultAndOneCancelButtonPerDialog) {
    ButtonDialog d;
    d.a->setDefault(true);
    d.b->setDefault(true);
    // Making b the default has to take the role away from a. The Cancel role moves from a to c in
    // the same way and is kept apart from the default role.
    EXPECT_FALSE(d.a->isDefault());
    EXPECT_TRUE(d.b->isDefault());
    d.a->setCancel(true);
    d.c->setCancel(true);
    EXPECT_FALSE(d.a->isCancel());
    EXPECT_TRUE(d.c->isCancel());
    EXPECT_EQ(SSCommand::cancelButtonOf(d.dialog), d.c);
}

TEST(SSCommand, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    ButtonDialog d;
    d.b->setDefault(true);
    d.c->setCancel(true);
    // The key goes to the edit box, which has to let Return and Escape through for the dialog's
    // buttons to react.
    QTest::keyClick(d.box, Qt::Key_Return);
    QTest::keyClick(d.box, Qt::Key_Escape);
    EXPECT_EQ(d.clicked, QList<QString>({QStringLiteral("&B"), QStringLiteral("&C")}));

    // A disabled default button is not pressed; without a Cancel button Esc does nothing,
    // and the dialog stays open either way.
    d.clicked.clear();
    // The button keeps its default role while disabled, so Return finds a default button and must
    // still press nothing.
    d.b->setEnabled(false);
    d.c->setCancel(false);
    QTest::keyClick(d.box, Qt::Key_Return);
    QTest::keyClick(d.box, Qt::Key_Escape);
    EXPECT_TRUE(d.clicked.isEmpty());
    EXPECT_TRUE(d.dialog.isVisible());
}

TEST(SSCommand, ALatchingButtonTogglesItsValueAndReportsItInClick) {
    QWidget parent;
    SSCommand cmd(&parent, QStringLiteral("Attributes"));
    cmd.setLatching(true);
    QSignalSpy clicks(&cmd, &SSCommand::Click);
    cmd.click();
    EXPECT_EQ(cmd.Value(), 1);
    cmd.click();
    EXPECT_EQ(cmd.Value(), 0);
    // The two user clicks gave 1 and 0. The first setValue(1) changes 0 to 1 and raises the third
    // Click; the second finds 1 already there and raises none.
    cmd.setValue(1);  // by code: raised once, only when the value changes
    cmd.setValue(1);
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[1][0].toInt(), 0);
    EXPECT_EQ(clicks[2][0].toInt(), 1);
}

TEST(SSFrame, DisablingAFrameDisablesEverythingInsideNestedFramesIncluded) {
    QWidget window;
    SSFrame outer(&window, QStringLiteral("Proxy"));
    auto* inner = new SSFrame(&outer, QStringLiteral("Inner"));
    auto* box = new MaskEdit(inner);
    auto* cmd = new SSCommand(&outer, QStringLiteral("x"));
    // Only the outer frame is touched. The box sits two levels down, so it shows that the state
    // passes through the inner frame; enabling the outer frame again must bring it back without a
    // call on the box itself.
    outer.setEnabled(false);
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(cmd->isEnabled());
    outer.setEnabled(true);
    EXPECT_TRUE(box->isEnabled());
}

TEST(SSOption, OnlyTheOptionTurnedOnRaisesClickWithItsIndex) {
    QWidget parent;
    SSOption manual(&parent, 0, QStringLiteral("Manual"));
    SSOption automatic(&parent, 1, QStringLiteral("Automatic"));
    QList<std::pair<int, bool>> clicks;
    for (SSOption* o : {&manual, &automatic})
        QObject::connect(o, &SSOption::Click, [&](int i, bool v) { clicks.push_back({i, v}); });

    // Turning manual on reports {0, true}. The click then turns automatic on and manual off, yet
    // only {1, true} is reported: the option that loses its value stays silent.
    manual.setValue(true);
    automatic.click();
    EXPECT_FALSE(manual.Value());
    automatic.setValue(true);  // already on: nothing
    EXPECT_EQ(clicks, (QList<std::pair<int, bool>>{{0, true}, {1, true}}));

    automatic.setValue(false);  // code may leave no option on
    EXPECT_FALSE(manual.Value());
    EXPECT_FALSE(automatic.Value());
}

TEST(SSCheck, ClickCarriesTheNewValueFromTheUserAndFromCode) {
    QWidget parent;
    SSCheck check(&parent, QStringLiteral("Use proxy"));
    QSignalSpy clicks(&check, &SSCheck::Click);
    // Of these three calls two change the value: 0 to 1 by code, then 1 to 0 by the click. The
    // repeated setValue(1) must not raise Click.
    check.setValue(1);
    check.setValue(1);
    check.click();
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[1][0].toInt(), 0);
    EXPECT_EQ(check.Value(), 0);
}

TEST(SSPanel, CaptionIsPlainTextAndThePointerAndClicksAreReported) {
    QWidget window;
    auto* panel = new SSPanel(&window, QStringLiteral("<b>x</b>"));
    panel->resize(100, 20);
    // With Qt's automatic text detection the tags would be taken as markup and the caption would
    // show a bold x.
    EXPECT_EQ(panel->captionLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->Caption(), QStringLiteral("<b>x</b>"));

    QSignalSpy enter(panel, &SSPanel::MouseEnter), leave(panel, &SSPanel::MouseLeave), click(panel, &SSPanel::Click);
    // Enter and leave are sent by hand, so the counts do not depend on where the real pointer is.
    QEnterEvent in(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(panel, &in);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(5, 5));
    QEvent out(QEvent::Leave);
    QApplication::sendEvent(panel, &out);
    EXPECT_EQ(enter.count(), 1);
    // Two clicks were sent, and only the one with the left button counts.
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(leave.count(), 1);
}

// ---- the dialog frame

namespace {
// Lets a test put its own action, or a thrown Failure, in place of the move step, and stores
// reported failures in a list where the test can count them.
class TestDialog : public FramedDialog {
public:
    TestDialog() {
        // The name turns up in the failure trace as "frmTest.picCaption_MouseMove()", so the trace
        // test depends on it.
        setObjectName(QStringLiteral("frmTest"));
        resize(300, 120);
        move(100, 100);
    }
    std::function<void()> onMove;
    QList<Failure> failures;

protected:
    void moveForm() override {
        if (onMove)
            onMove();
        else
            FramedDialog::moveForm();
    }
    void reportFrameFailure(const Failure& f) override { failures << f; }
};

// Painted colours may differ from the palette's by rounding.
bool near(const QColor& painted, const QColor& expected) {
    // Compares each channel on its own with a tolerance of 2 and ignores alpha: a red of 100
    // matches 98 to 102.
    return qAbs(painted.red() - expected.red()) <= 2 && qAbs(painted.green() - expected.green()) <= 2 &&
           qAbs(painted.blue() - expected.blue()) <= 2;
}

// Sends one press, one move and one release to the strip. The press names the left button as its
// cause in every case, so held, the set of buttons down, is what tells the cases apart.
void drag(QWidget* strip, Qt::MouseButtons held, QPoint from, QPoint to) {
    const QPoint global = strip->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    // The global position shifts by to - from, since a dialog that follows the pointer needs
    // screen coordinates: from (10, 10) to (40, 15) is a shift of (30, 5).
    QMouseEvent moveEvent(QEvent::MouseMove, to, global + (to - from), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(strip, &moveEvent);
    // No button is down any more, which is what has to end the drag.
    QMouseEvent release(QEvent::MouseButtonRelease, to, global + (to - from), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(strip, &release);
}
}  // namespace

TEST(FramedDialog, OnlyTheLeftButtonAloneDragsTheDialogByItsCaptionBar) {
    // The field moved is the expected shift of the dialog, not a position: to minus the start
    // point (10, 10) where the drag is allowed, otherwise zero.
    struct Case {
        const char* what;
        Qt::MouseButtons held;
        QPoint to;
        QPoint moved;
    };
    const Case cases[] = {
        {"left alone", Qt::LeftButton, QPoint(40, 15), QPoint(30, 5)},
        {"left, no movement", Qt::LeftButton, QPoint(10, 10), QPoint(0, 0)},
        {"right", Qt::RightButton, QPoint(40, 15), QPoint(0, 0)},
        {"middle", Qt::MiddleButton, QPoint(40, 15), QPoint(0, 0)},
        {"left and right", Qt::LeftButton | Qt::RightButton, QPoint(40, 15), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that a drag left open by one cannot move the next.
        TestDialog dialog;
        dialog.show();
        ASSERT_NE(dialog.picCaption(), nullptr);
        EXPECT_EQ(dialog.picCaption()->height(), 20);
        // Taken after show(), and only the difference is compared, so the place where the window
        // ends up does not matter.
        const QPoint start = dialog.pos();
        drag(dialog.picCaption(), c.held, QPoint(10, 10), c.to);
        EXPECT_EQ(dialog.pos() - start, c.moved) << c.what;
        EXPECT_FALSE(dialog.isMovingByHand()) << c.what << ": the drag outlived the release";
        EXPECT_TRUE(dialog.failures.isEmpty());
    }
}

TEST(FramedDialog, AFailedDragIsReportedWithTheHandlersTraceAndTheNextMoveStillWorks) {
    TestDialog dialog;
    dialog.show();
    dialog.onMove = [] { throw Failure(5, QStringLiteral("no move"), QStringLiteral(" General.MoveForm() ")); };
    drag(dialog.picCaption(), Qt::LeftButton, QPoint(10, 10), QPoint(20, 10));
    ASSERT_EQ(dialog.failures.size(), 1);
    EXPECT_EQ(dialog.failures[0].number, 5);
    // The source thrown by the move step comes first and the handler appends its own name. Each
    // part carries a space at both ends, hence the two spaces in the middle.
    EXPECT_EQ(dialog.failures[0].source, QStringLiteral(" General.MoveForm()  frmTest.picCaption_MouseMove() "));

    // The handler name is only text in the trace. The second drag also proves that the first
    // failure left the dialog able to move, since it gets as far as failing again.
    dialog.setCaptionHandlerName(QStringLiteral("PicCaption"));
    drag(dialog.picCaption(), Qt::LeftButton, QPoint(10, 10), QPoint(20, 10));
    ASSERT_EQ(dialog.failures.size(), 2);
    EXPECT_TRUE(dialog.failures[1].source.endsWith(QStringLiteral(" frmTest.PicCaption_MouseMove() ")));
}

TEST(FramedDialog, PaintsAnActiveCaptionBarAndARaisedEdgeWhetherActiveOrNot) {
    TestDialog dialog;
    dialog.setWindowTitle(QStringLiteral(" Title"));
    dialog.show();
    const QImage image = dialog.grab().toImage();
    const QPalette& p = dialog.palette();
    // The strip: a raised edge around a gradient that lightens from the active caption colour.
    EXPECT_TRUE(near(image.pixelColor(dialog.width() / 2, 0), p.color(QPalette::Midlight)));
    // Row 10 is the middle of the 20 pixel strip, and three pixels in from the right is clear of
    // the edge line, so this reads the light end of the gradient.
    const QColor stripEnd = image.pixelColor(dialog.width() - 3, 10);
    EXPECT_FALSE(near(stripEnd, p.color(QPalette::Window)));
    EXPECT_GT(stripEnd.lightness(), p.color(QPalette::Active, QPalette::Highlight).lightness());
    // With the height of 120 set in the constructor this is row 80, well below the strip, where
    // only the raised edge is painted: dark on the right, light on the left.
    EXPECT_TRUE(near(image.pixelColor(dialog.width() - 1, dialog.height() / 2 + 20), p.color(QPalette::Dark)));
    EXPECT_TRUE(near(image.pixelColor(0, dialog.height() / 2 + 20), p.color(QPalette::Light)));
}
