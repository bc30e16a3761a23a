/*
 * Runs the modal dialog that edits an entity's texts and the rights each profile holds on it, for
 * two kinds of entity that share one base class. editEntity fills the dialog with copies, shows it
 * and, after OK, carries the entity's permission entries into the document's profiles. Inside, one
 * rights table serves all profiles: FillRights loads it from the selected profile and
 * UpdateProfileRights writes it back, so a write must come before the next load. NetId and
 * EntityId together find an entry, and must be set before the dialog runs. lUpdating mutes the row
 * handlers during loading.
 */
#include "editors/entities/frmEditOrgFrame.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/BusinessProcess.h"
#include "platform/processmodel/FramePermission.h"
#include "platform/processmodel/PermissionRight.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using DialogKit::make;
using DialogKit::place;

// Builds both tabs and wires the handlers. The name also serves as the prefix of trace labels and,
// in ChangeLanguage, as the section the texts are read from, so it must match that section.
EntityRightsDialog::EntityRightsDialog(const QString& name, const QString& caption, const QString& entityType)
    : DialogForm(name),
      ssTabProperties(make<platform::TabControl>(body(), "ssTabProperties")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())),
      mEntityType(entityType) {
    setWindowTitle(caption);
    QWidget* general = ssTabProperties->add(QStringLiteral("General"), QStringLiteral("General")).page();
    QWidget* rights = ssTabProperties->add(QStringLiteral("Rights"), QStringLiteral("Rights")).page();

    makeDescriptionBlock(general, QStringLiteral("Description Languages"));
    place(lblLanguage, 135, 300, 1635, 285);
    place(cmbDescriptionLanguages, 135, 585, 2790, 315);
    place(cmdSetAsDefault, 2925, 585, 360, 315);
    place(lblDescription, 135, 960, 1635, 285);
    place(rtfDescription, 135, 1245, 7665, 1950);

    lblProfiles = make<SSPanel>(rights, "lblProfiles", QStringLiteral("Profiles"));
    dtProfiles = make<platform::DataTable>(rights, "dtProfiles");
    dtProfiles->setColumnCount(1);
    dtProfiles->setHeading(0, QStringLiteral("Profiles"));
    lblRights = make<SSPanel>(rights, "lblRights");
    dtRights = make<platform::DataTable>(rights, "dtRights");
    dtRights->setColumnCount(2);
    dtRights->setHeading(0, QStringLiteral("Right"));
    dtRights->setHeading(1, QStringLiteral("Allow"));
    // Column 1 holds the tick as a number: FillRights writes 1, and UpdateProfileRights takes
    // anything but 1 as not granted.
    dtRights->setColumnCheck(1, true);
    place(lblProfiles, 90, 150, 3375, 285);
    place(dtProfiles, 90, 435, 3375, 2790);
    place(lblRights, 3555, 150, 4335, 285);
    place(dtRights, 3555, 435, 4335, 2790);

    DialogKit::layOutAboveButtons(body(), ssTabProperties, {cmdOk, cmdCancel},
                                  {.buttonTw = {1275, 375}, .marginsTw = {45, 45, 45, 45}});
    resize(tw(8115), tw(4380));

    // Both dialogs show the pictures shipped for the organisational frame.
    ImgIconos = platform::ImageList::shipped(QStringLiteral("frmEditOrgFrame"), QStringLiteral("ImgIconos"));
    // A key missing from the list gives an empty icon, so a row without a picture still shows its
    // text.
    const auto pictures = [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); };
    showFlags(ImgIconos);
    dtProfiles->setPictureLookup(pictures);
    dtRights->setPictureLookup(pictures);

    attachDescriptions(this, name, lUpdating, [this](const Failure& f, const QString& h) { report(f, h, true); });
    // The grid reports the row left before the row entered: the ticks shown are written first.
    connect(dtProfiles, &platform::DataTable::rowUnSel, this, [this](int row) {
        // While the tables are being filled the rows do not yet stand for a profile's rights.
        // Writing them back then would remove rights whose ticks have not been set.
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

// The two subclasses differ only in name, caption and the entity type that FillRights puts into a
// new permission entry.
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

void EntityRightsDialog::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(objectName() + QStringLiteral(".ChangeLanguage"));
    if (!texts) return;
    const QString section = objectName();
    using namespace DialogKit;
    applyTexts(*texts, section,
               {{this, Title},
                {cmdOk},
                {cmdCancel},
                {cmdSetAsDefault, ToolTip},
                {lblLanguage},
                {lblDescription},
                {lblProfiles},
                {dtProfiles, Headings},
                {dtRights, Headings}});
    // Kept apart from the control texts because it is only a prefix: FillRights joins it to the
    // profile name. It must therefore be read before the first FillRights.
    quietStep([&] { msgRight = texts->get(section, QStringLiteral("msgRights")) + QStringLiteral(": "); });
}

// Loads in a fixed order: settings and language, then the texts, then profiles and rights. A
// failing step is logged; only a failure to set up the texts ends the load early.
void EntityRightsDialog::Form_Load() {
    fitTextsAfterLoad();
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
            // cmdOk_Click uses mText without checking it, so OK must stay disabled when the copy
            // could not be set up. The user can still cancel.
            cmdOk->setEnabled(false);
            return;
        }
        step([&] { FillProfiles(); }, log);
        // Called directly because the rowSel handler does nothing while lUpdating is set, so
        // selecting the first profile does not fill the rights.
        step([&] { FillRights(); }, log);
    }
    // Runs after the block that holds lUpdating, and brings up the text of the language now
    // chosen.
    step([&] { mDescriptions->cmbDescriptionLanguages_Change(); }, log);
}

void EntityRightsDialog::FillProfiles() {
    traced(objectName() + QStringLiteral(".FillProfiles"), [&] {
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

// Rebuilds the table for the selected profile: one row per catalogue right, then ticks for those
// its entry holds. With a catalogue of A, B, C and an entry holding B and D, only row 1 is ticked;
// D has no row, so GetRowForRight gives -1 and it is passed over.
void EntityRightsDialog::FillRights() {
    traced(objectName() + QStringLiteral(".FillRights"), [&] {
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
        // With no profile selected the rights stay listed without ticks, and no entry is looked
        // up.
        if (name.isEmpty()) return;
        FramePermissions entries = oProfiles.Item(name).GetFramePermissions();
        // A profile without an entry for this entity gets an empty one as soon as it is shown.
        // UpdateProfileRights counts on finding it.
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

// Gives an empty string when no row is selected, which FillRights takes as no profile.
QString EntityRightsDialog::GetProfileSelected() const {
    const int row = dtProfiles->nextSelectedRow(-1);
    return row < 0 ? QString() : dtProfiles->text(row, 0);
}

// Compares names exactly and returns the first match, or -1 when the table has no such right.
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

// Writes the ticks now on show into the profile at the given row, which must be the one FillRights
// last loaded. Continuing with an entry of B and D: ticking A and clearing B leaves D and A.
// Nothing is stored back at the end, so the change relies on the returned lists sharing their data
// with oProfiles.
void EntityRightsDialog::UpdateProfileRights(int row) {
    traced(objectName() + QStringLiteral(".UpdateProfileRights"), [&] {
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
                // Added only when absent, so a right that was already granted is not entered
                // twice.
                PermissionRight right;
                right.InitNew();
                right.SetName(name);
                rights.Add(right);
            }
        }
    });
}

void EntityRightsDialog::cmdOk_Click() {
    const bool ok = handle(QStringLiteral("cmdOk_Click"), [&] {
        // The selected row has not been left, so no rowUnSel has written its latest ticks.
        if (const int row = dtProfiles->nextSelectedRow(-1); row >= 0) UpdateProfileRights(row);
        mDescriptions->SaveDescriptionData();
        mText->writeBack(oNodos);
        mCancelled = false;
    });
    // A failure closes the dialog as cancelled, so editEntity returns before it touches the
    // document's profiles.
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
// The entity and the profiles are cloned deeply, so edits stay in the dialog until it is accepted.
// Profiles are matched by name between the copy and the document.
EntityRightsResult editEntity(cDocument& doc, EntityRightsDialog& dialog, const EntityRightsPlace& place) {
    const qint32 entityId = place.entityId;
    dialog.oNodos = place.entity.cloneNode(true);
    dialog.oLanguages = doc.GetLanguagesAvailablesforDoc().cloneNode(true);
    // The dialog edits a copy of the profiles; OK hands back this entity's entries only.
    ProcessProfiles live = doc.GetBusinessProcess().GetProfiles();
    dialog.oProfiles.LoadXml(live.GetXml(false).cloneNode(true));
    dialog.NetId = place.netId;
    dialog.EntityId = entityId;
    dialog.SubNetId = place.subNetId;
    EntityRightsResult result;
    if (ui().runModal(dialog) != QDialog::Accepted || dialog.Cancelado()) return result;
    for (const ProcessProfile& edited : dialog.oProfiles.GetList()) {
        const FramePermissions editedEntries = edited.GetFramePermissions();
        // A profile that had no entry and was never shown still has none, and is left as it is.
        if (!editedEntries.Exists(dialog.NetId, entityId)) continue;
        ProcessProfile target = live.Item(edited.GetName());
        if (target.isNull()) continue;
        FramePermissions entries = target.GetFramePermissions();
        // The old entry goes first, so the profile ends with one entry for this net and entity
        // rather than two.
        if (entries.Exists(dialog.NetId, entityId)) entries.Remove(dialog.NetId, entityId);
        FramePermission copy;
        // Cloned again so that the document's entry does not share nodes with the dialog's copy.
        copy.LoadXml(editedEntries.Item(dialog.NetId, entityId).GetXml(false).cloneNode(true));
        entries.Add(copy);
    }
    result.accepted = true;
    result.entity = dialog.oNodos;
    return result;
}
}  // namespace

EntityRightsResult EditRefinedActivityProperties(cDocument& document, const EntityRightsPlace& place) {
    frmEditExpActivity dialog;
    return editEntity(document, dialog, place);
}

EntityRightsResult EditOrgFrameProperties(cDocument& document, const EntityRightsPlace& place) {
    frmEditOrgFrame dialog;
    return editEntity(document, dialog, place);
}
