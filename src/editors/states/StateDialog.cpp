/*
 * Builds a tabbed editor for a process state, with its descriptions, conditions, simulation values
 * and extended properties. Form_Load copies the state out of oStates into mState, and the
 * conditions and simulation tabs work on that copy through state(). OK saves the shown
 * description, validates, moves the simulation values into the copy and passes it to oStates
 * through handBack; Cancel closes without that step. Loading is set while the lists are filled, so
 * Form_Load runs the change handlers itself afterwards. Texts and colours are applied before the
 * copy is made, so they do not depend on it.
 */
#include "editors/states/StateDialog.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/conditions/frmEditCondition.h"
#include "editors/extprops/ExtendedPropertiesTab.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"

using DialogKit::label;
using DialogKit::make;
using DialogKit::place;

namespace {
// Takes whole numbers from 0 to max. The limits are set before the initial value, so that the 100
// of pvLoad falls inside the range; pvCost raises the decimals afterwards.
platform::NumericBox* numberBox(QWidget* parent, const char* name, double max, double initial) {
    auto* box = make<platform::NumericBox>(parent, name);
    box->setMin(0);
    box->setMax(max);
    box->setStep(1);
    box->setDecimals(0);
    box->setValue(initial);
    return box;
}

const QString Button = QStringLiteral("...");
}  // namespace

// name also selects variants: for frmEditSubProcess the language caption and the entity kind of
// the extended properties differ. The width is fixed, while the caller chooses the height. The
// initializer list creates the tab control and the buttons on body(), because the pages and the
// layout below need them.
StateDialog::StateDialog(const QString& name, const QString& caption, int heightTw)
    : DialogForm(name),
      ssTabProperties(make<platform::TabControl>(body(), "ssTabProperties")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())) {
    setWindowTitle(caption);
    QWidget* general = ssTabProperties->add(QStringLiteral("General"), QStringLiteral("General")).page();
    QWidget* conditions = ssTabProperties->add(QStringLiteral("Conditions"), QStringLiteral("Conditions")).page();
    QWidget* simulation = ssTabProperties->add(QStringLiteral("Simulation"), QStringLiteral("Simulation")).page();
    QWidget* extended =
        ssTabProperties->add(QStringLiteral("ExtendedProperties"), QStringLiteral("Extended Properties")).page();

    // General: the id and the description by language.
    lblId = label(general, "lblId", QStringLiteral("Id"));
    txtId = make<QLineEdit>(general, "txtId");
    txtId->setMaxLength(30);
    // The id is shown but cannot be typed over; cmdOk_Click still parses this text and passes the
    // number to takeShownId.
    txtId->setReadOnly(true);
    txtId->setEnabled(false);
    makeDescriptionBlock(general, name == QLatin1String("frmEditSubProcess") ? QStringLiteral("Languages")
                                                                             : QStringLiteral("Description Languages"));
    place(lblId, 135, 135, 795, 240);
    place(txtId, 135, 375, 1500, 285);
    place(lblLanguage, 135, 780, 2790, 285);
    place(cmbDescriptionLanguages, 135, 1065, 2790, 315);
    place(cmdSetAsDefault, 2925, 1065, 360, 315);
    place(lblDescription, 3420, 135, 2790, 285);
    place(rtfDescription, 3420, 420, 4380, 2760);

    // Conditions: the state's conditions in one language.
    lblLanguageCondition = make<SSPanel>(conditions, "lblLanguageCondition", QStringLiteral("Languages"));
    cmbConditionLanguages = make<platform::ComboBox>(conditions, "cmbConditionLanguages");
    lblConditions = make<SSPanel>(conditions, "lblConditions", QStringLiteral("Conditions"));
    dtConditions = make<platform::DataTable>(conditions, "dtConditions");
    dtConditions->setColumnCount(2);
    dtConditions->setHeading(0, QStringLiteral("Id"));
    dtConditions->setHeading(1, QStringLiteral("Description"));
    dtConditions->setColumnButtonText(1, Button);
    place(lblLanguageCondition, 135, 135, 1635, 285);
    place(cmbConditionLanguages, 135, 420, 2790, 315);
    place(lblConditions, 135, 840, 1635, 285);
    place(dtConditions, 135, 1125, 7665, 2055);

    // Simulation: capacity, load and cost of the state.
    fraCapacity = make<SSFrame>(simulation, "fraCapacity", QStringLiteral("Capacity of Storage"));
    lblQuantity = label(fraCapacity, "lblQuantity", QStringLiteral("Quantity (0 Unlimited)"));
    pvQuantity = numberBox(fraCapacity, "pvQuantity", 1000000, 0);
    lblLoad = label(fraCapacity, "lblLoad", QStringLiteral("Load"));
    pvLoad = numberBox(fraCapacity, "pvLoad", 100, 100);
    lblPercentage = label(fraCapacity, "lblPercentage", QStringLiteral("%"));
    fraCost = make<SSFrame>(simulation, "fraCost", QStringLiteral("Cost"));
    pvCost = numberBox(fraCost, "pvCost", 1000000000, 0);
    pvCost->setDecimals(2);
    lblBy = label(fraCost, "lblBy", QStringLiteral("/"));
    cmbUnitTime = make<platform::ComboBox>(fraCost, "cmbUnitTime");
    // The load under the quantity: side by side the quantity's caption ran into the load's.
    place(fraCapacity, 135, 135, 3600, 1620);
    place(lblQuantity, 120, 300, 3360, 240);
    place(pvQuantity, 120, 540, 1500, 315);
    place(lblLoad, 120, 900, 3360, 240);
    place(pvLoad, 120, 1140, 1200, 315);
    place(lblPercentage, 1380, 1140, 300, 315);
    place(fraCost, 3900, 135, 3900, 1620);
    place(pvCost, 120, 540, 1800, 315);
    place(lblBy, 1980, 540, 240, 315);
    place(cmbUnitTime, 2280, 540, 1500, 315);

    // Extended Properties: the values attached to the entity (the subprocess's, not its state's).
    ExtendedPropertiesTab::Host host;
    host.formName = name;
    host.entityKind =
        name == QLatin1String("frmEditSubProcess") ? QStringLiteral("Subprocess") : QStringLiteral("State");
    // The tab gets callbacks instead of values because the constructor runs before Form_Load has
    // made the copies; each call reads the members as they are at that moment.
    host.values = [this] { return extPropValues(); };
    host.attributeIds = [this] { return ExtendedPropertiesTab::AttributeIds(oAttributes); };
    host.languages = [this] { return oLanguages; };
    extendedPropertiesTab = ExtendedPropertiesTab::place(*this, host, extended);

    DialogKit::layOutAboveButtons(body(), ssTabProperties, {cmdOk, cmdCancel});
    resize(tw(8130), tw(heightTw));

    ImgIconos = platform::ImageList::shipped(QStringLiteral("frmEditState"), QStringLiteral("ImgIconos"));
    showFlags(ImgIconos);

    // This text stays in force when ChangeLanguage finds no language texts and returns early.
    MsgNotStored = QStringLiteral(
        "The changes could not be stored: the process "
        "no longer holds this entity.");

    attachDescriptions(this, name, Loading, [this](const Failure& f, const QString& h) { report(f, h, true); });
    mDescriptions->addMirror(cmbConditionLanguages);
    connect(cmbConditionLanguages, &platform::ComboBox::change, this, &StateDialog::cmbConditionLanguages_Change);
    // Double click and cell button both ignore the position they are given; EditCondition works on
    // the grid's current row.
    connect(dtConditions, &platform::DataTable::lfDblClick, this, [this](int, int, int, int, int) {
        handle(QStringLiteral("dtConditions_LfDblClick"), [&] { EditCondition(); });
    });
    connect(dtConditions, &platform::DataTable::clickCellButton, this,
            [this](int, int) { handle(QStringLiteral("dtConditions_ClickCellButton"), [&] { EditCondition(); }); });
    // Nothing is typed into the grids: their rows change only through the editors.
    connect(dtConditions, &platform::DataTable::beforeBeginEdit, this, [](int, int, int* answer) { *answer = 2; });
    connect(cmdOk, &SSCommand::Click, this, &StateDialog::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &StateDialog::cmdCancel_Click);
}

// Code that asks for the working copy before Form_Load has created it gets a Failure instead of
// reading an empty optional.
ProcessState& StateDialog::state() {
    if (!mState) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No state is being edited"));
    return *mState;
}

// Without texts the captions set in the constructor remain. The section is the object name, so
// dialogs built on this class with different names read different sections.
void StateDialog::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(objectName() + QStringLiteral(".ChangeLanguage"));
    if (!texts) return;
    const QString section = objectName();
    using namespace DialogKit;
    applyTexts(*texts, section, {{this, Title}, {lblId}, {cmdOk}, {cmdCancel}, {cmdSetAsDefault, ToolTip}});
    extendedPropertiesTab->ChangeLanguage([&](const QString& key) { return texts->get(section, key); });
    applyTexts(*texts, section,
               {{lblDescription},
                {lblLanguage},
                {lblLanguageCondition},
                {lblConditions},
                {dtConditions, Headings},
                {ssTabProperties, Tabs}});
    applyMessages(*texts, section, {{&MsgNotStored, QStringLiteral("MsgNotStored")}});
    applyTexts(*texts, section, {{fraCapacity}, {fraCost}, {lblQuantity}, {lblLoad}});
}

// The calls on scheme describe which colour goes to which control, and applyCurrentSkin at the end
// carries that out. The grids need writers because their colours are set by role, Fore or Back.
void StateDialog::ChangeSettings() {
    QList<ColorScheme::Writer> gridFore;
    QList<ColorScheme::Writer> gridBack;
    for (platform::DataTable* g : {dtConditions, dtExtendedProperties}) {
        // Each writer captures g by value, since it runs after the loop variable is gone.
        gridFore.append([g](int bgr) { g->colors().setColor(platform::DataTableColors::Fore, bgr); });
        gridBack.append([g](int bgr) { g->colors().setColor(platform::DataTableColors::Back, bgr); });
    }
    ColorScheme scheme;
    scheme
        .foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, cmdSetAsDefault, ssTabProperties, lblId, lblConditions,
                                               lblDescription, lblLanguage, lblLanguageCondition})
        .group(&SkinColors::GetTextColor, gridFore)
        .foreColor(&SkinColors::GetTextColor, {lblQuantity, lblLoad, fraCapacity, fraCost, lblBy, lblPercentage})
        .backColor(formBackColor(), {this})
        .backColor(&SkinColors::GetPanelBackColor, {ssTabProperties, lblId, lblDescription, lblLanguage,
                                                    lblLanguageCondition, lblConditions, cmdSetAsDefault})
        .group(&SkinColors::GetPanelBackColor, gridBack)
        .backColor(&SkinColors::GetPanelBackColor, {panelExtendedProperties, cmdDeleteExtProp, cmdNewExtProp,
                                                    cmdEditExtProp, lblQuantity, lblLoad, fraCapacity, fraCost})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

// Nearly all the work runs in steps of its own, so a failure is logged and the following steps
// still run; failing to make the working copies is the exception that ends the load. The lists
// come after the copies they read, and the handlers and values after the lists they need.
void StateDialog::Form_Load() {
    fitTextsAfterLoad();
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    // Comes after ChangeLanguage, which may replace the title; cmdOk_Click trims the blank off
    // again for its message.
    setWindowTitle(QLatin1Char(' ') + windowTitle());
    step([&] { SetControlBackColor(*txtId, ssTabProperties->backColor()); }, log);
    {
        ScopedFlag<bool> loading(Loading, true);
        // Without the working copies there is nothing OK could hand back.
        if (!step(
                [&] {
                    const ProcessState stored = oStates.Item(QString::number(mStateId));
                    if (stored.isNull())
                        throw Failure(FailureNo::ObjectNotSet,
                                      QStringLiteral("The process holds no state %1").arg(mStateId));
                    mState.emplace();
                    // A deep copy keeps edits out of oStates until handBack.
                    mState->LoadXml(stored.GetXml(true).cloneNode(true).cloneNode(true));
                    // Inside the same step, so that a failure here disables OK as well.
                    loadMoreCopies();
                },
                log)) {
            // Cancel stays usable, and the remaining fills are skipped because they need the copy.
            cmdOk->setEnabled(false);
            return;
        }
        step(
            [&] {
                mDescriptions->setLanguages(oLanguages);
                mDescriptions->setHolder(oNodos);
                mDescriptions->FillLanguages();
                mDescriptions->MergeLanguages();
            },
            log);
        step([&] { FillConditions(); }, log);
        step([&] { extendedPropertiesTab->FillExtendedProperties(); }, log);
        step([&] { cmbUnitTime->clear(); }, log);
        // The position in this list is the unit number used in the simulation values.
        for (const QString& unit : General::gUnitTimeNames) step([&] { cmbUnitTime->addItem(unit); }, log);
    }
    step([&] { txtId->setText(QString::number(shownId())); }, log);
    step([&] { mDescriptions->cmbDescriptionLanguages_Change(); }, log);
    step(
        [&] {
            // Selecting entry 0 may raise no change, for instance when it is already selected, so
            // the handler is called as well.
            if (cmbConditionLanguages->listCount() > 0) cmbConditionLanguages->setListIndex(0);
            cmbConditionLanguages_Change();
        },
        log);
    step(
        [&] {
            const StateSimulation simulation = state().GetSimulation();
            pvQuantity->setValue(simulation.GetQuantity());
            pvLoad->setValue(simulation.GetLoad());
            pvCost->setValue(simulation.GetCost());
            const qint32 unit = simulation.GetUnitTime();
            // With three units, for example, 0 to 2 are accepted and 3 throws. Quantity, load and
            // cost are already shown by then; only the selection of the unit is left out.
            if (unit < 0 || unit >= cmbUnitTime->listCount())
                throw Failure(FailureNo::InvalidArgument, QStringLiteral("No unit of time %1").arg(unit));
            cmbUnitTime->setListIndex(unit);
        },
        log);
}

// Rebuilds the grid from the working copy. Column 0 holds the condition's id, by which
// ChangeConditionsDescriptionLanguage and EditCondition find the condition of a row again.
void StateDialog::FillConditions() {
    traced(objectName() + QStringLiteral(".FillConditions"), [&] {
        const QString language = cmbConditionLanguages->text();
        dtConditions->setRedraw(false);
        dtConditions->removeAllRows();
        for (const StateCondition& c : state().GetConditionList()) {
            const int row = dtConditions->addRow();
            dtConditions->setValue(row, 0, c.GetId());
            dtConditions->setValue(row, 1, c.GetDescription(language));
            dtConditions->setButtonText(row, 1, Button);
        }
        dtConditions->setRedraw(true);
    });
}

// Replaces the descriptions in place instead of refilling, so the rows stay where they are. A row
// whose id is not in the state raises a Failure.
void StateDialog::ChangeConditionsDescriptionLanguage() {
    traced(objectName() + QStringLiteral(".ChangeConditionsDescriptionLanguage"), [&] {
        StateConditions conditions;
        conditions.LoadXml(state().GetConditionsXml(true));
        dtConditions->setRedraw(false);
        const QString language = cmbConditionLanguages->text();
        const int rows = dtConditions->rowCount();
        for (int row = 0; row < rows; ++row) {
            const StateCondition c = conditions.Item(dtConditions->text(row, 0).toInt());
            if (c.isNull())
                throw Failure(FailureNo::ObjectNotSet,
                              QStringLiteral("The state holds no condition %1").arg(dtConditions->text(row, 0)));
            dtConditions->setValue(row, 1, c.GetDescription(language));
        }
        dtConditions->setRedraw(true);
    });
}

// During loading the working copy may not exist yet, and Form_Load calls this itself once the
// lists are ready.
void StateDialog::cmbConditionLanguages_Change() {
    if (Loading) return;
    handle(QStringLiteral("cmbConditionLanguages_Change"), [&] { ChangeConditionsDescriptionLanguage(); });
}

// Edits the condition of the current row in a modal editor and, after OK, refreshes that row
// alone. With no current row nothing happens.
void StateDialog::EditCondition() {
    traced(objectName() + QStringLiteral(".EditCondition"), [&] {
        const int row = dtConditions->currentRow();
        if (row < 0) return;
        frmEditCondition editor;
        editor.OperationIsNew = false;
        editor.oLanguages = oLanguages.cloneNode(true);
        editor.oAttributes = oAttributes;
        // The editor works on the working copy's own conditions: its OK changes the copy only.
        StateConditions conditions;
        conditions.LoadXml(state().GetConditionsXml(false));
        editor.oConditions = conditions;
        editor.setConditionId(dtConditions->text(row, 0).toInt());
        ui().runModal(editor);
        if (editor.Cancelado()) return;
        // conditions was handed to the editor above, and it is read again here to pick up the
        // edited text; a condition that is no longer found leaves the row as it was.
        const StateCondition edited = conditions.Item(editor.ConditionId());
        if (edited.isNull()) return;
        dtConditions->setValue(row, 1, edited.GetDescription(cmbConditionLanguages->text()));
        dtConditions->setButtonText(row, 1, Button);
    });
}

// ok starts as false, so the hand-back counts as done only when Update says so. cmdOk_Click turns
// a false result into a message.
bool StateDialog::handBack() {
    bool ok = false;
    oStates.Update(state(), &ok);
    return ok;
}

// ran turns false when the work fails, while stored stays false on a quiet return, from refused
// validation or a refused hand-back; the dialog closes only when both are true.
void StateDialog::cmdOk_Click() {
    bool stored = false;
    const bool ran = handle(QStringLiteral("cmdOk_Click"), [&] {
        // Saved first, so that the text still in the box is in the holder before anything is
        // handed back.
        mDescriptions->SaveDescriptionData();
        if (!ValidateData()) return;
        // Everything is read and converted before the model is touched.
        const double load = pvLoad->value();
        const double quantity = pvQuantity->value();
        const double cost = pvCost->value();
        const qint32 unit = cmbUnitTime->listIndex();
        bool idOk = false;
        // A text of 12 with blanks around it gives 12; empty text or letters end the attempt with
        // a Failure before any Set call.
        const qint32 id = txtId->text().trimmed().toInt(&idOk);
        if (!idOk) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
        StateSimulation simulation = state().GetSimulation();
        simulation.SetLoad(load);
        simulation.SetQuantity(quantity);
        simulation.SetCost(cost);
        // With no unit chosen the stored one stays.
        if (unit >= 0) simulation.SetUnitTime(unit);
        if (!handBack()) {
            ui().message({MsgNotStored, windowTitle().trimmed(), MsgIcon::Exclamation, MsgButtons::Ok});
            return;
        }
        // The shown id is taken over only after the hand-back has succeeded.
        takeShownId(id);
        stored = true;
    });
    // A refused or failed hand-back changed nothing: the dialog stays open for another try.
    if (!ran || !stored) return;
    mCancelled = false;
    // Once handed back the edit stands: a failure of the closing formalities is only reported.
    closeDialog(true, QStringLiteral("cmdOk_Click"));
}

// The working copies are simply not handed back, so oStates keeps the state it had.
void StateDialog::cmdCancel_Click() {
    mCancelled = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}
