// The process tree panel as the user meets it on an open document: the nets tree follows the
// net on the diagram, a double click or Enter on a net shows it, the tools expand and collapse
// the tree, the bands follow the tabs, and every text follows the interface language.

#include "AppFixture.h"

#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/TreeViewX.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include "ProcyraPaths.h"

class TreePanelTest : public AppTest {
protected:
    cDocument& startWithSample() {
        start();
        openThroughDialog(writeDocument(QStringLiteral("docs/Orders.qmf")));
        EXPECT_EQ(app().Documents.Count(), 1);
        QCoreApplication::processEvents();
        return *app().ActiveDocument();
    }
    static frmTrees& panel(cDocument& doc) { return *DocumentView::of(doc)->Window()->treesPanel(); }
    // The names of the profiles the document holds, in its order.
    static QStringList storedProfiles(cDocument& doc) {
        QStringList ids;
        for (const XmlNode& id : doc.Definition().selectNodes(
                 QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile/PrfId")))
            ids << id.text();
        return ids;
    }

    // The names of the nets tree's nodes in tree order, the bold one marked with '*'.
    static QStringList netsShown(frmTrees& trees) {
        QStringList shown;
        for (platform::TreeNode n = trees.netsTree().root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
            shown << QString(n.level(), QLatin1Char(' ')) + n.text() + (n.bold() ? QStringLiteral("*") : QString());
        return shown;
    }

    static void doubleClick(platform::TreeView& tree, const QString& text) {
        const QList<QTreeWidgetItem*> items = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        const QRect rect = tree.visualItemRect(items.first());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(TreePanelTest, TheNetsTreeShowsTheNetsAndGoesToTheNetTheUserChooses) {
    cDocument& doc = startWithSample();
    frmTrees& trees = panel(doc);
    EXPECT_EQ(netsShown(trees), (QStringList{"Order handling*", " Check order"}));
    EXPECT_EQ(doc.CurrentNetId(), 1);

    doubleClick(trees.netsTree(), QStringLiteral("Check order"));
    EXPECT_EQ(doc.CurrentNetId(), 2);
    EXPECT_EQ(netsShown(trees), (QStringList{"Order handling", " Check order*"}));

    // Enter on the root net goes back.
    trees.netsTree().node(QStringLiteral("K|1")).select();
    QTest::keyClick(&trees.netsTree(), Qt::Key_Return);
    EXPECT_EQ(doc.CurrentNetId(), 1);
    EXPECT_EQ(netsShown(trees), (QStringList{"Order handling*", " Check order"}));

    // The tools collapse and expand the tree; "Go" shows the chosen net.
    trees.toolbar().tool(QStringLiteral("ID_Collapse")).action()->trigger();
    EXPECT_FALSE(trees.netsTree().node(QStringLiteral("K|1")).expanded());
    trees.toolbar().tool(QStringLiteral("ID_Expand")).action()->trigger();
    EXPECT_TRUE(trees.netsTree().node(QStringLiteral("K|1")).expanded());
    trees.netsTree().node(QStringLiteral("K|2")).select();
    trees.toolbar().tool(QStringLiteral("ID_Go")).action()->trigger();
    EXPECT_EQ(doc.CurrentNetId(), 2);
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(TreePanelTest, TheToolbarBandsFollowTheTabs) {
    cDocument& doc = startWithSample();
    frmTrees& trees = panel(doc);
    platform::TabControl& tabs = trees.tabs();
    const auto bandsShown = [&] {
        QStringList shown;
        for (const char* name : {"Nets", "Attributes", "Profiles", "MenuItems"})
            if (trees.toolbar().band(QString::fromLatin1(name)).visible()) shown << QString::fromLatin1(name);
        return shown;
    };
    EXPECT_EQ(bandsShown(), QStringList{"Nets"});
    const struct {
        int tab;
        QStringList bands;
    } cases[] = {{2, {"Attributes"}}, {3, {"Profiles", "MenuItems"}}, {1, {"Nets"}}};
    for (const auto& c : cases) {
        QTabBar* bar = tabs.tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(c.tab - 1).center());
        EXPECT_EQ(bandsShown(), c.bands) << "tab " << c.tab;
    }
}

TEST_F(TreePanelTest, EveryTextOfThePanelFollowsTheInterfaceLanguage) {
    cCustomize().SetCurrentLanguage(QStringLiteral("Spanish"));
    cDocument& doc = startWithSample();
    frmTrees& trees = panel(doc);
    EXPECT_EQ(trees.Caption(), QStringLiteral("Proceso de negocio"));
    EXPECT_EQ(trees.tabs().tab(QStringLiteral("Nets")).caption(), QStringLiteral("Redes"));
    EXPECT_EQ(trees.tabs().tab(QStringLiteral("Profiles")).caption(), QStringLiteral("Perfiles"));
    EXPECT_EQ(trees.toolbar().tool(QStringLiteral("ID_Expand")).caption(), QStringLiteral("Expandir"));
    EXPECT_EQ(trees.attributesTable().heading(1), QStringLiteral("Descripción"));
    EXPECT_EQ(trees.MsgNewProfileCaption, QStringLiteral("Nuevo perfil"));
    // The document's only language is listed and chosen, though the interface speaks Spanish.
    EXPECT_EQ(trees.GetTextComboAttributeLanguages(), QStringLiteral("English"));
    EXPECT_EQ(trees.GetTextComboItemsLanguages(), QStringLiteral("English"));
}

namespace {
QString attributeXml(const QString& id, const QString& english, const QString& spanish) {
    const auto language = [](const QString& lang, const QString& text, int isDefault) {
        return QStringLiteral(
                   "<Language><LanguageId><![CDATA[%1]]></LanguageId><Description><![CDATA[%2]]>"
                   "</Description><Default>%3</Default></Language>")
            .arg(lang, text)
            .arg(isDefault);
    };
    return QStringLiteral(
               "<Attribute><AtrId><![CDATA[%1]]></AtrId><Description><Languages>%2%3</Languages>"
               "</Description><AtrDataType>0</AtrDataType><SaveLog>0</SaveLog><VisibleFilterInbox>0"
               "</VisibleFilterInbox><InitialValue/><ExtendedValue/><FileName/><ContentType/>"
               "<Documentation><Languages/></Documentation><ExtendedDocumentation/>"
               "<ExtendedPropertyValues/></Attribute>")
        .arg(id, language(QStringLiteral("English"), english, 1), language(QStringLiteral("Spanish"), spanish, 0));
}
}  // namespace

TEST_F(TreePanelTest, TheAttributesTableListsShowsInEitherLanguageAndDeletesWhatTheUserConfirms) {
    start();
    QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(sample.readAll());
    // Two attributes of the user before the three the server keeps, and a second language.
    ASSERT_TRUE(text.contains(QLatin1String("<Attributes><Attribute>")));
    text.replace(
        QLatin1String("<Attributes><Attribute>"),
        QStringLiteral("<Attributes>") +
            attributeXml(QStringLiteral("Amount"), QStringLiteral("Order amount"), QStringLiteral("Importe")) +
            attributeXml(QStringLiteral("returndata"), QStringLiteral("Lower case"), QStringLiteral("Minúsculas")) +
            QStringLiteral("<Attribute>"));
    text.replace(QLatin1String("<Default>1</Default></Language></Languages><Panels>"),
                 QLatin1String("<Default>1</Default></Language><Language><LanguageId><![CDATA[Spanish]]></LanguageId>"
                               "<Default>0</Default></Language></Languages><Panels>"));
    const QString path = writeFile(QStringLiteral("docs/Attributes.qmf"), text.toUtf8());
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    cDocument& doc = *app().ActiveDocument();
    frmTrees& trees = panel(doc);
    platform::DataTable& table = trees.attributesTable();
    QTabBar* bar = trees.tabs().tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());

    const auto rows = [&] {
        QStringList shown;
        for (int r = 0; r < table.rowCount(); ++r) shown << table.text(r, 0) + QLatin1Char('=') + table.text(r, 1);
        return shown;
    };
    // The reserved attributes have no row; the same name in other letters has one.
    EXPECT_EQ(rows(), (QStringList{"Amount=Order amount", "returndata=Lower case"}));

    // Choosing Spanish in the language combo rewrites the descriptions only.
    platform::Tool& languages = trees.toolbar().tool(QStringLiteral("ID_AttributeLanguages"));
    ASSERT_EQ(languages.listCount(), 2);
    languages.setListIndex(1);
    EXPECT_EQ(rows(), (QStringList{"Amount=Importe", "returndata=Minúsculas"}));

    // Delete asks first; No keeps the attribute.
    const auto pressDelete = [&](int row, MsgResult answer) {
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.cellRect(row, 1).center());
        driver->answerMessage(answer);
        QTest::keyClick(&table, Qt::Key_Delete);
    };
    pressDelete(1, MsgResult::No);
    EXPECT_EQ(rows().size(), 2);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().back().message.text.contains(QLatin1String("'returndata'")));

    // The documentation panel showed the attribute deleted: it shows the net instead.
    const frmDocumentation& documentation = *DocumentView::of(doc)->Window()->documentationPanel();
    ASSERT_EQ(documentation.netId(), -1);
    pressDelete(1, MsgResult::Yes);
    EXPECT_EQ(documentation.netId(), 1);
    EXPECT_FALSE(documentation.showsRemoved());
    EXPECT_EQ(rows(), QStringList{"Amount=Importe"});
    EXPECT_TRUE(doc.IsChanged());
    const auto stored = [](const XmlDocument& definition) {
        QStringList ids;
        for (const XmlNode& id : definition.selectNodes(
                 QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Attributes/Attribute/AtrId")))
            ids << id.text();
        return ids;
    };
    EXPECT_EQ(stored(doc.Definition()), (QStringList{"Amount", "DataFilesUpload", "PathFilesUpload", "ReturnData"}));

    // Saved and opened again, the attribute stays deleted.
    click(QStringLiteral("ID_Save"));
    EXPECT_FALSE(doc.IsChanged());
    closeActive();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(stored(app().ActiveDocument()->Definition()),
              (QStringList{"Amount", "DataFilesUpload", "PathFilesUpload", "ReturnData"}));
    EXPECT_EQ(driver->messages().size(), 2);  // the two questions, no error
}

TEST_F(TreePanelTest, ProfilesAreCreatedCopiedRenamedAndDeletedThroughTheirTools) {
    cDocument& doc = startWithSample();
    frmTrees& trees = panel(doc);
    QTabBar* bar = trees.tabs().tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    platform::Tool& combo = trees.toolbar().tool(QStringLiteral("ID_Profiles"));
    const auto entries = [&] {
        QStringList names;
        for (int i = 0; i < combo.listCount(); ++i) names << combo.list(i);
        return names;
    };
    const auto stored = [&] { return storedProfiles(doc); };
    // Types the name into the input dialog and confirms it.
    const auto typeName = [&](const QString& name) {
        driver->answerModal([name](QDialog& d) {
            auto* box = d.findChild<QWidget*>(QStringLiteral("txtTexto"));
            auto* ok = d.findChild<QWidget*>(QStringLiteral("cmdOk"));
            ASSERT_TRUE(box && ok);
            QTest::keyClicks(box, name);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    };
    const auto tool = [&](const char* id) { trees.toolbar().tool(QString::fromLatin1(id)).action()->trigger(); };
    EXPECT_TRUE(entries().isEmpty());

    typeName(QStringLiteral("Clerk"));
    tool("ID_NewProfile");
    EXPECT_EQ(entries(), QStringList{"Clerk"});
    EXPECT_EQ(combo.text(), QStringLiteral("Clerk"));
    EXPECT_EQ(stored(), QStringList{"Clerk"});
    EXPECT_TRUE(doc.IsChanged());

    typeName(QStringLiteral("Manager"));
    tool("ID_DuplicateProfile");
    EXPECT_EQ(entries(), (QStringList{"Clerk", "Manager"}));
    EXPECT_EQ(combo.text(), QStringLiteral("Manager"));

    // A name that exists is refused with a message and changes nothing.
    typeName(QStringLiteral("clerk"));
    driver->answerMessage(MsgResult::Ok);
    tool("ID_DuplicateProfile");
    EXPECT_EQ(entries(), (QStringList{"Clerk", "Manager"}));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().back().message.text, trees.MsgProfileExist);

    // Renaming the chosen profile replaces its entry and its stored name.
    driver->answerModal([](QDialog& d) {
        auto* box = d.findChild<QLineEdit*>(QStringLiteral("txtTexto"));
        ASSERT_TRUE(box);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("Boss"));
        QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    tool("ID_EditProfile");
    EXPECT_EQ(entries(), (QStringList{"Clerk", "Boss"}));
    EXPECT_EQ(stored(), (QStringList{"Clerk", "Boss"}));

    // Delete asks; Yes removes the chosen profile and chooses the first one left.
    driver->answerMessage(MsgResult::Yes);
    tool("ID_DeleteProfile");
    EXPECT_EQ(entries(), QStringList{"Clerk"});
    EXPECT_EQ(combo.text(), QStringLiteral("Clerk"));
    EXPECT_EQ(stored(), QStringList{"Clerk"});

    // The server's profiles need a connection.
    driver->answerMessage(MsgResult::Ok);
    tool("ID_Profile_Server");
    EXPECT_EQ(driver->messages().back().message.text, trees.msgNotConnected);
    EXPECT_EQ(driver->messages().size(), 3);
}

// A name with Ñ given to a duplicate survives a rename confirmed untouched, in the combo and in
// the saved file, and a rename may give one too.
TEST_F(TreePanelTest, DuplicateAndRenameAcceptTheSameLettersSoAnUntouchedRenameKeepsTheName) {
    cDocument& doc = startWithSample();
    frmTrees& trees = panel(doc);
    QTabBar* bar = trees.tabs().tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    platform::Tool& combo = trees.toolbar().tool(QStringLiteral("ID_Profiles"));
    const auto tool = [&](const char* id) { trees.toolbar().tool(QString::fromLatin1(id)).action()->trigger(); };
    // Types over the dialog's text (nothing: the text stays as offered) and confirms.
    const auto answer = [&](const std::optional<QString>& typed) {
        driver->answerModal([typed](QDialog& d) {
            auto* box = d.findChild<QLineEdit*>(QStringLiteral("txtTexto"));
            ASSERT_TRUE(box);
            if (typed) {
                box->selectAll();
                // QTest types ASCII only; Ñ and ñ come as the key events a keyboard sends.
                for (const QChar c : *typed) {
                    if (c.unicode() < 128)
                        QTest::keyClick(box, char(c.unicode()));
                    else
                        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), {});
                }
            }
            QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        });
    };
    answer(QStringLiteral("Clerk"));
    tool("ID_NewProfile");
    answer(QString::fromUtf8("A\xc3\xb1o"));
    tool("ID_DuplicateProfile");
    const QString year = QString::fromUtf8("A\xc3\xb1o");
    ASSERT_EQ(combo.text(), year);

    answer(std::nullopt);
    tool("ID_EditProfile");
    EXPECT_EQ(combo.text(), year);
    EXPECT_EQ(storedProfiles(doc), (QStringList{QStringLiteral("Clerk"), year}));

    answer(QString::fromUtf8("Ni\xc3\xb1o 2"));  // the blank is dropped
    tool("ID_EditProfile");
    const QString child = QString::fromUtf8("Ni\xc3\xb1o2");
    EXPECT_EQ(combo.text(), child);
    click(QStringLiteral("ID_Save"));
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(root.filePath(QStringLiteral("docs/Orders.qmf")))) << saved.parseError().toStdString();
    QStringList names;
    for (const XmlNode& id :
         saved.selectNodes(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile/PrfId")))
        names << id.text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Clerk"), child}));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The profiles the user ticked in the server's import dialog, as the import hands back their
// ids: each id ends at a comma and becomes a profile named by its letters and digits, unless
// the process has one of that name.
TEST_F(TreePanelTest, ProfilesFromTheServerAreMadeFromTheIdsTheImportHandsBack) {
    cDocument& doc = startWithSample();
    frmTrees& trees = panel(doc);
    platform::Tool& combo = trees.toolbar().tool(QStringLiteral("ID_Profiles"));
    const auto stored = [&] { return storedProfiles(doc); };
    std::optional<QString> answer;
    frmTrees::setServerProfilesImport([&] { return answer; });
    const auto serverTool = [&] { trees.toolbar().tool(QStringLiteral("ID_Profile_Server")).action()->trigger(); };

    // Not connected: the plain note, nothing else.
    driver->answerMessage(MsgResult::Ok);
    serverTool();
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.text, trees.msgNotConnected);
    EXPECT_EQ(driver->messages().first().message.icon, MsgIcon::Information);
    EXPECT_TRUE(stored().isEmpty());

    const struct {
        const char* answer;
        QStringList profiles;  // all the process has afterwards
    } cases[] = {
        {"", {}},
        {"Sales", {}},  // no comma ends it: no id
        {",,", {}},
        {"Sales,Audit,", {"Sales", "Audit"}},
        {"Sales,Sales,Legal,", {"Sales", "Audit", "Legal"}},  // one that exists is passed over, the rest come
        {"Sales Team-2,", {"Sales", "Audit", "Legal", "SalesTeam2"}},
        {"-- ,x/y,", {"Sales", "Audit", "Legal", "SalesTeam2", "xy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        answer = QString::fromUtf8(c.answer);
        serverTool();
        EXPECT_EQ(stored(), c.profiles);
        QStringList listed;
        for (int i = 0; i < combo.listCount(); ++i) listed << combo.list(i);
        EXPECT_EQ(listed, c.profiles);
    }
    EXPECT_EQ(combo.text(), QStringLiteral("xy"));  // the last one made is the chosen one
    EXPECT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(doc.IsChanged());
    // The toolbar's profile combo follows.
    EXPECT_EQ(tool(QStringLiteral("ID_Perfil")).listCount(), 6);
}

// Whether a profile's menu has a top-level item with a text, asked on the whole document as
// text: only the default-language entry of a top-level item counts, names and texts are
// compared exactly, the given ones without blanks around them.
TEST_F(TreePanelTest, TheMenuCheckLooksAtTheDefaultTextsOfTopLevelItems) {
    const QString process = QStringLiteral(
        "<BPDefinition><DazuvaBPEngine><BusinessProcess><Profiles>"
        "<Profile><PrfId>Empty</PrfId><MenuItems/></Profile>"
        "<Profile><PrfId>Clerk</PrfId><MenuItems><MenuItem><Key>0-1</Key><Type>Activity</Type><Description><Languages>"
        "<Language><LanguageId>Spanish</LanguageId><Description>Aprobar pedido</Description>"
        "<Default>0</Default></Language>"
        "<Language><LanguageId>English</LanguageId><Description><![CDATA[Approve order]]></Description>"
        "<Default>1</Default></Language>"
        "</Languages></Description><MenuItems><MenuItem><Key>0-1|1-1</Key><Description><Languages>"
        "<Language><LanguageId>English</LanguageId><Description>Ship goods</Description><Default>1</Default></Language>"
        "</Languages></Description></MenuItem></MenuItems></MenuItem></MenuItems></Profile>"
        "</Profiles></BusinessProcess></DazuvaBPEngine></BPDefinition>");
    frmTrees trees;
    const struct {
        const char* description;
        const char* profile;
        bool none;  // true: the menu has no such item
    } cases[] = {
        {"Approve order", "Clerk", false},
        {"  Approve order ", "Clerk", false},
        {"Approve order", " Clerk ", false},
        {"approve order", "Clerk", true},
        {"Aprobar pedido", "Clerk", true},  // not the default language
        {"Ship goods", "Clerk", true},      // a sub-item
        {"Approve order", "Auditor", true},
        {"Approve order", "Empty", true},
        {"Approve order", "Clerk']|//Profile[PrfId='Empty", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.description) + " / " + c.profile);
        EXPECT_EQ(trees.VerificarExisteProfile(QString::fromUtf8(c.description), QString::fromUtf8(c.profile), process),
                  c.none);
    }
    EXPECT_TRUE(trees.VerificarExisteProfile(QStringLiteral("Approve order"), QStringLiteral("Clerk"),
                                             QStringLiteral("<BPDefinition><Profiles>")));
}

// A top-level item made for an activity: its text in every language of the document and filled
// in the default one, bound to the activity, chosen in the tree.
TEST_F(TreePanelTest, AnItemMadeForAnActivityIsBoundAndTextedInTheDefaultLanguage) {
    XmlDocument data;
    ASSERT_TRUE(data.loadText(QStringLiteral(
        "<Data><Languages>"
        "<Language><LanguageId>Spanish</LanguageId><Default>0</Default></Language>"
        "<Language><LanguageId>English</LanguageId><Default>1</Default></Language>"
        "<Language><LanguageId>Portuguese</LanguageId><Default>0</Default></Language></Languages>"
        "<Nets><Net><NetId>1</NetId><Entities><Entity><EntityId>4</EntityId><Type>Activity</Type><ActId>12</ActId>"
        "<Properties><Description><Languages><Language><LanguageId>English</LanguageId>"
        "<Description>Approve order</Description><Default>1</Default></Language></Languages></Description></Properties>"
        "</Entity></Entities></Net></Nets>"
        "<Profiles><Profile><PrfId>Clerk</PrfId><MenuItems/></Profile>"
        "<Profile><PrfId>Audit</PrfId><MenuItems/></Profile></Profiles></Data>")));
    frmTrees trees;
    trees.InitAttributes(data.selectSingleNode(QStringLiteral("/Data/Languages")), ProcessAttributes());
    trees.SetNets(data.selectSingleNode(QStringLiteral("/Data/Nets")));
    ProcessProfiles profiles;
    XmlNode profilesNode = data.selectSingleNode(QStringLiteral("/Data/Profiles"));
    profiles.LoadXml(profilesNode);
    trees.FillProfiles(profiles);

    trees.AddRootItemFromActivity(QStringLiteral("Approve order"), QStringLiteral("Audit"), 12,
                                  QStringLiteral("Activity"));
    EXPECT_EQ(trees.toolbar().tool(QStringLiteral("ID_Profiles")).text(), QStringLiteral("Audit"));
    const ProfileMenuItem item = trees.oProfiles.Item(QStringLiteral("Audit")).GetMenuItem(QStringLiteral("0-1"));
    ASSERT_FALSE(item.isNull());
    EXPECT_EQ(item.GetActId(), 12);
    EXPECT_EQ(item.GetType(), QStringLiteral("Activity"));
    QStringList entries;
    for (const XmlNode& l :
         item.GetDescription().child(QStringLiteral("Languages")).children(QStringLiteral("Language")))
        entries << l.child(QStringLiteral("LanguageId")).text() + QLatin1Char('=') +
                       l.child(QStringLiteral("Description")).text() + QLatin1Char('/') +
                       l.child(QStringLiteral("Default")).text();
    EXPECT_EQ(entries, (QStringList{"Spanish=/0", "English=Approve order/1", "Portuguese=/0"}));
    EXPECT_EQ(trees.profileTree().node(QStringLiteral("0-1")).text(),
              QStringLiteral("Approve order // 12 - Approve order"));
    EXPECT_TRUE(trees.profileTree().node(QStringLiteral("0-1")).isSelected());

    // A profile the process does not have: a failure, and nothing added anywhere.
    const int before = trees.oProfiles.Item(QStringLiteral("Clerk")).GetMenu().GetList().size();
    EXPECT_THROW(trees.AddRootItemFromActivity(QStringLiteral("Approve order"), QStringLiteral("Nobody"), 12,
                                               QStringLiteral("Activity")),
                 Failure);
    EXPECT_EQ(trees.oProfiles.Item(QStringLiteral("Clerk")).GetMenu().GetList().size(), before);
}
