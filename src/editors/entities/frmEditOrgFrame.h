#pragma once
// The properties of a refined activity (frmEditExpActivity) and of an organisational frame
// (frmEditOrgFrame): the entity's text in every content language, and which rights each
// profile holds on the entity (a tick per right of the settings' catalogue).
//
// Both work on copies: the texts of oNodos and a copy of the document's profiles. Leaving a
// profile's row writes its ticks into the copy; OK hands the entity's permission entries back
// to the document's profiles and the texts to the entity. Cancel changes nothing.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/common/DescriptionLanguages.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/processmodel/ProcessProfile.h"

#include <optional>

class DocumentView;

class EntityRightsDialog : public DialogForm {
    Q_OBJECT
public:
    XmlNode oLanguages;
    XmlNode oNodos;  // in: a copy of the entity; out after OK: its new texts
    // The profiles the dialog edits: load them with a copy of the document's (editedProfiles).
    ProcessProfiles oProfiles;
    qint32 EntityId = 0;
    qint32 NetId = 0;
    qint32 SubNetId = 0;
    QString msgRight;

    bool Cancelado() const { return mCancelled; }
    void ChangeLanguage();
    void ChangeSettings();
    ColorScheme colorScheme();
    // The entity type written into a new permission entry.
    QString entityType() const { return mEntityType; }

    platform::TabControl* ssTabProperties;
    SSPanel* lblLanguage;
    platform::ComboBox* cmbDescriptionLanguages;
    SSCommand* cmdSetAsDefault;
    SSPanel* lblDescription;
    platform::RichTextBox* rtfDescription;
    SSPanel* lblProfiles;
    platform::DataTable* dtProfiles;
    SSPanel* lblRights;
    platform::DataTable* dtRights;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList ImgIconos;

protected:
    EntityRightsDialog(const QString& name, const QString& caption, const QString& entityType);
    void Form_Load() override;

private:
    void FillProfiles();
    void FillRights();
    QString GetProfileSelected() const;
    int GetRowForRight(const QString& name) const;
    int GetRowNextRightChecked(int after) const;
    void UpdateProfileRights(int row);
    void cmdOk_Click();
    void cmdCancel_Click();

    QString mEntityType;
    bool lUpdating = false;
    bool mCancelled = false;
    std::optional<DescribedCopy> mText;
    std::optional<DescriptionLanguages> mDescriptions;
};

class frmEditExpActivity : public EntityRightsDialog {
    Q_OBJECT
public:
    frmEditExpActivity();
};

class frmEditOrgFrame : public EntityRightsDialog {
    Q_OBJECT
public:
    frmEditOrgFrame();
};

// Open the dialog on the entity selected on doc's diagram (a refined activity / an
// organisational frame); OK applies the texts and the rights. True on OK.
bool EditRefinedActivityProperties(DocumentView& view);
bool EditOrgFrameProperties(DocumentView& view);
