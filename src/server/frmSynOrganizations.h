#pragma once
// Which profiles of the process each organisation of the server receives with a publication.
// The tree holds every server organisation with every profile of the document under it; a
// ticked profile node is a pairing, and the tree alone decides the result. The two lists tick
// organisations and profiles in bulk: Apply ticks the chosen profiles under the chosen
// organisations, Remove clears them. One server call, at the first activation.
//
// The opener hands in the connected client, a working copy of the current organisation set
// and the document's profiles; after OK it takes oOrgsResult (Cancelado false).

#include "platform/processmodel/ProcessOrganization.h"
#include "server/ServerDialog.h"
#include "server/ServerResults.h"

class QMenu;
class QAction;
class SSCommand;
class SSFrame;
class SSPanel;
class Synchronizer;
namespace platform {
class ListView;
class TreeViewX;
class TreeNode;
}  // namespace platform

class frmSynOrganizations : public ServerDialog {
    Q_OBJECT
public:
    frmSynOrganizations();

    Synchronizer* oSyncro = nullptr;
    ProcessOrganizations oServerOrganizations;
    ProcessProfiles oProfiles;
    XmlNode oOrgsResult;
    bool Cancelado() const { return cancelado_; }
    QString msgProgress;

    // Opens the dialog modally over current; the chosen set, or none when cancelled.
    static std::optional<XmlNode> Choose(Synchronizer& syncro, const XmlNode& current, ProcessProfiles profiles);

    SSPanel* lblTitle;
    SSPanel* lblSubTitle;
    SSFrame* fraOrganizaciones;
    platform::ListView* lstOrganizaciones;
    SSCommand* cmdMarcarOrg;
    SSCommand* cmdDesmarcarOrg;
    SSFrame* fraPerfiles;
    platform::ListView* lstPerfiles;
    SSCommand* cmdMarcarProfiles;
    SSCommand* cmdDesmarcarProfiles;
    SSFrame* fraOrgYprofiles;
    platform::TreeViewX* treeOrgs;
    SSCommand* cmdAplicarSelecciones;
    SSCommand* cmdDesmarcar;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    QMenu* mnuTree;
    QAction* mnuCheckAll;
    QAction* mnuUnCheckAll;

    void ChangeLanguage();
    void ChangeSettings();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void FillData();
    bool Validate();
    void CheckUnCkeckItems(bool tick);
    void applySelections(bool tick);
    void tickList(platform::ListView* list, bool tick);
    void cmdOk_Click();
    void cmdCancel_Click();

    bool cancelado_ = false;
    bool firstActivation_ = false;
    QString msgboxOrgProfiles = QStringLiteral("Select at least one organization and one profile.");
    QString msgboxOrganizations = QStringLiteral("Select at least one organization.");
    QString msgboxProfiles = QStringLiteral("Select at least one profile.");
};
