/*
 * Drives NumericBox and TimeBox the way a form does, by code and by simulated keys, and checks the
 * resulting text together with the events raised. The two table tests build a new box per row,
 * prepare it, attach a counter to the change signal and only then act, so the preparation never
 * counts. The remaining tests cover what a count cannot show: handlers that write back into the
 * box, refused input, key codes and the veto on leaving. Handlers answer through pointers, so a
 * box has to read the pointed-to value after the signal returns.
 */
#include "platform/controls/NumericBox.h"
#include "platform/controls/TimeBox.h"

#include "EventLog.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>

#include <functional>

using platform::NumericBox;
using platform::TimeBox;

namespace {
// Makes C the default locale for one scope, so number texts such as 12.35 use a point on every
// machine. The member old is initialised from the default in force before the constructor body
// replaces it, and the destructor puts that one back for the tests that follow.
struct CLocale {
    QLocale old;
    CLocale() { QLocale::setDefault(QLocale::c()); }
    ~CLocale() { QLocale::setDefault(old); }
};
}  // namespace

// Change is raised for every change of the text, by code only when the text differs.
TEST(NumericBox, RaisesChangeExactlyAsTheFormsExpect) {
    // Has to exist before the boxes are created further down, so that they start under the C
    // locale.
    CLocale c;
    struct Case {
        const char* name;
        std::function<void(NumericBox&)> prepare;
        std::function<void(NumericBox&)> act;
        int changes;
        QString text;
    };
    // Typing counts one change per accepted character, so "12" gives 2, while refused characters
    // give none: with a minimum of 0 the minus sign is dropped as well as the x.
    const std::vector<Case> cases = {
        {"text set by code", [](NumericBox&) {}, [](NumericBox& b) { b.setText(QStringLiteral("5")); }, 1,
         QStringLiteral("5")},
        {"the same text set again", [](NumericBox& b) { b.setText(QStringLiteral("5")); },
         [](NumericBox& b) { b.setText(QStringLiteral("5")); }, 0, QStringLiteral("5")},
        {"blank set by code", [](NumericBox& b) { b.setText(QStringLiteral("5")); },
         [](NumericBox& b) { b.setText(QString()); }, 1, QString()},
        {"the user types two digits", [](NumericBox&) {},
         [](NumericBox& b) { QTest::keyClicks(&b, QStringLiteral("12")); }, 2, QStringLiteral("12")},
        {"the user steps up",
         [](NumericBox& b) {
             // A full step from 10 would reach 15; the maximum of 12 cuts it short, and the
             // clamped step still counts as one change.
             b.setStep(5);
             b.setMax(12);
             b.setText(QStringLiteral("10"));
         },
         [](NumericBox& b) { QTest::keyClick(&b, Qt::Key_Up); }, 1, QStringLiteral("12")},
        {"a character the box refuses", [](NumericBox& b) { b.setMin(0); },
         [](NumericBox& b) { QTest::keyClicks(&b, QStringLiteral("-x")); }, 0, QString()},
    };
    for (const Case& k : cases) {
        NumericBox box;
        box.setMax(1000);
        k.prepare(box);
        int changes = 0;
        // Connected after prepare, otherwise the texts set there would be counted too.
        QObject::connect(&box, &NumericBox::change, [&] { ++changes; });
        k.act(box);
        EXPECT_EQ(changes, k.changes) << k.name;
        EXPECT_EQ(box.text(), k.text) << k.name;
    }
}

TEST(NumericBox, AChangeHandlerThatRewritesTheTextDoesNotRecurse) {
    NumericBox box;
    box.setMax(100);
    int changes = 0;
    QObject::connect(&box, &NumericBox::change, [&] {
        ++changes;
        // Setting 70 raises the first change, and the handler's own setText raises a second one
        // from inside it. By then the value is 50, which is not above 50, so the nesting ends at
        // two changes.
        if (box.value() > 50) box.setText(QStringLiteral("50"));
    });
    box.setText(QStringLiteral("70"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.text(), QStringLiteral("50"));
}

TEST(NumericBox, BlankIsAValueOfItsOwnAndBoundsAreSetIndependently) {
    CLocale c;
    NumericBox box;
    // A blank box has an empty text but still reads as the number 0, so only the text tells blank
    // from a typed zero.
    EXPECT_EQ(box.text(), QString());
    EXPECT_EQ(box.value(), 0.0);
    box.setMax(1440);
    box.setMin(180);
    EXPECT_EQ(box.min(), 180.0);
    EXPECT_EQ(box.max(), 1440.0);
    box.setMax(100);  // below the minimum: the minimum stays where it was
    EXPECT_EQ(box.min(), 180.0);
    box.setMax(1440);
    box.setText(QStringLiteral("360"));
    EXPECT_EQ(box.value(), 360.0);
    // The refused text must leave the earlier one in place, hence the check for 360 after the
    // throw.
    EXPECT_THROW(box.setText(QStringLiteral("abc")), Failure);
    EXPECT_EQ(box.text(), QStringLiteral("360"));
    box.setText(QString());
    // The minimum of 180 does not stop typing: "2" and "20" pass although they are below it,
    // because a number has to be typed through its smaller beginnings. Only the maximum of 1440
    // refuses the fourth digit.
    QTest::keyClicks(&box, QStringLiteral("2000"));  // the last digit would pass the maximum
    EXPECT_EQ(box.text(), QStringLiteral("200"));
    box.setDecimals(2);
    // Code may set a value below the minimum of 180 too; it is rounded to two decimals, while
    // typing simply refuses the third decimal.
    box.setValue(12.345);
    EXPECT_EQ(box.text(), QStringLiteral("12.35"));
    box.setText(QString());
    QTest::keyClicks(&box, QStringLiteral("1.234"));
    EXPECT_EQ(box.text(), QStringLiteral("1.23"));
}

TEST(NumericBox, KeyPressSeesEnterAndEscapeAndValidateCanKeepTheFocus) {
    NumericBox box;
    QList<int> keys;
    // The code arrives by pointer and is copied at once; Enter is 13, Escape is 27 and a digit
    // comes as its character code.
    QObject::connect(&box, &NumericBox::keyPress, [&](int* code) { keys << *code; });
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Escape);
    QTest::keyClick(&box, Qt::Key_7);
    EXPECT_EQ(keys, (QList<int>{13, 27, '7'}));
    bool cancelNext = true;
    QObject::connect(&box, &NumericBox::validate, [&](bool* cancel) {
        if (box.text().trimmed().isEmpty()) box.setText(QStringLiteral("0"));  // blank -> 0 on leave
        *cancel = cancelNext;
    });
    // Both effects of the validate handler must hold together: leave answers false because of the
    // cancel flag, yet the "0" written by the handler stays in the box.
    box.setText(QString());
    EXPECT_FALSE(box.leave());
    EXPECT_EQ(box.text(), QStringLiteral("0"));
    cancelNext = false;
    EXPECT_TRUE(box.leave());
}

TEST(TimeBox, RaisesChangeExactlyAsTheFormsExpect) {
    struct Case {
        const char* name;
        std::function<void(TimeBox&)> prepare;
        std::function<void(TimeBox&)> act;
        int changes;
        QString text;
    };
    // The colon comes from the box and not from the user: four digits give four changes and the
    // text 17:45, and a lone "2" already reads "2:".
    const std::vector<Case> cases = {
        {"time set by code", [](TimeBox&) {}, [](TimeBox& b) { b.setText(QStringLiteral("09:30")); }, 1,
         QStringLiteral("09:30")},
        {"the same time again", [](TimeBox& b) { b.setText(QStringLiteral("09:30")); },
         [](TimeBox& b) { b.setText(QStringLiteral("09:30")); }, 0, QStringLiteral("09:30")},
        {"blank set by code", [](TimeBox& b) { b.setText(QStringLiteral("09:30")); },
         [](TimeBox& b) { b.setText(QString()); }, 1, QString()},
        {"blank set on a blank box", [](TimeBox&) {}, [](TimeBox& b) { b.setText(QString()); }, 0, QString()},
        {"the user types a time", [](TimeBox&) {}, [](TimeBox& b) { QTest::keyClicks(&b, QStringLiteral("1745")); }, 4,
         QStringLiteral("17:45")},
        {"hours above 23 are refused while typing", [](TimeBox&) {},
         [](TimeBox& b) {
             // After a 2 the second digit can be at most 3, so the 7 is refused and only the first
             // key counts.
             QTest::keyClicks(&b, QStringLiteral("2"));
             QTest::keyClicks(&b, QStringLiteral("7"));
         },
         1, QStringLiteral("2:")},
    };
    for (const Case& k : cases) {
        TimeBox box;
        k.prepare(box);
        int changes = 0;
        QObject::connect(&box, &TimeBox::change, [&] { ++changes; });
        k.act(box);
        EXPECT_EQ(changes, k.changes) << k.name;
        EXPECT_EQ(box.text(), k.text) << k.name;
    }
}

TEST(TimeBox, BlankIsAllowedAndOnlyRealTimesAreAccepted) {
    TimeBox box;
    EXPECT_TRUE(box.isBlank());
    EXPECT_EQ(box.text(), QString());
    // Two of these are out of range (hour 24, minute 60); the others fail on form, as a time set
    // by code needs two-digit hours and the colon.
    for (const char* bad : {"24:00", "12:60", "9:30", "abc", "0930"})
        EXPECT_THROW(box.setText(QString::fromLatin1(bad)), Failure) << bad;
    box.setText(QStringLiteral("23:59"));
    EXPECT_EQ(box.text(), QStringLiteral("23:59"));
    QList<int> keys;
    QObject::connect(&box, &TimeBox::keyPress, [&](int* code) { keys << *code; });
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(keys, QList<int>{13});
    EXPECT_TRUE(box.leave());
}
