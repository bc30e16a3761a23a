#pragma once
// The events tab of the activity dialog: the tree TreeEvents of the activity's events and their
// dispatcher conditions, the details grid dtDetails (the conditions of the selected event, or
// the launcher dispatchers of the selected condition), and the commands that add, edit and
// delete conditions and dispatchers. The host dialog embeds the tab, hands it its working copy
// of the activity through Host and calls Load once the copy exists. Every change goes to the
// working copy only; the host's OK hands it back.

#include "platform/controls/ImageList.h"
#include "platform/processmodel/ProcessActivity.h"
#include "platform/processmodel/ProcessAttribute.h"

#include <QWidget>

#include <functional>

class SSCommand;
class SSPanel;
class Synchronizer;
class FormEngineData;
namespace platform {
class ComboBox;
class DataTable;
class TreeNode;
class TreeViewX;
}  // namespace platform

class EventsTab : public QWidget {
    Q_OBJECT
public:
    struct Host {
        std::function<ProcessActivity()> activity;      // the working copy, live
        std::function<XmlNode()> languages;             // the document's content languages (oLanguages)
        std::function<ProcessAttributes()> attributes;  // the process attributes (oAttributes)
        std::function<QStringList()> profileNames;      // the process profiles, in order
        Synchronizer* synchronizer = nullptr;           // the server client; none: never connected
        QString kindOverride;                           // "External_Process" when the dialog edits an external process
    };

    EventsTab(Host host, QWidget* parent);
    // The server client, when the host is given it after it built the tab.
    void setSynchronizer(Synchronizer* synchronizer) { host_.synchronizer = synchronizer; }

    // Fills the language combo and the tree, selects the first event and sets the buttons.
    void Load();

    void FillEvents();
    void EnabledButtonsEvents();
    int GetRowDetailsSelected() const;
    void ChangeDispatcherConditionsDescriptionLanguage();

    void NewCondition();
    void EditCondition();
    void DeleteCondition();
    void NewDispatcher();
    void EditDispatcher();
    void DeleteDispatcher();

    XmlNode MakeAttributesForDispatchers() const;
    XmlNode MakeProfilesForDispatchers() const;
    bool ExistDispatchers() const;

    // Texts of the section "frmEditActivity" for this tab.
    void ChangeLanguage(const std::function<QString(const QString& key)>& text);

    SSPanel* panelToolBar = nullptr;
    platform::ComboBox* cmbDispatcherConditionLanguage = nullptr;
    SSCommand* cmdNewCondition = nullptr;
    SSCommand* cmdEditCondition = nullptr;
    SSCommand* cmdDeleteCondition = nullptr;
    SSCommand* cmdNewDispatcher = nullptr;
    SSCommand* cmdEditDispatcher = nullptr;
    SSCommand* cmdDeleteDispatcher = nullptr;
    platform::TreeViewX* TreeEvents = nullptr;
    platform::DataTable* dtDetails = nullptr;
    platform::ImageList ImgIconos;

    QString MsgConfirmDeleteCondition = QStringLiteral("Delete the selected condition and its dispatchers?");
    QString MsgConfirmDeleteDispatcher = QStringLiteral("Delete the selected dispatcher?");
    QString MsgErrorNotExistEditorDispatcher =
        QStringLiteral("The editor of this dispatcher is no longer in the catalogue.");
    QString MsgErrorLaunchDispatcher = QStringLiteral("The editor of this dispatcher could not be started.");

private:
    QString caption() const;
    QString language() const;
    ActivityEvents events() const;
    bool isFinalActivity() const;
    // The selected condition's dispatchers; fails when no condition node is selected.
    ActivityDispatchers selectedDispatchers() const;
    void TreeEvents_AfterSelChange(const platform::TreeNode& node);
    void selectDetailsRow(int row);
    void appendDispatcherRow(const ActivityDispatcher& dispatcher);
    // Whether a dispatcher of that catalogue function may start; tells the user when not.
    bool serverAllows(qint32 function);
    void setServerFields(FormEngineData& data, qint32 function) const;
    void gridCommand(int row, int col, int key);

    class ReapplyButtons;
    Host host_;
    bool filling_ = false;
};
