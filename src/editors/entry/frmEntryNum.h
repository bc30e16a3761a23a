#pragma once
// The number pop-up over a grid cell: the box takes pMax, then pMin, then pValue when the
// pop-up shows; Enter accepts whatever the box holds. The number entered is Value().

#include "editors/entry/EntryPopup.h"
#include "platform/controls/NumericBox.h"

class frmEntryNum : public EntryPopup {
    Q_OBJECT
public:
    frmEntryNum();

    double pValue = 0;
    double pMax = 0;
    double pMin = 0;
    platform::NumericBox* pvNum;

    double Value() const { return pvNum->value(); }

protected:
    void Form_Activate() override;
};
