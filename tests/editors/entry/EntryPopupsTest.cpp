// The one-line entry pop-ups as a grid cell opens them: the starting value, the keys that end
// them, and the box filling whatever width the caller gives.

#include "TestSupport.h"

#include "base/UiServices.h"
#include "editors/entry/frmEntryNum.h"
#include "editors/entry/frmEntryTime.h"

#include <QTest>

namespace {
class EntryPopups : public ProcyraTest {};

struct TimeCase {
    const char* name;
    QString start;
    QString typed;  // keys typed into the box, "" for none
    std::vector<Qt::Key> keys;
    bool cancelled;
    // The expected time is compared only when the popup was not cancelled, so the cancelled cases
    // leave it empty.
    QString time;
};
}  // namespace

TEST_F(EntryPopups, TheTimePopupEndsOnlyWithEscOrEnterOnATime) {
    const TimeCase cases[] = {
        {"a blank start shows the current time", "", "", {Qt::Key_Return}, false, "10:30"},
        {"the caller's time is shown and typed over", "08:15", "1745", {Qt::Key_Return}, false, "17:45"},
        {"Esc cancels", "08:15", "09", {Qt::Key_Escape}, true, ""},
        {"Enter on a blank box does nothing, Esc then cancels",
         "08:15",
         "",
         {Qt::Key_Delete, Qt::Key_Return, Qt::Key_Escape},
         true,
         ""},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        frmEntryTime popup;
        popup.pTime = c.start;
        popup.move(100, 100);
        // Only the width is the caller's choice; the popup keeps its own height.
        popup.resize(200, popup.height());
        bool openAfterBlankEnter = false;
        driver->answerModal([&](QDialog& d) {
            auto* box = control<platform::TimeBox>(d, "pvTime");
            // The box leaves a margin of 3 pixels on each side, so a popup 200 wide holds a box
            // 194 wide.
            EXPECT_EQ(box->geometry(), QRect(3, 3, d.width() - 6, d.height() - 6));
            EXPECT_EQ(popup.pTime, c.start.isEmpty() ? QStringLiteral("10:30") : c.start);
            if (!c.typed.isEmpty()) {
                // Selecting everything first makes the typed digits replace the old time: 1745
                // over 08:15 reads 17:45, with no colon typed.
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, c.typed);
            }
            for (Qt::Key k : c.keys) {
                // With the whole text selected, one Delete blanks the box instead of removing one
                // character.
                if (k == Qt::Key_Delete) QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, k);
                // In the one-key cases Return is meant to close the popup, so its visibility is
                // recorded only when more keys follow.
                if (k == Qt::Key_Return && c.keys.size() > 1) openAfterBlankEnter = d.isVisible();
            }
            EXPECT_FALSE(d.isVisible());
        });
        ui().runModal(popup);
        EXPECT_EQ(popup.Cancelado(), c.cancelled);
        if (!c.cancelled) {
            EXPECT_EQ(popup.pTime, c.time);
        }
        if (c.keys.size() > 1) {
            EXPECT_TRUE(openAfterBlankEnter);
        }
    }
}

TEST_F(EntryPopups, TheNumberPopupTakesItsBoundsUpperFirstAndAcceptsWhateverItHolds) {
    frmEntryNum popup;
    // The bounds are deliberately crossed: no number is at most 5 and at least 10. The box keeps
    // them unsorted, and 7 comes back unchanged on Enter.
    popup.pValue = 7;
    popup.pMax = 5;
    popup.pMin = 10;
    driver->answerModal([&](QDialog& d) {
        auto* box = control<platform::NumericBox>(d, "pvNum");
        EXPECT_EQ(box->max(), 5);
        EXPECT_EQ(box->min(), 10);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    ui().runModal(popup);
    EXPECT_FALSE(popup.Cancelado());
    EXPECT_EQ(popup.pValue, 7);

    frmEntryNum other;
    other.pMax = 100;
    other.pValue = 42;
    driver->answerModal(
        [&](QDialog& d) { QTest::keyClick(control<platform::NumericBox>(d, "pvNum"), Qt::Key_Escape); });
    ui().runModal(other);
    EXPECT_TRUE(other.Cancelado());
    // Cancelling does not clear the value; the starting 42 can still be read, so a caller has to
    // look at Cancelado().
    EXPECT_EQ(other.Value(), 42);
}
