#pragma once
// A small dialog for choosing how a value is generated: a method list and one page of
// parameters for each of four methods. Nothing in the program opens it (the activity editor
// uses the distribution editor instead); its list stays empty and OK and Cancel do nothing.

#include "core/DialogForm.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TabControl.h"

#include <QLabel>

class frmGenerationMethod : public DialogForm {
    Q_OBJECT
public:
    frmGenerationMethod();

    SSPanel* panelMethods;
    QLabel* lblMethod;
    platform::ComboBox* cmbMethods;
    platform::TabControl* ssTabMethods;
    QLabel* lblTimeDurationFixed;
    platform::NumericBox* pvDurationFixed;
    QLabel* lblAverageNormalValue;
    platform::NumericBox* pvAverageNormalValue;
    QLabel* lblDesviacionMediaNormal;
    platform::NumericBox* pvDesviationNormalValue;
    QLabel* lblMinValueUniform;
    platform::NumericBox* pvMinValueUniform;
    QLabel* lblMaxValueUniform;
    platform::NumericBox* pvMaxValueUniform;
    QLabel* lblAverageValueExponential;
    platform::NumericBox* pvAverageValueExponential;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;

protected:
    void Form_Load() override;
};
