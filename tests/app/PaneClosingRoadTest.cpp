// Closing or hiding a side pane with two documents open, as the user does it: the pane's close
// button, its tool, the docking area's own menu. The document worked in stays the active one, the
// keyboard goes back to its diagram, and its undo history stays as it was.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "app/frmTemplatesNavigator.h"
#include "docwindow/frmDocument.h"
#include "platform/MaskEdit.h"
#include "platform/ThreeD.h"
#include "platform/controls/DockHost.h"
#include "platform/diagram/ThumbNetBws.h"

#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

namespace {
const QString NavigatorKey = QStringLiteral("frmTemplatesNavigator");

// The ways a user closes a pane.
enum class Closing {
    CloseButton,  // the little cross on the pane's title bar
    Tool,         // its tool of the main window (View menu, Patterns tool)
    AreaMenu,     // the docking area's own menu of panes, on a right click on the pane's title
};
const char* nameOf(Closing way) {
    switch (way) {
    case Closing::CloseButton:
        return "close button";
    case Closing::Tool:
        return "tool";
    case Closing::AreaMenu:
        return "docking area's menu";
    }
    return "?";
}
}  // namespace

class PaneClosingRoadTest : public DiagramRoadTest {
protected:
    // The sample, with a pattern saved from it into the patterns folder, and a second document
    // B opened after it through the Open tool: B is the active one.
    cDocument& openSampleAndSecond() {
        const QString folder = root.filePath(QStringLiteral("patterns"));
        QDir().mkpath(folder);
        cCustomize().SetPatternsFolder(folder);
        cDocument& sample = startWithSample();
        if (!QFile::exists(folder + QStringLiteral("/Invoicing.qmt"))) savePattern(sample, folder);
        openThroughDialog(writeDocument(QStringLiteral("docs/Second.qmf")));
        QCoreApplication::processEvents();
        EXPECT_EQ(app().Documents.Count(), 2);
        EXPECT_NE(&doc(), &sample);
        return doc();
    }

    // Send invoice (K|7) -> Invoice paid (K|8) saved as a pattern through the tool and its dialogs.
    void savePattern(cDocument& document, const QString& folder) {
        for (const char* key : {"K|7", "K|8"})
            DocumentView::of(document)->Diagram()->Nodes().Item(QLatin1String(key))->setSelected(true);
        for (DiagramLink* link : DocumentView::of(document)->Diagram()->allLinks()) link->setSelected(true);
        driver->answerModal([](QDialog& d) {
            auto* box = ::control<MaskEdit>(d, "txtTexto");
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("Invoicing"));
            ::control<SSCommand>(d, "cmdOk")->click();
        });
        driver->answerSaveFile(folder + QStringLiteral("/Invoicing.qmt"));
        click(QStringLiteral("ID_SaveAsPattern"));
        ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/Invoicing.qmt")));
    }

    frmDocument& window(const cDocument& document) const { return *DocumentView::of(document)->Window(); }
    QDockWidget* navigatorDock() const { return app().oTabDockMain->form(NavigatorKey).dock(); }

    // The pattern shown, inserted by a double-click on its thumbnail.
    void insertPatternByDoubleClick() {
        if (!app().oTabDockMain->form(NavigatorKey).shown()) click(QStringLiteral("ID_Templates"));
        ASSERT_TRUE(navigatorDock()->isVisible());
        frmTemplatesNavigator& navigator = *app().ofrmMain->navigator();
        navigator.ToolbarBws->tool(QStringLiteral("ID_Refresh")).action()->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(navigator.NetBws->pageCells().size(), 1);
        QWidget* cell = navigator.NetBws->pageCells().first();
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QTest::mouseDClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QCoreApplication::processEvents();
    }

    // The pane of the dock closed the user's way; tool is the pane's tool of the main window.
    void close(QDockWidget* dock, Closing way, const char* toolId) {
        switch (way) {
        case Closing::CloseButton: {
            auto* button = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            break;
        }
        case Closing::Tool:
            click(QLatin1String(toolId));
            break;
        case Closing::AreaMenu:
            tickInAreaMenu(dock);
            break;
        }
        QCoreApplication::processEvents();
    }

    // A right click on a pane's title (or, with none shown, on a toolbar) of the docking area
    // pops its menu of panes; a click on the pane's entry ticks or unticks it.
    void tickInAreaMenu(QDockWidget* dock) {
        auto* area = qobject_cast<QMainWindow*>(dock->parentWidget());
        ASSERT_NE(area, nullptr);
        QWidget* target = dock->isVisible() ? dock : nullptr;
        for (QDockWidget* other : area->findChildren<QDockWidget*>())
            if (!target && other->isVisible() && other->parentWidget() == area) target = other;
        for (QToolBar* bar : area->findChildren<QToolBar*>())
            if (!target && bar->isVisible() && bar->parentWidget() == area) target = bar;
        ASSERT_NE(target, nullptr);
        const QPoint title(target->width() / 2, 4);
        QContextMenuEvent event(QContextMenuEvent::Mouse, title, target->mapToGlobal(title));
        QApplication::sendEvent(target, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QRect tick = menu->actionGeometry(dock->toggleViewAction());
        ASSERT_TRUE(tick.isValid());
        QTest::mouseClick(menu, Qt::LeftButton, {}, tick.center());
        if (menu->isVisible()) menu->close();
        // A headless screen leaves no window active once the popup has gone.
        QCoreApplication::processEvents();
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(app().ofrmMain);
        QCoreApplication::processEvents();
    }

    // B is still the active document, its window the active frame, the keyboard on its diagram.
    void expectStillWorkingIn(cDocument& b) {
        EXPECT_EQ(app().ActiveDocument(), &b);
        EXPECT_EQ(static_cast<QWidget*>(app().ofrmMain->workArea->activeSubWindow()), window(b).parentWidget());
        EXPECT_EQ(QApplication::focusWidget(), window(b).AddFlow)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
};

// A pattern inserted into B by a double-click, the keyboard left in a pane (the Patterns pane
// holds it after the double-click; a panel of B's gets it by a click into its control), then the
// pane closed each way. B stays active and Undo takes the insertion back. (The Patterns pane
// handed the keyboard on to the next document's diagram, which the main window then made the
// active one; going back to B started its history again.)
TEST_F(PaneClosingRoadTest, ClosingAPaneLeavesTheDocumentActiveWithItsUndo) {
    const struct {
        const char* pane;  // the key of the pane
        const char* tool;
        const char* control;  // the control of B's panel the user clicks into
    } panes[] = {{"frmTemplatesNavigator", "ID_Templates", nullptr},
                 {"frmDocumentation", "ID_DocumentationWindow", "txtDocumentation"},
                 {"frmTrees", "ID_ProjectWindow", "tvwNets"},
                 {"frmTasks", "ID_TasksWindow", "dtTasks"}};
    for (const auto& pane : panes)
        for (const Closing way : {Closing::CloseButton, Closing::Tool, Closing::AreaMenu}) {
            SCOPED_TRACE(std::string(pane.pane) + ", " + nameOf(way));
            cDocument& b = openSampleAndSecond();
            const bool ofTheDocument = pane.control != nullptr;
            platform::DockHost& host = ofTheDocument ? *window(b).TabDock : *app().oTabDockMain;
            platform::DockedForm& docked = host.form(QLatin1String(pane.pane));
            if (!docked.shown()) click(QLatin1String(pane.tool));
            ASSERT_TRUE(docked.dock()->isVisible());

            const ModelCounts before = counts();
            const QString netsBefore = netsXml(b);
            insertPatternByDoubleClick();
            ASSERT_EQ(counts().activities, before.activities + 1);
            ASSERT_TRUE(undoEnabled());
            if (ofTheDocument) {
                auto* control = docked.form()->findChild<QWidget*>(QLatin1String(pane.control));
                ASSERT_NE(control, nullptr);
                if (auto* view = qobject_cast<QAbstractScrollArea*>(control)) control = view->viewport();
                QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, 4));
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(docked.form()->isAncestorOf(QApplication::focusWidget()));

            close(docked.dock(), way, pane.tool);
            EXPECT_FALSE(docked.dock()->isVisible());
            EXPECT_FALSE(docked.shown());
            EXPECT_EQ(tool(QLatin1String(pane.tool)).state(), 0);
            expectStillWorkingIn(b);

            // The next key goes to B: Undo takes the insertion back.
            EXPECT_TRUE(undoEnabled());
            if (undoEnabled()) undo();
            EXPECT_EQ(&doc(), &b);
            EXPECT_EQ(counts(), before);
            EXPECT_EQ(netsXml(b), netsBefore);

            // Ticked again in the menu, the pane shows, its tool follows and its close button
            // closes it again.
            if (way == Closing::AreaMenu) {
                tickInAreaMenu(docked.dock());
                EXPECT_TRUE(docked.dock()->isVisible());
                EXPECT_TRUE(docked.shown());
                EXPECT_EQ(tool(QLatin1String(pane.tool)).state(), 1);
                close(docked.dock(), Closing::CloseButton, pane.tool);
                EXPECT_FALSE(docked.dock()->isVisible());
                EXPECT_EQ(tool(QLatin1String(pane.tool)).state(), 0);
                EXPECT_EQ(app().ActiveDocument(), &b);
            }
            EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
        }
}
