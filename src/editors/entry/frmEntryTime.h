#pragma once
// The time pop-up over a grid cell: pTime in ("" for the current time), the box's "HH:mm" out,
// kept current on every change. Enter accepts only a time that is not blank.

#include "editors/entry/EntryPopup.h"
#include "platform/controls/TimeBox.h"

class frmEntryTime : public EntryPopup {
    Q_OBJECT
public:
    frmEntryTime();

    QString pTime;
    platform::TimeBox* pvTime;

protected:
    void Form_Activate() override;

private:
    void pvTime_KeyPress(int* keyAscii);
};
