// The process tree panel as the user meets it on an open document: the nets tree follows the
// net on the diagram, a double click or Enter on a net shows it, the tools expand and collapse
// the tree, the bands follow the tabs, and every text follows the interface language.

#include "AppFixture.h"

#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

class TreePanelTest : public AppTest {
protected:
    cDocument& startWithSample() {
        start();
        openThroughDialog(writeDocument(QStringLiteral("docs/Orders.qmf")));
        EXPECT_EQ(app().Documents.Count(), 1);
        QCoreApplication::processEvents();
        return *app().ActiveDocument();
    }
    static frmTrees& panel(cDocument& doc) { return *doc.Window()->treesPanel(); }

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
