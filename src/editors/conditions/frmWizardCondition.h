#pragma once
// The condition wizard: the user builds a condition from rows of attribute comparisons and OK
// hands back a complete EvalCondition script. The opener sets oAttributes and NewScript, shows
// the dialog, and takes NewScript when Cancelado is false. The script handed in is not read.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/conditions/ConditionScripts.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/processmodel/ProcessAttribute.h"

class frmWizardCondition : public DialogForm {
    Q_OBJECT
public:
    frmWizardCondition();

    ProcessAttributes oAttributes;  // set by the opener
    QString NewScript;              // in: the opener's script; out after OK with rows: the new one

    // True after Cancel and after a failure inside OK.
    bool Cancelado() const { return mCancelled; }

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    // The grid's rows as the script is written from them.
    QList<ConditionScripts::WizardRow> rows() const;

    SSPanel* panelButtons;
    SSCommand* cmdNew;
    SSCommand* cmdDelete;
    SSPanel* panelConditions;
    SSPanel* lblConditions;
    platform::DataTable* dtConditions;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;

    // Grid columns.
    static constexpr int ColLogic = 0;
    static constexpr int ColAttribute = 1;
    static constexpr int ColEvalType = 2;
    static constexpr int ColValue = 3;
    static constexpr int ColNumeric = 4;

protected:
    void Form_Load() override;

private:
    void FillAttributes();
    void NewCondition();
    void DeleteCondition();
    bool Validate();
    void cmdOk_Click();
    void cmdCancel_Click();
    void dtConditions_KeyDown(int* keyCode, int shift);

    QString mMsgConditionIncomplete;
    QString mMsgConditionIsNumeric;
    bool mCancelled = false;
};
