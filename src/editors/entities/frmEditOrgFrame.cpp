#include "editors/entities/frmEditOrgFrame.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"
#include "platform/processmodel/FramePermission.h"
#include "platform/processmodel/PermissionRight.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(DialogForm::tw(left), DialogForm::tw(top), DialogForm::tw(width), DialogForm::tw(height));
}
}  // namespace

EntityRightsDialog::EntityRightsDialog(const QString& name, const QString& caption, const QString& entityType)
    : DialogForm(name),
      ssTabProperties(new platform::TabControl(body())),
      cmdOk(new SSCommand(body(), QStringLiteral("&Ok"))),
      cmdCancel(new SSCommand(body(), QStringLiteral("&Cancel"))),
      mEntityType(entityType) {
    setWindowTitle(caption);
    ssTabProperties->setObjectName(QStringLiteral("ssTabProperties"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setCancel(true);
    for (SSCommand* b : {cmdOk, cmdCancel}) b->setFixedSize(tw(1275), tw(375));
    QWidget* general = ssTabProperties->add(QStringLiteral("General"), QStringLiteral("General")).page();
    QWidget* rights = ssTabProperties->add(QStringLiteral("Rights"), QStringLiteral("Rights")).page();

    const auto label = [](QWidget* parent, const char* objectName, const char* text) {
        auto* l = new SSPanel(parent, QString::fromLatin1(text));
        l->setObjectName(QString::fromLatin1(objectName));
        return l;
    };
    lblLanguage = label(general, "lblLanguage", "Description Languages");
    cmbDescriptionLanguages = new platform::ComboBox(general);
    cmbDescriptionLanguages->setObjectName(QStringLiteral("cmbDescriptionLanguages"));
    cmdSetAsDefault = new SSCommand(general);
    cmdSetAsDefault->setObjectName(QStringLiteral("cmdSetAsDefault"));
    lblDescription = label(general, "lblDescription", "Description");
    rtfDescription = new platform::RichTextBox(general);
    rtfDescription->setObjectName(QStringLiteral("rtfDescription"));
    place(lblLanguage, 135, 300, 1635, 285);
    place(cmbDescriptionLanguages, 135, 585, 2790, 315);
    place(cmdSetAsDefault, 2925, 585, 360, 315);
    place(lblDescription, 135, 960, 1635, 285);
    place(rtfDescription, 135, 1245, 7665, 1950);

    lblProfiles = label(rights, "lblProfiles", "Profiles");
    dtProfiles = new platform::DataTable(rights);
    dtProfiles->setObjectName(QStringLiteral("dtProfiles"));
    dtProfiles->setColumnCount(1);
    dtProfiles->setHeading(0, QStringLiteral("Profiles"));
    lblRights = label(rights, "lblRights", "");
    dtRights = new platform::DataTable(rights);
    dtRights->setObjectName(QStringLiteral("dtRights"));
    dtRights->setColumnCount(2);
    dtRights->setHeading(0, QStringLiteral("Right"));
    dtRights->setHeading(1, QStringLiteral("Allow"));
    dtRights->setColumnCheck(1, true);
    place(lblProfiles, 90, 150, 3375, 285);
    place(dtProfiles, 90, 435, 3375, 2790);
    place(lblRights, 3555, 150, 4335, 285);
    place(dtRights, 3555, 435, 4335, 2790);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(45), tw(45), tw(45), tw(45));
    layout->addWidget(ssTabProperties, 1);
    layout->addLayout(buttons);
    resize(tw(8115), tw(4380));

    // Both dialogs show the pictures shipped for the organisational frame.
    ImgIconos = platform::ImageList::shipped(QStringLiteral("frmEditOrgFrame"), QStringLiteral("ImgIconos"));
    const auto pictures = [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); };
    cmbDescriptionLanguages->setPictureLookup(pictures);
    dtProfiles->setPictureLookup(pictures);
    dtRights->setPictureLookup(pictures);
    if (ImgIconos.exists(DescriptionLanguages::flagPicture()))
        cmdSetAsDefault->setPicture(ImgIconos.picture(DescriptionLanguages::flagPicture()));

    DescriptionLanguages::attach(mDescriptions, this, name, cmbDescriptionLanguages, cmdSetAsDefault, rtfDescription,
                                 lUpdating, [this](const Failure& f, const QString& h) { report(f, h, true); });
    // The grid reports the row left before the row entered: the ticks shown are written first.
    connect(dtProfiles, &platform::DataTable::rowUnSel, this, [this](int row) {
        if (lUpdating) return;
        handle(QStringLiteral("dtProfiles_RowUnSel"), [&] { UpdateProfileRights(row); });
    });
    connect(dtProfiles, &platform::DataTable::rowSel, this, [this](int) {
        if (lUpdating) return;
        handle(QStringLiteral("dtProfiles_RowSel"), [&] { FillRights(); });
    });
    connect(cmdOk, &SSCommand::Click, this, &EntityRightsDialog::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &EntityRightsDialog::cmdCancel_Click);
}

frmEditExpActivity::frmEditExpActivity()
    : EntityRightsDialog(QStringLiteral("frmEditExpActivity"), QStringLiteral(" Refined Activity Properties"),
                         QStringLiteral("Refined_Activity")) {}

frmEditOrgFrame::frmEditOrgFrame()
    : EntityRightsDialog(QStringLiteral("frmEditOrgFrame"), QStringLiteral("Organizational Frame Properties"),
                         QStringLiteral("Organizational_Frame")) {}

ColorScheme EntityRightsDialog::colorScheme() {
    ColorScheme scheme;
    scheme
        .foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, cmdSetAsDefault, ssTabProperties, lblLanguage,
                                               lblDescription, lblProfiles, lblRights})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor,
                   {cmdSetAsDefault, ssTabProperties, lblLanguage, lblDescription, lblProfiles, lblRights})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    return scheme;
}

void EntityRightsDialog::ChangeSettings() {
    colorScheme().applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

void EntityRightsDialog::ChangeLanguage() {
    std::optional<TextLoader> texts;
    traced((objectName() + QStringLiteral(".ChangeLanguage")).toLatin1().constData(), [&] { texts.emplace(); });
    if (!texts->isOpen()) return;
    const QString section = objectName();
    auto text = [&](const QString& key) { return texts->get(section, key); };
    quietStep([&] { setWindowTitle(text(QStringLiteral("Caption"))); });
    for (SSCommand* b : {cmdOk, cmdCancel}) quietStep([&] { b->setCaption(text(b->objectName())); });
    quietStep([&] { cmdSetAsDefault->setToolTip(text(cmdSetAsDefault->objectName())); });
    for (SSPanel* l : {lblLanguage, lblDescription, lblProfiles})
        quietStep([&] { l->setCaption(text(l->objectName())); });
    for (platform::DataTable* g : {dtProfiles, dtRights})
        for (int c = 0; c < g->columnCount(); ++c)
            quietStep(
                [&] { g->setHeading(c, text(g->objectName() + QStringLiteral("Heading") + QString::number(c))); });
    quietStep([&] { msgRight = text(QStringLiteral("msgRights")) + QStringLiteral(": "); });
}

void EntityRightsDialog::Form_Load() {
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    {
        ScopedFlag<bool> loading(lUpdating, true);
        step([&] { ChangeSettings(); }, log);
        step([&] { ChangeLanguage(); }, log);
        if (!step(
                [&] {
                    if (oNodos.isNull())
                        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No entity was given to edit"));
                    mText.emplace(oNodos);
                    mDescriptions->setLanguages(oLanguages);
                    mDescriptions->setItem(mText->item());
                    mDescriptions->FillLanguages();
                    mDescriptions->MergeLanguages();
                },
                log)) {
            cmdOk->setEnabled(false);
            return;
        }
        step([&] { FillProfiles(); }, log);
        step([&] { FillRights(); }, log);
    }
    step([&] { mDescriptions->cmbDescriptionLanguages_Change(); }, log);
}

void EntityRightsDialog::FillProfiles() {
    traced((objectName() + QStringLiteral(".FillProfiles")).toLatin1().constData(), [&] {
        dtProfiles->removeAllRows();
        dtProfiles->setRedraw(false);
        for (const ProcessProfile& profile : oProfiles.GetList()) {
            const int row = dtProfiles->addRow();
            dtProfiles->setValue(row, 0, profile.GetName());
            dtProfiles->setPicture(row, 0, QStringLiteral("Profile"));
        }
        dtProfiles->setRedraw(true);
        if (dtProfiles->rowCount() > 0) dtProfiles->selectRow(0);
    });
}

void EntityRightsDialog::FillRights() {
    traced((objectName() + QStringLiteral(".FillRights")).toLatin1().constData(), [&] {
        PermissionRights catalogue;
        catalogue.LoadXml(cCustomize().GetRightsXml());
        dtRights->removeAllRows();
        for (const PermissionRight& right : catalogue.GetList()) {
            const int row = dtRights->addRow();
            dtRights->setValue(row, 0, right.GetName());
            dtRights->setPicture(row, 0, QStringLiteral("Right"));
        }
        const QString name = GetProfileSelected();
        lblRights->setCaption(msgRight + name);
        if (name.isEmpty()) return;
        FramePermissions entries = oProfiles.Item(name).GetFramePermissions();
        if (!entries.Exists(NetId, EntityId)) {
            FramePermission entry;
            entry.InitNew();
            entry.SetEntityId(EntityId);
            entry.SetNetId(NetId);
            entry.SetSubNetId(SubNetId);
            entry.SetEntityType(mEntityType);
            entries.Add(entry);
        }
        for (const PermissionRight& right : entries.Item(NetId, EntityId).GetRights().GetList())
            if (const int row = GetRowForRight(right.GetName()); row >= 0) dtRights->setValue(row, 1, 1);
    });
}

QString EntityRightsDialog::GetProfileSelected() const {
    const int row = dtProfiles->nextSelectedRow(-1);
    return row < 0 ? QString() : dtProfiles->text(row, 0);
}

int EntityRightsDialog::GetRowForRight(const QString& name) const {
    for (int row = 0; row < dtRights->rowCount(); ++row)
        if (dtRights->text(row, 0) == name) return row;
    return -1;
}

int EntityRightsDialog::GetRowNextRightChecked(int after) const {
    for (int row = after < 0 ? 0 : after + 1; row < dtRights->rowCount(); ++row)
        if (dtRights->value(row, 1).toInt() == 1) return row;
    return -1;
}

void EntityRightsDialog::UpdateProfileRights(int row) {
    traced((objectName() + QStringLiteral(".UpdateProfileRights")).toLatin1().constData(), [&] {
        if (row < 0 || row >= dtProfiles->rowCount()) return;
        PermissionRights rights =
            oProfiles.Item(dtProfiles->text(row, 0)).GetFramePermissions().Item(NetId, EntityId).GetRights();
        // Only the rights the table shows change: one the catalogue does not list is kept.
        for (int r = 0; r < dtRights->rowCount(); ++r) {
            const QString name = dtRights->text(r, 0);
            const bool ticked = dtRights->value(r, 1).toInt() == 1;
            if (!ticked) {
                rights.Remove(name);
            } else if (!rights.Exists(name)) {
                PermissionRight right;
                right.InitNew();
                right.SetName(name);
                rights.Add(right);
            }
        }
    });
}

void EntityRightsDialog::cmdOk_Click() {
    const bool ok = step(
        [&] {
            if (const int row = dtProfiles->nextSelectedRow(-1); row >= 0) UpdateProfileRights(row);
            mDescriptions->SaveDescriptionData();
            mText->writeBack(oNodos);
            mCancelled = false;
        },
        [&](const Failure& f) { report(f, QStringLiteral("cmdOk_Click"), true); });
    if (!ok) {
        mCancelled = true;
        reject();
        return;
    }
    closeDialog(true, QStringLiteral("cmdOk_Click"));
}

void EntityRightsDialog::cmdCancel_Click() {
    mCancelled = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}

namespace {
bool editEntity(DocumentView& view, EntityRightsDialog& dialog, const QString& type) {
    cDocument& doc = view.document();
    DiagramControl* diagram = view.Diagram();
    DiagramNode* node = diagram ? diagram->SelectedNode() : nullptr;
    if (!node || node->Tag() != type) return false;
    NetManager nets;
    const XmlNode net = doc.CurrentNet();
    const qint32 entityId = General::GetIdNumber(node->Key());
    dialog.oNodos = nets.GetEntityNode(net, entityId, type).cloneNode(true);
    dialog.oLanguages = doc.GetLanguagesAvailablesforDoc().cloneNode(true);
    // The dialog edits a copy of the profiles; OK hands back this entity's entries only.
    ProcessProfiles live = doc.GetBusinessProcess().GetProfiles();
    dialog.oProfiles.LoadXml(live.GetXml(false).cloneNode(true));
    dialog.NetId = nets.GetNetId(net);
    dialog.EntityId = entityId;
    qint32 subNetId = 0;
    nets.GetSubNetId(net, node->Key(), type, subNetId);
    dialog.SubNetId = subNetId;
    if (ui().runModal(dialog) != QDialog::Accepted || dialog.Cancelado()) return false;
    for (const ProcessProfile& edited : dialog.oProfiles.GetList()) {
        const FramePermissions editedEntries = edited.GetFramePermissions();
        if (!editedEntries.Exists(dialog.NetId, entityId)) continue;
        ProcessProfile target = live.Item(edited.GetName());
        if (target.isNull()) continue;
        FramePermissions entries = target.GetFramePermissions();
        if (entries.Exists(dialog.NetId, entityId)) entries.Remove(dialog.NetId, entityId);
        FramePermission copy;
        copy.LoadXml(editedEntries.Item(dialog.NetId, entityId).GetXml(false).cloneNode(true));
        entries.Add(copy);
    }
    view.ChangeEntityText(dialog.oNodos);
    return true;
}
}  // namespace

bool EditRefinedActivityProperties(DocumentView& view) {
    return traced("EditRefinedActivityProperties", [&] {
        frmEditExpActivity dialog;
        return editEntity(view, dialog, QStringLiteral("Refined_Activity"));
    });
}

bool EditOrgFrameProperties(DocumentView& view) {
    return traced("EditOrgFrameProperties", [&] {
        frmEditOrgFrame dialog;
        return editEntity(view, dialog, QStringLiteral("Organizational_Frame"));
    });
}
