/*
 * Drives the activity editor dialog with simulated clicks and keys, then checks what the document
 * holds. The fixture loads a sample document, adds an attribute and a resource structure, and
 * keeps the resulting XML as the reference for tests that expect no change. A test passes its user
 * steps as a callback. The callback is queued with the driver first, because opening the dialog
 * blocks until it is closed, and the steps run while it is open. Widget state is therefore checked
 * inside the callback, and the stored result after the call returns.
 */
#include "TestSupport.h"

#include "document/cDocument.h"
#include "editors/activity/ActivityEditor.h"
#include "editors/activity/ActivityRules.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/ProcessModel.h"

#include <QDir>
#include <QGroupBox>
#include <QTest>
#include "ProcyraPaths.h"

namespace {

// The path is built by joining adjacent literals at compile time, so PROCYRA_SHARE_DIR has to
// expand to a string literal.
const QString SamplePath = QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf");

void click(QDialog& d, const char* button) { control<SSCommand>(d, button)->click(); }
platform::DataTable* table(QDialog& d, const char* name) { return control<platform::DataTable>(d, name); }
platform::ComboBox* combo(QDialog& d, const char* name) { return control<platform::ComboBox>(d, name); }
platform::NumericBox* number(QDialog& d, const char* name) { return control<platform::NumericBox>(d, name); }

// Types text into a box as the user does: select all, then the keys.
void retype(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // Deleting as a separate step leaves the box empty even when text is empty, as keyClicks then
    // sends nothing.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Enter on a cell of the work-day grid, the way the user edits it.
void enterOnCell(platform::DataTable* grid, int row, int col) {
    grid->setFocus();
    // The key goes to the grid, not to a cell, so the current cell has to be set first. In column
    // 1 Enter marks the day and fills in its default times; in column 4 it asks for the end time
    // through the editTime hook.
    grid->setCurrentCell(row, col);
    QTest::keyClick(grid, Qt::Key_Return);
}

// The user selects a resource node and ticks it with the space bar.
void tick(platform::TreeViewX* tree, const QString& key) {
    tree->setFocus();
    // Node keys join the structure's Key and the resource's Id with a bar: Key R1 and Id Clerk
    // give "R1|Clerk".
    tree->selectNode(tree->node(key));
    QTest::keyClick(tree, Qt::Key_Space);
}

// GoogleTest builds a new fixture object for each test, so edits made to doc in one test do not
// reach the next.
class ActivityEditor : public ProcyraTest {
protected:
    // Runs the base set-up first, then loads and extends the document. The order matters at the
    // end too: the snapshot has to include the additions.
    void SetUp() override {
        ProcyraTest::SetUp();
        const QString templates = cCustomize().GetTemplatesFolder();
        for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
            QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
        // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so no test
        // runs on a document that failed to load.
        ASSERT_TRUE(doc.DocLoad(1, SamplePath, QString()));
        BusinessProcess& process = doc.GetBusinessProcess();
        // An attribute the inbox may show, and a resource structure to assign from.
        ProcessAttributes attributes = process.GetAttributes();
        ProcessAttribute amount;
        amount.SetAtrId(QStringLiteral("Amount"));
        amount.SetDescription(QStringLiteral("English"), QStringLiteral("Order amount"));
        attributes.Add(amount);
        ResourceStructures structures;
        structures.LoadXml(parseXmlElement(QStringLiteral(
            "<ResourceStructures><ResourceStructure><Id>1</Id><Key>R1</Key><Name>Office</Name><Resources>"
            "<Resource><Id>Clerk</Id></Resource><Resource><Id>Printer</Id></Resource></Resources>"
            "<ResourceStructures/></ResourceStructure></ResourceStructures>")));
        process.SetStructuresXml(structures);
        // Taken last, because a snapshot made before the additions above would differ from the
        // document in each test that expects no change.
        before = doc.GetDocumentAsXML();
    }

    // Finds the net entity that belongs to an activity. The id is passed as an XPath variable and
    // as a double, the number type of XPath, so ActId is compared as a number.
    XmlNode entityOf(qint32 actId) const {
        return doc.Definition().selectSingleNode(QStringLiteral("//Nets/Net/Entities/Entity[ActId=$id]"),
                                                 {{QStringLiteral("id"), double(actId)}});
    }
    ProcessActivity activity(qint32 actId) { return doc.GetBusinessProcess().GetActivities().Item(actId); }

    // Queues the user's steps and then opens the editor on the entity with the same id. The
    // callback has to end by clicking cmdOk or cmdCancel, since EditActivity returns only once the
    // dialog is closed.
    ActivityEditResult edit(qint32 actId, const std::function<void(QDialog&)>& user,
                            const ActivityEditorHooks& hooks = {}) {
        driver->answerModal(user);
        return EditActivity(doc, actId, entityOf(actId), hooks);
    }

    cDocument doc;
    // XML of the document before the edit. A test that changes the document itself before opening
    // the editor has to take it again.
    QString before;
};

}  // namespace

TEST_F(ActivityEditor, EveryTabIsWrittenBackOnOkAndSaved) {
    ActivityEditorHooks hooks;
    QRect popupCell;
    // Stands in for the time popup. The preset is the default end time of a freshly marked day;
    // the hook returns a different one, so finding 17:45 later proves that its answer was used.
    hooks.editTime = [&](QWidget*, const QString& preset, const QRect& cell) -> std::optional<QString> {
        EXPECT_EQ(preset, QStringLiteral("17:00"));
        popupCell = cell;
        return QStringLiteral("17:45");
    };
    // Changes the schedule node in place; returning true reports the change as accepted. The Kind
    // of 2 is looked for again in the stored simulation.
    hooks.editSchedule = [](XmlNode& node) {
        node.child(QStringLiteral("Kind")).setText(QStringLiteral("2"));
        return true;
    };
    const ActivityEditResult result = edit(
        5,
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral(" Activity Properties"));
            EXPECT_EQ(control<QLineEdit>(d, "txtId")->text(), QStringLiteral("5"));
            // General.
            auto* description = control<platform::RichTextBox>(d, "rtfDescription");
            EXPECT_EQ(description->text(), QStringLiteral("Send invoice"));
            retype(description, QStringLiteral("Send the invoice"));
            EXPECT_EQ(combo(d, "cmbPrioridad")->listCount(), 5);
            EXPECT_EQ(combo(d, "cmbPrioridad")->listIndex(), 2);
            // The stored priority is the list index plus one: index 2 shown at first means
            // priority 3, and index 0 chosen here is stored as "1".
            combo(d, "cmbPrioridad")->setListIndex(0);
            control<SSOption>(d, "optExecution1")->click();
            // Attributes: Amount is appended after nothing.
            platform::DataTable* available = table(d, "dtAttributes");
            // An ASSERT inside a lambda leaves only the lambda, not the test.
            ASSERT_EQ(available->rowCount(), 4);
            available->setCurrentCell(available->search(0, QStringLiteral("Amount")), 0);
            click(d, "cmdAdd");
            // Adding moves the row rather than copying it: four available and none selected become
            // three and one.
            EXPECT_EQ(table(d, "dtAttributesSelected")->rowCount(), 1);
            EXPECT_EQ(available->rowCount(), 3);
            // Inbox: the reserved attributes are never offered as columns.
            EXPECT_EQ(table(d, "dtAttributesDescription")->rowCount(), 1);
            combo(d, "cmbMostrar")->setListIndex(1);
            // isHidden is asked instead of isVisible, because a widget on a tab page that is not
            // in front counts as not visible even when it has not been hidden itself.
            EXPECT_FALSE(control<QGroupBox>(d, "fraColumnas")->isHidden());
            table(d, "dtAttributesDescription")->setCurrentCell(0, 0);
            click(d, "cmdAddDescription");
            control<SSCheck>(d, "chkOrigen")->click();
            // Due: eight hours, Monday worked from the default start until 17:45.
            retype(number(d, "txtTime"), QStringLiteral("8"));
            combo(d, "cmbUnitTime")->setListIndex(1);
            platform::DataTable* days = table(d, "dtWorkDays");
            EXPECT_TRUE(days->isEnabled());
            // Row 0 is Monday, which is stored as day 2. Marking it also fills the default start,
            // so only the end time needs editing.
            enterOnCell(days, 0, 1);
            EXPECT_EQ(days->text(0, 3), QStringLiteral("08:00"));
            enterOnCell(days, 0, 4);
            EXPECT_EQ(days->text(0, 4), QStringLiteral("17:45"));
            // Only the width is compared, so the position of the popup's cell is not covered here.
            EXPECT_EQ(popupCell.width(), days->cellRect(0, 4).width());
            // Simulation: priority, LIFO, a schedule, one resource at half participation.
            retype(number(d, "pvPriority"), QStringLiteral("7"));
            control<SSOption>(d, "optQueue1")->click();
            click(d, "cmdExecutionSchedule");
            auto* tree = control<platform::TreeViewX>(d, "treeResources");
            platform::TreeNode clerk = tree->node(QStringLiteral("R1|Clerk"));
            // Stops before the tick if the structure from SetUp did not reach the tree.
            ASSERT_TRUE(clerk.isValid());
            tick(tree, QStringLiteral("R1|Clerk"));
            EXPECT_FALSE(control<SSFrame>(d, "fraUse")->isHidden());
            retype(number(d, "pvParticipation"), QStringLiteral("50"));
            // The participation is typed after the tick, which brings up its frame, and is then
            // assigned with the button. The quantity is left alone and is expected to be stored as
            // 1.
            click(d, "cmdAssignParticipation");
            // Analysis: time analysis on with a normal threshold in percent.
            control<SSCheck>(d, "chkTimeEnabled")->click();
            retype(number(d, "pvValueTime"), QStringLiteral("2.5"));
            retype(number(d, "pvTimeNormalValue"), QStringLiteral("80"));
            control<SSCheck>(d, "chkTimeNormalPercentage")->click();
            click(d, "cmdOk");
        },
        hooks);

    ASSERT_TRUE(result.accepted);
    EXPECT_FALSE(result.dispatchers);
    // The description is read from the entity handed back in the result, not from the activity.
    EXPECT_EQ(MultiLanguageText::text(result.entity.raw(), QStringLiteral("English")),
              QStringLiteral("Send the invoice"));

    // Shared by the live document and the reopened file, so both are held to the same values.
    auto check = [](const ProcessActivity& a) {
        EXPECT_EQ(a.GetPriority(), QStringLiteral("1"));
        EXPECT_EQ(a.GetExecution(), QStringLiteral("A"));
        EXPECT_EQ(a.GetAttributes(), QStringList{QStringLiteral("Amount")});
        EXPECT_EQ(a.GetDescriptionAttributes(), QStringList{QStringLiteral("Amount")});
        EXPECT_EQ(a.GetShowOrigin(), 1);
        EXPECT_EQ(a.GetShowDue(), 0);
        EXPECT_EQ(a.GetDueTime(), 8);
        EXPECT_EQ(a.GetDueTimeUnit(), 1);
        const QList<WorkDay> days = a.GetWorkDayList();
        // Guards the index below: with an empty list days[0] would be out of range.
        ASSERT_EQ(days.size(), 1);
        EXPECT_EQ(days[0].GetDay(), 2);
        EXPECT_EQ(ActivityRules::timeText(days[0].GetStartTime()), QStringLiteral("08:00"));
        EXPECT_EQ(ActivityRules::timeText(days[0].GetEndTime()), QStringLiteral("17:45"));
        const ActivitySimulation sim = a.GetSimulation();
        EXPECT_EQ(sim.GetPriority(), 7);
        // The queue is stored as the option's number plus one, so optQueue1 gives 2.
        EXPECT_EQ(sim.GetQueue(), 2);
        EXPECT_EQ(sim.GetScheduleXml().child(QStringLiteral("Kind")).text(), QStringLiteral("2"));
        const QList<SimulationResource> uses = sim.GetResources().GetList();
        ASSERT_EQ(uses.size(), 1);
        EXPECT_EQ(uses[0].GetResourceId(), QStringLiteral("R1|Clerk"));
        EXPECT_EQ(uses[0].GetResId(), QStringLiteral("Clerk"));
        EXPECT_EQ(uses[0].GetStructureId(), 1);
        EXPECT_EQ(uses[0].GetParticipation(), 50);
        EXPECT_EQ(uses[0].GetQuantity(), 1);
        const ActivityAnalysis analysis = a.GetAnalysis();
        EXPECT_EQ(analysis.GetTimeEnabled(), 1);
        EXPECT_DOUBLE_EQ(analysis.GetTimeValue(), 2.5);
        EXPECT_DOUBLE_EQ(analysis.GetTimeNormalValue(), 80);
        EXPECT_EQ(analysis.GetTimeNormalPercent(), 1);
        EXPECT_EQ(analysis.GetInstancesEnabled(), 0);
    };
    check(activity(5));

    // The saved file holds the same, and the editor shows it again.
    const QString path = root.filePath(QStringLiteral("edited.qmf"));
    // Queued before DocSaveAs, which asks for the file name while it runs.
    driver->answerSaveFile(path);
    ASSERT_TRUE(doc.DocSaveAs());
    cDocument reopened;
    ASSERT_TRUE(reopened.DocLoad(2, path, QString()));
    check(reopened.GetBusinessProcess().GetActivities().Item(5));
    // These steps wait in the driver until EditActivity is called below. The helper edit() cannot
    // be used here, as it works on doc and not on the reopened document.
    driver->answerModal([&](QDialog& d) {
        EXPECT_EQ(table(d, "dtWorkDays")->text(0, 4), QStringLiteral("17:45"));
        EXPECT_EQ(combo(d, "cmbMostrar")->listIndex(), 1);
        EXPECT_EQ(combo(d, "cmbPrioridad")->listIndex(), 0);
        EXPECT_EQ(control<platform::TreeViewX>(d, "treeResources")->node(QStringLiteral("R1|Clerk")).checked(), 1);
        click(d, "cmdCancel");
    });
    const XmlNode entity = reopened.Definition().selectSingleNode(
        QStringLiteral("//Nets/Net/Entities/Entity[ActId=$id]"), {{QStringLiteral("id"), 5.0}});
    EXPECT_FALSE(EditActivity(reopened, 5, entity).accepted);
}

TEST_F(ActivityEditor, AWorkDayProblemKeepsTheEditorOpenOnTheDueTabAndChangesNothing) {
    // Each row breaks one rule of the work days. Start and end are used only when Monday is
    // marked; an empty start selects the missing-start message, and 10:00 to 09:00 selects the
    // order message.
    const struct {
        const char* what;
        bool markMonday;
        const char* start;
        const char* end;
    } cases[] = {
        {"no day", false, "", ""}, {"no start", true, "", "17:00"}, {"end before start", true, "10:00", "09:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ActivityEditResult result = edit(5, [&](QDialog& d) {
            // The cast is unchecked and relies on the dialog being a frmEditActivity; it is needed
            // to reach the message texts, so that the test does not repeat their wording.
            auto& editor = static_cast<frmEditActivity&>(d);
            retype(number(d, "txtTime"), QStringLiteral("3"));
            platform::DataTable* days = table(d, "dtWorkDays");
            if (c.markMonday) {
                enterOnCell(days, 0, 1);
                // Writing the cells directly passes by the time hook and overwrites the default
                // times that marking the day has just filled in.
                days->setValue(0, 3, QString::fromLatin1(c.start));
                days->setValue(0, 4, QString::fromLatin1(c.end));
            }
            const QString expected = !c.markMonday                      ? editor.MsgMustHaveOneWorkDay
                                     : QLatin1String(c.start).isEmpty() ? editor.MsgStartWorkTime
                                                                        : editor.MsgStartLowerEndWorkTime;
            EXPECT_FALSE(expected.isEmpty());
            // The answer has to be queued before the click, because the message appears and is
            // dismissed while click() is still running.
            driver->answerMessage(MsgResult::Ok);
            click(d, "cmdOk");
            EXPECT_TRUE(d.isVisible());
            // The three cases share one driver, so the last message is the one that belongs to
            // this pass.
            const MessageRequest shown = driver->messages().back().message;
            EXPECT_EQ(shown.text, expected);
            EXPECT_EQ(shown.title, d.windowTitle());
            EXPECT_EQ(control<platform::TabControl>(d, "ssTabProperties")->selectedTab()->key(), QStringLiteral("Due"));
            // With no day marked there is no faulty row to go to, so the current row is checked
            // only in the other cases.
            if (c.markMonday) {
                EXPECT_EQ(days->currentRow(), 0);
            }
            // Compared while the dialog is still open, to show that the refused OK wrote nothing;
            // the comparison after the loop's edit covers Cancel as well.
            EXPECT_EQ(doc.GetDocumentAsXML(), before);
            click(d, "cmdCancel");
        });
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(doc.GetDocumentAsXML(), before);
    }
}

TEST_F(ActivityEditor, CancelAfterEditsLeavesTheDocumentByteIdentical) {
    // The edits go through a text box, a list, the resource tree and an option, so a control of
    // these kinds that wrote to the document before OK would show up in the comparison.
    const ActivityEditResult result = edit(5, [&](QDialog& d) {
        retype(control<platform::RichTextBox>(d, "rtfDescription"), QStringLiteral("Changed"));
        table(d, "dtAttributes")->setCurrentCell(0, 0);
        click(d, "cmdAddAll");
        auto* tree = control<platform::TreeViewX>(d, "treeResources");
        tick(tree, QStringLiteral("R1|Printer"));
        control<SSOption>(d, "optQueue2")->click();
        click(d, "cmdCancel");
    });
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(doc.GetDocumentAsXML(), before);
}

TEST_F(ActivityEditor, KindsDecideWhichTabsShowAndWhatOkWrites) {
    // The initial activity: no inbox, pre-state, due, events or analysis tab, execution fixed.
    edit(1, [&](QDialog& d) {
        auto* tabs = control<platform::TabControl>(d, "ssTabProperties");
        for (const char* hidden : {"PreStates", "Instance", "Due", "Events", "DeepView"})
            EXPECT_FALSE(tabs->tab(QString::fromLatin1(hidden)).visible()) << hidden;
        for (const char* shown : {"General", "Attributes", "Simulation", "ExtendedProperties"})
            EXPECT_TRUE(tabs->tab(QString::fromLatin1(shown)).visible()) << shown;
        EXPECT_FALSE(control<SSOption>(d, "optExecution0")->isEnabled());
        EXPECT_FALSE(control<SSFrame>(d, "fraGenerationMethod")->isHidden());
        combo(d, "cmbUnitGenerationMethod")->setListIndex(2);
        click(d, "cmdOk");
    });
    // Unlike the priority, the generation unit is stored as the list index itself, so 2 stays 2.
    EXPECT_EQ(activity(1).GetSimulation().GetGenerationUnit(), 2);

    // A final activity keeps its mark, which the attributes tab never shows.
    ProcessActivities activities = doc.GetBusinessProcess().GetActivities();
    // Zero stands for "not found", and the ASSERT below stops the test before it would open the
    // editor on that id.
    qint32 finalId = 0;
    for (const ProcessActivity& a : activities.GetList())
        if (!a.GetAttributes().isEmpty() && a.GetAttributes().first() == QLatin1String("ActividadFinal"))
            finalId = a.GetId();
    ASSERT_NE(finalId, 0);
    edit(finalId, [&](QDialog& d) {
        auto* tabs = control<platform::TabControl>(d, "ssTabProperties");
        for (const char* hidden :
             {"Instance", "PreStates", "Attributes", "Due", "Simulation", "DeepView", "ExtendedProperties"})
            EXPECT_FALSE(tabs->tab(QString::fromLatin1(hidden)).visible()) << hidden;
        // The selected list is empty although the activity stores the mark. OK must therefore not
        // write this list back, or the mark would be lost.
        EXPECT_EQ(table(d, "dtAttributesSelected")->rowCount(), 0);
        click(d, "cmdOk");
    });
    EXPECT_EQ(activity(finalId).GetAttributes(), QStringList{QStringLiteral("ActividadFinal")});
}

TEST_F(ActivityEditor, AnActivityThatIsNotThereCannotBeHandedBack) {
    driver->answerModal([&](QDialog& d) {
        EXPECT_FALSE(control<SSCommand>(d, "cmdOk")->isEnabled());
        click(d, "cmdCancel");
    });
    driver->answerMessage(MsgResult::Ok);  // the load reports the missing activity
    // The entity is that of activity 5 and does exist, so the unknown id 999 is the only thing
    // wrong. EditActivity is called directly because edit() would look up both by the same id.
    const ActivityEditResult result = EditActivity(doc, 999, entityOf(5));
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(doc.GetDocumentAsXML(), before);
}

TEST_F(ActivityEditor, PreStatesShowTheirConditionsAndOpenTheScriptReadOnly) {
    const QString script = QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function");
    // The sample's link from "Order checked" (state 3) to "Send invoice" gave the activity its
    // pre-state under the state's condition 1, with the new condition's script; here the
    // condition gets a text.
    XmlNode text = doc.GetBusinessProcess().GetStates().Item(3).GetConditionsXml(false).selectSingleNode(
        QStringLiteral("Condition[ConditionId=1]/Description/Languages/Language[LanguageId='English']/Description"));
    ASSERT_FALSE(text.isNull());
    text.writeValue(QStringLiteral("Checked"));
    // The new text is part of the starting point now, so the snapshot from SetUp no longer fits.
    before = doc.GetDocumentAsXML();

    edit(5, [&](QDialog& d) {
        platform::DataTable* grid = table(d, "dtPreStates");
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->text(0, 0), QStringLiteral("3"));
        EXPECT_EQ(grid->text(0, 1), QStringLiteral("1"));
        EXPECT_EQ(grid->text(0, 2), QStringLiteral("Checked"));
        // Queued from within the outer callback, because the double-click below opens a second
        // modal dialog on top of the editor. That dialog has to be answered and closed before
        // mouseDClick returns.
        driver->answerModal([&](QDialog& view) {
            EXPECT_EQ(view.objectName(), QStringLiteral("frmCodeScript"));
            auto* box = control<platform::RichTextBox>(view, "rtfScript");
            // The comparison includes the CRLF line breaks and the tab, so the box has to give the
            // script back unaltered.
            EXPECT_EQ(box->text(), script);
            EXPECT_TRUE(view.windowTitle().endsWith(QStringLiteral("Checked")));
            EXPECT_FALSE(control<SSCommand>(view, "cmdCheckSyntax")->isEnabled());
            click(view, "cmdOk");
        });
        const QRect cell = grid->cellRect(0, 0);
        // The event goes to the viewport, which is what receives mouse input in a Qt scroll area;
        // the centre of the cell's rectangle is used as a position within it.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        click(d, "cmdCancel");
    });
    EXPECT_EQ(doc.GetDocumentAsXML(), before);
}

TEST_F(ActivityEditor, StoredOddsAreShownSoundlyAndTheInboxMacroGoesIntoTheInstanceDescription) {
    ProcessActivity a = activity(5);
    a.SetDueTime(2);
    WorkDays stored = a.GetWorkDays();
    // The odd day is added first, so a dialog that simply took the first stored entry for Monday
    // would be caught by order. Both entries get the same times.
    for (const qint32 day : {8, 2}) {  // 8 is no day of the week
        WorkDay d;
        d.SetDay(day);
        d.SetStartTime(ActivityRules::storedTime(QStringLiteral("07:30")));
        d.SetEndTime(ActivityRules::storedTime(QStringLiteral("12:00")));
        stored.Add(d);
    }
    // No option stands for queue 0, as the options are stored from 1 upwards. The dialog falls
    // back to optQueue0, and OK then stores 1.
    a.GetSimulation().SetQueue(0);

    const ActivityEditResult result = edit(5, [&](QDialog& d) {
        platform::DataTable* days = table(d, "dtWorkDays");
        EXPECT_EQ(days->text(0, 3), QStringLiteral("07:30")) << "Monday shows its own times, not the odd day's";
        EXPECT_EQ(days->text(0, 4), QStringLiteral("12:00"));
        // Monday, day 2, is on row 0, so a plain offset of two would put day 8 on row 6. That row
        // has to stay unmarked.
        EXPECT_EQ(days->text(6, 1), QString());
        EXPECT_TRUE(control<SSOption>(d, "optQueue0")->isChecked());
        // The macro of the chosen attribute replaces the selected text of the instance description.
        auto* box = control<platform::RichTextBox>(d, "rtfDescriptionInstances");
        retype(box, QStringLiteral("Total: X"));
        // In "Total: X" the X is at position 7, counted from zero, so exactly this one character
        // is selected.
        box->select(7, 1);
        platform::DataTable* list = table(d, "dtAttributesInstances");
        list->setCurrentCell(list->search(0, QStringLiteral("Amount")), 0);
        click(d, "cmdAddMacroAttribute");
        // The macro brings a blank on either side. Together with the blank already typed after the
        // colon this gives two in front of it and one at the end.
        EXPECT_EQ(box->text(), QStringLiteral("Total:  DidaDezor(\"Amount\") "));
        click(d, "cmdOk");
    });
    ASSERT_TRUE(result.accepted);
    const ProcessActivity after = activity(5);
    const QList<WorkDay> days = after.GetWorkDayList();
    // Of the two stored entries only Monday survives OK; day 8 is dropped because no row of the
    // grid holds it.
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].GetDay(), 2);
    EXPECT_EQ(after.GetSimulation().GetQueue(), 1);
    EXPECT_EQ(MultiLanguageText::text(after.GetInstanceDescription().raw(), QStringLiteral("English")),
              QStringLiteral("Total:  DidaDezor(\"Amount\") "));
}

TEST_F(ActivityEditor, AStoredPriorityIsShownAsItReadsAndOkKeepsItUnlessTheUserChoseAnother) {
    // Shown values are list indexes, one below the priority: "2.5" rounds to 2 and shows index 1.
    // 0.4 and 5.7 round to 0 and 6 but show the nearest end of the list and keep their text,
    // whereas a stored 0 or 6 shows the middle entry and is replaced by "3".
    const struct {
        const char* stored;
        int shown;   // the entry the dialog selects
        int chosen;  // the entry the user then selects; -1: untouched
        const char* kept;
    } cases[] = {
        {"2.5", 1, -1, "2.5"},                             // half to even: 2
        {"3.5", 3, -1, "3.5"},                             // half to even: 4
        {" 1.2 ", 0, -1, " 1.2 "}, {"0.4", 0, -1, "0.4"},  // within the list's range, nearest entry
        {"5.7", 4, -1, "5.7"},     {"4", 3, -1, "4"},
        {"0", 2, -1, "3"},  // no priority of the list: the middle entry is stored
        {"6", 2, -1, "3"},         {"high", 2, -1, "3"},
        {"2.5", 1, 4, "5"},  // the user's choice is stored
        {"high", 2, 0, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        XmlNode priority = doc.Definition().selectSingleNode(
            QStringLiteral("//BusinessProcess/Activities/Activity[ActId=$id]/Priority"), {{QStringLiteral("id"), 5.0}});
        ASSERT_FALSE(priority.isNull());
        // Written straight into the XML, so that texts such as "high" or " 1.2 " get in exactly as
        // given. Each pass overwrites what the one before it stored.
        priority.setText(QString::fromLatin1(c.stored));
        // Makes sure that the getter returns the raw text, blanks included; otherwise the
        // comparison after OK would prove nothing.
        ASSERT_EQ(activity(5).GetPriority(), QString::fromLatin1(c.stored));
        const ActivityEditResult result = edit(5, [&](QDialog& d) {
            platform::ComboBox* list = combo(d, "cmbPrioridad");
            EXPECT_EQ(list->listIndex(), c.shown);
            // With -1 the list is left untouched, which is the case where OK has to keep a usable
            // stored text instead of the entry shown.
            if (c.chosen >= 0) {
                list->setFocus();
                list->setListIndex(c.chosen);
            }
            click(d, "cmdOk");
        });
        ASSERT_TRUE(result.accepted);
        EXPECT_EQ(activity(5).GetPriority(), QString::fromLatin1(c.kept));
    }
}
