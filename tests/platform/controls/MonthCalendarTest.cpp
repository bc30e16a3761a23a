/*
 * Drives a calendar with simulated keys and mouse clicks and checks the chosen day, the raised
 * events and the title colours. The tests reach the day grid by its Qt type and the title bar by
 * Qt's own object name, so they depend on the calendar being built from Qt's month view. A
 * keyPress handler receives the code by pointer and may overwrite it before the calendar acts on
 * it.
 */
#include "platform/controls/MonthCalendar.h"

#include "EventLog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

using platform::MonthCalendar;

TEST(MonthCalendar, ValueFollowsTheKeysAndDoubleClickAndKeysAreRaised) {
    MonthCalendar calendar;
    EventLog log;
    QObject::connect(&calendar, &MonthCalendar::keyPress, [&](int* code) { log.add("KeyPress", {*code}); });
    QObject::connect(&calendar, &MonthCalendar::dateDblClick,
                     [&](const QDate& d) { log.add(QStringLiteral("DateDblClick(%1)").arg(d.toString(Qt::ISODate))); });
    calendar.show();
    calendar.setValue(QDate(2026, 3, 10));
    EXPECT_EQ(calendar.value(), QDate(2026, 3, 10));
    EXPECT_EQ(calendar.monthShown(), 3);

    auto* view = calendar.findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    // Right carries no character, so it moves the day from 10 to 11 without a KeyPress. Return and
    // Escape then log 13 and 27.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(calendar.value(), QDate(2026, 3, 11));
    EXPECT_EQ(log.str(), "KeyPress(13) KeyPress(27)") << "Enter is no double click";

    log.clear();
    const QRect cell = view->visualRect(view->currentIndex());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(log.str(), "DateDblClick(2026-03-11)");
}

TEST(MonthCalendar, ArrowKeysMoveTheDayAndTitleColoursApply) {
    MonthCalendar calendar;
    calendar.show();
    calendar.setValue(QDate(2026, 3, 10));
    // With every code zeroed, an arrow that went through keyPress would be swallowed and the day
    // would stay at 10.
    QObject::connect(&calendar, &MonthCalendar::keyPress, [](int* code) { *code = 0; });
    auto* view = calendar.findChild<QAbstractItemView*>();
    QTest::keyClick(view, Qt::Key_Right);  // no character: the calendar moves
    EXPECT_EQ(calendar.value(), QDate(2026, 3, 11));
    calendar.setTitleForeColor(Qt::white);
    calendar.setTitleBackColor(QColor(0, 0, 128));
    EXPECT_EQ(calendar.titleBackColor(), QColor(0, 0, 128));
    auto* bar = calendar.findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(bar->palette().color(QPalette::WindowText), QColor(Qt::white));
}
