#pragma once
// The schedule editor: when a resource or an activity's generation is available (always,
// daily, weekly on chosen days, monthly on a day, yearly on a date), between a start and an
// end time. Edits Schedule, a copy of the element it is given; OK writes it after the checks.

#include "editors/simulation/SimulationDialog.h"
#include "platform/Xml.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TimeBox.h"

#include <QLabel>

class frmEditSchedule : public SimulationDialog {
    Q_OBJECT
public:
    frmEditSchedule();

    XmlNode Schedule;  // set by the opener; holds the edited schedule after OK

    QLabel* lblKind;
    platform::ComboBox* cmbKind;
    QLabel* lblStartTime;
    platform::TimeBox* pvStartTime;
    QLabel* lblEndTime;
    platform::TimeBox* pvEndTime;
    SSFrame* fraDays;
    QList<SSCheck*> chkDay;  // chkDay1 (Sunday) .. chkDay7 (Saturday)
    QLabel* lblDay;
    platform::NumericBox* pvDay;
    QLabel* lblMonth;
    platform::ComboBox* cmbMonth;

protected:
    void loadValues() override;
    bool storeValues() override;

private:
    void ShowParameters();
    bool Loading = false;
};
