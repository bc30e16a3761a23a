#pragma once
// The filters of one menu item of a profile: one row per filter (attribute, operator, value),
// the value a literal or one of the system variables. The opener sets oNodoFilters (a deep copy
// of the item's filters) and oAttributes, shows the dialog and, when Cancelado is false, takes
// oNodoFilters back. Every change of the grid goes into oNodoFilters at once; Cancel leaves it
// to the opener to drop the copy.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/processmodel/ProcessAttribute.h"
#include "platform/processmodel/ProfileFilter.h"

class frmEditFilters : public DialogForm {
    Q_OBJECT
public:
    frmEditFilters();

    XmlNode oNodoFilters;  // in and out: the filters node the dialog edits in place
    ProcessAttributes oAttributes;
    bool Cancelado() const { return mCancelado; }
    QString msgConfirmDelete, msgIncompleteData, msgDuplicateValues;

    void ChangeLanguage();
    void ChangeSettings();
    void FillAttributes();
    // Whether the value names a system variable (trimmed, any case).
    static bool IsDazuvaAttribute(const QString& text);

    SSPanel* panelButtons;
    SSCommand* cmdNew;
    SSCommand* cmdDelete;
    SSPanel* panelFilter;
    SSPanel* lblFilters;
    platform::DataTable* dtFilters;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;

    static constexpr int ColFilterId = 0;
    static constexpr int ColAttribute = 1;
    static constexpr int ColEvalType = 2;
    static constexpr int ColValue = 3;

protected:
    void Form_Load() override;

private:
    void FillFilters();
    void NewFilter();
    void DeleteFilter();
    void dtFilters_Change(int row);
    bool ValidateData();
    void cmdOk_Click();
    void cmdCancel_Click();

    ProfileFilters oFilters;
    bool mCancelado = false;
    bool mLoading = false;
};
