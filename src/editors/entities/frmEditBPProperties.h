#pragma once
// The properties of the process as a whole: its description in every content language (the
// title of the root net), comments and author, the dates of the document file, and the
// records of the servers the process was published to, which the user may drop.
//
// Everything is edited in working copies: the description in a copy of the title, comments
// and author in the boxes, the extended properties in a copy of the process's values, the
// dropped records in a list. OK stores them all into the document's own process (OBPOrg) and
// the root net's title at once; a store that fails puts back what it wrote, is reported and
// leaves the dialog open. Cancel changes nothing.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/common/DescriptionBlock.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QLineEdit>

#include <functional>
#include <optional>

class ExtendedPropertiesTab;

// What the process dialog asks of its opener.
struct ProcessPropertiesHooks {
    // Stores the new description (a copy of the title entity) as the root net's title and shows
    // it where the document shows it. Called by OK as the last part of the store; when the store
    // fails after it began, it is called once more with the title as given, to put that back.
    // Left unset, OK stores into the process alone.
    std::function<void(const XmlNode& description)> storeTitle;
};

class frmEditBPProperties : public DialogForm, public DescriptionBlock {
    Q_OBJECT
public:
    frmEditBPProperties();

    XmlNode oLanguages;                     // the document's content languages
    XmlNode oNodos;                         // in: a copy of the root net's title entity; out after OK: its new texts
    std::optional<BusinessProcess> OBPOrg;  // the document's own process, written by OK
    QString BPFileName;
    ProcessPropertiesHooks hooks;
    QString LabelOrganizations, MsgConfirmDeleteServer;

    bool Cancelado() const { return mCancelled; }
    void ChangeLanguage();
    ColorScheme colorScheme() override;
    void FillServers();
    bool ValidateData() const { return true; }

    platform::TabControl* ssTabProperties;
    SSPanel* lblComments;
    platform::RichTextBox* rtfComments;
    SSPanel* lblAuthor;
    QLineEdit* txtAuthor;
    SSPanel* lblCreated;
    SSPanel* lblModified;
    SSPanel* lblLastAccess;
    platform::TreeView* TreeServers;
    SSCommand* cmdDeleteServer;
    ExtendedPropertiesTab* extendedPropertiesTab;
    SSPanel* panelExtendedProperties;
    SSCommand* cmdNewExtProp;
    SSCommand* cmdEditExtProp;
    SSCommand* cmdDeleteExtProp;
    platform::DataTable* dtExtendedProperties;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList ImgIconos;
    platform::ImageList imgTree;

protected:
    void Form_Load() override;

private:
    void DeleteServer();
    void TreeServers_NodeClick();
    void cmdOk_Click();
    void cmdCancel_Click();
    // Writes the edited values into OBPOrg and hands description to the title hook: all of it,
    // or on a failure nothing (the failure goes on to the caller).
    void Store(const XmlNode& description);

    bool lUpdating = false;
    bool mCancelled = true;  // until an OK has stored
    QStringList oDeletedServers;
    std::optional<DescribedCopy> mText;      // the copy being edited
    std::optional<ExtPropValues> mExtProps;  // the working copy of the process's values
    QString mExtPropsLoaded;                 // the copy as loaded, to tell whether OK changes it
};
