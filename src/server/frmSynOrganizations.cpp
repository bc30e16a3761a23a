/*
 * Lets the user pick, in a modal dialog, which profiles of which server organizations belong to a
 * process, and hands the choice back as XML. Choose supplies the Synchronizer, the current
 * selection and the known profiles; the first activation then asks the server for its
 * organizations and builds a tree with every profile under each of them. The two check lists are
 * only a tool for ticking many tree nodes at once, and the tree itself holds the selection. OK
 * rebuilds the collection from the tree, while cancelado_ tells Choose whether there is a result
 * to return.
 */
#include "server/frmSynOrganizations.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ProgressPanel.h"
#include "platform/controls/TreeViewX.h"
#include "server/Synchronizer.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Also the key under which the pictures and the translated texts are looked up, so it has to match
// those resources.
const QString Section = QStringLiteral("frmSynOrganizations");
// Joins the fields stored on tree nodes. cmdOk_Click splits on it and reads the fields by
// position, so the writing order in FillData and the reading order there must change together.
const QString Separator = QStringLiteral("|||");

// Loaded on the first call and then shared by every instance of the dialog, as the static local is
// initialised only once.
const platform::ImageList& icons() {
    static const platform::ImageList list = platform::ImageList::shipped(Section, QStringLiteral("imgIconos"));
    return list;
}

// An unknown key gives a null pixmap, so the caller gets an empty picture and not a failed lookup.
QPixmap picture(const QString& key) { return icons().exists(key) ? icons().picture(key) : QPixmap(); }

// Used for both the tree node and the list row of an organization. applySelections pairs the two
// by comparing these texts, so they must keep coming from this one function. Name "North", id "7"
// and UOId "12" give "North - ID: 7 - UOId: 12".
QString organizationText(const ServerOrganization& o) {
    return o.GetName() + QStringLiteral(" - ID: ") + o.GetId() + QStringLiteral(" - UOId: ") + o.GetUOId();
}

// The tree has two levels: organizations at level 0, returned here, and their profiles at level 1.
// The level checks in the key, mouse and menu code rely on this.
QList<platform::TreeNode> organizationNodes(platform::TreeViewX* tree) { return tree->root().children(); }
}  // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// Each frame must therefore be declared before the lists and buttons that take it as parent, and
// mnuTree before its two actions.
frmSynOrganizations::frmSynOrganizations()
    : ServerDialog(Section),
      lblTitle(DialogKit::make<SSPanel>(body(), "lblTitle", QStringLiteral("Sincronizar Organizaciones"))),
      lblSubTitle(DialogKit::make<SSPanel>(
          body(), "lblSubTitle", QStringLiteral("Seleccione las Organizaciones y Perfiles que desea sincronizar"))),
      fraOrganizaciones(DialogKit::make<SSFrame>(body(), "fraOrganizaciones", QStringLiteral("Organizaciones"))),
      lstOrganizaciones(DialogKit::make<platform::ListView>(fraOrganizaciones, "lstOrganizaciones")),
      cmdMarcarOrg(DialogKit::make<SSCommand>(fraOrganizaciones, "cmdMarcarOrg")),
      cmdDesmarcarOrg(DialogKit::make<SSCommand>(fraOrganizaciones, "cmdDesmarcarOrg")),
      fraPerfiles(DialogKit::make<SSFrame>(body(), "fraPerfiles", QStringLiteral("Perfiles"))),
      lstPerfiles(DialogKit::make<platform::ListView>(fraPerfiles, "lstPerfiles")),
      cmdMarcarProfiles(DialogKit::make<SSCommand>(fraPerfiles, "cmdMarcarProfiles")),
      cmdDesmarcarProfiles(DialogKit::make<SSCommand>(fraPerfiles, "cmdDesmarcarProfiles")),
      fraOrgYprofiles(DialogKit::make<SSFrame>(body(), "fraOrgYprofiles", QStringLiteral("Organizaciones / Perfiles"))),
      treeOrgs(DialogKit::make<platform::TreeViewX>(fraOrgYprofiles, "treeOrgs")),
      cmdAplicarSelecciones(DialogKit::make<SSCommand>(fraOrgYprofiles, "cmdAplicarSelecciones")),
      cmdDesmarcar(DialogKit::make<SSCommand>(fraOrgYprofiles, "cmdDesmarcar")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())),
      mnuTree(DialogKit::make<QMenu>(this, "mnuTree")),
      mnuCheckAll(mnuTree->addAction(QStringLiteral("Check All"))),
      mnuUnCheckAll(mnuTree->addAction(QStringLiteral("UnCheck All"))) {
    // The actions are created through the menu's addAction, which sets no object name, so they get
    // theirs here.
    const std::pair<QObject*, const char*> names[] = {{mnuCheckAll, "mnuCheckAll"}, {mnuUnCheckAll, "mnuUnCheckAll"}};
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral("Organizations"));
    setCaptionIcon(style()->standardIcon(QStyle::SP_DirIcon));

    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    for (SSPanel* label : {lblTitle, lblSubTitle}) {
        label->setBevel(SSPanel::Bevel::None);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    const std::pair<SSCommand*, const char*> tips[] = {{cmdMarcarOrg, "Marca todas las Organizaciones"},
                                                       {cmdDesmarcarOrg, "Desmarca todas las Organizaciones"},
                                                       {cmdMarcarProfiles, "Marca todos los Perfiles"},
                                                       {cmdDesmarcarProfiles, "Desmarca todos los Perfiles"},
                                                       {cmdAplicarSelecciones, "Aplica las selecciones realizadas"},
                                                       {cmdDesmarcar, "Quita las selecciones realizadas"}};
    for (const auto& [button, tip] : tips) {
        button->setToolTip(QLatin1String(tip));
        button->setFixedSize(tw(615), tw(495));
    }
    for (SSCommand* b : {cmdMarcarOrg, cmdMarcarProfiles, cmdAplicarSelecciones})
        b->setPicture(picture(QStringLiteral("Check")));
    for (SSCommand* b : {cmdDesmarcarOrg, cmdDesmarcarProfiles, cmdDesmarcar})
        b->setPicture(picture(QStringLiteral("UnCheck")));
    for (platform::ListView* list : {lstOrganizaciones, lstPerfiles}) {
        list->setView(3);  // report
        list->setCheckboxes(true);
    }
    // The tree stores only picture keys on its nodes, "ORG" and "PROFILE" in FillData, and
    // resolves them through this function.
    treeOrgs->setPictureLookup([](const QString& key) { return picture(key); });

    // Puts the main control above a row of buttons. A left widget takes the spare width and pushes
    // the buttons to the right; without one, the trailing stretch keeps them on the left.
    const auto frameLayout = [](SSFrame* frame, QWidget* main, QList<SSCommand*> buttons, QWidget* left = nullptr) {
        auto* v = new QVBoxLayout(frame);
        v->addWidget(main, 1);
        auto* row = new QHBoxLayout;
        if (left) row->addWidget(left, 1);
        for (SSCommand* b : buttons) row->addWidget(b);
        if (!left) row->addStretch(1);
        v->addLayout(row);
    };
    frameLayout(fraOrganizaciones, lstOrganizaciones, {cmdMarcarOrg, cmdDesmarcarOrg});
    frameLayout(fraPerfiles, lstPerfiles, {cmdMarcarProfiles, cmdDesmarcarProfiles});
    // The progress panel has to be a child of the tree's frame before it is laid out there, to the
    // left of the two buttons.
    PanelProgress->setParent(fraOrgYprofiles);
    PanelProgress->setFixedHeight(tw(285));
    frameLayout(fraOrgYprofiles, treeOrgs, {cmdAplicarSelecciones, cmdDesmarcar}, PanelProgress);

    auto* layout = new QVBoxLayout(body());
    layout->addWidget(lblTitle);
    layout->addWidget(lblSubTitle);
    auto* columns = new QHBoxLayout;
    // The numbers are stretch factors, so only their ratio counts: the tree gets 5415 of 11565
    // parts, about 47 percent of the width, and each list about 27 percent.
    columns->addWidget(fraOrganizaciones, 3075);
    columns->addWidget(fraPerfiles, 3075);
    columns->addWidget(fraOrgYprofiles, 5415);
    layout->addLayout(columns, 1);
    layout->addLayout(DialogKit::buttonRow({cmdOk, cmdCancel}, {.buttonTw = {1395, 375}, .spacingTw = -1}));
    cmdOk->setDefault(true);
    resize(tw(11745), tw(6735));
    // cmdCancel is also passed on its own because it has a job while the server is being asked:
    // cmdCancel_Click then cancels the call.
    setBusyControls({cmdOk, fraOrganizaciones, fraPerfiles, fraOrgYprofiles, cmdCancel}, cmdCancel);

    // Wraps a click so that it is dropped while a server call runs and otherwise goes through
    // handle under the given name. The inner lambda copies name and body, since it is called long
    // after this constructor has returned.
    const auto handler = [this](const char* name, std::function<void()> body) {
        return [this, name, body] {
            if (!isBusy()) handle(QLatin1String(name), body);
        };
    };
    connect(cmdMarcarOrg, &SSCommand::Click, this,
            handler("cmdMarcarOrg_Click", [this] { tickList(lstOrganizaciones, true); }));
    connect(cmdDesmarcarOrg, &SSCommand::Click, this,
            handler("cmdDesmarcarOrg_Click", [this] { tickList(lstOrganizaciones, false); }));
    connect(cmdMarcarProfiles, &SSCommand::Click, this,
            handler("cmdMarcarProfiles_Click", [this] { tickList(lstPerfiles, true); }));
    connect(cmdDesmarcarProfiles, &SSCommand::Click, this,
            handler("cmdDesmarcarProfiles_Click", [this] { tickList(lstPerfiles, false); }));
    connect(cmdAplicarSelecciones, &SSCommand::Click, this,
            handler("cmdAplicarSelecciones_Click", [this] { applySelections(true); }));
    connect(cmdDesmarcar, &SSCommand::Click, this, handler("cmdDesmarcar_Click", [this] { applySelections(false); }));
    connect(mnuCheckAll, &QAction::triggered, this, handler("mnuCheckAll_Click", [this] { CheckUnCkeckItems(true); }));
    connect(mnuUnCheckAll, &QAction::triggered, this,
            handler("mnuUnCheckAll_Click", [this] { CheckUnCkeckItems(false); }));
    // OK and Cancel do not use the wrapper. cmdOk_Click deals with its own failures, and
    // cmdCancel_Click must be reached even when the dialog is busy.
    connect(cmdOk, &SSCommand::Click, this, [this] {
        if (!isBusy()) cmdOk_Click();
    });
    connect(cmdCancel, &SSCommand::Click, this, [this] { cmdCancel_Click(); });
    connect(treeOrgs, &platform::TreeViewX::keyPress, this, [this](int* key) {
        handle(QStringLiteral("treeOrgs_KeyPress"), [&] {
            const platform::TreeNode node = treeOrgs->selectedNode();
            // Only Space on a profile node is handled. Other keys, and Space on an organization,
            // keep their value and are left to the tree.
            if (*key != 32 || !node.isValid() || node.level() != 1) return;
            platform::TreeNode n = node;
            n.setChecked(n.checked() == 1 ? 0 : 1);
            *key = 0;  // the tree's own space handling does not toggle it back
        });
    });
    connect(treeOrgs, &platform::TreeViewX::rButtonUp, this, [this](platform::TreeNode node, int x, int y) {
        handle(QStringLiteral("treeOrgs_RButtonUp"), [&] {
            if (!node.isValid()) return;
            // The node under the pointer is selected before the menu opens because
            // CheckUnCkeckItems works on the selected node. The menu opens for organizations only.
            treeOrgs->selectNode(node);
            if (node.level() == 0) mnuTree->popup(treeOrgs->viewport()->mapToGlobal(QPoint(x, y)));
        });
    });
}

// The order matters: ChangeLanguage writes the headings of columns that must already exist, and it
// sets the window title, so the leading blank can only be added after it.
void frmSynOrganizations::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), true); };
    firstActivation_ = true;
    step(
        [&] {
            lstOrganizaciones->addColumn(QStringLiteral("Organizaciones"));
            lstPerfiles->addColumn(QStringLiteral("Perfiles"));
        },
        log);
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
}

// Filling waits for the first activation, by which time Form_Load has made the list columns and
// loaded the progress text that FillData uses. The failure handler covers what FillData throws; a
// failed server call is dealt with inside FillData, which then returns normally. Both ways mark
// the dialog as cancelled and disable OK.
void frmSynOrganizations::Form_Activate() {
    if (!firstActivation_) return;
    step(
        [&] {
            FillData();
            firstActivation_ = false;
        },
        [&](const Failure& f) {
            report(f, QStringLiteral("Form_Activate"), true);
            cancelado_ = true;
            cmdOk->setEnabled(false);
        });
}

// Asks the server first and touches the tree and lists only once an answer is there. The tree is
// filled with all organizations and profiles, the stored selection is ticked in it, and then the
// two lists get the same texts, with no ticks set here.
void frmSynOrganizations::FillData() {
    traced("frmSynOrganizations.FillData", [&] {
        if (!oSyncro) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        EnabledMouse(false);
        PanelProgress->setText(QLatin1Char(' ') + msgProgress);
        startProgress();
        // Ends the busy state on every way out, exceptions included. The work is wrapped in
        // quietStep because an exception leaving the guard's destructor would end the program.
        auto busyOff = qScopeGuard([&] {
            quietStep([&] {
                stopProgress();
                EnabledMouse(true);
            });
        });
        ServerOrganizations organizations;
        try {
            organizations = oSyncro->GetServerOrganizations();
        } catch (const Failure&) {
            // Kept by the client; reported below with the server's own text.
        }
        if (oSyncro->LastCallFailed()) {
            // The busy state is ended by hand before the error is reported, so the message does
            // not appear while the dialog is still locked. Dismissing the guard keeps the same
            // work from running a second time on return.
            busyOff.dismiss();
            quietStep([&] {
                stopProgress();
                EnabledMouse(true);
            });
            cancelado_ = true;
            QString extra;
            QString title = windowTitle();
            bool show = true;
            General::ReportError(oSyncro->GetLastErrorDescription(),
                                 oSyncro->GetLastErrorSource() + QStringLiteral(" frmSynOrganizations.FillData() "),
                                 Failure(), extra, title, show);
            cmdOk->setEnabled(false);
            firstActivation_ = false;
            return;
        }
        const QList<ProcessProfile> profiles = oProfiles.GetList();
        treeOrgs->setRedraw(false);
        // Declared after busyOff and so destroyed before it: drawing is switched on again before
        // the controls are released, also when filling fails halfway.
        const auto redraw = qScopeGuard([&] { treeOrgs->setRedraw(true); });
        treeOrgs->clearNodes();
        for (const ServerOrganization& o : organizations.organizations) {
            // Organizations are told apart by both ids, not by name. With id "7" and UOId "12" the
            // tag is "7|||12", and its profile "Sales" gets "7|||12|||Sales", the form the stored
            // selection is matched against below.
            const QString identity = o.GetId() + Separator + o.GetUOId();
            platform::TreeNode org = treeOrgs->addNode(treeOrgs->root(), QString(), organizationText(o),
                                                       QStringLiteral("ORG"), QStringLiteral("ORG"));
            org.setTag(identity);
            // Unlike the tag, the data starts with the name, because cmdOk_Click needs name, id
            // and UOId to build its entry.
            org.setData(QString(o.GetName() + Separator + o.GetId() + Separator + o.GetUOId()));
            org.setCheckable(true);
            org.setBold(true);
            for (const ProcessProfile& p : profiles) {
                platform::TreeNode node = treeOrgs->addNode(org, QString(), p.GetName(), QStringLiteral("PROFILE"),
                                                            QStringLiteral("PROFILE"));
                node.setTag(identity + Separator + p.GetName());
                node.setCheckable(true);
                node.setChecked(0);
            }
            org.setExpanded(true);
            // Restores the selection handed to Choose. Only what is in the tree can be ticked: a
            // stored profile missing from oProfiles, or a stored organization the server no longer
            // lists, has no node and is therefore left out of the result on OK.
            if (oServerOrganizations.Exists(o.GetId(), o.GetUOId())) {
                const ProcessOrganization entry = oServerOrganizations.Item(o.GetId(), o.GetUOId());
                for (const ProcessProfile& p : entry.GetProfiles()) {
                    const QString wanted = identity + Separator + p.GetName();
                    for (platform::TreeNode n : org.children()) {
                        if (n.tag() != wanted) continue;
                        n.setChecked(1);
                        break;
                    }
                }
            }
        }
        const QList<platform::TreeNode> orgs = organizationNodes(treeOrgs);
        if (!orgs.isEmpty()) treeOrgs->selectNode(orgs.first());

        // Column widths in int: long texts do not overflow.
        int widest = 0;
        lstOrganizaciones->clear();
        for (const ServerOrganization& o : organizations.organizations) {
            const QString text = organizationText(o);
            lstOrganizaciones->add(0, QString(), text);
            widest = std::max(widest, int(text.size()));
        }
        // Allows 100 units for each character of the longest row, so a text of 40 characters makes
        // the column tw(4000) wide.
        lstOrganizaciones->setColumnWidth(1, tw(100 * widest));
        lstPerfiles->clear();
        widest = 0;
        for (const ProcessProfile& p : profiles) {
            lstPerfiles->add(0, QString(), p.GetName());
            widest = std::max(widest, int(p.GetName().size()));
        }
        // With no profiles there is nothing to measure, and the column keeps the width it had.
        if (lstPerfiles->count() > 0) lstPerfiles->setColumnWidth(1, tw(100 * widest));
    });
}

// True when at least one row is ticked in each list; otherwise one of three messages names what is
// lacking. It looks at the lists and not at the tree, and only applySelections calls it, so OK
// does not depend on ticks in the lists.
bool frmSynOrganizations::Validate() {
    return traced("frmSynOrganizations.Validate", [&] {
        const auto anyTicked = [](platform::ListView* list) {
            for (int i = 1; i <= list->count(); ++i)
                if (list->item(i).checked()) return true;
            return false;
        };
        const bool organizations = anyTicked(lstOrganizaciones);
        const bool profiles = anyTicked(lstPerfiles);
        QString text;
        if (!organizations && !profiles)
            text = msgboxOrgProfiles;
        else if (!organizations)
            text = msgboxOrganizations;
        else if (!profiles)
            text = msgboxProfiles;
        else
            return true;
        MessageRequest request;
        request.text = text;
        request.title = windowTitle();
        request.icon = MsgIcon::Information;
        ui().message(request);
        return false;
    });
}

// Sets every combination of ticked organization and ticked profile in the tree: two organizations
// and three profiles change six profile nodes. Nodes outside the combinations keep their state, so
// the user can apply several selections one after another and they add up.
void frmSynOrganizations::applySelections(bool tick) {
    traced(tick ? "frmSynOrganizations.cmdAplicarSelecciones_Click" : "frmSynOrganizations.cmdDesmarcar_Click", [&] {
        if (!Validate()) return;
        const int state = tick ? 1 : 0;
        for (int i = 1; i <= lstOrganizaciones->count(); ++i) {
            const platform::ListItem organization = lstOrganizaciones->item(i);
            if (!organization.checked()) continue;
            for (platform::TreeNode org : organizationNodes(treeOrgs)) {
                // Rows and nodes are paired by text, and the loop does not stop at the first
                // match, so every node with the same text gets the same state.
                if (org.text() != organization.text()) continue;
                // The organization's own box follows the last command applied to it. cmdOk_Click
                // does not read it; only the profile boxes decide what is stored.
                org.setChecked(state);
                for (int j = 1; j <= lstPerfiles->count(); ++j) {
                    const platform::ListItem profile = lstPerfiles->item(j);
                    if (!profile.checked()) continue;
                    for (platform::TreeNode node : org.children()) {
                        if (node.text() == profile.text()) node.setChecked(state);
                    }
                }
            }
        }
    });
}

// Rows count from 1. This changes only the list; the tree follows when applySelections runs.
void frmSynOrganizations::tickList(platform::ListView* list, bool tick) {
    for (int i = 1; i <= list->count(); ++i) list->item(i).setChecked(tick);
}

// Works on the profiles of the selected organization and does nothing when a profile or no node is
// selected. Locked profiles keep their state.
void frmSynOrganizations::CheckUnCkeckItems(bool tick) {
    traced("frmSynOrganizations.CheckUnCkeckItems", [&] {
        const platform::TreeNode node = treeOrgs->selectedNode();
        if (!node.isValid() || node.level() != 0) return;
        for (platform::TreeNode child : node.children()) {
            if (child.locked()) continue;
            child.setChecked(tick ? 1 : 0);
        }
    });
}

// Turns the tree into the result. The stored collection is emptied and rebuilt, so it holds
// exactly the organizations shown, and cancelado_ is cleared only after the XML has been produced.
void frmSynOrganizations::cmdOk_Click() {
    step(
        [&] {
            oServerOrganizations.Clear();
            ProcessProfiles current;
            for (const platform::TreeNode& org : organizationNodes(treeOrgs)) {
                // The fields come in the order FillData wrote them: name, id, UOId.
                // QStringList::value gives an empty string for a missing position, so a short
                // record does not fail here.
                const QStringList record = org.data().toString().split(Separator);
                // Ids are written and looked up in the one trimmed form.
                const QString id = record.value(1).trimmed();
                const QString uoId = record.value(2).trimmed();
                ProcessOrganization entry;
                entry.InitNew();
                entry.SetName(record.value(0));
                entry.SetOrgId(id);
                entry.SetUOId(uoId);
                oServerOrganizations.Add(entry);
                // The list is fetched back from the collection after the entry has been added. The
                // profiles added below must land in that stored entry, because GetXml reads the
                // collection and not the local variable entry.
                current = oServerOrganizations.Item(id, uoId).GetProcessProfiles();
                // An organization without a ticked profile has already been added above, so it
                // stays in the result with no profiles.
                for (const platform::TreeNode& node : org.children()) {
                    if (node.checked() != 1) continue;
                    ProcessProfile profile;
                    profile.InitNew();
                    profile.SetName(node.text());
                    current.Add(profile);
                }
            }
            // A deep copy, so the result stands apart from the collection that the dialog goes on
            // owning.
            oOrgsResult = oServerOrganizations.GetXml().cloneNode(true);
            cCustomize().FormClosing(this, 250);
            cancelado_ = false;
            accept();
        },
        [&](const Failure& f) {
            // A failure at any step counts as cancelling, so Choose returns nothing, even if the
            // collection was only partly rebuilt.
            cancelado_ = true;
            report(f, QStringLiteral("cmdOk_Click"), true);
            reject();
        });
}

// Has two roles. During a server call it only asks the Synchronizer to cancel and leaves the
// dialog open; when idle it marks the dialog as cancelled and closes it.
void frmSynOrganizations::cmdCancel_Click() {
    if (isBusy()) {
        if (oSyncro) oSyncro->CancelCall();
        return;
    }
    cancelado_ = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}

// If the texts cannot be opened, the captions from the constructor stay. Each text is set in a
// step of its own, so one that fails does not keep the rest from being translated. The message
// texts are kept in members for FillData and Validate to use later.
void frmSynOrganizations::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmSynOrganizations.ChangeLanguage"));
    if (!texts) return;
    auto text = [&](const char* key) { return texts->get(Section, QLatin1String(key)); };
    using namespace DialogKit;
    applyTexts(*texts, Section, {{this, Title}, {cmdOk}, {cmdCancel}});
    quietStep([&] { mnuCheckAll->setText(text("mnuCheckAll")); });
    quietStep([&] { mnuUnCheckAll->setText(text("mnuUnCheckAll")); });
    quietStep([&] { msgProgress = text("msgProgress"); });
    applyTexts(*texts, Section, {{lblTitle}, {lblSubTitle}, {fraOrganizaciones}, {fraPerfiles}, {fraOrgYprofiles}});
    quietStep([&] { lstOrganizaciones->setColumnText(1, text("lstOrganizaciones")); });
    quietStep([&] { lstPerfiles->setColumnText(1, text("lstPerfiles")); });
    quietStep([&] { msgboxOrgProfiles = text("msgboxOrgProfiles"); });
    quietStep([&] { msgboxOrganizations = text("msgboxOrganizations"); });
    quietStep([&] { msgboxProfiles = text("msgboxProfiles"); });
}

void frmSynOrganizations::ChangeSettings() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel})
        .backColor(&SkinColors::GetFormBackColor,
                   {this, fraOrganizaciones, fraOrgYprofiles, fraPerfiles, cmdAplicarSelecciones, cmdCancel,
                    cmdDesmarcar, cmdDesmarcarOrg, cmdMarcarOrg, cmdMarcarProfiles, cmdDesmarcarProfiles, cmdOk})
        .backColor(&SkinColors::GetButtonBackColor, {cmdCancel, cmdOk});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

// Runs the dialog once and returns the new selection, or nothing when the user cancelled or the
// dialog failed. The inputs must be in place before Load and runModal, since the first activation
// already reads them. The dialog keeps only a pointer to syncro, which has to live until this call
// returns.
std::optional<XmlNode> frmSynOrganizations::Choose(Synchronizer& syncro, const XmlNode& current,
                                                   ProcessProfiles profiles) {
    return traced("frmSynOrganizations.Choose", [&]() -> std::optional<XmlNode> {
        frmSynOrganizations dialog;
        dialog.oSyncro = &syncro;
        // The dialog works on a copy, so the caller's XML stays as it was whatever happens in the
        // dialog.
        dialog.oServerOrganizations.LoadXml(current.cloneNode(true));
        dialog.oProfiles = profiles;
        dialog.Load();
        ui().runModal(dialog);
        if (dialog.Cancelado() || !dialog.oOrgsResult) return std::nullopt;
        return dialog.oOrgsResult;
    });
}
