/*
 * Shows the server's processes in a tree, with versions fetched only when a process's Versions
 * node is opened. FillProcess builds the first two levels and FillVersions the rest; both go
 * through askServer, which sets the busy state around the call and reports a failure. Each node's
 * level, data and loaded mark decide what happens next: which tools are enabled, which menu pops
 * up, whether versions still have to be loaded. Tool clicks are looked up in the toolCommands
 * table. During a call tools are ignored and Close ends the call.
 */
#include "server/frmManageProcess.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ProgressPanel.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"
#include "platform/controls/TreeViewX.h"
#include "platform/processmodel/ProcessOrganization.h"
#include "server/Synchronizer.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmManageProcess");
// These two strings are stored as node data and tell a process node from a Versions node. Captions
// cannot serve for that, since they are only display text.
const QString DataProcess = QStringLiteral("PROCESS");
const QString DataVersions = QStringLiteral("VERSIONS");
// The tools whose state follows the selected node. ID_RefreshProcess is not among them, because it
// reloads the whole tree and needs no selection.
const QStringList NodeTools = {QStringLiteral("ID_DeleteVersion"), QStringLiteral("ID_LocalCopy"),
                               QStringLiteral("ID_SetVersionAsActive"), QStringLiteral("ID_RefreshVersions")};
// The tools that get a picture and a translated caption. ID_Versions and ID_Version are the two
// popup menus opened by TreeProcess_RButtonUp.
const QStringList AllTools = {QStringLiteral("ID_LocalCopy"),      QStringLiteral("ID_SetVersionAsActive"),
                              QStringLiteral("ID_DeleteVersion"),  QStringLiteral("ID_RefreshVersions"),
                              QStringLiteral("ID_RefreshProcess"), QStringLiteral("ID_Versions"),
                              QStringLiteral("ID_Version")};

// The date of last update as the locale writes a general date: the time only when not midnight.
QString lastUpdate(const ServerVersion& version) {
    const QDateTime when = General::fromSerialDate(General::MergeDateTime(version.GetDate(), version.GetTime()));
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0)) text += QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
    return text;
}
}  // namespace

frmManageProcess::frmManageProcess()
    : ServerDialog(QStringLiteral("frmManageProcess")),
      ssToolbarManage(new platform::ToolBarControl(body(), QStringLiteral("ssToolbarManage"))),
      panelSplitter(DialogKit::make<SSPanel>(body(), "panelSplitter")),
      lblConnection(DialogKit::make<SSPanel>(panelSplitter, "lblConnection", QStringLiteral("Active Connection:"))),
      lblBusinessProcess(
          DialogKit::make<SSPanel>(panelSplitter, "lblBusinessProcess", QStringLiteral("Business Processes:"))),
      TreeProcess(DialogKit::make<platform::TreeViewX>(panelSplitter, "TreeProcess")),
      cmdCancel(DialogKit::make<SSCommand>(body(), "cmdCancel", QStringLiteral("&Close"))) {
    setWindowTitle(QStringLiteral(" Manage Process"));
    setCaptionIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    // A definition that cannot be loaded does not stop the dialog from opening. Tools may then be
    // missing, which is why findTool results are tested for null before use.
    quietStep([&] {
        ssToolbarManage->loadDefinition(
            platform::ToolBarControl::definitionPath(Section, QStringLiteral("ssToolbarManage")));
    });
    imgTree = platform::ImageList::shipped(Section, QStringLiteral("imgTree"));
    // The lookup reads the member imgTree each time it is called, so the list must live as long as
    // the tree does.
    TreeProcess->setPictureLookup(
        [this](const QString& key) { return imgTree.exists(key) ? imgTree.icon(key) : QIcon(); });

    for (SSPanel* label : {lblConnection, lblBusinessProcess}) {
        label->setBevel(SSPanel::Bevel::None);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFixedHeight(tw(300));
    }
    panelSplitter->captionLabel()->hide();
    auto* inner = qobject_cast<QBoxLayout*>(panelSplitter->layout());
    inner->setContentsMargins(tw(30), tw(45), tw(30), tw(45));
    inner->setSpacing(tw(15));
    inner->addWidget(lblConnection);
    inner->addWidget(lblBusinessProcess);
    inner->addWidget(TreeProcess, 1);

    cmdCancel->setFixedSize(tw(1320), tw(375));
    cmdCancel->setCancel(true);
    PanelProgress->setFixedSize(tw(4605), tw(285));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PanelProgress);
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(45), 0, tw(45), tw(45));
    layout->setSpacing(tw(30));
    if (ssToolbarManage->bandArea()) layout->addWidget(ssToolbarManage->bandArea());
    layout->addWidget(panelSplitter, 1);
    layout->addLayout(bottom);
    resize(tw(9690), tw(7710));

    // cmdCancel is also given as the control that stays usable in the busy state, so that
    // cmdCancel_Click can end a waiting call.
    setBusyControls({cmdCancel, panelSplitter, PanelProgress, ssToolbarManage->bandArea()}, cmdCancel);

    connect(ssToolbarManage, &platform::ToolBarControl::toolClick, this,
            [this](platform::Tool* tool) { ssToolbarManage_ToolClick(tool); });
    connect(TreeProcess, &platform::TreeViewX::beforeSelChange, this,
            [this] { quietStep([&] { TreeProcess_BeforeSelChange(); }); });
    connect(TreeProcess, &platform::TreeViewX::afterSelChange, this,
            [this](platform::TreeNode node) { quietStep([&] { TreeProcess_AfterSelChange(node); }); });
    // Before a node opens or closes it becomes the selected one.
    const auto selectFirst = [](platform::TreeNode node) {
        // Selecting the node first brings the toolbar in line with it through the selection
        // signals, and commands that work on selectedNode() then mean the node the user is
        // opening.
        quietStep([&] {
            if (node.isValid() && !node.isSelected()) node.select();
        });
    };
    connect(TreeProcess, &platform::TreeViewX::beforeExpand, this, selectFirst);
    connect(TreeProcess, &platform::TreeViewX::beforeCollapse, this, selectFirst);
    // Opening a node is what triggers the loading of versions; TreeProcess_AfterExpand decides
    // whether it is needed.
    connect(TreeProcess, &platform::TreeViewX::afterExpand, this, [this](platform::TreeNode node) {
        handle(QStringLiteral("TreeProcess_AfterExpand"), [&] { TreeProcess_AfterExpand(node); });
    });
    connect(TreeProcess, &platform::TreeViewX::rButtonUp, this, [this](platform::TreeNode node, int, int) {
        handle(QStringLiteral("TreeProcess_RButtonUp"), [&] { TreeProcess_RButtonUp(node); });
    });
    connect(cmdCancel, &SSCommand::Click, this, [this] { cmdCancel_Click(); });
}

void frmManageProcess::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    // Pictures are optional: a failure here is dropped without a log entry. It could leave
    // redrawing off, but the next step runs in any case and turns it on again.
    step(
        [&] {
            ssToolbarManage->setRedraw(false);
            for (const QString& id : AllTools) {
                platform::Tool* tool = ssToolbarManage->findTool(id);
                if (tool && imgTree.exists(id)) tool->setPicture(imgTree.icon(id));
            }
        },
        [](const Failure&) {});
    step(
        [&] {
            // Nothing is selected yet, so the tools that need a node start out disabled.
            enableNodeTools(false, false);
            ssToolbarManage->setRedraw(true);
        },
        log);
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    // Arms the single filling done by Form_Activate.
    firstActivation_ = true;
    step(
        [&] {
            // The captions are set only now because ChangeLanguage may have replaced the texts
            // they are made of. Without a Synchronizer the address part stays empty.
            lblBusinessProcess->setCaption(mBusinessProcessCaption);
            lblConnection->setCaption(mActiveConnectionCaption + QLatin1Char(' ') +
                                      (oSyncro ? oSyncro->GetUrl() : QString()));
            PanelProgress->setText(QLatin1Char(' ') + msgProgress);
        },
        log);
}

// The server is first asked here and not in Form_Load, when the dialog is already active and can
// show its progress and take a click on Close.
void frmManageProcess::Form_Activate() {
    if (!firstActivation_) return;
    // Cleared before FillProcess, because a message box closed during the call activates the
    // dialog again and would otherwise start a second filling.
    firstActivation_ = false;
    step([&] { FillProcess(); },
         [&](const Failure& f) {
             quietStep([&] { stopProgress(); });
             report(f, QStringLiteral("Form_Activate"), true);
         });
}

// Changes the title, the message texts, the Close button and the tool captions. The two label
// captions are only stored here; Form_Load puts them on the labels afterwards.
void frmManageProcess::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmManageProcess.ChangeLanguage"));
    if (!texts) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    // An empty text counts as missing, and the member then keeps the value it had, so a message
    // does not turn blank through a gap in the translation.
    const auto keep = [&](const QString& key, QString& member) {
        const QString value = text(key);
        if (!value.isEmpty()) member = value;
    };
    traced("frmManageProcess.ChangeLanguage", [&] {
        setWindowTitle(text(QStringLiteral("Caption")));
        keep(QStringLiteral("mActiveConnectionCaption"), mActiveConnectionCaption);
        keep(QStringLiteral("mBusinessProcessCaption"), mBusinessProcessCaption);
        keep(QStringLiteral("MsgDeleteVersion"), MsgDeleteVersion);
        keep(QStringLiteral("MsgMustSelectVersionForLocalCopy"), MsgMustSelectVersionForLocalCopy);
        keep(QStringLiteral("MsgMustSelectVersionForSetActive"), MsgMustSelectVersionForSetActive);
        keep(QStringLiteral("MsgMustSelectVersionToDelete"), MsgMustSelectVersionToDelete);
        keep(QStringLiteral("msgProgress"), msgProgress);
        cmdCancel->setCaption(text(QStringLiteral("cmdCancel")));
        ssToolbarManage->setRedraw(false);
        // The guard turns redrawing on again even if one of the captions raises a failure;
        // otherwise the toolbar would stay frozen.
        const auto redraw = qScopeGuard([&] { ssToolbarManage->setRedraw(true); });
        for (const QString& id : AllTools)
            if (platform::Tool* tool = ssToolbarManage->findTool(id)) tool->setCaption(text(id));
    });
}

void frmManageProcess::ChangeSettings() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdCancel, lblBusinessProcess, lblConnection})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor, {lblBusinessProcess, lblConnection, panelSplitter})
        .backColor(&SkinColors::GetButtonBackColor, {cmdCancel});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
    quietStep([&] {
        const std::optional<SkinColors> colors = cCustomize().GetSkinColors();
        // A negative colour counts as not set and leaves the panel's background alone.
        if (colors && colors->GetFormBackColor() >= 0) PanelProgress->setBackColor(colors->GetFormBackColor());
    });
}

void frmManageProcess::busy() {
    EnabledMouse(false);
    startProgress();
}

void frmManageProcess::idle() {
    EnabledMouse(true);
    stopProgress();
}

// The single way to the server for this dialog. The call stores its answer in variables captured
// by reference, and the caller may use them only when the result is true. On false the user has
// already been told, so callers simply return. A missing oSyncro is raised as a Failure before the
// busy state begins.
bool frmManageProcess::askServer(const QString& procedure, const std::function<void()>& call) {
    if (!oSyncro) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    busy();
    try {
        call();
    } catch (const Failure&) {
        // The busy state ends before the report, so the dialog is not locked behind the message.
        // The quiet step keeps trouble in idle() from hiding the server's own error.
        quietStep([&] { idle(); });
        reportServerFailure(procedure);
        return false;
    }
    idle();
    return true;
}

// The texts come from the Synchronizer's last error and not from the caught Failure. The procedure
// name is added to the source, so a failed list call reads "... frmManageProcess.FillProcess() ".
// Without a Synchronizer a fixed sentence takes the place of the description.
void frmManageProcess::reportServerFailure(const QString& procedure) {
    QString description = QStringLiteral("The server did not answer");
    QString source;
    if (oSyncro) {
        description = oSyncro->GetLastErrorDescription();
        source = oSyncro->GetLastErrorSource();
    }
    QString extra;
    QString title = windowTitle();
    bool show = true;
    General::ReportError(description, source + QStringLiteral(" frmManageProcess.%1() ").arg(procedure), Failure(),
                         extra, title, show);
}

// Climbs from any node to its process at level 0 and reads the id from the start of that node's
// text. The text "12 - Sales-North" is cut at the first "-" to "12 ", which gives 12. The result
// is 0 for an invalid node, for text without a leading number and for a number too large for 32
// bits. FillProcess writes this text, so a change to its format there must be matched here.
qint32 frmManageProcess::GetPngIdFromNode(const platform::TreeNode& node) {
    return traced("frmManageProcess.GetPngIdFromNode", [&]() -> qint32 {
        platform::TreeNode process = node;
        while (process.isValid() && process.level() > 0) process = process.parent();
        if (!process.isValid()) return 0;
        // Only the number before the first "-" counts: a name may hold "-" too.
        static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
        const QRegularExpressionMatch match = leading.match(process.text().section(QLatin1Char('-'), 0, 0));
        if (!match.hasMatch()) return 0;
        bool ok = false;
        // toInt reports overflow through ok, so an oversized number ends as 0 and not as a wrong
        // id.
        const qint32 id = match.captured(1).toInt(&ok);
        return ok ? id : 0;
    });
}

// Gives the version number only for a real version node: level 2 with an int as its data. The
// "Loading Versions ..." placeholder is at level 2 too, but carries no data and gives nullopt.
std::optional<qint32> frmManageProcess::VersionOfNode(const platform::TreeNode& node) {
    if (!node.isValid() || node.level() != 2) return std::nullopt;
    const QVariant data = node.data();
    // The type test is exact. FillVersions has to go on storing the number as an int; the same
    // number kept as text would no longer count as a version.
    if (data.typeId() != QMetaType::Int) return std::nullopt;
    return data.toInt();
}

// Rebuilds the tree from nothing. Each process gets a Versions child that holds only a
// placeholder, and the versions themselves are left to FillVersions.
void frmManageProcess::FillProcess() {
    traced("frmManageProcess.FillProcess", [&] {
        TreeProcess->clearNodes();
        // With the nodes cleared there is no selected version left for these tools to work on.
        enableNodeTools(false, false);
        ServerProcessList list;
        // askServer has already reported a failure, so this only stops; the tree then stays empty.
        if (!askServer(QStringLiteral("FillProcess"), [&] { list = oSyncro->GetProcesses(); })) return;
        for (const ServerProcess& process : list.processes) {
            // Named after the last version of its list; a process without versions by its own name.
            const ServerVersionList& versions = process.GetVersions();
            // Item counts from 1, so the last of 3 versions is Item(3).
            const QString name = versions.Count() > 0 ? versions.Item(versions.Count()).GetName() : process.GetName();
            // The id has to come first and be followed by "-", because GetPngIdFromNode reads it
            // back from this text.
            platform::TreeNode node = TreeProcess->addNode(
                TreeProcess->root(), QString(), QString::number(process.GetId()) + QStringLiteral(" - ") + name,
                QStringLiteral("Process"));
            node.setData(DataProcess);
            platform::TreeNode versionsNode =
                TreeProcess->addNode(node, QString(), QStringLiteral("Versions"), QStringLiteral("Close"));
            versionsNode.setData(DataVersions);
            // Mark 0 means that the versions are not loaded yet; TreeProcess_AfterExpand tests it.
            versionsNode.setLoadedMark(0);
            // The placeholder gives the node a child, without which the user could not open it and
            // loading would never start. FillVersions removes it.
            TreeProcess->addNode(versionsNode, QString(), QStringLiteral("Loading Versions ..."),
                                 QStringLiteral("Loading"));
        }
    });
}

// Loads or reloads the versions under a Versions node. It is reached by the first opening, while
// the mark is 0, and by ID_RefreshVersions, which ignores the mark. Below each version come its
// description, last update, user and organisations with their profiles.
void frmManageProcess::FillVersions(platform::TreeNode node) {
    traced("frmManageProcess.FillVersions", [&] {
        // ID_RefreshVersions passes whatever node is selected, so anything but a Versions node is
        // turned away here.
        if (!node.isValid() || node.data().toString() != DataVersions) return;
        const qint32 id = GetPngIdFromNode(node);
        // 0 means that no id could be read from the process text; the node is opened as it is and
        // the server is not asked.
        if (id <= 0) {
            node.setExpanded(true);
            return;
        }
        // A failed call leaves the node with its placeholder and its mark: the next opening tries again.
        ServerProcessList list;
        if (!askServer(QStringLiteral("FillVersions"), [&] { list = oSyncro->GetProcess(id); })) return;
        // Marked as loaded before the node is expanded at the end. An expansion with the mark
        // still at 0 would make TreeProcess_AfterExpand call this method again.
        node.setLoadedMark(1);
        node.setPicture(QStringLiteral("Open"));
        // The old children go only after the server has answered, so a refresh that fails keeps
        // the versions shown so far.
        TreeProcess->removeChildren(node);
        if (list.Count() == 0) {
            // The server no longer knows the process.
            TreeProcess->removeNode(node.parent());
            enableNodeTools(false, false);
            return;
        }
        for (const ServerProcess& process : list.processes) {
            for (const ServerVersion& version : process.GetVersions().versions) {
                const bool active = version.IsActive();
                QString text = QStringLiteral("Version: ") + QString::number(version.GetVersion()) +
                               QStringLiteral(" - ") + version.GetName();
                // The mark goes in front of the finished text: version 3 named "Sales" reads
                // "(ACTIVE) Version: 3 - Sales".
                if (active) text.prepend(QStringLiteral("(ACTIVE) "));
                platform::TreeNode v = TreeProcess->addNode(
                    node, QString(), text, active ? QStringLiteral("Active") : QStringLiteral("Version"));
                // VersionOfNode recognises a version by this number, and the version tools and
                // their menu depend on it.
                v.setData(version.GetVersion());
                // On a version node the mark tells whether the version is active. It does not
                // start any loading, because TreeProcess_AfterExpand looks at the mark of Versions
                // nodes only.
                v.setLoadedMark(active ? 1 : 0);
                if (active) {
                    // Starts from the tree's font, so the active version differs from the others
                    // only in weight and colour.
                    QFont bold = TreeProcess->font();
                    bold.setBold(true);
                    v.setFont(bold);
                    v.setForeColor(QColor(255, 0, 0));
                }
                platform::TreeNode descriptions =
                    TreeProcess->addNode(v, QString(), QStringLiteral("Descriptions"), QStringLiteral("Languages"));
                if (!version.GetDescription().isEmpty())
                    TreeProcess->addNode(descriptions, QString(), version.GetDescription(),
                                         QStringLiteral("Description"));
                TreeProcess->addNode(v, QString(), QStringLiteral("Last Update: ") + lastUpdate(version),
                                     QStringLiteral("Date"));
                TreeProcess->addNode(v, QString(), QStringLiteral("User: ") + version.GetUser().GetDisplayName(),
                                     QStringLiteral("User"));
                platform::TreeNode organizations = TreeProcess->addNode(v, QString(), QStringLiteral("Organizations"),
                                                                        QStringLiteral("Organizations"));
                const QString organizationsXml = version.GetOrganizationsXml().trimmed();
                // No organisations is a normal case: the Organizations node stays without children
                // and the loop goes on with the next version. Passing the empty text to loadText
                // would count as unreadable XML.
                if (organizationsXml.isEmpty()) continue;
                XmlDocument copy;
                if (!copy.loadText(organizationsXml))
                    throw Failure(FailureNo::InvalidArgument,
                                  QStringLiteral("The organisations of version %1 are not readable: %2")
                                      .arg(version.GetVersion())
                                      .arg(copy.parseError()));
                XmlNode element = copy.documentElement();
                ProcessOrganizations set;
                set.LoadXml(element);
                for (const ProcessOrganization& organization : set.GetList()) {
                    platform::TreeNode o = TreeProcess->addNode(
                        organizations, QString(),
                        organization.GetName() + QStringLiteral(" - OrgId: ") + organization.GetOrgId() +
                            QStringLiteral(" - UOId: ") + organization.GetUOId(),
                        QStringLiteral("Organization"));
                    for (const ProcessProfile& profile : organization.GetProfiles())
                        TreeProcess->addNode(o, QString(), profile.GetName(), QStringLiteral("Profile"));
                }
            }
        }
        // Needed for a refresh of a node that was closed, and because the old children were
        // removed; the user sees the new versions at once.
        node.setExpanded(true);
    });
}

// versions switches ID_RefreshVersions, and version the three tools that act on a single version.
// Passing false twice turns all four off, which is the state whenever nothing suitable is
// selected.
void frmManageProcess::enableNodeTools(bool versions, bool version) {
    ssToolbarManage->setRedraw(false);
    const auto redraw = qScopeGuard([&] { ssToolbarManage->setRedraw(true); });
    for (const QString& id : NodeTools)
        if (platform::Tool* tool = ssToolbarManage->findTool(id))
            tool->setEnabled(id == QLatin1String("ID_RefreshVersions") ? versions : version);
}

// Turns the tools off before the selection moves. TreeProcess_AfterSelChange enables the right
// ones for the new node; if there is none, they stay off.
void frmManageProcess::TreeProcess_BeforeSelChange() { enableNodeTools(false, false); }

void frmManageProcess::TreeProcess_AfterSelChange(const platform::TreeNode& node) {
    if (!node.isValid()) return;
    // Only a real version node takes the version tools (the placeholder is none).
    enableNodeTools(node.level() == 1 && node.data().toString() == DataVersions, VersionOfNode(node).has_value());
}

void frmManageProcess::TreeProcess_AfterExpand(const platform::TreeNode& node) {
    // Only the first opening loads. After a successful load the mark is 1, and closing and opening
    // the node again does not ask the server.
    if (node.isValid() && node.data().toString() == DataVersions && node.loadedMark() == 0) FillVersions(node);
}

void frmManageProcess::TreeProcess_RButtonUp(platform::TreeNode node) {
    if (!node.isValid()) return;
    // Right-clicking must select the node first, because the menu's commands work on the selected
    // node and their enabled state follows the selection. Without this a command could hit another
    // version than the one clicked.
    if (!node.isSelected()) node.select();
    if (node.level() == 1 && node.data().toString() == DataVersions)
        ssToolbarManage->popupMenu(QStringLiteral("ID_Versions"), QCursor::pos());
    else if (VersionOfNode(node))
        ssToolbarManage->popupMenu(QStringLiteral("ID_Version"), QCursor::pos());
}

// One table serves both handlesTool and the click handler, so the two cannot disagree about which
// ids are known. It is built once and holds no dialog; the instance is passed in when a command
// runs. A new tool needs an entry here, and one in NodeTools as well if it depends on the
// selection.
const platform::ToolCommands<frmManageProcess>& frmManageProcess::toolCommands() {
    static const platform::ToolCommands<frmManageProcess> commands{
        {"ID_LocalCopy", &frmManageProcess::LocalCopy},
        {"ID_SetVersionAsActive", &frmManageProcess::SetActiveVersion},
        {"ID_DeleteVersion", &frmManageProcess::DeleteVersion},
        {"ID_RefreshVersions", [](frmManageProcess& f) { f.FillVersions(f.TreeProcess->selectedNode()); }},
        {"ID_RefreshProcess", &frmManageProcess::FillProcess},
    };
    return commands;
}

bool frmManageProcess::handlesTool(const QString& id) const { return toolCommands().contains(id); }

void frmManageProcess::ssToolbarManage_ToolClick(platform::Tool* tool) {
    // Clicks can still arrive while a server call is waiting. Running a command then could clear
    // or refill the tree that the waiting method goes on to use, so they are dropped.
    if (!tool || isBusy()) return;
    // An id without an entry, such as those of the two popup menus, does nothing.
    if (const auto* command = toolCommands().find(tool->id()))
        handle(QStringLiteral("ssToolbarManage_ToolClick"), [&] { (*command)(*this); });
}

void frmManageProcess::cmdCancel_Click() {
    if (isBusy()) {
        // While the server is asked, Close ends the waiting call.
        if (oSyncro) oSyncro->CancelCall();
        // The dialog stays open, because askServer is still waiting further down the stack and
        // uses it when the call ends. Another click on Close after that closes it.
        return;
    }
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}
