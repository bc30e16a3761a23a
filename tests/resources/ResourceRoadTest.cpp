// The resource catalogue as the user reaches it: the Tools menu of the main window, the
// manager's real controls, the stored result in the settings and in the saved document.

#include "../app/AppFixture.h"
#include "ResourceTestSupport.h"

#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/BusinessProcess.h"
#include "resources/ResourceCatalog.h"

using namespace restest;

namespace {

// Drives the whole application instead of a lone dialog. The base class has a tool() member of its
// own, which hides the helper from restest inside the class and its tests; the manager's tools
// therefore need the qualified name.
class ResourceRoadTest : public AppTest {
protected:
    // Answers the manager's modal show with act, then the Close tool.
    void inManager(const std::function<void(frmResourceManager&)>& act) {
        // act is copied because it runs later, when a click on the main window opens the manager.
        // Queue it before that click, and keep whatever act captures by reference alive until
        // then.
        driver->answerModal([act](QDialog& d) {
            auto& m = static_cast<frmResourceManager&>(d);
            act(m);
            restest::tool(m, "ID_Close");
        });
    }
    // Finishes with OK, so the toolbar is enabled again and the Close tool that follows can work.
    // List index 1 is also unit 1.
    static void newResource(frmResourceManager& m, const QString& id) {
        restest::tool(m, "ID_NewResource");
        typeInto(m.resourceEditor.txtId, id);
        m.resourceEditor.cmbType->setListIndex(0);
        m.resourceEditor.cmbUnitTime->setListIndex(1);
        clickButton(m.resourceEditor.cmdOk);
    }
    static QStringList storedIds(const XmlNode& element) {
        ProcessResources r;
        r.LoadXml(element);
        return ids(r);
    }
};

}  // namespace

// The click returns after the manager has closed, so the settings can be read directly afterwards.
// The second run starts from what the first one stored.
TEST_F(ResourceRoadTest, TheApplicationsResourcesAreStoredWhenTheManagerClosesAndKeptAcrossRuns) {
    start();
    inManager([](frmResourceManager& m) {
        EXPECT_EQ(m.varAmbient, 0);
        newResource(m, QStringLiteral(" Clerk "));
    });
    click(QStringLiteral("ID_Resources"));
    EXPECT_EQ(storedIds(cCustomize().GetResourcesXml()), QStringList{QStringLiteral("Clerk")});
    // No answer left over proves that the manager really opened and was driven by the script.
    EXPECT_EQ(driver->pendingAnswers(), 0);

    restart();
    inManager([](frmResourceManager& m) {
        EXPECT_EQ(entries(m.lstvResources), QStringList{QStringLiteral("Clerk")});
        EXPECT_FALSE(m.resourceEditor.cmdEditDocumentation->isVisibleTo(&m));
    });
    click(QStringLiteral("ID_Resources"));
}

// Follows a catalogue change through the document: the stored elements, the uses in activities,
// the changed flag, the undo history and the saved file.
TEST_F(ResourceRoadTest, DocumentResourcesGoIntoTheDocumentDropUsesOfWhatIsGoneAndSurviveSaving) {
    cDocument& doc = startWithSample();
    const QString path = root.path() + QStringLiteral("/docs/Sample.qmf");
    BusinessProcess& bp = doc.GetBusinessProcess();
    // A structure with a resource that an activity uses.
    ResourceStructures structures;
    // A clone is filled and then handed back through SetStructuresXml, so the document changes in
    // one step.
    structures.LoadXml(bp.GetStructuresXml().cloneNode(true));
    ResourceStructure office = ResourceCatalog::addRootStructure(structures, QStringLiteral("Office"));
    ProcessResource clerk = ResourceCatalog::newResource();
    clerk.SetId(QStringLiteral("Clerk"));
    office.GetResources().Add(clerk);
    bp.SetStructuresXml(structures);
    ASSERT_FALSE(bp.GetActivities().GetList().isEmpty());
    const qint32 activityId = bp.GetActivities().GetList().first().GetId();
    SimulationResource use;
    use.InitNew();
    // The key joins the structure's key and the resource id, which ties the use to Clerk inside R1
    // rather than to a Clerk of the catalogue.
    use.SetKey(QStringLiteral("R1|Clerk"));
    use.SetResourceId(QStringLiteral("Clerk"));
    bp.GetActivities().Item(activityId).GetSimulation().GetResources().Add(use);

    // Only looking changes nothing.
    inManager([](frmResourceManager&) {});
    click(QStringLiteral("ID_DocumentResources"));
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(bp.GetActivities().Item(activityId).GetSimulation().GetResources().Count(), 1);

    inManager([&](frmResourceManager& m) {
        EXPECT_EQ(m.varAmbient, 1);
        newResource(m, QStringLiteral("Van"));
        clickView(m, QStringLiteral("Structure"));
        clickNode(m.TreeStructure, QStringLiteral("R1"));
        EXPECT_EQ(entries(m.lstvResourcesStructure), QStringList{QStringLiteral("Clerk")});
        driver->answerMessage(MsgResult::Yes);
        restest::tool(m, "ID_DeleteStructure");
        answerName(*driver, QStringLiteral("Team"));
        restest::tool(m, "ID_NewRootStructure");
        // The new root receives the key R1 again because the old one has been deleted. The use
        // R1|Clerk must still go, since the new R1 holds no Clerk.
        clickNode(m.TreeStructure, QStringLiteral("R1"));
        driver->answerModal([](QDialog& d) {
            auto& s = static_cast<frmResourcesSelector&>(d);
            // Van is the first entry of the selector, as it is the one resource in the catalogue.
            s.lstvResources->setSelectedItem(s.lstvResources->item(1));
            QTest::keyClick(s.lstvResources->currentView(), Qt::Key_Space);
            clickButton(s.cmdOk);
        });
        restest::tool(m, "ID_AddRemoveResources");
        EXPECT_EQ(entries(m.lstvResourcesStructure), QStringList{QStringLiteral("Van")});
    });
    click(QStringLiteral("ID_DocumentResources"));
    EXPECT_TRUE(doc.IsChanged()) << "closing must offer to save the catalogue";
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled()) << "the history starts again from here";
    EXPECT_EQ(storedIds(bp.GetResourcesXml()), QStringList{QStringLiteral("Van")});
    EXPECT_EQ(bp.GetActivities().Item(activityId).GetSimulation().GetResources().Count(), 0)
        << "the use of the deleted structure's resource is dropped";

    click(QStringLiteral("ID_Save"));
    EXPECT_FALSE(doc.IsChanged());
    // Closing and reopening by path makes the last checks read the file. The earlier references
    // doc and bp belong to the closed document and are not used again.
    closeActive();
    openThroughDialog(path);
    BusinessProcess& reopened = app().ActiveDocument()->GetBusinessProcess();
    EXPECT_EQ(storedIds(reopened.GetResourcesXml()), QStringList{QStringLiteral("Van")});
    ASSERT_EQ(reopened.GetStructureList().size(), 1);
    EXPECT_EQ(reopened.GetStructureList().first().GetName(), QStringLiteral("Team"));
    EXPECT_EQ(ids(reopened.GetStructureList().first().GetResources()), QStringList{QStringLiteral("Van")});
}
