// The resource manager and the resource selector driven through their real widgets: the
// tools, the lists, the tree, the boxes; questions answered through the seam; the collections
// the opener reads back checked afterwards.

#include "ResourceTestSupport.h"

#include "core/General.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/SimulationSchedule.h"
#include "resources/ResourceCatalog.h"

#include <QMenu>

using namespace restest;

namespace {
// The fields, in order, are id, type, cost, unit of time, quantity, consumable and availability. A
// cleared editor therefore has no id, "-" for no type and -1 for no unit, while quantity 1 and
// availability 100 are already filled in.
const QString Empty = QStringLiteral("|-|0|-1|1|0|100");  // a cleared editor

// Holds the collections an opener would own. A test fills them, passes a script to run(), and then
// reads the same members again. The assignment in run() shares the underlying data, so what the
// user stores in the manager shows up here without being copied back.
class ResourceManagerTest : public ProcyraTest {
protected:
    // The base set-up comes first. Both collections then start from an empty element, while
    // languages and hooks stay default-constructed unless a test assigns them before run().
    void SetUp() override {
        ProcyraTest::SetUp();
        resources.LoadXml(parseXmlElement(QStringLiteral("<Resources/>")));
        structures.LoadXml(parseXmlElement(QStringLiteral("<ResourceStructures/>")));
    }

    // Sets just four fields. The rest come from newResource(), which is why untouched resources
    // show quantity 1, not consumable and availability 100 in the expected editor strings.
    static ProcessResource made(const QString& id, double cost, qint32 unit) {
        ProcessResource r = ResourceCatalog::newResource();
        r.SetId(id);
        r.SetType(QStringLiteral("Human"));
        r.SetCost(cost);
        r.SetUnitTime(unit);
        return r;
    }
    void add(const char* id, double cost = 0, qint32 unit = 1) {
        ProcessResource r = made(QLatin1String(id), cost, unit);
        resources.Add(r);
    }

    // Opens the manager as its opener does and runs act while it is shown.
    void run(qint32 mode, const std::function<void(frmResourceManager&)>& act) {
        // The collections, mode and hooks are set before the dialog is shown, because the manager
        // builds its first view from them. The script is queued first too, since runModal does not
        // return until the dialog is gone. Each act must therefore end by closing the manager,
        // normally with ID_Close, and must not leave an edit open, as the toolbar is disabled
        // while editing.
        frmResourceManager manager;
        manager.oResources = resources;
        manager.oStructures = structures;
        manager.oLanguages = languages;
        manager.varAmbient = mode;
        manager.hooks = hooks;
        driver->answerModal([&](QDialog& d) { act(static_cast<frmResourceManager&>(d)); });
        ui().runModal(manager);
        EXPECT_FALSE(manager.isVisible());
    }

    // Returns the newest recorded message by value. At least one message must have been asked
    // before, because back() on an empty list is undefined.
    MessageRequest lastMessage() const { return driver->messages().back().message; }

    ProcessResources resources;
    ResourceStructures structures;
    XmlNode languages;
    // Copied into the manager by run(), so a test assigns its hooks first. Locals that the hooks
    // capture by reference must outlive the run.
    ResourceEditorHooks hooks;
};
}  // namespace

// Mode 0 is the application's own catalogue. The outlook bar then offers one view, the refresh
// tool is absent and the documentation button is hidden.
TEST_F(ResourceManagerTest, EnvironmentModeHasTheResourceViewOnlyAndNoDocumentation) {
    add("Clerk");
    run(0, [&](frmResourceManager& m) {
        EXPECT_EQ(m.windowTitle(), QStringLiteral(" Resource Manager"));
        EXPECT_EQ(m.pvOutlook->group(QStringLiteral("General")).itemCount(), 1);
        EXPECT_EQ(m.pvOutlook->group(QStringLiteral("General")).caption(), QStringLiteral("General"));
        EXPECT_EQ(shownTools(m), (QStringList{"ID_Close", "ID_NewResource", "ID_EditResource", "ID_DeleteResource"}));
        EXPECT_EQ(m.ssToolbarMain->tool(QStringLiteral("ID_NewResource")).caption(), QStringLiteral("&New Resource"));
        // isVisibleTo asks whether the button itself has been hidden relative to the manager, so
        // the answer does not depend on the manager's own state on screen.
        EXPECT_FALSE(m.resourceEditor.cmdEditDocumentation->isVisibleTo(&m));
        EXPECT_EQ(m.panelTitle->Caption(), QStringLiteral(" Resources"));
        EXPECT_EQ(m.resourceEditor.cmbType->listCount(), 3);
        ASSERT_EQ(m.resourceEditor.cmbUnitTime->listCount(), 7);
        // The item data equals the list index, so setListIndex(2) in other tests chooses unit 2.
        // The ASSERT above keeps this loop from reading entries that do not exist.
        for (int unit = 0; unit < 7; ++unit) EXPECT_EQ(m.resourceEditor.cmbUnitTime->itemData(unit), unit);
        // The first resource is shown, in the view state.
        EXPECT_EQ(entries(m.lstvResources), QStringList{QStringLiteral("Clerk")});
        EXPECT_EQ(shown(m.resourceEditor), QStringLiteral("Clerk|Human|0|1|1|0|100"));
        EXPECT_FALSE(m.resourceEditor.txtId->isEnabled());
        EXPECT_FALSE(m.resourceEditor.cmdOk->isVisible());
        tool(m, "ID_Close");
    });
}

// Mode 1 is a document's catalogue, with a second view for structures. A view switch has to change
// the current view, the selected tab, the title and the tools together, so each is checked, and
// the way back as well.
TEST_F(ResourceManagerTest, DocumentModeSwitchesViewsWithTheirToolsAndTitles) {
    run(1, [&](frmResourceManager& m) {
        EXPECT_EQ(m.pvOutlook->group(QStringLiteral("General")).itemCount(), 2);
        EXPECT_EQ(shownTools(m), (QStringList{"ID_Close", "ID_NewResource", "ID_EditResource", "ID_DeleteResource",
                                              "ID_RefreshResources"}));
        clickView(m, QStringLiteral("Structure"));
        EXPECT_EQ(m.currentView(), QStringLiteral("Structure"));
        EXPECT_EQ(m.ssTabResources->selectedTab()->key(), QStringLiteral("Structure"));
        EXPECT_EQ(m.panelTitle->Caption(), QStringLiteral(" Structures"));
        EXPECT_EQ(shownTools(m), (QStringList{"ID_Close", "ID_NewRootStructure", "ID_NewStructure", "ID_EditStructure",
                                              "ID_DeleteStructure", "ID_AddRemoveResources", "ID_EditResource"}));
        clickView(m, QStringLiteral("Resource"));
        EXPECT_EQ(m.panelTitle->Caption(), QStringLiteral(" Resources"));
        EXPECT_TRUE(m.ssToolbarMain->tool(QStringLiteral("ID_RefreshResources")).visible());
        tool(m, "ID_Close");
    });
}

// Walks the checks behind OK in the order in which they complain. A refused OK must leave the
// editor open with its input, which lets the next attempt build on the previous one.
TEST_F(ResourceManagerTest, ANewResourceIsCheckedFieldByFieldAndStoredTrimmedWithUnitZeroWhenConsumable) {
    add("Clerk");
    run(0, [&](frmResourceManager& m) {
        frmResourceManager::Editor& e = m.resourceEditor;
        tool(m, "ID_NewResource");
        EXPECT_TRUE(m.editing());
        EXPECT_FALSE(m.ssToolbarMain->enabled());
        EXPECT_FALSE(m.lstvResources->isEnabled());
        EXPECT_FALSE(m.pvOutlook->isEnabled()) << "no view switch while editing";
        EXPECT_TRUE(e.cmdOk->isVisible());
        EXPECT_TRUE(e.txtId->isEnabled());
        EXPECT_EQ(shown(e), Empty);

        struct Attempt {
            std::function<void()> change;
            const char* expected;
        };
        // The attempts are cumulative, so their order matters: each change cures the previous
        // complaint and exposes the next. Blanks alone count as no id, and " clerk " collides with
        // "Clerk" because ids are compared trimmed and without regard to case. Once "  Paper " is
        // accepted the type is missing, and once the type is chosen the unit is.
        const Attempt attempts[] = {
            {[] {}, "The id of the resource must be filled."},
            {[&] { typeInto(e.txtId, QStringLiteral("   ")); }, "The id of the resource must be filled."},
            {[&] { typeInto(e.txtId, QStringLiteral(" clerk ")); }, "A resource with this id already exists."},
            {[&] { typeInto(e.txtId, QStringLiteral("  Paper ")); }, "Choose the type of the resource."},
            {[&] { e.cmbType->setListIndex(2); }, "Choose the unit of time of the resource."},
        };
        for (const Attempt& a : attempts) {
            a.change();
            // The answer is queued before the click, because the message is shown and answered
            // while the click is still being handled.
            driver->answerMessage(MsgResult::Ok);
            clickButton(e.cmdOk);
            EXPECT_EQ(lastMessage().text, QLatin1String(a.expected));
            EXPECT_EQ(lastMessage().icon, MsgIcon::Information);
            EXPECT_EQ(lastMessage().title, QStringLiteral(" Resource Manager"));
            EXPECT_TRUE(m.editing()) << a.expected;
        }
        // Ticking consumable hides the unit list and lifts the demand for a unit, which was the
        // last complaint. The id still shows its blanks here because trimming happens when the
        // resource is stored.
        tick(e.chkConsumable);
        EXPECT_EQ(shown(e), QStringLiteral("  Paper |Material|0|hidden|1|1|100"));
        EXPECT_TRUE(e.lblCostByUnit->isVisibleTo(&m)) << "the cost reads per unit";
        typeInto(e.pvCost, QStringLiteral("2.5"));
        clickButton(e.cmdOk);
        EXPECT_FALSE(m.editing());
        EXPECT_TRUE(m.ssToolbarMain->enabled());
        EXPECT_TRUE(m.pvOutlook->isEnabled());
        EXPECT_EQ(entries(m.lstvResources), (QStringList{"Clerk", "Paper"}));
        EXPECT_EQ(m.lstvResources->selectedItem().text(), QStringLiteral("Paper"));
        // After OK the editor shows the stored resource instead of the typed text: the id has lost
        // its blanks and 2.5 reads as 2.50.
        EXPECT_EQ(shown(e), QStringLiteral("Paper|Material|2.50|hidden|1|1|100"));
        tool(m, "ID_Close");
    });
    ASSERT_EQ(ids(resources), (QStringList{"Clerk", "Paper"}));
    const ProcessResource paper = resources.Item(QStringLiteral("Paper"));
    EXPECT_EQ(paper.GetType(), QStringLiteral("Material"));
    EXPECT_EQ(paper.GetConsumable(), 1);
    // No unit was ever chosen. A consumable is stored with unit 0, although the cleared editor
    // stood at -1.
    EXPECT_EQ(paper.GetUnitTime(), 0);
    EXPECT_EQ(paper.GetCost(), 2.5);
    EXPECT_EQ(paper.GetQuantity(), 1);
    EXPECT_EQ(paper.GetAvailability(), 100);
}

// An edited resource is replaced in the collection, not changed in place: it goes to the end
// there, while the list on screen keeps its row. The check for duplicates has to leave out the
// resource being edited, or a change of case alone would be refused.
TEST_F(ResourceManagerTest, AnEditKeepsItsListPlaceButMovesToTheEndAndMayChangeOnlyTheCase) {
    add("Clerk");
    add("Desk", 0, 4);
    add("Van");
    run(0, [&](frmResourceManager& m) {
        frmResourceManager::Editor& e = m.resourceEditor;
        // List positions count from one, so 2 is Desk, whose unit 4 appears as the fourth field.
        clickEntry(m.lstvResources, 2);
        EXPECT_EQ(shown(e), QStringLiteral("Desk|Human|0|4|1|0|100"));
        clickEntry(m.lstvResources, 1);
        keyOnList(m.lstvResources, Qt::Key_Return);  // Enter edits the selected resource
        ASSERT_TRUE(m.editing());
        // "van" belongs to another resource, differing in case alone, so it is refused. "CLERK "
        // below matches just the resource under edit and is accepted after trimming.
        typeInto(e.txtId, QStringLiteral("van"));
        driver->answerMessage(MsgResult::Ok);
        clickButton(e.cmdOk);
        EXPECT_EQ(lastMessage().text, QStringLiteral("A resource with this id already exists."));
        typeInto(e.txtId, QStringLiteral("CLERK "));
        typeInto(e.pvQuantity, QStringLiteral("3"));
        clickButton(e.cmdOk);
        EXPECT_FALSE(m.editing());
        EXPECT_EQ(entries(m.lstvResources), (QStringList{"CLERK", "Desk", "Van"}));
        EXPECT_EQ(shown(e), QStringLiteral("CLERK|Human|0|1|3|0|100"));
        tool(m, "ID_Close");
    });
    // Clerk was first and now comes last in the collection, though the list above still had it in
    // row 1. The lookup by "clerk" on the next line finds it whatever the case.
    EXPECT_EQ(ids(resources), (QStringList{"Desk", "Van", "CLERK"}));
    EXPECT_EQ(resources.Item(QStringLiteral("clerk")).GetQuantity(), 3);
}

// The schedule and documentation editors are replaced by hooks. They work on the copy that the
// resource editor holds, so their changes reach the collection with OK and vanish with Cancel.
TEST_F(ResourceManagerTest, ScheduleAndDocumentationTravelWithTheCopyAndGoWithItsCancel) {
    add("Clerk");
    languages =
        parseXmlElement(QStringLiteral("<Languages><Language><LanguageId>English</LanguageId></Language></Languages>"));
    // Both variables are captured by reference, so the script can change what the next click on
    // the schedule button does without installing a new hook.
    int scheduleKind = 0;
    bool accept = true;
    hooks.editSchedule = [&](XmlNode& node) {
        // The kind is written into the node even when the hook then returns false. The manager
        // must therefore hand out a node it can throw away, and a rejected edit is proved by the
        // kind staying 0.
        SimulationSchedule(ModelBinding::direct(node)).SetKind(scheduleKind);
        return accept;
    };
    hooks.editDocumentation = [&](XmlNode& node, const XmlNode& langs) {
        EXPECT_EQ(langs.xml(), languages.xml());
        node.child(QStringLiteral("Languages")).appendElementCData(QStringLiteral("English"), QStringLiteral("notes"));
        return true;
    };
    // Kind 4 sets the default schedule apart from the 0 that add() leaves and from the 2 and 3
    // used for edits, so the final check shows where Van's schedule came from.
    hooks.defaultSchedule = [] {
        XmlNode s = SimulationSchedule::DefaultXml();
        SimulationSchedule(ModelBinding::direct(s)).SetKind(4);
        return s;
    };
    // Reads the fixture's collection each time it is called, also while the manager is still open,
    // so it tells stored values from those pending in the editor.
    const auto kindOf = [&](const char* id) {
        return SimulationSchedule(ModelBinding::direct(resources.Item(QLatin1String(id)).GetSchedule())).GetKind();
    };
    // Mode 1 is needed because the documentation button is hidden in mode 0.
    run(1, [&](frmResourceManager& m) {
        frmResourceManager::Editor& e = m.resourceEditor;
        EXPECT_FALSE(e.cmdEditSchedule->isEnabled()) << "only a working copy is edited";
        keyOnList(m.lstvResources, Qt::Key_Return);
        scheduleKind = 3;
        clickButton(e.cmdEditSchedule);
        clickButton(e.cmdCancel);
        EXPECT_EQ(kindOf("Clerk"), 0) << "cancel drops the schedule edit";

        keyOnList(m.lstvResources, Qt::Key_Return);
        // scheduleKind is still 3 here, so the hook writes 3 and then reports a cancel. OK must
        // store the documentation from the same editing session without that 3.
        accept = false;
        clickButton(e.cmdEditSchedule);  // the schedule editor cancelled
        clickButton(e.cmdEditDocumentation);
        clickButton(e.cmdOk);
        EXPECT_EQ(kindOf("Clerk"), 0);
        EXPECT_EQ(resources.Item(QStringLiteral("Clerk"))
                      .GetDocumentation()
                      .child(QStringLiteral("Languages"))
                      .child(QStringLiteral("English"))
                      .text(),
                  QStringLiteral("notes"));

        keyOnList(m.lstvResources, Qt::Key_Return);
        accept = true;
        scheduleKind = 2;
        clickButton(e.cmdEditSchedule);
        clickButton(e.cmdOk);
        EXPECT_EQ(kindOf("Clerk"), 2);

        keyOnList(m.lstvResources, Qt::Key_Insert);  // Insert starts a new resource
        typeInto(e.txtId, QStringLiteral("Van"));
        e.cmbType->setListIndex(1);
        e.cmbUnitTime->setListIndex(2);
        clickButton(e.cmdOk);
        tool(m, "ID_Close");
    });
    EXPECT_EQ(kindOf("Van"), 4) << "a new resource starts with the default schedule";
    EXPECT_EQ(resources.Item(QStringLiteral("Van")).GetUnitTime(), 2);
}

// Covers the question, both answers, the choice of the next resource and the empty list. The
// Delete key and the toolbar tool are both used to ask it.
TEST_F(ResourceManagerTest, DeletingAsksWithNoAsDefaultAndTheNeighbourIsShownAfterwards) {
    add("Clerk");
    add("Desk");
    add("Van");
    run(0, [&](frmResourceManager& m) {
        clickEntry(m.lstvResources, 2);
        driver->answerMessage(MsgResult::No);
        keyOnList(m.lstvResources, Qt::Key_Delete);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Do you want to delete the selected resource?"));
        EXPECT_EQ(lastMessage().buttons, MsgButtons::YesNo);
        EXPECT_EQ(lastMessage().defaultButton, 1) << "No is the default";
        EXPECT_EQ(lastMessage().icon, MsgIcon::Question);
        EXPECT_EQ(m.lstvResources->count(), 3);

        // With Desk gone from row 2, Van moves up into that row and becomes the shown resource.
        driver->answerMessage(MsgResult::Yes);
        keyOnList(m.lstvResources, Qt::Key_Delete);
        EXPECT_EQ(entries(m.lstvResources), (QStringList{"Clerk", "Van"}));
        // section(0, 0) keeps the text before the first bar, which is the id.
        EXPECT_EQ(shown(m.resourceEditor).section(QLatin1Char('|'), 0, 0), QStringLiteral("Van"));
        for (int i = 0; i < 2; ++i) {
            driver->answerMessage(MsgResult::Yes);
            tool(m, "ID_DeleteResource");
        }
        EXPECT_EQ(m.lstvResources->count(), 0);
        EXPECT_EQ(shown(m.resourceEditor), Empty) << "the last deletion empties the editor";
        tool(m, "ID_DeleteResource");  // nothing selected: nothing asked
        tool(m, "ID_EditResource");
        EXPECT_FALSE(m.editing());
        m.close();  // the close box hides it as Close does
    });
    EXPECT_TRUE(ids(resources).isEmpty());
}

// Refresh copies resources from the application's settings into the document's catalogue, matching
// them by id without regard to case. A match keeps the document's own values, and a second refresh
// adds nothing.
TEST_F(ResourceManagerTest, RefreshTakesOverOnlyTheApplicationsResourcesTheDocumentLacks) {
    ProcessResources environment;
    environment.LoadXml(parseXmlElement(QStringLiteral("<Resources/>")));
    // Both pairs have the same type, because class template argument deduction turns the literals
    // into const char* whatever their length. Without that the braced list could not form one
    // sequence.
    for (const auto& [id, cost] : {std::pair{"Clerk", 9.0}, std::pair{"Van", 3.0}}) {
        ProcessResource r = made(QLatin1String(id), cost, 1);
        environment.Add(r);
    }
    cCustomize().SetResourcesXml(environment.GetXml());
    add("clerk", 5);
    run(1, [&](frmResourceManager& m) {
        tool(m, "ID_RefreshResources");
        EXPECT_EQ(entries(m.lstvResources), (QStringList{"clerk", "Van"}));
        tool(m, "ID_RefreshResources");
        EXPECT_EQ(m.lstvResources->count(), 2);
        tool(m, "ID_Close");
    });
    EXPECT_EQ(ids(resources), (QStringList{"clerk", "Van"}));
    // The settings hold Clerk at 9 and the document holds "clerk" at 5. The 5 shows that the
    // existing entry was skipped rather than overwritten, while Van arrives with its cost of 3.
    EXPECT_EQ(resources.Item(QStringLiteral("Clerk")).GetCost(), 5);
    EXPECT_EQ(resources.Item(QStringLiteral("Van")).GetCost(), 3);
}

// Node keys carry the hierarchy: roots are R1 and R2, and a child adds "|I" and a number to its
// parent's key, as in R1|I1|I1. The tree and the collection share these keys, so each step can be
// checked on either side.
TEST_F(ResourceManagerTest, TheStructureTreeIsBuiltRenamedAndPrunedNodeByNode) {
    run(1, [&](frmResourceManager& m) {
        platform::TreeView* tree = m.TreeStructure;
        clickView(m, QStringLiteral("Structure"));
        // Without a selected node these do nothing and ask nothing.
        for (const char* id :
             {"ID_NewStructure", "ID_EditStructure", "ID_DeleteStructure", "ID_AddRemoveResources", "ID_EditResource"})
            tool(m, id);
        // The name is queued before the tool is used, as its input box is modal. A new structure
        // keeps the blanks around its name, unlike a renamed one.
        answerName(*driver, QStringLiteral(" Office "));
        tool(m, "ID_NewRootStructure");
        answerName(*driver, QStringLiteral("Lab"));
        tool(m, "ID_NewRootStructure");
        // Cancelling the input box must add no node, hence the count of 2 after three uses of the
        // tool.
        driver->answerModal([](QDialog& input) { control<SSCommand>(input, "cmdCancel")->click(); });
        tool(m, "ID_NewRootStructure");
        EXPECT_EQ(tree->root().childCount(), 2);

        // Both sub-structures go under R1, because it stays selected after the first is added.
        // That is also why the selection is checked below.
        clickNode(tree, QStringLiteral("R1"));
        answerName(*driver, QStringLiteral("Floor"));
        tool(m, "ID_NewStructure");
        answerName(*driver, QStringLiteral("Wing"));
        tool(m, "ID_NewStructure");
        const platform::TreeNode office = tree->node(QStringLiteral("R1"));
        EXPECT_EQ(office.text(), QStringLiteral(" Office "));
        EXPECT_FALSE(office.expanded()) << "a new sub-structure does not expand its parent";
        EXPECT_TRUE(office.isSelected());
        EXPECT_EQ(office.firstChild().key(), QStringLiteral("R1|I1"));
        EXPECT_EQ(office.lastChild().key(), QStringLiteral("R1|I2"));
        tree->node(QStringLiteral("R1")).setExpanded(true);
        EXPECT_EQ(tree->node(QStringLiteral("R1")).picture(), QStringLiteral("Open"));
        clickNode(tree, QStringLiteral("R1|I1"));
        answerName(*driver, QStringLiteral("Room"));
        tool(m, "ID_NewStructure");
        // The collection is already up to date while the manager is still open, because structures
        // are stored as they are made and not on closing.
        EXPECT_TRUE(m.oStructures.Exists(QStringLiteral("R1|I1|I1")));

        // Renaming: a blank label keeps the old name; surrounding blanks are shown, not stored.
        clickNode(tree, QStringLiteral("R2"));
        for (const char* typed : {"   ", "  Labs "}) {
            tool(m, "ID_EditStructure");
            QWidget* editor = tree->labelEditor();
            ASSERT_NE(editor, nullptr);
            typeInto(editor, QLatin1String(typed));
            QTest::keyClick(editor, Qt::Key_Return);
            // Qt destroys an object passed to deleteLater when its event loop gets round to it.
            // Forcing that here makes sure labelEditor() returns the new editor in the second
            // round and not the closed one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
        }
        EXPECT_EQ(tree->node(QStringLiteral("R2")).text(), QStringLiteral("  Labs "));

        clickNode(tree, QStringLiteral("R1|I1"));
        driver->answerMessage(MsgResult::No);
        tool(m, "ID_DeleteStructure");
        EXPECT_EQ(
            lastMessage().text,
            QStringLiteral("Do you want to delete the selected structure with its sub-structures and resources?"));
        EXPECT_EQ(lastMessage().defaultButton, 1);
        EXPECT_TRUE(tree->exists(QStringLiteral("R1|I1")));
        // Deleting R1|I1 must also take R1|I1|I1 with it. Both are checked in the tree here and in
        // the collection after closing.
        driver->answerMessage(MsgResult::Yes);
        tool(m, "ID_DeleteStructure");
        EXPECT_FALSE(tree->exists(QStringLiteral("R1|I1")));
        EXPECT_FALSE(tree->exists(QStringLiteral("R1|I1|I1")));
        tool(m, "ID_Close");
    });
    ASSERT_EQ(structures.GetList().size(), 2);
    EXPECT_EQ(structures.Item(QStringLiteral("R1")).GetName(), QStringLiteral(" Office "));
    EXPECT_EQ(structures.Item(QStringLiteral("R2")).GetName(), QStringLiteral("Labs"));
    EXPECT_FALSE(structures.Exists(QStringLiteral("R1|I1")));
    EXPECT_FALSE(structures.Exists(QStringLiteral("R1|I1|I1")));
    // Wing keeps the key R1|I2 although R1|I1 is gone, so the remaining siblings are not
    // renumbered.
    EXPECT_EQ(structures.Item(QStringLiteral("R1")).GetChildren().GetList().size(), 1);
    EXPECT_EQ(structures.Item(QStringLiteral("R1|I2")).GetName(), QStringLiteral("Wing"));
}

// A structure holds its own copies of resources. Printer costs 8 in the structure and 2 in the
// catalogue, and Forklift is missing from the catalogue, so the checks can tell which of the two a
// value came from.
TEST_F(ResourceManagerTest, AStructureChoosesItsResourcesInTheSelectorAndEditsItsOwnCopies) {
    add("Clerk", 1);
    add("Printer", 2);
    add("Desk");
    ResourceStructure office = ResourceCatalog::addRootStructure(structures, QStringLiteral("Office"));
    // held refers to the structure's own collection. Adding to it fills the structure, and nothing
    // needs to be written back.
    ProcessResources held = office.GetResources();
    ProcessResource printer = made(QStringLiteral("Printer"), 8, 1);
    ProcessResource forklift = made(QStringLiteral("Forklift"), 6, 1);
    held.Add(printer);
    held.Add(forklift);

    run(1, [&](frmResourceManager& m) {
        frmResourceManager::Editor& e = m.structureEditor;
        platform::TreeView* tree = m.TreeStructure;
        clickView(m, QStringLiteral("Structure"));
        clickNode(tree, QStringLiteral("R1"));
        EXPECT_EQ(entries(m.lstvResourcesStructure), (QStringList{"Printer", "Forklift"}));
        EXPECT_EQ(shown(e), QStringLiteral("Printer|Human|8|1|1|0|100"));

        // A right click on empty space opens nothing; on a node, the tree's menu.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(5, tree->viewport()->height() - 3));
        EXPECT_EQ(m.ssToolbarMain->activePopup(), nullptr);
        clickNode(tree, QStringLiteral("R1"), Qt::RightButton);
        QMenu* popup = m.ssToolbarMain->activePopup();
        ASSERT_NE(popup, nullptr);
        // The menu and the toolbar share this action, so triggering it later does the same as
        // choosing the menu entry. The popup is closed first and the selector's answer queued
        // before the trigger.
        QAction* choice = m.ssToolbarMain->tool(QStringLiteral("ID_AddRemoveResources")).action();
        EXPECT_TRUE(popup->actions().contains(choice));
        popup->close();

        driver->answerModal([&](QDialog& d) {
            auto& s = static_cast<frmResourcesSelector&>(d);
            EXPECT_EQ(s.windowTitle(), QStringLiteral(" Resource Selector"));
            // Unassigned catalogue entries come first and the assigned ones after them. Forklift
            // is listed although the catalogue lacks it, since otherwise the user could not untick
            // it.
            EXPECT_EQ(entries(s.lstvResources), (QStringList{"Clerk", "Desk", "Printer[x]*", "Forklift[x]*"}));
            // Positions count from one, so item 4 is Forklift and item 1 is Clerk. Space toggles
            // the tick of the selected row, and the rows keep their places while the dialog is
            // open.
            s.lstvResources->setSelectedItem(s.lstvResources->item(4));
            QTest::keyClick(s.lstvResources->currentView(), Qt::Key_Space);
            s.lstvResources->setSelectedItem(s.lstvResources->item(1));
            QTest::keyClick(s.lstvResources->currentView(), Qt::Key_Space);
            EXPECT_EQ(entries(s.lstvResources), (QStringList{"Clerk[x]*", "Desk", "Printer[x]*", "Forklift"}));
            clickButton(s.cmdOk);
        });
        choice->trigger();
        EXPECT_EQ(entries(m.lstvResourcesStructure), (QStringList{"Clerk", "Printer"}));
        EXPECT_EQ(shown(e), QStringLiteral("Clerk|Human|1|1|1|0|100")) << "a new one takes the catalogue's values";

        clickEntry(m.lstvResourcesStructure, 2);
        EXPECT_EQ(shown(e), QStringLiteral("Printer|Human|8|1|1|0|100")) << "one that stays keeps its own";
        tool(m, "ID_EditResource");
        ASSERT_TRUE(m.editing());
        EXPECT_FALSE(tree->isEnabled());
        EXPECT_FALSE(m.pvOutlook->isEnabled());
        // Ids have to be unique within the structure's own resources. "clerk" clashes with the
        // copy just added, whereas "Desk" below is free here even though the catalogue has one.
        typeInto(e.txtId, QStringLiteral("clerk"));
        driver->answerMessage(MsgResult::Ok);
        clickButton(e.cmdOk);
        EXPECT_EQ(lastMessage().text, QStringLiteral("A resource with this id already exists."));
        typeInto(e.txtId, QStringLiteral("Desk"));  // only the catalogue holds it
        tick(e.chkConsumable);
        typeInto(e.pvCost, QStringLiteral("4"));
        clickButton(e.cmdOk);
        EXPECT_FALSE(m.editing());
        EXPECT_EQ(entries(m.lstvResourcesStructure), (QStringList{"Clerk", "Desk"}));

        tool(m, "ID_EditResource");
        typeInto(e.txtId, QStringLiteral("Zed"));
        clickButton(e.cmdCancel);
        EXPECT_EQ(e.txtId->text(), QStringLiteral("Zed")) << "the abandoned input stays shown";
        // Choosing the row again reloads the editor from the stored resource, which replaces the
        // abandoned "Zed" with Desk.
        clickEntry(m.lstvResourcesStructure, 2);
        EXPECT_EQ(shown(e), QStringLiteral("Desk|Human|4|hidden|1|1|100"));

        // A cancelled selector changes nothing and the first resource is shown again.
        driver->answerModal([](QDialog& d) { clickButton(control<SSCommand>(d, "cmdCancel")); });
        tool(m, "ID_AddRemoveResources");
        EXPECT_EQ(entries(m.lstvResourcesStructure), (QStringList{"Clerk", "Desk"}));
        EXPECT_EQ(m.lstvResourcesStructure->selectedItem().text(), QStringLiteral("Clerk"));
        tool(m, "ID_Close");
    });
    const ProcessResources own = structures.Item(QStringLiteral("R1")).GetResources();
    EXPECT_EQ(ids(own), (QStringList{"Clerk", "Desk"}));
    EXPECT_EQ(own.Item(QStringLiteral("Desk")).GetCost(), 4);
    EXPECT_EQ(own.Item(QStringLiteral("Desk")).GetConsumable(), 1);
    EXPECT_EQ(own.Item(QStringLiteral("Desk")).GetUnitTime(), 0);
    // Desk was renamed and priced at 4 inside the structure. The catalogue's Desk still costs 0,
    // so the two share no data.
    EXPECT_EQ(resources.Item(QStringLiteral("Desk")).GetCost(), 0) << "the catalogue keeps its own values";
    EXPECT_EQ(ids(resources), (QStringList{"Clerk", "Printer", "Desk"}));
}

// Runs the selector without the manager. The assigned Desk costs 7 and the catalogue's costs 0, so
// a kept assignment can be told from one taken afresh.
TEST_F(ResourceManagerTest, TheSelectorTicksAllOrNoneAndItsCancelLeavesTheStructuresResources) {
    add("Clerk");
    add("Desk");
    ProcessResources assigned;
    assigned.LoadXml(parseXmlElement(QStringLiteral("<Resources/>")));
    ProcessResource desk = made(QStringLiteral("Desk"), 7, 1);
    assigned.Add(desk);
    struct Case {
        const char* name;
        std::function<void(frmResourcesSelector&)> act;
        bool cancelled;
        QStringList expected;
    };
    // Ticking the box a second time clears each row, so the second case ends with nothing
    // assigned. The last case shows that OK without a change leaves the assignment as it was.
    const Case cases[] = {
        {"all ticked, then cancel",
         [](frmResourcesSelector& s) {
             tick(s.chkSelectAll);
             EXPECT_EQ(entries(s.lstvResources), (QStringList{"Clerk[x]*", "Desk[x]*"}));
             clickButton(s.cmdCancel);
         },
         true,
         {"Desk"}},
        {"all, then none, then OK",
         [](frmResourcesSelector& s) {
             tick(s.chkSelectAll);
             tick(s.chkSelectAll);
             EXPECT_EQ(entries(s.lstvResources), (QStringList{"Clerk", "Desk"}));
             clickButton(s.cmdOk);
         },
         false,
         {}},
        {"OK as opened", [](frmResourcesSelector& s) { clickButton(s.cmdOk); }, false, {"Desk"}},
    };
    for (const Case& c : cases) {
        frmResourcesSelector selector;
        // Deep clones give each case its own data. Without them the second case, which empties the
        // assignment, would leave nothing for the third.
        selector.oResources.LoadXml(resources.GetXml().cloneNode(true));
        selector.oResourcesAssigned.LoadXml(assigned.GetXml().cloneNode(true));
        driver->answerModal([&](QDialog& d) { c.act(static_cast<frmResourcesSelector&>(d)); });
        ui().runModal(selector);
        EXPECT_EQ(selector.Cancelado(), c.cancelled) << c.name;
        EXPECT_EQ(ids(selector.oResourcesAssigned), c.expected) << c.name;
        // The lookup is skipped when nothing is expected to remain, because there would be no Desk
        // to read.
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(selector.oResourcesAssigned.Item(QStringLiteral("Desk")).GetCost(), 7) << c.name;
        }
    }
}

// PROCYRA_PICTURES=<folder> keeps copies (docs/resource-manager.png and
// docs/resource-selector.png come from here).
TEST_F(ResourceManagerTest, TheManagerAndTheSelectorAreDrawn) {
    General::ChangeLanguageMainUnitTimes(General::gDayNames, General::gUnitNames);  // as start-up does
    add("Clerk", 25, 1);
    add("Printer", 2, 1);
    ResourceStructure office = ResourceCatalog::addRootStructure(structures, QStringLiteral("Head office"));
    // R1 is the key of the root just added, the first in an empty collection.
    ResourceCatalog::addSubStructure(structures, QStringLiteral("R1"), QStringLiteral("Accounts"));
    ResourceCatalog::assignResources(office, resources);
    run(1, [&](frmResourceManager& m) {
        clickEntry(m.lstvResources, 1);
        QCoreApplication::processEvents();  // the layouts settle as in the program's event loop
        keepPicture(m, QStringLiteral("resource-manager.png"), root.path());
        clickView(m, QStringLiteral("Structure"));
        clickNode(m.TreeStructure, QStringLiteral("R1"));
        // The selector exists just while its tool is being handled, so its picture has to be taken
        // inside the queued answer.
        driver->answerModal([&](QDialog& d) {
            QCoreApplication::processEvents();
            keepPicture(d, QStringLiteral("resource-selector.png"), root.path());
            clickButton(control<SSCommand>(d, "cmdCancel"));
        });
        tool(m, "ID_AddRemoveResources");
        QCoreApplication::processEvents();  // the layouts settle as in the program's event loop
        keepPicture(m, QStringLiteral("resource-structures.png"), root.path());
        tool(m, "ID_Close");
    });
}
