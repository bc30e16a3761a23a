#pragma once
// The month calendar of the task date pop-up.
//
// value() is the date the calendar holds (the selected day); setValue moves the view to it.
// Events: dateDblClick(date) on a double click on a day; keyPress(&code) for every typed
// character of the calendar, Enter (13) and Escape (27) included, before the calendar takes the
// key (0 swallows it). The calendar does nothing of its own on Enter: after arrow keys the value
// is the day the user moved to, and the form decides what Enter means.

#include <QCalendarWidget>

namespace platform {

class MonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    QDate value() const { return selectedDate(); }
    void setValue(const QDate& date);

    // Colours of the title strip (month and year, the arrows).
    QColor titleForeColor() const { return titleFore_; }
    QColor titleBackColor() const { return titleBack_; }
    void setTitleForeColor(const QColor& color);
    void setTitleBackColor(const QColor& color);

Q_SIGNALS:
    void dateDblClick(const QDate& date);
    void keyPress(int* keyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTitleColors();

    QColor titleFore_;
    QColor titleBack_;
    bool clickedDay_ = false;
};

}  // namespace platform
