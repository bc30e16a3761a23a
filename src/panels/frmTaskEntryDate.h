#pragma once
// The date pop-up of the tasks panel: a month calendar under the grid cell. The caller loads
// it, puts the cell's date into MonthView, moves it, shows it modally and reads Cancelado and
// MonthView's value. A double click on a day or Enter accepts, Esc cancels; both only hide it.

#include "core/DialogForm.h"

namespace platform {
class MonthCalendar;
}

class frmTaskEntryDate : public DialogForm {
    Q_OBJECT
public:
    frmTaskEntryDate();

    platform::MonthCalendar* MonthView;

    bool Cancelado() const { return cancelled_; }
    // The skin's text colour on the calendar's title, its form colour on the form and the
    // title's back (a negative colour leaves the design's).
    void ChangeSettings();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void finish(bool cancel);
    void MonthView_DateDblClick();
    void MonthView_KeyPress(int* keyAscii);

    bool cancelled_ = false;
};
