/*
 * Adds to the shared condition editor what a state condition needs: a page for its mono-instance
 * attributes and a page for its execution percentage. Editing runs on a copy that loadWorkingCopy
 * takes from oConditions, and the overrides that read or write the condition reach it through
 * working(), so the load must come first. The right-hand grid and pvExecute hold the user's
 * changes until handBack writes them into the copy and gives it to the collection. Before that,
 * validateMore weighs the percentage against the collection's other conditions.
 */
#include "editors/conditions/frmEditCondition.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"

#include <QLabel>

using DialogKit::make;
using DialogKit::place;

namespace {
// Builds a one-column grid of attribute ids. Several rows can be selected, which is why
// AddAtributes and RemoveAttributes walk over the selection instead of taking one row.
platform::DataTable* attributeList(QWidget* parent, const char* name) {
    auto* grid = make<platform::DataTable>(parent, name);
    grid->setColumnCount(1);
    grid->setHeading(0, QStringLiteral("Attribute Id"));
    grid->setMultiSelect(true);
    return grid;
}
}  // namespace

frmEditCondition::frmEditCondition()
    : ConditionEditor(QStringLiteral("frmEditCondition"), QStringLiteral("Condition Properties")) {
    monoInstancePage = ssTabProperties->add(QStringLiteral("MonoInstance"), QStringLiteral("MonoInstance")).page();
    simulationPage = ssTabProperties->add(QStringLiteral("Simulation"), QStringLiteral("Simulation")).page();

    lblAtrMono = make<SSPanel>(monoInstancePage, "lblAtrMono", QStringLiteral("Attributes"));
    lblAtrMonoSelected = make<SSPanel>(monoInstancePage, "lblAtrMonoSelected", QStringLiteral("Attributes Selected"));
    dtAtrMonoInstance = attributeList(monoInstancePage, "dtAtrMonoInstance");
    dtAtrMonoInstanceSelected = attributeList(monoInstancePage, "dtAtrMonoInstanceSelected");
    cmdAdd = make<SSCommand>(monoInstancePage, "cmdAdd", QStringLiteral(">"));
    cmdRemove = make<SSCommand>(monoInstancePage, "cmdRemove", QStringLiteral("<"));
    place(lblAtrMono, 135, 135, 3300, 285);
    place(dtAtrMonoInstance, 135, 420, 3300, 2700);
    place(cmdAdd, 3570, 1200, 450, 375);
    place(cmdRemove, 3570, 1700, 450, 375);
    place(lblAtrMonoSelected, 4155, 135, 3300, 285);
    place(dtAtrMonoInstanceSelected, 4155, 420, 3300, 2700);
    mAttributeGrids = {dtAttributes, dtAtrMonoInstance, dtAtrMonoInstanceSelected};

    fraSimulation = make<SSFrame>(simulationPage, "fraSimulation", QStringLiteral("Execution Probability"));
    place(fraSimulation, 135, 135, 3000, 900);
    pvExecute = make<platform::NumericBox>(fraSimulation, "pvExecute");
    // These limits hold for this condition alone; the sum with the other conditions is checked in
    // validateMore.
    pvExecute->setMin(0);
    pvExecute->setMax(100);
    pvExecute->setStep(1);
    pvExecute->setValue(0);
    place(pvExecute, 240, 360, 1200, 315);
    lblPorcentaje = make<QLabel>(fraSimulation, "lblPorcentaje", QStringLiteral("%"));
    place(lblPorcentaje, 1500, 360, 300, 315);

    connect(cmdAdd, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdAdd_Click"), [&] { AddAtributes(); }); });
    connect(cmdRemove, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdRemove_Click"), [&] { RemoveAttributes(); }); });
    // The row that was double-clicked is not used: AddAtributes takes whatever is selected in the
    // left grid.
    connect(dtAtrMonoInstance, &platform::DataTable::lfDblClick, this, [this](int button, int row, int, int, int) {
        handle(QStringLiteral("dtAtrMonoInstance_LfDblClick"), [&] { AddAtributes(); });
    });
    connect(dtAtrMonoInstance, &platform::DataTable::mouseMove, this, [this](int button, int, int, int) {
        // Mouse moves keep arriving while a drag runs, so a drag already under way must not be
        // started again.
        if (button != 1 || drag->dragging()) return;
        handle(QStringLiteral("dtAtrMonoInstance_MouseMove"), [&] {
            // With no row selected a drop would add nothing, so no drag begins.
            if (dtAtrMonoInstance->nextSelectedRow(-1) < 0) return;
            drag->setDragIcon(dtAtrMonoInstance, imgCursors.picture(QStringLiteral("DRAG")));
            drag->beginDrag(dtAtrMonoInstance);
        });
    });
    platform::DropTarget* selected = drag->target(dtAtrMonoInstanceSelected);
    // The source is recognised by its object name, so this text and the name given to the left
    // grid above must stay the same.
    auto fromLeftGrid = [](QWidget* source) {
        return source && source->objectName() == QLatin1String("dtAtrMonoInstance");
    };
    connect(selected, &platform::DropTarget::dragOver, this, [this, fromLeftGrid](QWidget* source, int, int, int) {
        if (!fromLeftGrid(source)) return;
        handle(QStringLiteral("dtAtrMonoInstanceSelected_DragOver"),
               [&] { drag->setCurrentIcon(imgCursors.picture(QStringLiteral("DROP"))); });
    });
    connect(selected, &platform::DropTarget::dragDrop, this, [this, fromLeftGrid](QWidget* source, int, int) {
        if (!fromLeftGrid(source)) return;
        // The drop position plays no part: the rows still selected in the left grid are appended
        // at the end, as with the button.
        handle(QStringLiteral("dtAtrMonoInstanceSelected_DragDrop"), [&] { AddAtributes(); });
    });
}

// Reaching for the copy before loadWorkingCopy has made it throws a Failure, where dereferencing
// the empty optional would be undefined behaviour.
StateCondition& frmEditCondition::working() {
    if (!oCondition) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No condition is being edited"));
    return *oCondition;
}

void frmEditCondition::loadWorkingCopy() {
    traced("frmEditCondition.loadWorkingCopy", [&] {
        const StateCondition stored = oConditions.Item(ConditionId());
        if (stored.isNull())
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The condition %1 does not exist").arg(ConditionId()));
        // Starts from a new, empty condition, so nothing of an earlier copy is left in it.
        oCondition.emplace();
        // Loading from a deep clone keeps the edits off the stored condition's own XML; they come
        // back to the collection through the Update in handBack.
        oCondition->LoadXml(stored.GetXml(true).cloneNode(true).cloneNode(true));
    });
}

void frmEditCondition::fillMore() {
    traced("frmEditCondition.fillMore", [&] {
        dtAtrMonoInstanceSelected->setRedraw(false);
        dtAtrMonoInstanceSelected->removeAllRows();
        // The rows take the order of the stored list, and handBack reads them from top to bottom,
        // so an untouched list goes back in the same order.
        for (const QString& id : working().GetMonoInstanceAttributes())
            dtAtrMonoInstanceSelected->setValue(dtAtrMonoInstanceSelected->addRow(), 0, id);
        dtAtrMonoInstanceSelected->setRedraw(true);
    });
}

void frmEditCondition::showMore() {
    txtId->setText(QString::number(working().GetId()));
    pvExecute->setValue(working().GetExecutionPercentage());
}

bool frmEditCondition::ExistAtrInSelected(const QString& atrId) const {
    return dtAtrMonoInstanceSelected->search(0, atrId) >= 0;
}

void frmEditCondition::AddAtributes() {
    traced("frmEditCondition.AddAtributes", [&] {
        dtAtrMonoInstance->setRedraw(false);
        dtAtrMonoInstanceSelected->setRedraw(false);
        // Starting from -1 finds the first selected row, and each further call goes on behind the
        // row it is given. The left grid loses no rows here, so the indexes stay valid.
        for (int row = dtAtrMonoInstance->nextSelectedRow(-1); row >= 0;
             row = dtAtrMonoInstance->nextSelectedRow(row)) {
            const QString id = dtAtrMonoInstance->text(row, 0);
            // The check runs against the grid as it grows. With A and B selected and B already on
            // the right, A alone is appended.
            if (!ExistAtrInSelected(id))
                dtAtrMonoInstanceSelected->setValue(dtAtrMonoInstanceSelected->addRow(), 0, id);
        }
        dtAtrMonoInstance->setRedraw(true);
        dtAtrMonoInstanceSelected->setRedraw(true);
    });
}

void frmEditCondition::RemoveAttributes() {
    traced("frmEditCondition.RemoveAttributes", [&] {
        dtAtrMonoInstanceSelected->setRedraw(false);
        // The search starts again from -1 after each removal because the rows below move up. With
        // rows 1 and 2 selected, removing row 1 turns the old row 2 into row 1, and going on
        // behind row 1 would miss it.
        for (int row = dtAtrMonoInstanceSelected->nextSelectedRow(-1); row >= 0;
             row = dtAtrMonoInstanceSelected->nextSelectedRow(-1))
            dtAtrMonoInstanceSelected->removeRow(row);
        dtAtrMonoInstanceSelected->setRedraw(true);
    });
}

bool frmEditCondition::validateMore() {
    qint64 others = 0;
    // The edited condition is left out by its id: the collection still holds its old percentage,
    // while the new one is in the box.
    for (const StateCondition& c : oConditions.GetList())
        if (c.GetId() != working().GetId()) others += c.GetExecutionPercentage();
    // A sum of exactly 100 passes. With 70 taken by the others, 40 in the box makes 110 and is
    // refused, and the message ends in 30, the share still free.
    if (qint64(pvExecute->value()) + others > 100) {
        ui().message({msgCondition + QLatin1Char(' ') + QString::number(100 - others), windowTitle(),
                      MsgIcon::Information, MsgButtons::Ok});
        return false;
    }
    return true;
}

void frmEditCondition::handBack() {
    StateCondition& c = working();
    c.SetScript(rtfScript->text());
    c.SetExecutionPercentage(qint32(pvExecute->value()));
    // Clearing first lets removed attributes disappear; the loop then adds back what the grid
    // shows.
    c.ClearMonoInstanceAttributes();
    for (int row = 0; row < dtAtrMonoInstanceSelected->rowCount(); ++row)
        c.AddMonoInstanceAttribute(dtAtrMonoInstanceSelected->text(row, 0));
    // Up to this call the changes were in the working copy alone.
    oConditions.Update(c);
}

void frmEditCondition::languageMore(const TextLoader& texts) {
    DialogKit::applyTexts(texts, objectName(), {{lblAtrMono}, {lblAtrMonoSelected}});
    DialogKit::applyMessages(texts, objectName(), {{&msgCondition, QStringLiteral("msgCondition")}});
    DialogKit::applyTexts(texts, objectName(), {{fraSimulation}});
}

void frmEditCondition::colorMore(ColorScheme& scheme) {
    scheme.foreColor(&SkinColors::GetTextColor, {cmdAdd, cmdRemove, fraSimulation, lblPorcentaje})
        .backColor(&SkinColors::GetPanelBackColor,
                   {cmdAdd, cmdRemove, lblAtrMono, lblAtrMonoSelected, fraSimulation, lblPorcentaje});
}
