#pragma once
// The organisations a published version went to, each with the profiles it received, as a
// read-only tree. Filled once, when the dialog first becomes active.

#include "core/DialogForm.h"
#include "platform/Xml.h"

class SSCommand;
namespace platform {
class TreeView;
}

class frmDisplayProfilesOrgs : public DialogForm {
    Q_OBJECT
public:
    frmDisplayProfilesOrgs();

    // The organisations element of the version; set by the opener before showing.
    XmlNode oNodoOrgs;

    platform::TreeView* treeOrg;
    SSCommand* cmdClose;

    void ChangeLanguage();
    void ChangeSettings();

    // Opens the dialog over a version's organisations XML text, owned by owner.
    static void Show(QWidget* owner, const QString& organizationsXml);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void FillData();
    bool filled_ = false;
};
