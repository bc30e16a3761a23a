// The process properties as the user edits them through "ID_BusinessProcessProperties": the
// description in two languages, author and comments, and the publication records dropped;
// OK reaches the saved file, Cancel leaves the document byte-identical.

#include "AppFixture.h"
#include "ConsistencyCheck.h"

#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "editors/entities/frmEditBPProperties.h"
#include "editors/entities/frmEditOrgFrame.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/ThreeD.h"
#include "platform/processmodel/ProcessModel.h"
#include "platform/controls/TreeView.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"

#include <QFile>
#include <QTest>
#include "ProcyraPaths.h"

class ProcessPropertiesRoadTest : public AppTest {
protected:
    // The sample with a second content language and two publication records.
    QString writeSample() {
        QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(sample.readAll());
        const auto publication = [](const char* url, int id) {
            return QStringLiteral(
                       "<Publication><ServerUrl><![CDATA[%1]]></ServerUrl><ServerProcessId>%2</ServerProcessId>"
                       "<Version>3</Version><Date>45000</Date><Time>5</Time><Organizations/><User><UserId/>"
                       "<Name><![CDATA[ann]]></Name><OrgId/><UOId/><PrfId/></User></Publication>")
                .arg(QString::fromLatin1(url))
                .arg(id);
        };
        text.replace(QLatin1String("<Publications/>"),
                     QStringLiteral("<Publications>") + publication("http://one.example", 7) +
                         publication("http://two.example", 9) + QStringLiteral("</Publications>"));
        text.replace(QLatin1String("<Default>1</Default></Language></Languages><Panels>"),
                     QLatin1String("<Default>1</Default></Language><Language><LanguageId><![CDATA[Spanish]]>"
                                   "</LanguageId><Default>0</Default></Language></Languages><Panels>"));
        return writeFile(QStringLiteral("docs/Process.qmf"), text.toUtf8());
    }
    cDocument& doc() const { return *app().ActiveDocument(); }
    static QString stored(const XmlDocument& definition, const char* path) {
        return definition.documentElement().selectText(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/") +
                                                       QString::fromLatin1(path));
    }
    static void selectServer(frmEditBPProperties& d, const QString& url) {
        platform::TreeView& tree = *d.TreeServers;
        for (platform::TreeNode n = tree.root().firstChild(); n.isValid(); n = n.nextSibling())
            if (n.text() == url) {
                const QList<QTreeWidgetItem*> items = tree.findItems(url, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(items.first()).center());
                return;
            }
        FAIL() << url.toStdString();
    }
};

TEST_F(ProcessPropertiesRoadTest, OkWritesTheProcessAndTheTitleCancelChangesNothing) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    // The sample's own disagreements: the dialogs add none.
    const QStringList disagreements = consistencyDisagreements(doc());

    // Cancel after every kind of edit: the document stays byte-identical.
    const QString before = doc().Definition().xml();
    driver->answerModal([](QDialog& dialog) {
        auto& d = static_cast<frmEditBPProperties&>(dialog);
        d.txtAuthor->setText(QStringLiteral("Nobody"));
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Lost"));
        selectServer(d, QStringLiteral("http://one.example"));
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    click(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(doc().Definition().xml(), before);
    EXPECT_FALSE(doc().IsChanged());

    QStringList servers;
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<frmEditBPProperties&>(dialog);
        for (platform::TreeNode n = d.TreeServers->root().firstChild(); n.isValid(); n = n.nextSibling())
            servers << n.text() + QLatin1Char('|') + n.firstChild().text();
        EXPECT_FALSE(d.cmdDeleteServer->isEnabled());
        selectServer(d, QStringLiteral("http://one.example"));
        ASSERT_TRUE(d.cmdDeleteServer->isEnabled());
        driver->answerMessage(MsgResult::Yes);
        QTest::mouseClick(d.cmdDeleteServer, Qt::LeftButton);
        QTest::keyClicks(d.txtAuthor, QStringLiteral("  Ann Lee  "));
        QTest::keyClicks(d.rtfComments, QStringLiteral("Reviewed"));
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Orders"));
        d.cmbDescriptionLanguages->setListIndex(d.cmbDescriptionLanguages->findEntry(QStringLiteral("Spanish")));
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Pedidos"));
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    click(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(servers,
              (QStringList{"http://one.example|Business Process Id: 7", "http://two.example|Business Process Id: 9"}));
    EXPECT_TRUE(doc().IsChanged());
    // The root net is shown: its title says the new default text at once.
    EXPECT_EQ(doc().Diagram()->Nodes().Find(QStringLiteral("K|1"))->Text(), QStringLiteral("Orders"));

    click(QStringLiteral("ID_Save"));
    closeActive();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    const XmlDocument& saved = doc().Definition();
    EXPECT_EQ(stored(saved, "Properties/Author"), QStringLiteral("Ann Lee"));
    EXPECT_EQ(stored(saved, "Properties/Comments"), QStringLiteral("Reviewed"));
    EXPECT_EQ(stored(saved, "Properties/Description/Languages/Language[LanguageId='English']/Description"),
              QStringLiteral("Orders"));
    EXPECT_EQ(stored(saved, "Properties/Description/Languages/Language[LanguageId='Spanish']/Description"),
              QStringLiteral("Pedidos"));
    EXPECT_EQ(stored(saved, "Publications/Publication/ServerUrl"), QStringLiteral("http://two.example"));
    EXPECT_EQ(saved.selectNodes(QStringLiteral("//Publications/Publication")).size(), 1);
    EXPECT_EQ(saved.documentElement().selectText(QStringLiteral(
                  "/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Entities/Entity[Type='TitleEntity']/Languages/"
                  "Language[LanguageId='Spanish']/Description")),
              QStringLiteral("Pedidos"));
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);
    EXPECT_EQ(driver->messages().size(), 1);  // the server question, no error
}

// The refined-activity dialog as the document's editor opens it on the selected entity: rights
// ticked per profile and the text; OK hands both to the document, Cancel nothing at all.
TEST_F(ProcessPropertiesRoadTest, ARefinedActivitysRightsAndTextReachTheDocumentOnOkOnly) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    // The sample's own disagreements: the dialogs add none.
    const QStringList disagreements = consistencyDisagreements(doc());
    ProcessProfiles profiles = doc().GetBusinessProcess().GetProfiles();
    for (const char* name : {"Clerk", "Boss"}) {
        ProcessProfile profile;
        profile.SetName(QString::fromLatin1(name));
        profiles.Add(profile);
    }
    ASSERT_EQ(profiles.Count(), 2);
    DiagramNode* refined = doc().Diagram()->Nodes().Find(QStringLiteral("K|4"));  // "Check order"
    ASSERT_NE(refined, nullptr);
    doc().Diagram()->setSelectedNode(refined);

    const auto tick = [](EntityRightsDialog& d, int row) {
        QTest::mouseClick(d.dtRights->viewport(), Qt::LeftButton, {}, d.dtRights->cellRect(row, 1).center());
    };
    const auto chooseProfile = [](EntityRightsDialog& d, int row) {
        QTest::mouseClick(d.dtProfiles->viewport(), Qt::LeftButton, {}, d.dtProfiles->cellRect(row, 0).center());
    };
    const QString before = doc().Definition().xml();
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<EntityRightsDialog&>(dialog);
        d.ssTabProperties->setSelectedTab(QStringLiteral("Rights"));
        tick(d, 0);
        chooseProfile(d, 1);
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(EditRefinedActivityProperties(DocumentView::required(doc())));
    EXPECT_EQ(doc().Definition().xml(), before);

    QStringList shown;
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<EntityRightsDialog&>(dialog);
        d.ssTabProperties->setSelectedTab(QStringLiteral("Rights"));
        shown << d.lblRights->Caption() << d.dtRights->text(0, 0);
        tick(d, 0);
        chooseProfile(d, 1);  // Clerk's tick is kept when Boss is shown
        shown << d.lblRights->Caption() << d.dtRights->value(0, 1).toString();
        d.ssTabProperties->setSelectedTab(QStringLiteral("General"));
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Verify order"));
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    EXPECT_TRUE(EditRefinedActivityProperties(DocumentView::required(doc())));
    EXPECT_EQ(shown, (QStringList{"Rights: Clerk", "ViewInTrace", "Rights: Boss", "0"}));
    EXPECT_EQ(refined->Text(), QStringLiteral("Verify order"));

    click(QStringLiteral("ID_Save"));
    closeActive();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    const XmlNode engine = doc().Definition().documentElement();
    const auto rightsOf = [&](const char* profile) {
        QStringList names;
        for (const XmlNode& n : engine.selectNodes(
                 QStringLiteral("//Profiles/Profile[PrfId='%1']/Entities/Entity[EntityId=4][NetId=1]/Rights/Right/Name")
                     .arg(QString::fromLatin1(profile))))
            names << n.text();
        return names;
    };
    EXPECT_EQ(rightsOf("Clerk"), QStringList{"ViewInTrace"});
    EXPECT_TRUE(rightsOf("Boss").isEmpty());
    EXPECT_EQ(engine.selectNodes(QStringLiteral("//Profiles/Profile[PrfId='Boss']/Entities/Entity")).size(), 1);
    EXPECT_EQ(
        engine.selectText(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Entities/Entity[EntityId=4]/"
                                         "Languages/Language/Description")),
        QStringLiteral("Verify order"));
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);
}

// Making the description of another language the default: the diagram's title, the nets tree,
// the caption bar over the diagram and the file all say the new text.
TEST_F(ProcessPropertiesRoadTest, ADescriptionMadeDefaultInAnotherLanguageReachesTheCaptionBar) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    ASSERT_EQ(doc().CurrentNetId(), doc().RootNetId());
    frmDocument& window = *doc().Window();
    const QString old = window.PanelNet->Caption();
    ASSERT_TRUE(old.endsWith(QStringLiteral("  ")));
    driver->answerModal([](QDialog& dialog) {
        auto& d = static_cast<frmEditBPProperties&>(dialog);
        d.cmbDescriptionLanguages->setListIndex(d.cmbDescriptionLanguages->findEntry(QStringLiteral("Spanish")));
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Pedidos"));
        QTest::mouseClick(d.cmdSetAsDefault, Qt::LeftButton);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    click(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(doc().Diagram()->Nodes().Find(QStringLiteral("K|1"))->Text(), QStringLiteral("Pedidos"));
    EXPECT_EQ(window.PanelNet->Caption(), QStringLiteral("Pedidos  "));
    EXPECT_EQ(window.treesPanel()->netsTree().root().firstChild().text(), QStringLiteral("Pedidos"));

    click(QStringLiteral("ID_Save"));
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_EQ(
        saved.documentElement().selectText(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Description")),
        QStringLiteral("Pedidos"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The rights dialog changes only the rights its table lists: a right of the profile that the
// rights catalogue does not list survives OK, untouched or not.
TEST_F(ProcessPropertiesRoadTest, RightsTheCatalogueDoesNotListSurviveTheRightsDialog) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    ProcessProfiles profiles = doc().GetBusinessProcess().GetProfiles();
    ProcessProfile clerk;
    clerk.SetName(QStringLiteral("Clerk"));
    profiles.Add(clerk);
    {
        FramePermissions entries = profiles.Item(QStringLiteral("Clerk")).GetFramePermissions();
        FramePermission entry;
        entry.InitNew();
        entry.SetEntityId(4);
        entry.SetNetId(1);
        entry.SetEntityType(QStringLiteral("Refined_Activity"));
        entries.Add(entry);
        PermissionRights rights = entries.Item(1, 4).GetRights();
        for (const char* name : {"Approve", "ViewInTrace"}) {
            PermissionRight right;
            right.InitNew();
            right.SetName(QString::fromLatin1(name));
            rights.Add(right);
        }
    }
    const auto rightsOfClerk = [&] {
        QStringList names;
        for (const XmlNode& n : doc().Definition().selectNodes(QStringLiteral(
                 "//Profiles/Profile[PrfId='Clerk']/Entities/Entity[EntityId=4][NetId=1]/Rights/Right/Name")))
            names << n.text();
        return names;
    };
    ASSERT_EQ(rightsOfClerk(), (QStringList{"Approve", "ViewInTrace"}));

    const struct {
        const char* what;
        bool toggle;  // the user clicks the tick of "ViewInTrace"
        QStringList expected;
    } cases[] = {
        {"OK untouched", false, {"Approve", "ViewInTrace"}},
        {"the listed right unticked", true, {"Approve"}},
        {"and ticked again", true, {"Approve", "ViewInTrace"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc().Diagram()->setSelectedNode(doc().Diagram()->Nodes().Find(QStringLiteral("K|4")));
        driver->answerModal([&](QDialog& dialog) {
            auto& d = static_cast<EntityRightsDialog&>(dialog);
            d.ssTabProperties->setSelectedTab(QStringLiteral("Rights"));
            ASSERT_EQ(d.dtRights->rowCount(), 1);
            ASSERT_EQ(d.dtRights->text(0, 0), QStringLiteral("ViewInTrace"));
            if (c.toggle)
                QTest::mouseClick(d.dtRights->viewport(), Qt::LeftButton, {}, d.dtRights->cellRect(0, 1).center());
            QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        });
        click(QStringLiteral("ID_BusinessProcessProperties"));
        EXPECT_EQ(rightsOfClerk(), c.expected);
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}
