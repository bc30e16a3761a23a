#pragma once
// What the state dialog and the subprocess dialog share, control for control: the General tab
// (id, description by language in the entity's node oNodos), the Conditions tab (the state's
// conditions, edited through the condition editor), the Simulation tab (capacity, load, cost
// per unit of time) and the Extended Properties tab.
//
// The dialog edits a working copy of the state (and frmEditSubProcess one of its subprocess);
// OK checks and converts everything first and hands the copies back last, so a refused or failed
// OK leaves the model as it was and keeps the dialog open. The opener reads Cancelado and, when
// it is false, oNodos.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/common/DescriptionBlock.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/processmodel/ExtPropValue.h"
#include "platform/processmodel/ProcessAttribute.h"
#include "platform/processmodel/ProcessState.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

class ExtendedPropertiesTab;

class StateDialog : public DialogForm, public DescriptionBlock {
    Q_OBJECT
public:
    XmlNode oNodos;      // a copy of the entity's element: its texts
    XmlNode oLanguages;  // the document's languages
    ProcessAttributes oAttributes;
    ProcessStates oStates;

    qint32 StateId() const { return mStateId; }
    void setStateId(qint32 id) { mStateId = id; }
    // False only after an OK that handed the working copies back.
    bool Cancelado() const { return mCancelled; }
    bool ValidateData() { return true; }

    QString MsgNotStored;

    void ChangeLanguage();
    void ChangeSettings();

    platform::TabControl* ssTabProperties;
    // General
    QLabel* lblId;
    QLineEdit* txtId;
    // Conditions
    SSPanel* lblLanguageCondition;
    platform::ComboBox* cmbConditionLanguages;
    SSPanel* lblConditions;
    platform::DataTable* dtConditions;
    // Simulation
    SSFrame* fraCapacity;
    QLabel* lblQuantity;
    platform::NumericBox* pvQuantity;
    QLabel* lblLoad;
    platform::NumericBox* pvLoad;
    QLabel* lblPercentage;
    SSFrame* fraCost;
    platform::NumericBox* pvCost;
    QLabel* lblBy;
    platform::ComboBox* cmbUnitTime;
    // Extended Properties: the tab and its controls
    ExtendedPropertiesTab* extendedPropertiesTab;
    SSPanel* panelExtendedProperties;
    SSCommand* cmdNewExtProp;
    SSCommand* cmdEditExtProp;
    SSCommand* cmdDeleteExtProp;
    platform::DataTable* dtExtendedProperties;

    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList ImgIconos;

protected:
    StateDialog(const QString& name, const QString& caption, int heightTw);

    ProcessState& state();
    // The subprocess dialog's second working copy, made after the state's.
    virtual void loadMoreCopies() {}
    // The id shown in txtId.
    virtual qint32 shownId() { return state().GetId(); }
    // The extended-property values the fourth tab shows.
    virtual ExtPropValues extPropValues() { return state().GetExtPropValues(); }
    // Hands the working copies back; false when the model refused them (nothing changed then).
    virtual bool handBack();
    // After the hand-back: the ids the opener reads.
    virtual void takeShownId(qint32 id) { mStateId = id; }
    // The skin colour the form's background takes.
    virtual ColorScheme::Getter formBackColor() const { return &SkinColors::GetFormBackColor; }

    void Form_Load() override;

private:
    void FillConditions();
    void ChangeConditionsDescriptionLanguage();
    void EditCondition();
    void cmbConditionLanguages_Change();
    void cmdOk_Click();
    void cmdCancel_Click();

    bool Loading = false;
    bool mCancelled = false;
    qint32 mStateId = 0;
    std::optional<ProcessState> mState;
};
