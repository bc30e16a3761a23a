// The activity dialog's load, its tabs, OK and Cancel.
#include "editors/activity/ActivityRules.h"
#include "editors/activity/frmEditActivity.h"
#include "editors/events/EventsTab.h"
#include "editors/extprops/ExtendedPropertiesTab.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "editors/conditions/ConditionScripts.h"
#include "editors/conditions/frmCodeScript.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/DistributionMethod.h"
#include "platform/processmodel/SimulationSchedule.h"
#include "platform/processmodel/StateCondition.h"

#include <QGroupBox>

namespace {
// An activity counts as final when this mark is the first entry of its attribute list. Form_Load
// and writeBack both test that position, so code that rebuilds the list must put the mark back in
// front of the real attributes.
const QString Final = QStringLiteral("ActividadFinal");
// Attributes the inbox never shows as columns.
bool offeredAsColumn(const QString& atrId) {
    // Surrounding blanks are ignored but case is not. Only the list of available columns is
    // filtered with this test; a column that is already stored on the activity is still shown
    // among the selected ones.
    const QString id = atrId.trimmed();
    return id != QLatin1String("DataFilesUpload") && id != QLatin1String("PathFilesUpload") &&
           id != QLatin1String("ReturnData");
}
}  // namespace

// Wires the controls to their handlers. Work that can fail is mostly run through handle() under
// the name of the control event, so a failure is reported with that name. The lambdas dereference
// mDescription and mInstanceDescription without a check, so both must hold a value before the
// first of these signals fires.
void frmEditActivity::connectHandlers() {
    connect(cmdOk, &SSCommand::Click, this, &frmEditActivity::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmEditActivity::cmdCancel_Click);

    // The general description and the instance description use the same DescriptionLanguages logic
    // through two separate objects. Each control here must reach the object that belongs to its
    // own tab, or edits would land in the other text.
    connect(cmbDescriptionLanguages, &platform::ComboBox::change, this,
            [this] { mDescription->cmbDescriptionLanguages_Change(); });
    connect(cmdSetAsDefault, &SSCommand::Click, this, [this] { mDescription->cmdSetAsDefault_Click(); });
    connect(rtfDescription, &platform::RichTextBox::change, this, [this] { mDescription->rtfDescription_Change(); });
    // Unlike the general description's combo, this one goes through a method of the dialog,
    // because a new language must also rewrite the descriptions in the attribute grid beside the
    // text.
    connect(cmbInstanceLanguages, &platform::ComboBox::change, this, &frmEditActivity::cmbInstanceLanguages_Change);
    connect(cmdSetAsDefaultInstances, &SSCommand::Click, this,
            [this] { mInstanceDescription->cmdSetAsDefault_Click(); });
    connect(rtfDescriptionInstances, &platform::RichTextBox::change, this,
            [this] { mInstanceDescription->rtfDescription_Change(); });
    // A button that is being switched off can report a click with value false. Only the one
    // switched on may set the picture, otherwise the outgoing choice could overwrite the picture
    // of the new one.
    connect(optExecution[0], &SSOption::Click, this, [this](int index, bool value) {
        if (!value) return;
        handle(QStringLiteral("optExecution_Click"), [&] {
            imgExecution->setPixmap(
                imgExtras.picture(index == 0 ? QStringLiteral("Manual") : QStringLiteral("Automatic")));
        });
    });
    connect(optExecution[1], &SSOption::Click, this, [this](int, bool value) {
        if (!value) return;
        handle(QStringLiteral("optExecution_Click"),
               [&] { imgExecution->setPixmap(imgExtras.picture(QStringLiteral("Automatic"))); });
    });

    // Attributes and inbox columns.
    auto pickerButton = [this](SSCommand* b, const char* handler, std::function<void()> move) {
        // The move is captured by value, so it outlives connectHandlers. The handler name is
        // captured only as a pointer and must therefore be a string literal or something else that
        // lives as long as the dialog.
        connect(b, &SSCommand::Click, this,
                [this, handler, move] { handle(QString::fromLatin1(handler), [&] { move(); }); });
    };
    // The Attributes tab and the inbox columns share moveOne and moveAll. Direction is given by
    // the order of the two grids, and the combo passed along decides the language in which the
    // moved row is described.
    pickerButton(cmdAdd, "cmdAdd_Click",
                 [this] { moveOne(dtAttributes, dtAttributesSelected, cmbAttributesLanguages); });
    pickerButton(cmdAddAll, "cmdAddAll_Click",
                 [this] { moveAll(dtAttributes, dtAttributesSelected, cmbAttributesLanguages); });
    // Removing is the same move with the grids swapped: the attribute returns to the end of the
    // available list, not to the place it had before.
    pickerButton(cmdRemove, "cmdRemove_Click",
                 [this] { moveOne(dtAttributesSelected, dtAttributes, cmbAttributesLanguages); });
    pickerButton(cmdRemoveAll, "cmdRemoveAll_Click",
                 [this] { moveAll(dtAttributesSelected, dtAttributes, cmbAttributesLanguages); });
    pickerButton(cmdAddDescription, "cmdAddDescription_Click", [this] {
        moveOne(dtAttributesDescription, dtAttributesSelectedDescription, cmbAttributesLanguagesDescription);
    });
    pickerButton(cmdAddAllDescription, "cmdAddAllDescription_Click", [this] {
        moveAll(dtAttributesDescription, dtAttributesSelectedDescription, cmbAttributesLanguagesDescription);
    });
    pickerButton(cmdRemoveDescription, "cmdRemoveDescription_Click", [this] {
        moveOne(dtAttributesSelectedDescription, dtAttributesDescription, cmbAttributesLanguagesDescription);
    });
    pickerButton(cmdRemoveAllDescription, "cmdRemoveAllDescription_Click", [this] {
        moveAll(dtAttributesSelectedDescription, dtAttributesDescription, cmbAttributesLanguagesDescription);
    });
    // Skipped during load, when the combo is filled and preselected before the grids are complete.
    // Form_Load describes both grids of this tab itself once loading is over.
    connect(cmbAttributesLanguages, &platform::ComboBox::change, this, [this] {
        if (Loading) return;
        handle(QStringLiteral("cmbAttributesLanguages_Change"), [&] {
            describeRows(dtAttributes, cmbAttributesLanguages->text());
            describeRows(dtAttributesSelected, cmbAttributesLanguages->text());
        });
    });
    // Both column grids are described again together, so a row that is moved later stands among
    // texts of the same language.
    connect(cmbAttributesLanguagesDescription, &platform::ComboBox::change, this, [this] {
        if (Loading) return;
        handle(QStringLiteral("cmbAttributesLanguagesDescription_Change"), [&] {
            describeRows(dtAttributesDescription, cmbAttributesLanguagesDescription->text());
            describeRows(dtAttributesSelectedDescription, cmbAttributesLanguagesDescription->text());
        });
    });
    // Entry 0 is the description view and entry 1 the column view, in the order Form_Load adds
    // them. Exactly one of the two frames is shown, so changing the order of the entries means
    // changing this test and chooseInboxView as well.
    connect(cmbMostrar, &platform::ComboBox::click, this, [this] {
        quietStep([&] {
            const bool description = cmbMostrar->listIndex() == 0;
            fraDescripcion->setVisible(description);
            fraColumnas->setVisible(!description);
        });
    });
    connect(cmdAddMacroAttribute, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdAddMacroAttribute_Click"), [&] { insertAttributeMacro(); }); });
    // A double click outside the rows arrives with a negative row and must not insert the macro of
    // whichever row happens to be current.
    connect(dtAttributesInstances, &platform::DataTable::lfDblClick, this, [this](int, int row, int, int, int) {
        if (row < 0) return;
        handle(QStringLiteral("dtAttributesInstances_LfDblClick"), [&] { insertAttributeMacro(); });
    });
    // Starts a drag on the first mouse move with button 1 held. Once a drag is running, further
    // moves are ignored, so it is not begun again for every pixel. Moves arrive in quick
    // succession, which is why a failure here is reported as Logged instead of in the default way.
    connect(dtAttributesInstances, &platform::DataTable::mouseMove, this, [this](int button, int, int, int) {
        if (button != 1 || drag->dragging()) return;
        handle(
            QStringLiteral("dtAttributesInstances_MouseMove"),
            [&] {
                // The drop takes its attribute from the grid's current row, so a drag without one
                // would have nothing to insert.
                if (dtAttributesInstances->currentRow() < 0) return;
                drag->setDragIcon(dtAttributesInstances, imgExtras.picture(QStringLiteral("DRAG")));
                drag->beginDrag(dtAttributesInstances);
            },
            DialogKit::Report::Logged);
    });
    // The instance text accepts drops from the attribute grid only. The source is recognised by
    // its object name, so renaming dtAttributesInstances would silently turn the drop off.
    platform::DropTarget* instances = drag->target(rtfDescriptionInstances);
    auto fromAttributes = [](QWidget* source) {
        return source && source->objectName() == QLatin1String("dtAttributesInstances");
    };
    connect(instances, &platform::DropTarget::dragOver, this, [this, fromAttributes](QWidget* source, int, int, int) {
        if (!fromAttributes(source)) return;
        handle(
            QStringLiteral("rtfDescriptionInstances_DragOver"),
            [&] { drag->setCurrentIcon(imgExtras.picture(QStringLiteral("DROP"))); }, DialogKit::Report::Logged);
    });
    connect(instances, &platform::DropTarget::dragDrop, this, [this, fromAttributes](QWidget* source, int, int) {
        if (!fromAttributes(source)) return;
        handle(QStringLiteral("rtfDescriptionInstances_DragDrop"), [&] {
            drag->setCurrentIcon(imgExtras.picture(QStringLiteral("DROP")));
            // The drag carries no attribute id of its own. The drop inserts the macro of the row
            // that is current in the grid, exactly as the button and the double click do.
            insertAttributeMacro();
        });
    });

    // Pre-states.
    connect(cmbConditionLanguages, &platform::ComboBox::change, this, [this] {
        // Form_Load calls ChangeConditionsDescriptionLanguage once after loading, so changes made
        // while the combo is being preselected can be ignored here.
        if (Loading) return;
        handle(QStringLiteral("cmbConditionLanguages_Change"), [&] { ChangeConditionsDescriptionLanguage(); });
    });
    connect(dtPreStates, &platform::DataTable::clickCellButton, this, [this](int row, int) {
        handle(QStringLiteral("dtPreStates_ClickCellButton"), [&] { ShowCodeCondition(row); });
    });
    // The row is passed on unchecked; ShowCodeCondition returns without opening a window for a row
    // outside the grid.
    connect(dtPreStates, &platform::DataTable::lfDblClick, this, [this](int, int row, int, int, int) {
        handle(QStringLiteral("dtPreStates_LfDblClick"), [&] { ShowCodeCondition(row); });
    });

    // Due time and work days.
    connect(dtWorkDays, &platform::DataTable::beforeBeginEdit, this, [this](int, int, int* answer) {
        *answer = 1;
        // The answer has already been set when EditWorkDay runs, so it stands even if that fails.
        // Values enter this grid through EditWorkDay's toggle and time pop-up, not by typing into
        // the cell.
        handle(QStringLiteral("dtWorkDays_BeforeBeginEdit"), [&] { EditWorkDay(); });
    });
    connect(dtWorkDays, &platform::DataTable::clickCellButton, this,
            [this](int, int) { handle(QStringLiteral("dtWorkDays_ClickCellButton"), [&] { EditWorkDay(); }); });
    // Key 13 is Enter, which acts on the current cell just as a click on its button does. Other
    // keys pass through untouched.
    connect(dtWorkDays, &platform::DataTable::keyPress, this, [this](int* key) {
        if (*key != 13) return;
        handle(QStringLiteral("dtWorkDays_KeyPress"), [&] { EditWorkDay(); });
    });
    // Work days mean something only with a due time. The grid follows the number while it is
    // typed: 0 disables it and 1 enables it. The marks already set stay in the grid, so they are
    // back when the time is raised again.
    connect(txtTime, &platform::NumericBox::change, this, [this] {
        handle(QStringLiteral("txtTime_Change"), [&] { dtWorkDays->setEnabled(txtTime->value() > 0); });
    });
    // An emptied box becomes "0" when it is left, so later code reads a definite "no due time".
    // The bool argument is ignored, so this check does not itself hold the focus in the box.
    connect(txtTime, &platform::NumericBox::validate, this, [this](bool*) {
        handle(QStringLiteral("txtTime_Validate"), [&] {
            if (txtTime->text().trimmed().isEmpty()) txtTime->setText(QStringLiteral("0"));
        });
    });

    // Simulation.
    connect(cmdGenerationMethod, &SSCommand::Click, this,
            [this] { editMethod(QStringLiteral("cmdGenerationMethod_Click"), 0); });
    connect(cmdDurationMethod, &SSCommand::Click, this,
            [this] { editMethod(QStringLiteral("cmdDurationMethod_Click"), 1); });
    connect(cmdExecutionSchedule, &SSCommand::Click, this,
            [this] { editMethod(QStringLiteral("cmdExecutionSchedule_Click"), 2); });
    connect(cmdAssignParticipation, &SSCommand::Click, this, &frmEditActivity::cmdAssignParticipation_Click);
    connect(treeResources, &platform::TreeViewX::afterCheckBoxStateChanged, this,
            &frmEditActivity::treeResources_AfterCheckBoxStateChanged);
    connect(treeResources, &platform::TreeViewX::afterSelChange, this, &frmEditActivity::treeResources_AfterSelChange);

    // Analysis.
    connect(chkTimeEnabled, &SSCheck::Click, this, [this](int value) {
        handle(QStringLiteral("chkTimeEnabled_Click"), [&] { EnableTimeAnalysis(value != 0); });
    });
    connect(chkInstancesEnabled, &SSCheck::Click, this, [this](int value) {
        handle(QStringLiteral("chkInstancesEnabled_Click"), [&] { EnableInstancesAnalysis(value != 0); });
    });
}

// ---- load --------------------------------------------------------------------------------

void frmEditActivity::loadWorkingCopy() {
    // The stored activity is cloned before it is loaded, so edits made on the tabs stay away from
    // the model until OK. A missing id throws, which Form_Load takes as the signal to open the
    // dialog without usable content.
    traced(trace("loadWorkingCopy"), [&] {
        const ProcessActivity stored = oActivities.Item(mActivityId);
        if (stored.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The activity %1 does not exist").arg(mActivityId));
        oActivity.emplace();
        oActivity->LoadXml(stored.GetXml(true).cloneNode(true));
    });
}

// Loads in two phases. The first runs with Loading set, so that filling grids and combos does not
// set off the change handlers. The second runs with the flag down, because some of the handlers it
// calls return at once while Loading is set. The steps depend on their order: languages come
// before texts, available lists before selected ones, and resources and units before the
// simulation values.
void frmEditActivity::Form_Load() {
    fitTextsAfterLoad();
    const QString handler = QStringLiteral("Form_Load");
    loadSteps(handler, {
                           [&] { ChangeSettings(); },
                           [&] { SetControlBackColor(*txtId, ssTabProperties->backColor()); },
                       });
    {
        // The block around this flag marks the first phase. Steps that need live handlers belong
        // after its closing brace, and steps that only fill controls belong inside it.
        ScopedFlag<bool> loading(Loading, true);
        // Without a working copy there is nothing to show, and nothing OK could hand back.
        if (!handle(handler, [&] { loadWorkingCopy(); })) {
            // No kind is known without an activity, so the texts are loaded for an empty one.
            // Setting mCancelled here as well means the opener does not take the dialog for
            // accepted, however it is closed.
            ChangeLanguage(QString());
            setWindowTitle(QLatin1Char(' ') + windowTitle());
            cmdOk->setEnabled(false);
            mCancelled = true;
            return;
        }
        loadSteps(handler, {[&] {
                      // The kind must be read before ChangeLanguage(mKind), FillSimulation and
                      // applyKindRules, all of which depend on it.
                      mKind = oActivity->GetKind();
                      mEntityType =
                          mKind == QLatin1String("I") ? QStringLiteral("Initial_Activity") : QStringLiteral("Activity");
                      // Comes last so that it wins over the kind: an external process gets its own
                      // entity type even when its kind is "I".
                      if (IsSprExt) mEntityType = QStringLiteral("External_Process");
                      extendedPropertiesTab->setEntityKind(mEntityType);
                      eventsTab->setSynchronizer(oSynchronizer);
                      // The list may be empty, so it is tested before its first entry is compared
                      // with the mark.
                      const QStringList attributes = oActivity->GetAttributes();
                      mFinal = !attributes.isEmpty() && attributes.first() == Final;
                  }});
        ChangeLanguage(mKind);
        setWindowTitle(QLatin1Char(' ') + windowTitle());
        bool appended = false;
        loadSteps(handler, {
                               [&] {
                                   // Both nodes are clones that the dialog edits separately from
                                   // the working copy. They reach an activity only through
                                   // writeBack, so a cancelled dialog drops them.
                                   oInstanceDescription = oActivity->GetInstanceDescription().cloneNode(true);
                                   oDescriptionAttribute = oActivity->GetDescriptionAttributeXml().cloneNode(true);
                               },
                               [&] {
                                   // Languages and holder must be set before FillLanguages and
                                   // MergeLanguages work with them. The combos are preselected
                                   // before the grids are filled, because each fill reads its
                                   // combo's current text as the language.
                                   mDescription->setLanguages(oLanguages);
                                   mDescription->setHolder(oNodos);
                                   mInstanceDescription->setLanguages(oLanguages);
                                   mInstanceDescription->setHolder(oInstanceDescription);
                                   mDescription->FillLanguages();
                                   mInstanceDescription->FillLanguages();
                                   selectDocumentLanguage();
                               },
                               [&] { completeDescriptionAttribute(appended); },
                               [&] { mDescription->MergeLanguages(); },
                               [&] { mInstanceDescription->MergeLanguages(); },
                               [&] { FillAttributes(); },
                               [&] { FillAttributesDescription(); },
                               [&] { FillAttributesSelected(); },
                               [&] { FillAttributesSelectedDescription(); },
                               [&] { FillPreStates(); },
                               [&] { FillUnitTimes(); },
                               [&] { FillWorkDays(); },
                               [&] { FillPriority(); },
                               [&] { txtTime->setValue(oActivity->GetDueTime()); },
                               // The events tab selects its first event and sets its buttons itself.
                               [&] { eventsTab->Load(); },
                               [&] { extendedPropertiesTab->FillExtendedProperties(); },
                               [&] { FillResources(); },
                               [&] { FillSimulation(); },
                           });
    }
    loadSteps(handler, {
                           [&] { txtId->setText(QString::number(oActivity->GetId())); },
                           [&] { mDescription->cmbDescriptionLanguages_Change(); },
                           [&] { cmbInstanceLanguages_Change(); },
                           [&] { ChangeConditionsDescriptionLanguage(); },
                           [&] {
                               describeRows(dtAttributes, cmbAttributesLanguages->text());
                               describeRows(dtAttributesSelected, cmbAttributesLanguages->text());
                           },
                           [&] {
                               if (cmbUnitValueTime->listCount() > 0) cmbUnitValueTime->setListIndex(0);
                           },
                           [&] {
                               // Without a due time the stored unit has no meaning and the first
                               // unit is shown. A unit outside the list leaves the combo as it is
                               // instead of selecting something that does not exist.
                               const qint32 unit = oActivity->GetDueTime() != 0 ? oActivity->GetDueTimeUnit() : 0;
                               if (unit >= 0 && unit < cmbUnitTime->listCount()) cmbUnitTime->setListIndex(unit);
                               // Set explicitly, so the grid's state does not depend on whether
                               // setting txtTime during the load sent a change signal.
                               dtWorkDays->setEnabled(txtTime->value() > 0);
                           },
                           [&] { applyKindRules(); },
                           [&] { loadAnalysis(); },
                           [&] {
                               // Both entries must exist before chooseInboxView runs, since it may
                               // select entry 1. Entry 0 is only a starting value, which the next
                               // step replaces when the activity has inbox columns.
                               cmbMostrar->clear();
                               cmbMostrar->addItem(AddListCmbMostrarDescription);
                               cmbMostrar->addItem(AddListCmbMostrarColumns);
                               cmbMostrar->setListIndex(0);
                               chkMonoInstancia->setValue(oActivity->GetShowMonoInstance() != 0 ? 1 : 0);
                               chkNrodeInstancia->setValue(oActivity->GetShowInstanceNumber() != 0 ? 1 : 0);
                               chkOrigen->setValue(oActivity->GetShowOrigin() != 0 ? 1 : 0);
                               chkInicio->setValue(oActivity->GetShowStart() != 0 ? 1 : 0);
                               chkVencimiento->setValue(oActivity->GetShowDue() != 0 ? 1 : 0);
                           },
                           [&] { chooseInboxView(); },
                       });
}

// Adapts the dialog to the kind of activity. The rules add up: a final activity also gets whatever
// its kind already hid. Hidden tabs keep their loaded controls, and writeBack still reads most of
// those, so hiding a tab does not exclude its data from OK.
void frmEditActivity::applyKindRules() {
    traced(trace("applyKindRules"), [&] {
        const QString execution = oActivity->GetExecution();
        // Only "M" selects manual execution; any other stored text, an empty one included, shows
        // as automatic. writeBack then stores "M" or "A" according to the button, so an unknown
        // text becomes "A" on OK.
        if (execution == QLatin1String("M"))
            optExecution[0]->setValue(true);
        else
            optExecution[1]->setValue(true);
        const bool initial = mKind == QLatin1String("I");
        // An initial activity shows its execution type but the user cannot change it.
        for (SSOption* o : optExecution) o->setEnabled(!initial);
        // Priority is offered for kinds "I" and "N" only. For other kinds the combo is hidden but
        // still filled.
        const bool priority = initial || mKind == QLatin1String("N");
        cmbPrioridad->setVisible(priority);
        lblPrioridad->setVisible(priority);
        auto hide = [&](std::initializer_list<const char*> keys) {
            for (const char* k : keys) ssTabProperties->tab(QString::fromLatin1(k)).setVisible(false);
        };
        if (initial) hide({"PreStates", "Instance", "Due", "Events", "DeepView"});
        if (mFinal) {
            hide({"Instance", "PreStates", "Attributes", "Due", "Simulation", "DeepView", "ExtendedProperties"});
            optExecution[0]->hide();
        }
    });
}

// An activity with at least one selected column opens in the column view, any other in the
// description view. The frames are switched here directly as well, so the result does not depend
// on the combo sending a click. It must run after the selected columns are loaded.
void frmEditActivity::chooseInboxView() {
    const bool columns = dtAttributesSelectedDescription->rowCount() > 0;
    fraDescripcion->setVisible(!columns);
    fraColumnas->setVisible(columns);
    cmbMostrar->setListIndex(columns ? 1 : 0);
}

// Keeps apart the entry the stored text really reads as and the entry that is shown. If the text
// matches no entry, mStoredPriority is -1 while the combo still shows what priorityIndex returns.
// Any selected entry then differs from -1, so OK writes it even if the user touched nothing.
void frmEditActivity::FillPriority() {
    traced(trace("FillPriority"), [&] {
        const QString stored = oActivity->GetPriority();
        mStoredPriority = ActivityRules::storedPriorityIndex(stored).value_or(-1);
        cmbPrioridad->setListIndex(ActivityRules::priorityIndex(stored));
    });
}

// The six language combos select the document's default language (the first when none is).
void frmEditActivity::selectDocumentLanguage() {
    QString wanted;
    // Without a language document the wanted id stays empty and each combo falls back to its first
    // entry.
    if (oLanguages) {
        const QList<XmlNode> all = oLanguages.children(QStringLiteral("Language"));
        for (const XmlNode& l : all)
            if (l.child(QStringLiteral("Default")).text().trimmed() == QLatin1String("1")) {
                // The first language marked "1" wins; further marks are ignored.
                wanted = l.child(QStringLiteral("LanguageId")).text();
                break;
            }
    }
    for (platform::ComboBox* c : {cmbDescriptionLanguages, cmbInstanceLanguages, cmbConditionLanguages,
                                  cmbAttributesLanguages, cmbAttributesLanguagesDescription}) {
        // An empty combo has no entry to select. In a filled one, a default language that is not
        // listed falls back to entry 0, so text() yields a real language for the fills that
        // follow.
        if (c->listCount() == 0) continue;
        const int at = wanted.isEmpty() ? -1 : c->findEntry(wanted);
        c->setListIndex(at < 0 ? 0 : at);
    }
}

// The blank inbox column gets an entry per content language, with the document's default
// language as its own default, unless it already has a default entry.
void frmEditActivity::completeDescriptionAttribute(bool& appended) {
    traced(trace("MergeLanguages"), [&] {
        XmlNode holder = oDescriptionAttribute.child(QStringLiteral("Description"));
        if (!holder) holder = oDescriptionAttribute.appendElement(QStringLiteral("Description"));
        // A default entry shows that the texts have been set up before, so nothing is added and
        // that default is kept.
        if (!MultiLanguageText::defaultLanguage(holder.raw()).isEmpty()) return;
        for (int i = 0; i < cmbAttributesLanguagesDescription->listCount(); ++i) {
            // List entries can carry '|' characters that are not part of the language id: "|EN|"
            // would become "EN". writeBack strips them in the same way, so both address the same
            // entries.
            const QString id = cmbAttributesLanguagesDescription->list(i).remove(QLatin1Char('|'));
            // Existing entries keep their text; only the missing languages get an empty one.
            if (MultiLanguageText::entry(holder.raw(), id)) continue;
            MultiLanguageText::setText(holder, id, QString());
            // The flag makes sure a default is set only when entries were really added. With no
            // languages listed, the holder is left without one.
            appended = true;
        }
        if (!appended) return;
        QString documentDefault;
        for (const XmlNode& l : oLanguages.children(QStringLiteral("Language")))
            if (l.child(QStringLiteral("Default")).text().trimmed() == QLatin1String("1")) {
                documentDefault = l.child(QStringLiteral("LanguageId")).text();
                break;
            }
        // The old mark is cleared before the new one is set, so two entries cannot both claim to
        // be the default.
        MultiLanguageText::clearDefault(holder);
        MultiLanguageText::setDefault(holder, documentDefault);
    });
}

// Shows the instance text in the chosen language and then the attribute descriptions beside it.
// Loading is raised only for the second part, so handlers that test the flag stay silent while the
// grid is rewritten.
void frmEditActivity::cmbInstanceLanguages_Change() {
    if (Loading) return;
    mInstanceDescription->cmbDescriptionLanguages_Change();
    ScopedFlag<bool> quiet(Loading, true);
    handle(QStringLiteral("cmbInstanceLanguages_Change"), [&] { refreshInstanceAttributes(); });
}

void frmEditActivity::refreshInstanceAttributes() {
    const QString language = cmbInstanceLanguages->text();
    dtAttributesInstances->setRedraw(false);
    for (int row = 0; row < dtAttributesInstances->rowCount(); ++row) {
        const ProcessAttribute a = oAttributes.Item(dtAttributesInstances->text(row, 0));
        // An attribute that is no longer found keeps the text it already shows. describeRows, used
        // by the other grids, blanks it instead.
        if (!a.isNull()) dtAttributesInstances->setValue(row, 1, a.GetDescription(language));
    }
    dtAttributesInstances->setRedraw(true);
}

// ---- attributes and inbox columns -------------------------------------------------------------

QString frmEditActivity::attributeDescription(const QString& atrId, const QString& language) const {
    // An unknown id gives an empty text, not a failure, so a row whose attribute is missing can
    // still be shown and moved.
    const ProcessAttribute a = oAttributes.Item(atrId);
    return a.isNull() ? QString() : a.GetDescription(language);
}

// Fills two grids from one list. dtAttributes later loses the attributes already chosen, while
// dtAttributesInstances keeps all of them, because an attribute may be used as a macro whether or
// not the activity selects it.
void frmEditActivity::FillAttributes() {
    traced(trace("FillAttributes"), [&] {
        const QString language = cmbAttributesLanguages->text();
        for (platform::DataTable* g : {dtAttributes, dtAttributesInstances}) {
            g->setRedraw(false);
            g->removeAllRows();
        }
        for (const ProcessAttribute& a : oAttributes.GetList()) {
            const QString id = a.GetAtrId();
            const QString text = a.GetDescription(language);
            for (platform::DataTable* g : {dtAttributes, dtAttributesInstances}) {
                const int row = g->addRow();
                g->setValue(row, 0, id);
                g->setValue(row, 1, text);
            }
        }
        for (platform::DataTable* g : {dtAttributes, dtAttributesInstances}) g->setRedraw(true);
    });
}

void frmEditActivity::FillAttributesDescription() {
    traced(trace("FillAttributesDescription"), [&] {
        const QString language = cmbAttributesLanguagesDescription->text();
        dtAttributesDescription->setRedraw(false);
        dtAttributesDescription->removeAllRows();
        for (const ProcessAttribute& a : oAttributes.GetList()) {
            // Skipped before the row is added, so an excluded attribute leaves no blank line
            // behind.
            if (!offeredAsColumn(a.GetAtrId())) continue;
            const int row = dtAttributesDescription->addRow();
            dtAttributesDescription->setValue(row, 0, a.GetAtrId());
            dtAttributesDescription->setValue(row, 1, a.GetDescription(language));
        }
        dtAttributesDescription->setRedraw(true);
    });
}

// Shows the activity's own attributes in their stored order and then takes each one out of the
// available grid. FillAttributes must therefore have run first. Ids that the process does not know
// are dropped from view, and since writeBack rebuilds the list from this grid, OK drops them from
// the activity as well. The final mark is handled there separately.
void frmEditActivity::FillAttributesSelected() {
    traced(trace("FillAttributesSelected"), [&] {
        const QString language = cmbAttributesLanguages->text();
        dtAttributesSelected->setRedraw(false);
        dtAttributesSelected->removeAllRows();
        for (const QString& id : oActivity->GetAttributes()) {
            if (!oAttributes.Exists(id)) continue;  // the final-activity mark among others
            const int row = dtAttributesSelected->addRow();
            dtAttributesSelected->setValue(row, 0, id);
            dtAttributesSelected->setValue(row, 1, oAttributes.Item(id).GetDescription(language));
        }
        for (int row = 0; row < dtAttributesSelected->rowCount(); ++row)
            DeleteAttributeFromTable(dtAttributes, dtAttributesSelected->text(row, 0));
        dtAttributesSelected->setRedraw(true);
    });
}

// The column version of FillAttributesSelected. Its row count later decides which inbox view opens
// and whether writeBack stores columns at all.
void frmEditActivity::FillAttributesSelectedDescription() {
    traced(trace("FillAttributesSelectedDescription"), [&] {
        const QString language = cmbAttributesLanguagesDescription->text();
        dtAttributesSelectedDescription->removeAllRows();
        for (const QString& id : oActivity->GetDescriptionAttributes()) {
            if (!oAttributes.Exists(id)) continue;
            const int row = dtAttributesSelectedDescription->addRow();
            dtAttributesSelectedDescription->setValue(row, 0, id);
            dtAttributesSelectedDescription->setValue(row, 1, oAttributes.Item(id).GetDescription(language));
        }
        for (int row = 0; row < dtAttributesSelectedDescription->rowCount(); ++row)
            DeleteAttributeFromTable(dtAttributesDescription, dtAttributesSelectedDescription->text(row, 0));
    });
}

void frmEditActivity::DeleteAttributeFromTable(platform::DataTable* grid, const QString& atrId) {
    traced(trace("DeleteAttributeFromTable"), [&] {
        // Ids are compared without regard to case or surrounding blanks, so " abc" removes the row
        // "ABC".
        const QString wanted = atrId.trimmed().toUpper();
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->text(row, 0).trimmed().toUpper() == wanted) {
                // Only the first match is removed. Returning at once also avoids walking on with
                // row numbers that the removal has shifted.
                grid->removeRow(row);
                return;
            }
    });
}

// Rewrites only the description column. The ids in column 0 are the key for the lookup and stay
// untouched, so rows keep their order and selection is not part of this step.
void frmEditActivity::describeRows(platform::DataTable* grid, const QString& language) {
    grid->setRedraw(false);
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->setValue(row, 1, attributeDescription(grid->text(row, 0), language));
    grid->setRedraw(true);
}

// Moves the current row to the end of the other grid and describes it anew in the given language.
// Without a current row it does nothing.
void frmEditActivity::moveOne(platform::DataTable* from, platform::DataTable* to, platform::ComboBox* language) {
    const int row = from->currentRow();
    if (from->rowCount() == 0 || row < 0) return;
    // Id and text are read before anything changes, because they are no longer available once the
    // row is removed.
    const QString id = from->text(row, 0);
    const QString text = attributeDescription(id, language->text());
    // The row leaves its grid only once it stands in the other.
    const int added = to->addRow();
    to->setValue(added, 0, id);
    to->setValue(added, 1, text);
    from->removeRow(row);
}

// Appends all rows to the other grid in their present order and empties the source in one go at
// the end. The source is not changed inside the loop, so its row numbers stay valid. With 3 rows
// here and 2 there, the target ends with 5, its own 2 first.
void frmEditActivity::moveAll(platform::DataTable* from, platform::DataTable* to, platform::ComboBox* language) {
    if (from->rowCount() == 0) return;
    from->setRedraw(false);
    to->setRedraw(false);
    const int count = from->rowCount();
    for (int row = 0; row < count; ++row) {
        const QString id = from->text(row, 0);
        const int added = to->addRow();
        to->setValue(added, 0, id);
        to->setValue(added, 1, attributeDescription(id, language->text()));
    }
    from->removeAllRows();
    from->setRedraw(true);
    to->setRedraw(true);
}

// The macro of the chosen attribute goes into the instance description at the caret.
void frmEditActivity::insertAttributeMacro() {
    const int row = dtAttributesInstances->currentRow();
    if (row < 0) return;
    // The macro is built from the id in column 0, not from the displayed description, so it does
    // not depend on the language chosen for the grid.
    const std::optional<QString> macro = ConditionScripts::attributeMacro(dtAttributesInstances->text(row, 0));
    if (!macro) return;  // an id that would break the macro is not put in
    rtfDescriptionInstances->setSelText(*macro);
}

// ---- pre-states ------------------------------------------------------------------------------

QString frmEditActivity::conditionText(qint32 sttId, qint32 conditionId, bool script) const {
    // Finds a condition through its state, since an activity stores only the two ids. A missing
    // state throws and ends the caller's fill; a missing condition in an existing state gives an
    // empty text. The conditions are loaded from a clone, so reading them cannot alter the state.
    const ProcessState state = oStates.Item(sttId);
    if (state.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The state %1 does not exist").arg(sttId));
    StateConditions conditions;
    conditions.LoadXml(state.GetConditionsXml(true).cloneNode(true));
    const StateCondition condition = conditions.Item(conditionId);
    if (condition.isNull()) return QString();
    // Only the description depends on the language combo; the script is the same for every
    // language.
    return script ? condition.GetScript() : condition.GetDescription(cmbConditionLanguages->text());
}

// Columns 0 and 1 hold the state and condition ids, and column 2 the description. The other
// pre-state methods read the ids back from the grid, so these columns must keep their meaning even
// when they are not of interest to the user.
void frmEditActivity::FillPreStates() {
    traced(trace("FillPreStates"), [&] {
        dtPreStates->setRedraw(false);
        dtPreStates->removeAllRows();
        for (const ActivityPreState& p : oActivity->GetPreStates()) {
            const int row = dtPreStates->addRow();
            dtPreStates->setValue(row, 0, p.GetSttId());
            dtPreStates->setValue(row, 1, p.GetConditionId());
            dtPreStates->setValue(row, 2, conditionText(p.GetSttId(), p.GetConditionId(), false));
        }
        dtPreStates->setRedraw(true);
    });
}

void frmEditActivity::ChangeConditionsDescriptionLanguage() {
    traced(trace("ChangeConditionsDescriptionLanguage"), [&] {
        dtPreStates->setRedraw(false);
        const int rows = dtPreStates->rowCount();
        for (int row = 0; row < rows; ++row)
            dtPreStates->setValue(
                row, 2, conditionText(dtPreStates->text(row, 0).toInt(), dtPreStates->text(row, 1).toInt(), false));
        dtPreStates->setRedraw(true);
    });
}

void frmEditActivity::ShowCodeCondition(int row) {
    traced(trace("ShowCodeCondition"), [&] {
        // Called from clicks and double clicks, which may report a row outside the grid.
        if (row < 0 || row >= dtPreStates->rowCount()) return;
        const qint32 sttId = dtPreStates->text(row, 0).toInt();
        const qint32 conditionId = dtPreStates->text(row, 1).toInt();
        QString script;
        // The pair of ids is looked up among the activity's pre-states before the script is
        // fetched. If it is not there, the window opens with an empty script.
        for (const ActivityPreState& p : oActivity->GetPreStates())
            if (p.GetSttId() == sttId && p.GetConditionId() == conditionId) {
                script = conditionText(sttId, conditionId, true);
                break;
            }
        frmCodeScript window;
        window.CondDescription = dtPreStates->text(row, 2);
        // The script belongs to the state and not to this activity, so it is shown for reading
        // only and nothing is taken back from the window.
        window.Locked = true;
        window.CodeScript = script;
        ui().runModal(window);
    });
}

// ---- due time and work days ---------------------------------------------------------------------

void frmEditActivity::FillUnitTimes() {
    traced(trace("FillUnitTimes"), [&] {
        cmbUnitTime->clear();
        // Each entry carries its own number as item data. writeBack stores that data, while
        // Form_Load selects by position, so the two must stay equal.
        for (int i = 0; i < 4; ++i) cmbUnitTime->addItem(General::GetUnitTimeDescription(i), i);
    });
}

// Writes one row per day in the order of DayRows, then marks the stored days. It adds no rows, so
// the grid must already have one for each day. Columns are 0 day number, 1 mark, 2 name, 3 start
// and 4 end. GetNextRowChecked, EditWorkDay and writeBack rely on this layout.
void frmEditActivity::FillWorkDays() {
    traced(trace("FillWorkDays"), [&] {
        for (int row = 0; row < int(ActivityRules::DayRows.size()); ++row) {
            const qint32 day = ActivityRules::DayRows[row];
            dtWorkDays->setValue(row, 0, day);
            dtWorkDays->setValue(row, 2, General::GetDayDescription(day));
            dtWorkDays->setPicture(row, 2, QStringLiteral("Day"));
            dtWorkDays->setPicture(row, 3, QStringLiteral("Time"));
            dtWorkDays->setPicture(row, 4, QStringLiteral("Time"));
        }
        for (const WorkDay& d : oActivity->GetWorkDayList()) {
            const std::optional<int> row = ActivityRules::rowOfDay(d.GetDay());
            if (!row) {
                // A day number that is no day is left as it was stored rather than shown on Monday.
                report(Failure(FailureNo::InvalidArgument,
                               QStringLiteral("The work day %1 is not a day of the week").arg(d.GetDay())),
                       QStringLiteral("FillWorkDays"), false);
                continue;
            }
            // If the same day is stored twice, both land in the same row and the later times
            // replace the earlier ones.
            dtWorkDays->setValue(*row, 1, 1);
            dtWorkDays->setValue(*row, 3, ActivityRules::timeText(d.GetStartTime()));
            dtWorkDays->setValue(*row, 4, ActivityRules::timeText(d.GetEndTime()));
        }
    });
}

// Returns the next marked row after the given one, or -1 when there is none. Loops start it with
// -1 and feed back each result: with rows 1 and 4 marked, the calls give 1, then 4, then -1.
int frmEditActivity::GetNextRowChecked(int row) const {
    for (int r = row < 0 ? 0 : row + 1; r < dtWorkDays->rowCount(); ++r)
        if (dtWorkDays->text(r, 1).trimmed() == QLatin1String("1")) return r;
    return -1;
}

bool frmEditActivity::WorkThisDay() const {
    const int row = dtWorkDays->currentRow();
    // Tests the current row, and no current row counts as not working. Column 1 holds "1" for a
    // marked day; an empty cell and "0" both mean unmarked.
    return row >= 0 && dtWorkDays->text(row, 1).trimmed() == QLatin1String("1");
}

// The single entry for clicks, cell buttons and Enter in the work-day grid. Column 1 toggles the
// day, columns 3 and 4 open the time pop-up on a marked day, and the other columns change nothing.
void frmEditActivity::EditWorkDay() {
    traced(trace("EditWorkDay"), [&] {
        // Needed here as well as the disabled grid, so no work day changes during load or without
        // a due time, however the call came about.
        if (Loading || txtTime->value() <= 0) return;
        const int row = dtWorkDays->currentRow();
        const int col = dtWorkDays->currentCol();
        if (row < 0 || col < 0) return;
        if (col == 1)
            EditWork();
        else if ((col == 3 || col == 4) && WorkThisDay())
            EditTime();
        // The pop-up may have taken the focus; giving it back lets the user go on with the
        // keyboard.
        dtWorkDays->setFocus();
    });
}

void frmEditActivity::EditWork() {
    traced(trace("EditWork"), [&] {
        const int row = dtWorkDays->currentRow();
        // Unmarking also clears both times, so an unmarked row holds no leftovers. Marking it
        // again starts from the configured hours, not from the earlier entries.
        if (WorkThisDay()) {
            dtWorkDays->setValue(row, 1, 0);
            dtWorkDays->setValue(row, 3, QString());
            dtWorkDays->setValue(row, 4, QString());
            return;
        }
        cCustomize settings;
        dtWorkDays->setValue(row, 1, 1);
        // The configured work hours are brought into the grid's time format first. A setting that
        // cannot be read as a time leaves the cell empty for the user to fill.
        dtWorkDays->setValue(row, 3, ActivityRules::normalTime(settings.GetWorkStartTime()).value_or(QString()));
        dtWorkDays->setValue(row, 4, ActivityRules::normalTime(settings.GetWorkEndTime()).value_or(QString()));
    });
}

void frmEditActivity::EditTime() {
    traced(trace("EditTime"), [&] {
        const int row = dtWorkDays->currentRow();
        const int col = dtWorkDays->currentCol();
        const QRect cell = dtWorkDays->cellRect(row, col);
        // The cell rectangle is relative to the grid's viewport, while the pop-up expects global
        // pixels. Only the corner is converted; the size stays the same.
        const QRect onScreen(dtWorkDays->viewport()->mapToGlobal(cell.topLeft()), cell.size());
        const QString current = dtWorkDays->text(row, col).trimmed();
        // An empty cell offers the present time, for example "09:05"; a filled one offers its own
        // value.
        const QString preset = current.isEmpty() ? ui().now().time().toString(QStringLiteral("HH:mm")) : current;
        if (!hooks.editTime) return;  // no pop-up: the cell stays as it is
        const std::optional<QString> entered = hooks.editTime(this, preset, onScreen);
        if (!entered) return;
        // What the pop-up returns is normalised again before it is stored. An entry that is not a
        // time is dropped and the cell keeps its old value.
        const std::optional<QString> time = ActivityRules::normalTime(*entered);
        if (time) dtWorkDays->setValue(row, col, *time);
    });
}

// ---- simulation -------------------------------------------------------------------------------

void frmEditActivity::FillResources() {
    traced(trace("FillResources"), [&] {
        treeResources->clearNodes();
        for (const ResourceStructure& s : oBusinessProcess.GetStructureList()) {
            platform::TreeNode node =
                treeResources->addNode(treeResources->root(), s.GetKey(), s.GetName(), QStringLiteral("Structures"));
            // Structure nodes carry their numeric id as text in the tag. The check-box handler
            // reads it from the parent of a ticked resource, so it has to be set on nodes at every
            // level.
            node.setTag(QString::number(s.GetId()));
            AddStructureResources(node, s);
        }
        // The combos are emptied first, so filling them again cannot list the units twice.
        for (platform::ComboBox* c : {cmbUnitGenerationMethod, cmbDurationUnitStartUp, cmbDurationUnitProcessing,
                                      cmbDurationUnitOthers, cmbUnitValueTime})
            c->clear();
        for (int i = 0; i < 7; ++i) {
            const QString name = General::gUnitTimeNames[i];
            // The generation unit offers only the first three of the seven units; the other combos
            // get all of them. Position is the stored unit number in each combo, so unit 2 is the
            // same entry in all, and unit 5 does not exist for generation.
            if (i < 3) cmbUnitGenerationMethod->addItem(name);
            for (platform::ComboBox* c :
                 {cmbDurationUnitStartUp, cmbDurationUnitProcessing, cmbDurationUnitOthers, cmbUnitValueTime})
                c->addItem(name);
        }
    });
}

// Adds a structure's resources and then its substructures, calling itself for each of these. The
// depth follows the data, so the structures must form a tree: one that contained itself would
// recurse without end.
void frmEditActivity::AddStructureResources(const platform::TreeNode& node, const ResourceStructure& structure) {
    for (const ProcessResource& r : structure.GetResources().GetList()) {
        // The key joins the parent's key and the resource id, so the same resource can stand under
        // several structures. Resource R7 below a structure with key S1 gets "S1|R7".
        platform::TreeNode child = treeResources->addNode(node, node.key() + QLatin1Char('|') + r.GetId(), r.GetId(),
                                                          QStringLiteral("Resources"));
        child.setTag(r.GetId());
        // Only resources can be ticked. Structures merely group them and stay without a check box.
        child.setCheckable(true);
    }
    for (const ResourceStructure& sub : structure.GetChildren().GetList()) {
        platform::TreeNode child =
            treeResources->addNode(node, sub.GetKey(), sub.GetName(), QStringLiteral("Structures"));
        child.setTag(QString::number(sub.GetId()));
        AddStructureResources(child, sub);
    }
}

namespace {
// Turns a stored number into a display name and throws when it is outside the table. selectEntry
// below treats the same situation differently: it leaves the combo as it was and reports nothing.
QString nameAt(const auto& names, qint32 index) {
    if (index < 0 || index >= qint32(names.size()))
        throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return names[index];
}
void selectEntry(platform::ComboBox* c, qint32 index) {
    if (index >= 0 && index < c->listCount()) c->setListIndex(index);
}
}  // namespace

// Shows the stored simulation data of the working copy. A distribution or schedule number without
// a name throws and ends the fill at that point, so the controls further down keep the values they
// had.
void frmEditActivity::FillSimulation() {
    traced(trace("FillSimulation"), [&] {
        ActivitySimulation sim = oActivity->GetSimulation();
        pvPriority->setValue(sim.GetPriority());
        pvErrorLevel->setValue(sim.GetErrorLevel());
        qint32 queue = sim.GetQueue();
        // A stored 0 means that no queue rule was chosen yet and is treated as 1, the first
        // option.
        if (queue == 0) {
            sim.SetQueue(1);
            queue = 1;
        }
        // The options count from 0 and the stored rule from 1, so rule 3 selects optQueue[2].
        // writeBack adds the 1 again. A number outside 1 to 3 selects no option here.
        if (queue >= 1 && queue <= 3) optQueue[queue - 1]->setValue(true);
        // Only an initial activity has a generation method. For other kinds the frame is hidden,
        // and writeBack leaves the generation unit alone.
        if (mKind == QLatin1String("I")) {
            fraGenerationMethod->show();
            DistributionMethod method;
            method.LoadXml(sim.GetGenerationMethodXml().cloneNode(true));
            txtGenerationMethod->setText(nameAt(General::gDistributionNames, method.GetMethod()));
            selectEntry(cmbUnitGenerationMethod, sim.GetGenerationUnit());
        } else {
            fraGenerationMethod->hide();
        }
        SimulationSchedule schedule;
        schedule.LoadXml(sim.GetScheduleXml().cloneNode(true));
        lblExecutionSchedule->setText(nameAt(General::gScheduleNames, schedule.GetKind()));
        pvDurationStartUp->setValue(sim.GetStartUpDuration());
        selectEntry(cmbDurationUnitStartUp, sim.GetStartUpDurationUnit());
        pvCostStartUp->setValue(sim.GetStartUpCost());
        DistributionMethod duration;
        duration.LoadXml(sim.GetDurationMethodXml().cloneNode(true));
        txtDurationMethod->setText(nameAt(General::gDistributionNames, duration.GetMethod()));
        selectEntry(cmbDurationUnitProcessing, sim.GetProcessingDurationUnit());
        pvCostProcessing->setValue(sim.GetProcessingCost());
        pvDurationOthers->setValue(sim.GetOthersDuration());
        selectEntry(cmbDurationUnitOthers, sim.GetOthersDurationUnit());
        pvCostOthers->setValue(sim.GetOthersCost());
        pvCostOfMaterials->setValue(sim.GetMaterialsCost());
        for (const SimulationResource& use : sim.GetResources().GetList()) {
            const platform::TreeNode node = treeResources->findNode(use.GetResourceId());
            if (node.isValid() && node.checkable()) platform::TreeNode(node).setChecked(1);
        }
    });
}

// which: 0 generation method, 1 duration method, 2 schedule.
void frmEditActivity::editMethod(const QString& handler, int which) {
    handle(handler, [&] {
        ActivitySimulation sim = WorkingActivity().GetSimulation();
        // The editor gets a clone, so whatever it does to the node before the user gives up leaves
        // the working copy unchanged.
        XmlNode node = (which == 0   ? sim.GetGenerationMethodXml()
                        : which == 1 ? sim.GetDurationMethodXml()
                                     : sim.GetScheduleXml())
                           .cloneNode(true);
        const auto& editor = which == 2 ? hooks.editSchedule : hooks.editDistributionMethod;
        // An unset hook counts as not accepted; it must be tested first, since calling an empty
        // std::function throws.
        if (!editor || !editor(node)) return;
        if (which == 2) {
            SimulationSchedule schedule;
            schedule.LoadXml(node.cloneNode(true));
            // The name is looked up before the node is stored. An unknown kind throws here, while
            // working copy and label still agree on the old schedule. The distribution methods
            // below follow the same order.
            const QString name = nameAt(General::gScheduleNames, schedule.GetKind());
            sim.SetScheduleXml(node.cloneNode(true));
            lblExecutionSchedule->setText(name);
            return;
        }
        DistributionMethod method;
        method.LoadXml(node.cloneNode(true));
        const QString name = nameAt(General::gDistributionNames, method.GetMethod());
        if (which == 0) {
            sim.SetGenerationMethodXml(node.cloneNode(true));
            txtGenerationMethod->setText(name);
        } else {
            sim.SetDurationMethodXml(node.cloneNode(true));
            txtDurationMethod->setText(name);
        }
    });
}

// Stores quantity and participation for the selected resource. The boxes alone change nothing:
// values typed without this button are lost when another node is selected.
void frmEditActivity::cmdAssignParticipation_Click() {
    handle(QStringLiteral("cmdAssignParticipation_Click"), [&] {
        const platform::TreeNode node = treeResources->selectedNode();
        if (!node.isValid()) return;
        SimulationResource use = WorkingActivity().GetSimulation().GetResources().Item(node.key());
        // A structure, or a resource that is not ticked, has no use entry and is passed over.
        if (use.isNull()) return;
        use.SetParticipation(pvParticipation->value());
        use.SetQuantity(pvQuantity->value());
    });
}

// Ticking a resource adds a use entry to the working copy and unticking removes it. The entry is
// keyed by the node key, the same key with which the selection handler and
// cmdAssignParticipation_Click look it up.
void frmEditActivity::treeResources_AfterCheckBoxStateChanged(const platform::TreeNode& node) {
    handle(QStringLiteral("treeResources_AfterCheckBoxStateChanged"), [&] {
        // Ticking a box need not select its node. Selecting it here makes the quantity and
        // participation boxes, and the assign button, refer to the resource just toggled.
        treeResources->selectNode(node);
        SimulationResources uses = WorkingActivity().GetSimulation().GetResources();
        if (node.checked() != 0) {
            // The boxes show the same starting values that the new entry gets below: quantity 1
            // and participation 100. Change both places together.
            pvQuantity->setValue(1);
            pvParticipation->setValue(100);
            fraUse->show();
            SimulationResource use;
            use.InitNew();
            use.SetResourceId(node.tag());
            // A resource node hangs directly below its structure, whose tag holds the structure id
            // as text.
            use.SetStructureId(node.parent().tag().toInt());
            use.SetKey(node.key());
            use.SetQuantity(1);
            use.SetParticipation(100);
            uses.Add(use);
        } else {
            fraUse->hide();
            uses.Remove(node.key());
        }
    });
}

void frmEditActivity::treeResources_AfterSelChange(const platform::TreeNode& node) {
    handle(QStringLiteral("treeResources_AfterSelChange"), [&] {
        // Quantity and participation exist only for a ticked resource, so for anything else the
        // frame is hidden.
        if (!node.isValid() || node.checked() == 0) {
            fraUse->hide();
            return;
        }
        fraUse->show();
        const SimulationResource use = WorkingActivity().GetSimulation().GetResources().Item(node.key());
        // The boxes keep their values when a ticked node has no entry, which can be the case while
        // the tick is still being processed.
        if (use.isNull()) return;
        pvQuantity->setValue(use.GetQuantity());
        pvParticipation->setValue(use.GetParticipation());
    });
}

// ---- analysis ------------------------------------------------------------------------------------

void frmEditActivity::EnableTimeAnalysis(bool enabled) {
    fraTimeAnalisis->setEnabled(enabled);
    fraControlValuesTime->setEnabled(enabled);
}

void frmEditActivity::EnableInstancesAnalysis(bool enabled) {
    fraInstancesAnalisis->setEnabled(enabled);
    fraControlValuesInstances->setEnabled(enabled);
}

void frmEditActivity::loadAnalysis() {
    traced(trace("loadAnalysis"), [&] {
        const ActivityAnalysis a = oActivity->GetAnalysis();
        // The time and instance halves are independent of each other. Each is loaded only when its
        // switch is stored as on; otherwise its controls are left as they were built.
        if (a.GetTimeEnabled() > 0) {
            chkTimeEnabled->setValue(1);
            // The frames are enabled directly, so their state does not depend on the check box
            // sending a click when its value is set from code.
            EnableTimeAnalysis(true);
            pvValueTime->setValue(a.GetTimeValue());
            selectEntry(cmbUnitValueTime, a.GetTimeUnit());
            pvTimeNormalValue->setValue(a.GetTimeNormalValue());
            // Any stored number other than 0 counts as a tick and is reduced to 1 for the check
            // box.
            chkTimeNormalPercentage->setValue(a.GetTimeNormalPercent() != 0 ? 1 : 0);
            pvTimeWarningValue->setValue(a.GetTimeWarningValue());
            chkTimeWarningPercentage->setValue(a.GetTimeWarningPercent() != 0 ? 1 : 0);
            pvTimeDangerValue->setValue(a.GetTimeDangerValue());
            chkTimeDangerPercentage->setValue(a.GetTimeDangerPercent() != 0 ? 1 : 0);
        }
        if (a.GetInstancesEnabled() > 0) {
            chkInstancesEnabled->setValue(1);
            EnableInstancesAnalysis(true);
            pvValueInstances->setValue(a.GetInstancesValue());
            pvInstancesNormalValue->setValue(a.GetInstancesNormalValue());
            chkInstancesNormalType->setValue(a.GetInstancesNormalPercent() != 0 ? 1 : 0);
            pvInstancesWarningValue->setValue(a.GetInstancesWarningValue());
            chkInstancesWarningType->setValue(a.GetInstancesWarningPercent() != 0 ? 1 : 0);
            pvInstancesDangerValue->setValue(a.GetInstancesDangerValue());
            chkInstancesDangerType->setValue(a.GetInstancesDangerPercent() != 0 ? 1 : 0);
        }
    });
}

// ---- OK and Cancel ---------------------------------------------------------------------------------

bool frmEditActivity::ExistDispatchers() { return eventsTab->ExistDispatchers(); }

// Returns whether OK may go on. Only the work days are checked, and on a problem the user gets one
// message and is taken to the row concerned. Without a due time there is nothing to check, because
// writeBack then stores no work days.
bool frmEditActivity::ValidateData() {
    return traced(trace("ValidateData"), [&] {
        // Work days are written only with a due time.
        if (txtTime->value() <= 0) return true;
        // Each marked day goes in with its grid row, so the check can name the row to which the
        // user should be taken.
        QList<ActivityRules::WorkDayRow> marked;
        for (int row = GetNextRowChecked(-1); row >= 0; row = GetNextRowChecked(row))
            marked.append({row, dtWorkDays->text(row, 3), dtWorkDays->text(row, 4)});
        ActivityRules::WorkDayCheck check = ActivityRules::checkWorkDays(marked);
        // Only a normal activity must have a work day; the times of a marked day are checked
        // for every kind, since they are written for every kind.
        if (check.problem == ActivityRules::WorkDayProblem::NoDayMarked && mKind != QLatin1String("N")) return true;
        if (check.problem == ActivityRules::WorkDayProblem::None) return true;
        const QString* message = nullptr;
        switch (check.problem) {
        case ActivityRules::WorkDayProblem::NoDayMarked:
            message = &MsgMustHaveOneWorkDay;
            break;
        case ActivityRules::WorkDayProblem::NoStart:
            message = &MsgStartWorkTime;
            break;
        case ActivityRules::WorkDayProblem::NoEnd:
            message = &MsgEndWorkTime;
            break;
        default:
            message = &MsgStartLowerEndWorkTime;
            break;
        }
        ui().message({*message, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
        // The tab is brought to the front before the grid gets the focus, so the user sees the
        // cell the message is about.
        ssTabProperties->setSelectedTab(QStringLiteral("Due"));
        dtWorkDays->setFocus();
        // When no day is marked there may be no single row to point at; a negative row leaves the
        // grid's selection alone.
        if (check.row >= 0) {
            dtWorkDays->setCurrentCell(check.row, 1);
            dtWorkDays->selectRow(check.row);
        }
        return false;
    });
}

// Every tab into a copy of the working copy, in the order the model expects them.
void frmEditActivity::writeBack(ProcessActivity& activity) {
    traced(trace("writeBack"), [&] {
        activity.SetInstanceDescription(oInstanceDescription);

        // Whether the activity is final has to be read before ClearAttributes, which removes the
        // mark with everything else. The mark goes back in first: a final activity with A and B is
        // stored as the mark, A, B.
        const QStringList before = activity.GetAttributes();
        const bool final = !before.isEmpty() && before.first() == Final;
        activity.ClearAttributes();
        if (final) activity.AddAttribute(Final);
        for (int row = 0; row < dtAttributesSelected->rowCount(); ++row)
            activity.AddAttribute(dtAttributesSelected->text(row, 0));

        if (dtAttributesSelectedDescription->rowCount() > 0) {
            // The stored columns are discarded and rebuilt from the grid, so their order becomes
            // the row order. The flag passed here is true when columns follow and false when there
            // are none.
            activity.ResetDescriptionAttributes(true);
            XmlNode holder = oDescriptionAttribute.child(QStringLiteral("Description"));
            for (int row = 0; row < dtAttributesSelectedDescription->rowCount(); ++row) {
                const QString id = dtAttributesSelectedDescription->text(row, 0);
                const ProcessAttribute attribute = oAttributes.Item(id);
                // One node serves as the form for every column. Each pass must therefore overwrite
                // the id and the text of every listed language, or a column would inherit texts
                // from the one before.
                oDescriptionAttribute.child(QStringLiteral("AtrId")).setCData(id);
                for (int i = 0; i < cmbAttributesLanguagesDescription->listCount(); ++i) {
                    const QString language = cmbAttributesLanguagesDescription->list(i).remove(QLatin1Char('|'));
                    MultiLanguageText::setText(holder, language,
                                               attribute.isNull() ? QString() : attribute.GetDescription(language));
                }
                activity.AddDescriptionAttribute(oDescriptionAttribute);
            }
        } else {
            activity.ResetDescriptionAttributes(false);
        }

        activity.SetInboxMonoInstance(chkMonoInstancia->Value() != 0);
        activity.SetInboxShowInstanceNumber(chkNrodeInstancia->Value() != 0);
        activity.SetInboxShowOrigin(chkOrigen->Value() != 0);
        activity.SetInboxShowStart(chkInicio->Value() != 0);
        activity.SetInboxShowDue(chkVencimiento->Value() != 0);

        // An entry the user did not change keeps the stored text ("2.5" stays "2.5").
        if (cmbPrioridad->listIndex() >= 0 && cmbPrioridad->listIndex() != mStoredPriority)
            activity.SetPriority(qint16(cmbPrioridad->itemData(cmbPrioridad->listIndex())));
        // One button is enough to decide: whenever manual is not set, automatic is stored.
        activity.SetExecution(optExecution[0]->Value() ? QStringLiteral("M") : QStringLiteral("A"));

        const qint32 due = qint32(txtTime->value());
        activity.SetDueTime(due);
        if (cmbUnitTime->listIndex() >= 0) activity.SetDueTimeUnit(cmbUnitTime->itemData(cmbUnitTime->listIndex()));
        // Cleared even when the due time is 0, so removing the due time also removes the work days
        // stored earlier.
        activity.ClearWorkDays();
        if (due > 0) {
            WorkDays days = activity.GetWorkDays();
            for (int row = GetNextRowChecked(-1); row >= 0; row = GetNextRowChecked(row)) {
                WorkDay day;
                day.SetDay(dtWorkDays->text(row, 0).toInt());
                // The grid holds display text, while the model has its own form for times;
                // storedTime converts it back, the counterpart of timeText in FillWorkDays.
                day.SetStartTime(ActivityRules::storedTime(dtWorkDays->text(row, 3)));
                day.SetEndTime(ActivityRules::storedTime(dtWorkDays->text(row, 4)));
                days.Add(day);
            }
        }

        // Covers only the values that sit in plain controls. Methods, schedule and resource uses
        // were already changed in the working copy by their own handlers and arrive here with the
        // copy.
        ActivitySimulation sim = activity.GetSimulation();
        sim.SetPriority(qint32(pvPriority->value()));
        sim.SetErrorLevel(qint32(pvErrorLevel->value()));
        // If no option is set, the stored queue rule stays. Otherwise option 0 is stored as 1,
        // option 1 as 2 and option 2 as 3.
        for (int i = 0; i < 3; ++i)
            if (optQueue[i]->Value()) sim.SetQueue(i + 1);
        if (mKind == QLatin1String("I")) sim.SetGenerationUnit(cmbUnitGenerationMethod->listIndex());
        sim.SetStartUpCost(pvCostStartUp->value());
        sim.SetStartUpDuration(pvDurationStartUp->value());
        sim.SetStartUpDurationUnit(cmbDurationUnitStartUp->listIndex());
        sim.SetProcessingCost(pvCostProcessing->value());
        sim.SetProcessingDurationUnit(cmbDurationUnitProcessing->listIndex());
        sim.SetOthersCost(pvCostOthers->value());
        sim.SetOthersDuration(pvDurationOthers->value());
        sim.SetOthersDurationUnit(cmbDurationUnitOthers->listIndex());
        sim.SetMaterialsCost(pvCostOfMaterials->value());

        // The analysis tab is hidden for an initial activity, so whatever analysis data it has is
        // left untouched.
        if (mKind != QLatin1String("I")) {
            ActivityAnalysis a = activity.GetAnalysis();
            if (chkTimeEnabled->Value() == 1) {
                a.SetTimeEnabled(1);
                a.SetTimeValue(pvValueTime->value());
                a.SetTimeUnit(cmbUnitValueTime->listIndex());
                a.SetTimeNormalValue(pvTimeNormalValue->value());
                a.SetTimeWarningValue(pvTimeWarningValue->value());
                a.SetTimeDangerValue(pvTimeDangerValue->value());
                a.SetTimeNormalPercent(chkTimeNormalPercentage->Value());
                a.SetTimeWarningPercent(chkTimeWarningPercentage->Value());
                a.SetTimeDangerPercent(chkTimeDangerPercentage->Value());
            } else {
                // Switching the analysis off writes the switch alone; the stored estimate and
                // limits remain in the activity.
                a.SetTimeEnabled(0);
            }
            if (chkInstancesEnabled->Value() == 1) {
                a.SetInstancesEnabled(1);
                a.SetInstancesValue(pvValueInstances->value());
                a.SetInstancesNormalValue(pvInstancesNormalValue->value());
                a.SetInstancesWarningValue(pvInstancesWarningValue->value());
                a.SetInstancesDangerValue(pvInstancesDangerValue->value());
                a.SetInstancesNormalPercent(chkInstancesNormalType->Value());
                a.SetInstancesWarningPercent(chkInstancesWarningType->Value());
                a.SetInstancesDangerPercent(chkInstancesDangerType->Value());
            } else {
                a.SetInstancesEnabled(0);
            }
        }
    });
}

// Collects the texts, validates, fills a separate copy and hands that to the model. The dialog
// closes only after the model has confirmed the update.
void frmEditActivity::cmdOk_Click() {
    const QString handler = QStringLiteral("cmdOk_Click");
    // Needed besides the result of handle(): a refused validation returns normally from the lambda
    // and is no failure, yet nothing was stored. Only this flag tells that case from success.
    bool handedBack = false;
    const bool ok = handle(handler, [&] {
        // The text being edited is saved into its holder first, since writeBack passes
        // oInstanceDescription on and the opener reads oNodos.
        mDescription->SaveDescriptionData();
        mInstanceDescription->SaveDescriptionData();
        if (!ValidateData()) return;
        // Everything goes into a copy first; only a complete copy reaches the model.
        ProcessActivity edited;
        edited.LoadXml(WorkingActivity().GetXml(true).cloneNode(true));
        writeBack(edited);
        bool updated = false;
        oActivities.Update(edited, &updated);
        // A refused update is reported through the flag, so it is turned into a failure here;
        // without the test the dialog would close as if the change had been stored.
        if (!updated)
            throw Failure(FailureNo::InvalidArgument,
                          QStringLiteral("The activity %1 could not be stored").arg(edited.GetId()));
        handedBack = true;
        oActivity.emplace();
        oActivity->LoadXml(edited.GetXml(true).cloneNode(true));
    });
    if (!ok || !handedBack) return;  // the dialog stays open; the model is as it was
    // The model is already updated at this point, so finding out about dispatchers is kept out of
    // the steps that decide whether OK succeeded.
    quietStep([&] { mExistDispatchers = ExistDispatchers(); });
    mActivityId = txtId->text().trimmed().toInt();
    mCancelled = false;
    closeDialog(true, handler);
}

void frmEditActivity::cmdCancel_Click() {
    // Set before anything that could fail, so the opener sees a cancelled dialog in any case.
    // Nothing has to be undone, because the edits live in the working copy and the model was not
    // touched.
    mCancelled = true;
    handle(QStringLiteral("cmdCancel_Click"), [&] {
        // After a failed load there is no working copy to ask, and the flag keeps its value of
        // false.
        if (oActivity) mExistDispatchers = ExistDispatchers();
    });
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}
