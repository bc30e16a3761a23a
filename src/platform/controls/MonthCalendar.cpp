/*
 * Extends Qt's calendar widget with a date property, title colours and two events the form can
 * handle. An event filter on the day grid and its viewport sees keys and double clicks before the
 * grid does: keys go out through keyPress, and a double click leaves a mark in clickedDay_ that
 * the activated handler takes to raise dateDblClick. Both colour setters end in applyTitleColors,
 * which paints the title strip from the stored pair.
 */
#include "platform/controls/MonthCalendar.h"

#include "platform/controls/EventGuard.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    // The day grid takes the keys and the clicks: its events are the calendar's.
    if (auto* view = findChild<QAbstractItemView*>()) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // activated comes on a double click and on Enter; only the double click is ours here,
    // Enter reaches the form through keyPress.
    connect(this, &QCalendarWidget::activated, this, [this](QDate date) {
        // The exchange reads and clears the mark in one step, so one double click yields one
        // dateDblClick and an Enter after it finds false and returns.
        if (!std::exchange(clickedDay_, false)) return;
        ctl::guardEvent("MonthCalendar.DateDblClick", [&] { Q_EMIT dateDblClick(date); });
    });
}

void MonthCalendar::setValue(const QDate& date) {
    if (!date.isValid()) return;
    setSelectedDate(date);
    setCurrentPage(date.year(), date.month());
}

void MonthCalendar::setTitleForeColor(const QColor& color) {
    titleFore_ = color;
    applyTitleColors();
}

void MonthCalendar::setTitleBackColor(const QColor& color) {
    titleBack_ = color;
    applyTitleColors();
}

void MonthCalendar::applyTitleColors() {
    QWidget* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    if (!bar) return;
    QPalette p = bar->palette();
    // An invalid colour, the state before a setter has run, leaves the strip's present palette
    // entry alone.
    if (titleBack_.isValid()) {
        p.setColor(QPalette::Window, titleBack_);
        p.setColor(QPalette::Button, titleBack_);
    }
    if (titleFore_.isValid()) {
        p.setColor(QPalette::WindowText, titleFore_);
        p.setColor(QPalette::ButtonText, titleFore_);
    }
    bar->setAutoFillBackground(true);
    bar->setPalette(p);
    for (QWidget* child : bar->findChildren<QWidget*>()) child->setPalette(p);
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) clickedDay_ = true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        ctl::guardEvent("MonthCalendar.KeyPress", [&] {
            if (!ctl::relayingKeyPress())
                consumed = ctl::relayKeyPress(watched, key, [this](int* code) { Q_EMIT keyPress(code); });
        });
        // Returning true ends the event here, so a key the handler swallowed does not reach the
        // grid.
        if (consumed) return true;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

}  // namespace platform
