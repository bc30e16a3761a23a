#pragma once
// The distribution editor: the method (fixed, normal, uniform, exponential) and the parameters
// that method uses. Edits Method, a copy of the element it is given; OK writes the values into
// it after the check (a uniform range whose minimum passes its maximum is refused).

#include "editors/simulation/SimulationDialog.h"
#include "platform/Xml.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/NumericBox.h"

#include <QLabel>

class frmEditDistribution : public SimulationDialog {
    Q_OBJECT
public:
    frmEditDistribution();

    XmlNode Method;  // set by the opener; holds the edited values after OK

    QLabel* lblMethod;
    platform::ComboBox* cmbMethod;
    QLabel* lblMean;
    platform::NumericBox* pvMean;
    QLabel* lblStdDev;
    platform::NumericBox* pvStdDev;
    QLabel* lblMin;
    platform::NumericBox* pvMin;
    QLabel* lblMax;
    platform::NumericBox* pvMax;

protected:
    void loadValues() override;
    bool storeValues() override;

private:
    void ShowParameters();
    bool Loading = false;
};
