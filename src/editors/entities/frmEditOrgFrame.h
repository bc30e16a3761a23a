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
#include "editors/common/DescriptionBlock.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/processmodel/ProcessProfile.h"

#include <optional>

class cDocument;

class EntityRightsDialog : public DialogForm, public DescriptionBlock {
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
    ColorScheme colorScheme() override;
    // The entity type written into a new permission entry.
    QString entityType() const { return mEntityType; }

    platform::TabControl* ssTabProperties;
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

// The entity the dialog opens on, as the opener finds it on the net on display.
struct EntityRightsPlace {
    XmlNode entity;  // the entity's element (the dialog edits a copy)
    qint32 netId = 0;
    qint32 entityId = 0;
    qint32 subNetId = 0;
};
struct EntityRightsResult {
    bool accepted = false;
    // After OK: a copy of the entity with the edited texts, for the opener to apply.
    XmlNode entity;
};

// Open the dialog on a refined activity / an organisational frame of document's nets; OK
// hands the rights to the document's profiles at once and the texts back in the result.
EntityRightsResult EditRefinedActivityProperties(cDocument& document, const EntityRightsPlace& place);
EntityRightsResult EditOrgFrameProperties(cDocument& document, const EntityRightsPlace& place);
