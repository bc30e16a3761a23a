// The menus of the process profiles as the user edits them in the tree panel of an open
// document: items typed in the text editor, moved, deleted, bound to an activity clicked on the
// diagram, shown blinking on the diagram, and what the saved file holds afterwards.

#include "AppFixture.h"
#include "ConsistencyCheck.h"

#include "app/frmMain.h"
#include "diagram/DocumentView.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "document/cDocument.h"
#include "editors/attributes/frmEditText.h"
#include "editors/extprops/PlugInSeams.h"
#include "platform/cCustomize.h"
#include "platform/plugins/cFormEngine.h"
#include "server/Synchronizer.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/TreeViewX.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QToolBar>
#include <QTest>

#include <cmath>

class ProfileMenuRoadTest : public AppTest {
protected:
    void TearDown() override {
        frmTrees::setMenuFunctionsEditor({});
        cFormEngine::SetPlugInFolderForTests(QString());
        AppTest::TearDown();
    }

    // Opens the sample, shows the profiles tab and makes the profile "Clerk".
    frmTrees& openWithProfile(const QString& path) {
        start();
        openThroughDialog(path);
        EXPECT_EQ(app().Documents.Count(), 1);
        QCoreApplication::processEvents();
        frmTrees& trees = panel();
        QTabBar* bar = trees.tabs().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        if (trees.toolbar().tool(QStringLiteral("ID_Profiles")).listCount() == 0) {
            driver->answerModal([](QDialog& d) {
                QTest::keyClicks(d.findChild<QWidget*>(QStringLiteral("txtTexto")), QStringLiteral("Clerk"));
                QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("cmdOk")), Qt::LeftButton);
            });
            treeTool("ID_NewProfile");
        }
        return trees;
    }
    cDocument& doc() const { return *app().ActiveDocument(); }
    frmTrees& panel() const { return *DocumentView::of(doc())->Window()->treesPanel(); }
    void treeTool(const char* id) const { panel().toolbar().tool(QString::fromLatin1(id)).action()->trigger(); }

    // The text editor answered: text typed over the shown language's text, then OK or Cancel.
    void typeText(const QString& text, bool ok = true) {
        driver->answerModal([text, ok](QDialog& d) {
            auto& editor = static_cast<frmEditText&>(d);
            editor.txtText->selectAll();
            QTest::keyClicks(editor.txtText, text);
            QTest::mouseClick(ok ? editor.cmdOk : editor.cmdCancel, Qt::LeftButton);
        });
    }
    void select(const QString& key) {
        platform::TreeViewX& tree = panel().profileTree();
        const platform::TreeNode node = tree.node(key);
        ASSERT_TRUE(node.isValid()) << key.toStdString();
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->text(0) == node.text()) item = *it;
        ASSERT_NE(item, nullptr);
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
        ASSERT_EQ(tree.selectedNode().key(), key);
    }

    // Key and text of every node in tree order, indented by level.
    QStringList menuShown() const {
        QStringList shown;
        for (platform::TreeNode n = panel().profileTree().root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
            shown << QString(n.level(), QLatin1Char(' ')) + n.key() + QLatin1Char('=') + n.text();
        return shown;
    }
    // Key, type, activity and English text of every stored item of the profile, in document order.
    static QStringList menuStored(const XmlDocument& definition, const QString& profile = QStringLiteral("Clerk")) {
        QStringList stored;
        for (const XmlNode& item : definition.selectNodes(
                 QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile[PrfId=$p]//MenuItem"),
                 {{QStringLiteral("p"), profile}}))
            stored << item.selectText(QStringLiteral("Key")) + QLatin1Char(' ') +
                          item.selectText(QStringLiteral("Type")) + QLatin1Char(' ') +
                          item.selectText(QStringLiteral("ActId")) + QLatin1Char(' ') +
                          item.selectText(
                              QStringLiteral("Description/Languages/Language[LanguageId='English']/Description"));
        return stored;
    }

    // The viewport pixel of a node's centre.
    QPoint centre(const DiagramNode* n) const {
        const DiagramControl& d = *DocumentView::of(doc())->Diagram();
        const double x = n->Left() + n->Width() / 2, y = n->Top() + n->Height() / 2;
        return QPoint(int(std::lround((x - d.ScrollX()) * d.XZoom() / 100.0 / 15.0)),
                      int(std::lround((y - d.ScrollY()) * d.YZoom() / 100.0 / 15.0)));
    }
    void clickOnDiagram(const QString& key, Qt::MouseButton button = Qt::LeftButton) {
        DiagramNode* node = DocumentView::of(doc())->Diagram()->Nodes().Find(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        QTest::mouseClick(DocumentView::of(doc())->Diagram()->viewport(), button, {}, centre(node));
        QCoreApplication::processEvents();
    }
};

TEST_F(ProfileMenuRoadTest, MenuItemsAreTypedMovedAndDeletedAndTheFileKeepsThem) {
    const QString path = writeDocument(QStringLiteral("docs/Menus.qmf"));
    frmTrees& trees = openWithProfile(path);
    // The sample's own disagreements: the panel's edits add none.
    const QStringList disagreements = consistencyDisagreements(doc());

    typeText(QStringLiteral("Orders"));
    treeTool("ID_NewRootMenuItem");
    typeText(QStringLiteral("Reports"));
    treeTool("ID_NewRootMenuItem");
    select(QStringLiteral("0-1"));
    typeText(QStringLiteral("New order"));
    treeTool("ID_AddItem");
    EXPECT_EQ(menuShown(), (QStringList{"0-1=Orders", " 0-1|1-1=New order", "0-2=Reports"}));
    EXPECT_EQ(menuStored(doc().Definition()),
              (QStringList{"0-1 MenuItem 0 Orders", "0-1|1-1 MenuItem 0 New order", "0-2 MenuItem 0 Reports"}));
    EXPECT_TRUE(doc().IsChanged());

    // Cancel in the editor leaves the document as it was, byte for byte.
    const QString before = doc().Definition().xml();
    select(QStringLiteral("0-2"));
    typeText(QStringLiteral("Lost"), false);
    treeTool("ID_AddItem");
    typeText(QStringLiteral("Lost"), false);
    treeTool("ID_EditItem");
    EXPECT_EQ(doc().Definition().xml(), before);

    typeText(QStringLiteral("Statistics"));
    treeTool("ID_EditItem");
    // Up moves the item ahead of the one above; keys stay, the moved item stays selected.
    treeTool("ID_MoveUp");
    EXPECT_EQ(menuShown(), (QStringList{"0-2=Statistics", "0-1=Orders", " 0-1|1-1=New order"}));
    EXPECT_EQ(trees.profileTree().selectedNode().key(), QStringLiteral("0-2"));
    treeTool("ID_MoveUp");  // already the first: nothing changes
    select(QStringLiteral("0-2"));
    treeTool("ID_MoveDown");
    EXPECT_EQ(menuShown(), (QStringList{"0-1=Orders", " 0-1|1-1=New order", "0-2=Statistics"}));
    // A new item after deletions and moves never takes a key the menu holds.
    typeText(QStringLiteral("Archive"));
    treeTool("ID_NewRootMenuItem");
    EXPECT_EQ(trees.profileTree().selectedNode().key(), QStringLiteral("0-3"));

    // The Delete key asks, quoting the item; Yes removes it with its sub-items.
    select(QStringLiteral("0-1"));
    driver->answerMessage(MsgResult::No);
    QTest::keyClick(&trees.profileTree(), Qt::Key_Delete);
    EXPECT_EQ(menuShown().size(), 4);
    driver->answerMessage(MsgResult::Yes);
    QTest::keyClick(&trees.profileTree(), Qt::Key_Delete);
    EXPECT_EQ(menuShown(), (QStringList{"0-2=Statistics", "0-3=Archive"}));
    ASSERT_EQ(driver->messages().size(), 2);
    EXPECT_EQ(driver->messages().back().message.text, trees.MsgRemoveItem + QStringLiteral(" 'Orders'?"));

    // A change made in the panel is not undone step by step: the history starts again.
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());

    click(QStringLiteral("ID_Save"));
    EXPECT_FALSE(doc().IsChanged());
    closeActive();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(menuStored(doc().Definition()), (QStringList{"0-2 MenuItem 0 Statistics", "0-3 MenuItem 0 Archive"}));
    EXPECT_EQ(menuShown(), (QStringList{"0-2=Statistics", "0-3=Archive"}));
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);
    EXPECT_EQ(driver->messages().size(), 2);  // the two questions, no error
}

TEST_F(ProfileMenuRoadTest, AnActivityClickedOnTheDiagramIsBoundToTheItemAndShownBlinking) {
    const QString path = writeDocument(QStringLiteral("docs/Assign.qmf"));
    frmTrees& trees = openWithProfile(path);
    // The sample's own disagreements: the panel's edits add none.
    const QStringList disagreements = consistencyDisagreements(doc());
    typeText(QString());  // an item without a text
    treeTool("ID_NewRootMenuItem");
    typeText(QStringLiteral("Invoices"));
    treeTool("ID_NewRootMenuItem");
    DiagramControl& diagram = *DocumentView::of(doc())->Diagram();

    // A state does not answer the assignment: nothing is bound and the mode ends.
    select(QStringLiteral("0-2"));
    treeTool("ID_AssignActivity");
    EXPECT_TRUE(trees.assigning());
    EXPECT_FALSE(trees.tabs().isEnabled());
    clickOnDiagram(QStringLiteral("K|3"));  // "Order received"
    EXPECT_FALSE(trees.assigning());
    EXPECT_TRUE(trees.tabs().isEnabled());
    EXPECT_EQ(diagram.MousePointer(), 0);
    // The right button ends it too.
    treeTool("ID_AssignActivity");
    clickOnDiagram(QStringLiteral("K|7"), Qt::RightButton);
    EXPECT_FALSE(trees.assigning());
    EXPECT_EQ(menuStored(doc().Definition()), (QStringList{"0-1 MenuItem 0 ", "0-2 MenuItem 0 Invoices"}));

    // An item with a text keeps it; one without takes the activity's description.
    treeTool("ID_AssignActivity");
    clickOnDiagram(QStringLiteral("K|7"));  // "Send invoice", activity 5
    select(QStringLiteral("0-1"));
    treeTool("ID_AssignActivity");
    clickOnDiagram(QStringLiteral("K|2"));  // "Receive order", initial activity 1
    EXPECT_EQ(menuShown(), (QStringList{"0-1=Receive order // 1 - Receive order", "0-2=Invoices // 5 - Send invoice"}));
    EXPECT_EQ(trees.profileTree().node(QStringLiteral("0-1")).tag(), QStringLiteral("Initial_Activity"));
    EXPECT_EQ(menuStored(doc().Definition()),
              (QStringList{"0-1 Initial_Activity 1 Receive order", "0-2 Activity 5 Invoices"}));

    // A new text given to the activity on the diagram shows in the menu at once.
    clickOnDiagram(QStringLiteral("K|7"));
    driver->answerModal([](QDialog& d) {
        auto& editor = static_cast<frmEditText&>(d);
        editor.txtText->selectAll();
        QTest::keyClicks(editor.txtText, QStringLiteral("Bill customer"));
        QTest::mouseClick(editor.cmdOk, Qt::LeftButton);
    });
    click(QStringLiteral("ID_ShapeEditText"));
    EXPECT_EQ(trees.profileTree().node(QStringLiteral("0-2")).text(), QStringLiteral("Invoices // 5 - Bill customer"));

    // Go to the activity from another net: its net is shown and its node blinks, then gets its
    // own look back; the stored look never changes.
    DocumentView::required(doc()).ofrmDocument_ChangeNet(2);
    ASSERT_EQ(doc().CurrentNetId(), 2);
    select(QStringLiteral("0-2"));
    treeTool("ID_GoToActivity");
    EXPECT_EQ(doc().CurrentNetId(), 1);
    DiagramNode* node = diagram.Nodes().Find(QStringLiteral("K|7"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(diagram.SelectedNode(), node);
    EXPECT_EQ(DocumentView::of(doc())->Window()->flashingKey(), QStringLiteral("K|7"));
    const int style = node->DrawStyle(), color = node->DrawColor();
    QStringList looks;
    while (!DocumentView::of(doc())->Window()->flashingKey().isEmpty() && looks.size() < 20) {
        QTest::qWait(250);
        looks << QStringLiteral("%1/%2").arg(node->shownDrawStyle()).arg(node->shownDrawColor());
        EXPECT_EQ(node->DrawStyle(), style);
    }
    EXPECT_TRUE(looks.contains(QStringLiteral("0/255")));  // a red outline
    EXPECT_TRUE(looks.contains(QStringLiteral("5/%1").arg(color)));
    EXPECT_FALSE(node->hasFlashLook());
    EXPECT_EQ(DocumentView::of(doc())->Window()->flashTicks(), 0);

    // A second blink gives the first node its look back at once.
    DocumentView::of(doc())->Window()->FlashEntity(true, QStringLiteral("K|7"));
    QTest::qWait(300);
    DocumentView::of(doc())->Window()->FlashEntity(true, QStringLiteral("K|2"));
    EXPECT_FALSE(node->hasFlashLook());
    EXPECT_EQ(DocumentView::of(doc())->Window()->flashingKey(), QStringLiteral("K|2"));

    // Removing the binding asks with the activity's description; Yes makes a plain item again.
    driver->answerMessage(MsgResult::Yes);
    treeTool("ID_RemoveActivity");
    EXPECT_EQ(driver->messages().back().message.text, trees.MsgRemoveActivity + QStringLiteral(" 'Bill customer'?"));
    EXPECT_EQ(trees.profileTree().node(QStringLiteral("0-2")).tag(), QStringLiteral("MenuItem"));

    click(QStringLiteral("ID_Save"));
    closeActive();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(menuStored(doc().Definition()),
              (QStringList{"0-1 Initial_Activity 1 Receive order", "0-2 MenuItem 0 Invoices"}));
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);
    EXPECT_EQ(driver->messages().size(), 1);
}

TEST_F(ProfileMenuRoadTest, FunctionsComeFromTheFunctionsEditorAndOneIsTheDefault) {
    const QString path = writeDocument(QStringLiteral("docs/Functions.qmf"));
    frmTrees& trees = openWithProfile(path);
    typeText(QStringLiteral("Tools"));
    treeTool("ID_NewRootMenuItem");

    // The program's own functions editor runs only while connected: offline the tool says so
    // and changes nothing.
    const QString before = doc().Definition().xml();
    driver->answerMessage(MsgResult::Ok);
    treeTool("ID_Functions");
    EXPECT_EQ(doc().Definition().xml(), before);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().back().message.text, trees.msgNotConnected);

    MenuFunctionsRequest asked;
    frmTrees::setMenuFunctionsEditor([&](const MenuFunctionsRequest& request) {
        asked = request;
        MenuFunctionsAnswer answer;
        answer.result = MenuFunctionsAnswer::Result::Accepted;
        answer.functions = parseXmlElement(QStringLiteral(
            "<Functions><Function><FunctionId>1</FunctionId><Description>Print</Description><Default>0</Default>"
            "</Function><Function><FunctionId>2</FunctionId><Description>Mail</Description><Default>0</Default>"
            "</Function></Functions>"));
        return answer;
    });
    treeTool("ID_Functions");
    EXPECT_EQ(asked.description, QStringLiteral("Tools"));
    EXPECT_EQ(asked.definition.name(), QStringLiteral("FreeDefinition"));
    EXPECT_EQ(asked.attributes.selectNodes(QStringLiteral("AtrId")).size(), 3);  // the server's three
    const platform::TreeNode item = trees.profileTree().node(QStringLiteral("0-1"));
    EXPECT_EQ(item.tag(), QStringLiteral("AppNet"));
    const auto functions = [&] {
        QStringList shown;
        for (platform::TreeNode f = item.firstChild(); f.isValid(); f = f.nextSibling())
            shown << f.text() + (f.bold() ? QStringLiteral("*") : QString());
        return shown;
    };
    EXPECT_EQ(functions(), (QStringList{"Print*", "Mail"}));  // the first becomes the default

    trees.profileTree().selectNode(item.lastChild());
    treeTool("ID_SetDefaultFunction");
    EXPECT_EQ(functions(), (QStringList{"Print", "Mail*"}));
    EXPECT_EQ(doc().Definition().documentElement().selectText(
                  QStringLiteral("//Profile/MenuItems/MenuItem/Functions/Function[Default='1']/"
                                 "Description")),
              QStringLiteral("Mail"));
    EXPECT_EQ(menuStored(doc().Definition()), QStringList{"0-1 AppNet 0 Tools"});
}

TEST_F(ProfileMenuRoadTest, TheFunctionsEditorIsToldTheTypeOfTheDocument) {
    // A document of a type whose id needs escaping, the fake editor in the plug-in folder and a
    // connection to a process server.
    const QString path = writeDocument(QStringLiteral("docs/Typed.qmf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const qsizetype end = text.lastIndexOf(QStringLiteral("</BPDefinition>"));
    ASSERT_GT(end, 0);
    text.insert(end, QStringLiteral("<Vertical><Id><![CDATA[Claims & <Care>]]></Id></Vertical>"));
    writeFile(QStringLiteral("docs/Typed.qmf"), text.toUtf8());
    const QString plugins = root.path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROCYRA_FAKE_PLUGIN), plugins + QStringLiteral("/Fake")));
    cFormEngine::SetPlugInFolderForTests(plugins);
    SettingsBackend::instance().setValue(QStringLiteral("FunctionsEditorExeName"), QStringLiteral("Fake"));
    SettingsBackend::instance().setValue(QStringLiteral("FunctionsEditorPath"), QStringLiteral("functions"));
    struct Connected : OfflineSynchronizer {
        bool IsConnected() const override { return true; }
    } server;

    openWithProfile(path);
    frmTrees::setMenuFunctionsEditor(PlugInSeams::MenuFunctions(&server));
    typeText(QStringLiteral("Tools"));
    treeTool("ID_NewRootMenuItem");
    treeTool("ID_Functions");

    QFile sent(cCustomize().GetPlugInDataPath() + QStringLiteral("/last-session.xml"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly)) << "the editor was not started";
    XmlDocument session;
    ASSERT_TRUE(session.loadText(QString::fromUtf8(sent.readAll())));
    EXPECT_EQ(session.documentElement().child("DocumentType").text(), QStringLiteral("Claims & <Care>"));
    EXPECT_EQ(menuStored(doc().Definition()), QStringList{"0-1 AppNet 0 Tools"});  // the answer was taken
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The profile combo of the main toolbar takes the activities selected on the diagram into the
// chosen profile's menu, each as a top-level item bound to its activity; an activity whose text
// the menu has already comes in again only when the user says so. States and final activities
// have no place in a menu.
TEST_F(ProfileMenuRoadTest, TheToolbarsProfileComboPutsTheSelectedActivitiesIntoTheProfilesMenu) {
    const QString path = writeDocument(QStringLiteral("docs/Combo.qmf"));
    frmTrees& trees = openWithProfile(path);
    const QStringList disagreements = consistencyDisagreements(doc());
    typeText(QStringLiteral("Orders"));
    treeTool("ID_NewRootMenuItem");

    const auto ctrlClick = [&](const char* key) {
        DiagramNode* node = DocumentView::of(doc())->Diagram()->Nodes().Find(QLatin1String(key));
        ASSERT_NE(node, nullptr) << key;
        QTest::mouseClick(DocumentView::of(doc())->Diagram()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          centre(node));
        QCoreApplication::processEvents();
    };
    // Picks the entry in the combo's list with the keys, as a user does.
    QComboBox* combo = nullptr;
    for (QToolBar* bar : app().ofrmMain->findChildren<QToolBar*>())
        if (auto* c = qobject_cast<QComboBox*>(bar->widgetForAction(tool(QStringLiteral("ID_Perfil")).action())))
            combo = c;
    ASSERT_NE(combo, nullptr);
    const auto pick = [&](const QString& text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };

    clickOnDiagram(QStringLiteral("K|7"));  // "Send invoice", activity 5
    ctrlClick("K|9");                       // "Close order", a final activity
    ctrlClick("K|2");                       // "Receive order", initial activity 1
    ctrlClick("K|3");                       // a state
    pick(QStringLiteral("Clerk"));
    // In the order of the net's entities, numbered after the item already there.
    EXPECT_EQ(
        menuStored(doc().Definition()),
        (QStringList{"0-1 MenuItem 0 Orders", "0-2 Initial_Activity 1 Receive order", "0-3 Activity 5 Send invoice"}));
    EXPECT_EQ(menuShown(), (QStringList{"0-1=Orders", "0-2=Receive order // 1 - Receive order",
                                        "0-3=Send invoice // 5 - Send invoice"}));
    EXPECT_EQ(trees.toolbar().tool(QStringLiteral("ID_Profiles")).text(), QStringLiteral("Clerk"));
    EXPECT_EQ(tool(QStringLiteral("ID_Perfil")).listIndex(), 0);
    EXPECT_TRUE(driver->messages().isEmpty());
    // A panel change is not undone step by step: the history starts again from here.
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());

    // The same activities again: each asks; Yes adds a second item, No adds none.
    driver->answerMessage(MsgResult::Yes);
    driver->answerMessage(MsgResult::No);
    pick(QStringLiteral("Clerk"));
    ASSERT_EQ(driver->messages().size(), 2);
    const MessageRequest asked = driver->messages().first().message;
    EXPECT_EQ(asked.text, app().MsgBoxActividad + QStringLiteral("Receive order") + app().MsgBoxYaFue +
                              QStringLiteral("Clerk") + app().MsgBoxDesea);
    EXPECT_EQ(asked.title, app().MsgBoxTitleActivity);
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_EQ(menuStored(doc().Definition()).size(), 4);
    EXPECT_EQ(menuStored(doc().Definition()).last(), QStringLiteral("0-4 Initial_Activity 1 Receive order"));
    EXPECT_EQ(tool(QStringLiteral("ID_Perfil")).listIndex(), 0);

    // The none entry assigns nothing.
    pick(tool(QStringLiteral("ID_Perfil")).list(0));
    EXPECT_EQ(menuStored(doc().Definition()).size(), 4);
    EXPECT_EQ(driver->messages().size(), 2);

    click(QStringLiteral("ID_Save"));
    closeActive();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(menuStored(doc().Definition()),
              (QStringList{"0-1 MenuItem 0 Orders", "0-2 Initial_Activity 1 Receive order",
                           "0-3 Activity 5 Send invoice", "0-4 Initial_Activity 1 Receive order"}));
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);
}
