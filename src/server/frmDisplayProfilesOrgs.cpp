/*
 * Shows the organisations of a version and their profiles as a two-level tree. Show parses the XML
 * text, hands the root element to the dialog and runs it modally. Form_Load only dresses the
 * dialog; the tree is filled on the first activation, so oNodoOrgs may be set after Load but must
 * be set before the dialog is shown. FillData turns the element into ProcessOrganizations and adds
 * a node for each organisation and each of its profiles.
 */
#include "server/frmDisplayProfilesOrgs.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/TextLoader.h"
#include "platform/ThreeD.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/TreeView.h"
#include "platform/processmodel/ProcessOrganization.h"

#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmDisplayProfilesOrgs");

// The list is built on the first call and then shared by later dialogs. Building it at program
// start would be too early, since Qt needs the application object before it can make pixmaps.
const platform::ImageList& icons() {
    static const platform::ImageList list = platform::ImageList::shipped(Section, QStringLiteral("imgIconos"));
    return list;
}
}  // namespace

frmDisplayProfilesOrgs::frmDisplayProfilesOrgs()
    : DialogForm(Section),
      treeOrg(DialogKit::make<platform::TreeView>(body(), "treeOrg")),
      cmdClose(DialogKit::make<SSCommand>(body(), "cmdClose", QStringLiteral("&Close"))) {
    setWindowTitle(QStringLiteral(" Organizations"));
    setCaptionIcon(style()->standardIcon(QStyle::SP_DirIcon));
    // A key without a picture gives an empty pixmap, so the node appears without an icon.
    treeOrg->setPictureLookup(
        [](const QString& key) { return icons().exists(key) ? icons().picture(key) : QPixmap(); });
    cmdClose->setCancel(true);
    cmdClose->setFixedHeight(tw(270) + 6);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);  // the button starts right at the tree's lower edge
    layout->addWidget(treeOrg, 1);
    layout->addWidget(cmdClose);
    resize(tw(5925), tw(5985));
    connect(cmdClose, &SSCommand::Click, this, [this] { closeDialog(false, QStringLiteral("cmdClose_Click")); });
}

// A failure in one step is logged and the next step still runs. The space goes in front of the
// title after ChangeLanguage, which may have replaced it.
void frmDisplayProfilesOrgs::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
}

void frmDisplayProfilesOrgs::Form_Activate() {
    // Filled once: becoming active again (after a message box, say) adds nothing twice.
    if (!filled_) {
        // Set before FillData runs, so neither a failure in it nor an activation during it starts
        // a second filling.
        filled_ = true;
        FillData();
    }
    treeOrg->setFocus();
}

void frmDisplayProfilesOrgs::FillData() {
    traced("frmDisplayProfilesOrgs.FillData", [&] {
        if (!oNodoOrgs) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        ProcessOrganizations organizations;
        // LoadXml gets a deep copy, so whatever it does to the nodes leaves oNodoOrgs unchanged.
        organizations.LoadXml(oNodoOrgs.cloneNode(true));
        for (const ProcessOrganization& o : organizations.GetList()) {
            // The ids are part of the visible text: name "Sales" with ids 7 and 3 reads "Sales -
            // OrgId: 7 - UOId: 3". The key is left empty, so two organisations of the same name do
            // not clash over it.
            platform::TreeNode node = treeOrg->addNode(
                treeOrg->root(), QString(),
                o.GetName() + QStringLiteral(" - OrgId: ") + o.GetOrgId() + QStringLiteral(" - UOId: ") + o.GetUOId(),
                QStringLiteral("Organization"), QStringLiteral("Organization"));
            node.setSorted(true);
            for (const ProcessProfile& p : o.GetProfiles()) {
                platform::TreeNode child = treeOrg->addNode(node, QString(), p.GetName(), QStringLiteral("Profile"),
                                                            QStringLiteral("Profile"));
                child.setSorted(true);
            }
            node.setExpanded(true);
        }
    });
}

void frmDisplayProfilesOrgs::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmDisplayProfilesOrgs.ChangeLanguage"));
    if (!texts) return;
    using namespace DialogKit;
    applyTexts(*texts, Section, {{this, Title}, {cmdClose}});
}

void frmDisplayProfilesOrgs::ChangeSettings() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdClose})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetButtonBackColor, {cmdClose});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

void frmDisplayProfilesOrgs::Show(QWidget* owner, const QString& organizationsXml) {
    traced("frmDisplayProfilesOrgs.Show", [&] {
        // The version's text is server data: read as untrusted XML (no document type).
        XmlDocument doc;
        // Blank text means a version without organisations: an empty root element stands in for
        // it, and the dialog opens with an empty tree. Text that is there but cannot be parsed
        // raises a Failure before any dialog exists.
        if (!doc.loadText(organizationsXml.trimmed().isEmpty() ? QStringLiteral("<Organizations/>") : organizationsXml))
            throw Failure(FailureNo::XmlError,
                          QStringLiteral("The server's organisations of this version are not XML"));
        // Declared after doc, so the dialog and its node are destroyed before the document the
        // node comes from.
        frmDisplayProfilesOrgs dialog;
        // setParent with only the owner would reset the window flags and turn the dialog into a
        // child widget inside it; passing the present flags keeps it a window.
        dialog.setParent(owner, dialog.windowFlags());
        dialog.Load();
        // Set after Load and still in time, because FillData first reads it when runModal
        // activates the dialog.
        dialog.oNodoOrgs = doc.documentElement();
        ui().runModal(dialog);
    });
}
