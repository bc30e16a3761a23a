#pragma once
// The properties of the process as a whole: its description in every content language (the
// title of the root net), comments and author, the dates of the document file, and the
// records of the servers the process was published to, which the user may drop.
//
// The description is edited in a copy; comments, author and the dropped records are written
// into the document's own process (OBPOrg) by OK alone, so Cancel changes nothing. The
// extended properties are edited in a copy of the process's values, handed back by OK too.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/common/DescriptionLanguages.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QLineEdit>

#include <optional>

class DocumentView;
class ExtendedPropertiesTab;

class frmEditBPProperties : public DialogForm {
    Q_OBJECT
public:
    frmEditBPProperties();

    XmlNode oLanguages;                     // the document's content languages
    XmlNode oNodos;                         // in: a copy of the root net's title entity; out after OK: its new texts
    std::optional<BusinessProcess> OBPOrg;  // the document's own process, written by OK
    QString BPFileName;
    QString LabelOrganizations, MsgConfirmDeleteServer;

    bool Cancelado() const { return mCancelled; }
    void ChangeLanguage();
    void ChangeSettings();
    ColorScheme colorScheme();
    void FillServers();
    bool ValidateData() const { return true; }

    platform::TabControl* ssTabProperties;
    SSPanel* lblLanguage;
    platform::ComboBox* cmbDescriptionLanguages;
    SSCommand* cmdSetAsDefault;
    SSPanel* lblDescription;
    platform::RichTextBox* rtfDescription;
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

    bool lUpdating = false;
    bool mCancelled = false;
    QStringList oDeletedServers;
    std::optional<DescribedCopy> mText;  // the copy being edited
    std::optional<DescriptionLanguages> mDescriptions;
    std::optional<ExtPropValues> mExtProps;  // the working copy of the process's values
    QString mExtPropsLoaded;                 // the copy as loaded, to tell whether OK changes it
};

// Opens the process properties of the document of view (nothing needs to be selected) and applies an OK to the
// process, the root net's title and the nets tree. True on OK.
bool EditProcessProperties(DocumentView& view);
