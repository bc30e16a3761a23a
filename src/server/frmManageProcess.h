#pragma once
// The server process manager: the processes published on the connected server as a tree, each
// with its versions (fetched the first time the process's Versions node opens), and each
// version with its descriptions, date of last update, publishing user and the organisations
// and profiles it was published for. From a version node the user saves a local copy, makes
// the version the active one or deletes it; the tree reloads what a command changed. The
// dialog only reads and changes the server, never an open document.
//
// Names and ids from the server are shown as they come; a version's number travels as the
// node's data and the process id is read back from the process node's text.

#include "platform/controls/ImageList.h"
#include "platform/controls/TreeControl.h"
#include "server/ServerDialog.h"

#include <functional>
#include <optional>

class SSCommand;
class SSPanel;
class Synchronizer;
namespace platform {
class Tool;
class ToolBarControl;
template <class Form>
class ToolCommands;
class TreeViewX;
}  // namespace platform

class frmManageProcess : public ServerDialog {
    Q_OBJECT
public:
    frmManageProcess();

    Synchronizer* oSyncro = nullptr;  // set by the opener before showing

    QString mActiveConnectionCaption, mBusinessProcessCaption, MsgDeleteVersion, MsgMustSelectVersionForLocalCopy,
        MsgMustSelectVersionForSetActive, MsgMustSelectVersionToDelete, msgProgress;

    platform::ToolBarControl* ssToolbarManage;
    SSPanel* panelSplitter;
    SSPanel* lblConnection;
    SSPanel* lblBusinessProcess;
    platform::TreeViewX* TreeProcess;
    SSCommand* cmdCancel;
    platform::ImageList imgTree;

    void ChangeLanguage();
    void ChangeSettings();
    // Rebuilds the whole tree from the server: one node per process with its Versions node,
    // not yet loaded.
    void FillProcess();
    // Loads the versions of the process under its Versions node, or removes the process node
    // when the server no longer knows the process. A failed call leaves the node as it was.
    void FillVersions(platform::TreeNode node);
    // The process id of the process a node belongs to: the number before the first "-" of its
    // process node's text; 0 when there is none.
    static qint32 GetPngIdFromNode(const platform::TreeNode& node);
    // The version number a version node carries; none for any other node.
    static std::optional<qint32> VersionOfNode(const platform::TreeNode& node);

    // The version commands on the selected version node.
    void DeleteVersion();
    void SetActiveVersion();
    void LocalCopy();

    // Whether a click on the toolbar's tool of this ID runs a command of the dialog.
    bool handlesTool(const QString& id) const;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    static const platform::ToolCommands<frmManageProcess>& toolCommands();
    void ssToolbarManage_ToolClick(platform::Tool* tool);
    void TreeProcess_BeforeSelChange();
    void TreeProcess_AfterSelChange(const platform::TreeNode& node);
    void TreeProcess_AfterExpand(const platform::TreeNode& node);
    void TreeProcess_RButtonUp(platform::TreeNode node);
    void cmdCancel_Click();
    void enableNodeTools(bool versions, bool version);
    // Busy while the server is asked; idle restores the dialog.
    void busy();
    void idle();
    // Runs one server call in the busy state; false when it failed, which is then shown with
    // the Synchronizer's own text in a box titled by the dialog.
    bool askServer(const QString& procedure, const std::function<void()>& call);
    void reportServerFailure(const QString& procedure);
    // The selected node as a version node: its Versions node's reload follows a command.
    void reloadVersionsOf(const platform::TreeNode& versionNode);

    bool firstActivation_ = false;
};
