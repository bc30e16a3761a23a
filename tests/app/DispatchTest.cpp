// The command dispatch of the main toolbar: the view, window and help commands and its reports.

#include "AppFixture.h"

#include "app/frmMain.h"
#include "diagram/DocumentWindow.h"
#include "document/cDocument.h"
#include "platform/Notifier.h"
#include "platform/controls/DockHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// Clicks document commands with no document open and expects neither a message nor a dialog, then
// shows that the navigator, which needs no document, still toggles.
TEST_F(AppTest, TheDocumentCommandsDoNothingWithoutADocumentButTheNavigatorToolWorks) {
    start();
    // Enabled by hand: without a document these commands must still do nothing.
    for (const char* id : {"ID_SaveAs", "ID_ProjectWindow", "ID_TasksWindow", "ID_DocumentationWindow", "ID_ZoomIn",
                           "ID_ZoomOut", "ID_Print", "ID_PrintPreview", "ID_PageSetup", "ID_Copy", "ID_Activity"}) {
        tool(QLatin1String(id)).setEnabled(true);
        click(QLatin1String(id));
    }
    // The driver records whatever the program asks, so an empty list means that no command got as
    // far as a box.
    EXPECT_TRUE(driver->asked.isEmpty());

    const platform::DockedForm& navigator = app().oTabDockMain->form(QStringLiteral("frmTemplatesNavigator"));
    // The same tool shows the panel and hides it again, so two clicks bring back the starting
    // state.
    click(QStringLiteral("ID_Templates"));
    EXPECT_TRUE(navigator.shown());
    click(QStringLiteral("ID_Templates"));
    EXPECT_FALSE(navigator.shown());
}

TEST_F(AppTest, AZoomTextThatIsNoNumberIsReportedByTheDispatch) {
    start();
    openThroughDialog(writeDocument(QStringLiteral("a.qmf")));
    tool(QStringLiteral("ID_ZoomLevel")).setText(QStringLiteral("big"));
    // Registered before the click, because the message box has to be answered while the command is
    // still running.
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_ZoomIn"));
    ASSERT_EQ(driver->messages().size(), 1);
    const MessageRequest box = driver->messages().at(0).message;
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    // Only the start and end are compared: the error number and the name of the reporting routine.
    // The description between them is left open.
    EXPECT_TRUE(box.text.startsWith(QLatin1String("Error: 13\r")));
    EXPECT_TRUE(box.text.endsWith(QLatin1String(" cApplication.oToolMain_ToolClick() ")));
}

TEST_F(AppTest, AnOfficeProgramThatDoesNotStartIsReportedWithTheOfficeMessage) {
    start();
    // No path is set for the program, so it cannot start.
    tool(QStringLiteral("ID_MSWord")).setEnabled(true);
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_MSWord"));
    ASSERT_EQ(driver->messages().size(), 1);
    const MessageRequest box = driver->messages().at(0).message;
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    // The whole text is fixed here, unlike in the zoom test, because the office wording replaces
    // the general description.
    EXPECT_EQ(box.text,
              QStringLiteral("Error: 53\rDescription: The office program could not be started. Check its path "
                             "in the options.\rSource: Dazuva Designer"));

    // The next command that fails is reported with its own text again.
    openThroughDialog(writeDocument(QStringLiteral("a.qmf")));
    tool(QStringLiteral("ID_ZoomLevel")).setText(QStringLiteral("big"));
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_ZoomIn"));
    // The second report ends with the routine's name again, which shows that the office message
    // applied to its own command only.
    ASSERT_EQ(driver->messages().size(), 2);
    EXPECT_TRUE(driver->messages().at(1).message.text.endsWith(QLatin1String(" cApplication.oToolMain_ToolClick() ")));
}

TEST_F(AppTest, TheZoomStepsStayBetweenTenAnd999) {
    start();
    openThroughDialog(writeDocument(QStringLiteral("a.qmf")));
    // Each step is 10, held between 10 and 999: 989 gives 999, 999 stays, and 19 gives 10 instead
    // of 9. Halves go to the even number, so 12.5 leads to 22 and 13.5 to 24.
    const struct {
        const char* text;
        const char* tool;
        const char* zoom;
    } cases[] = {
        {"985", "ID_ZoomIn", "995"}, {"989", "ID_ZoomIn", "999"}, {"999", "ID_ZoomIn", "999"},
        {"25", "ID_ZoomOut", "15"},  {"19", "ID_ZoomOut", "10"},  {"10", "ID_ZoomOut", "10"},
        {"12.5", "ID_ZoomIn", "22"}, {"13.5", "ID_ZoomIn", "24"},
    };
    // The document reports each new zoom to the notifier.
    QList<qint32> zooms;
    QObject receiver;
    app().oNotifier->handle(&Notifier::ZoomChange, &receiver, QStringLiteral("test"), [&](qint32 z) { zooms << z; });
    for (const auto& c : cases) {
        // Emptied for each case, so the comparison below sees the reports of one click only.
        zooms.clear();
        tool(QStringLiteral("ID_ZoomLevel")).setText(QLatin1String(c.text));
        click(QLatin1String(c.tool));
        // Expects exactly one report per click, even at a limit where the zoom does not move, as
        // from 999 to 999.
        EXPECT_EQ(zooms, QList<qint32>{QString::fromLatin1(c.zoom).toInt()}) << c.text << " " << c.tool;
    }
}

TEST_F(AppTest, TheAboutBoxAndTheWindowArrangementsRunFromTheirTools) {
    start();
    // The name is checked inside the answer, while the dialog is open; the count after the click
    // proves that the answer ran.
    driver->answerModal([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("frmAbout")); });
    click(QStringLiteral("ID_About"));
    EXPECT_EQ(driver->asked.size(), 1);

    // Two document windows in the work area: tiled one above the other, then side by side.
    QMdiArea* area = app().ofrmMain->workArea;
    // A fixed size gives the tiling enough room to yield comparable sizes.
    area->resize(800, 600);
    QList<QMdiSubWindow*> windows;
    for (const char* title : {"first", "second"}) {
        // The work area takes ownership of the window and its widget, so the test deletes neither.
        QMdiSubWindow* w = area->addSubWindow(new QWidget());
        w->setWindowTitle(QLatin1String(title));
        w->show();
        windows << w;
    }
    for (const char* id : {"ID_Cascade", "ID_TileHorizontally", "ID_TileVertically", "ID_ArrangeIcons"})
        tool(QLatin1String(id)).setEnabled(true);
    click(QStringLiteral("ID_TileHorizontally"));
    // Tiled horizontally means equal widths with the first window above the second; tiled
    // vertically means equal heights with the first to the left.
    EXPECT_EQ(windows.at(0)->width(), windows.at(1)->width());
    EXPECT_LT(windows.at(0)->y(), windows.at(1)->y());
    click(QStringLiteral("ID_TileVertically"));
    EXPECT_EQ(windows.at(0)->height(), windows.at(1)->height());
    EXPECT_LT(windows.at(0)->x(), windows.at(1)->x());
    click(QStringLiteral("ID_Cascade"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(AppTest, ChoosingAWindowListEntryBringsItsWindowForward) {
    start();
    // The identity string serves three purposes below: path to open, window caption and ID of the
    // list entry. All must be the same string for the entry to find its window.
    const QString a = cApplication::FileIdentity(writeDocument(QStringLiteral("a.qmf")));
    const QString b = cApplication::FileIdentity(writeDocument(QStringLiteral("b.qmf")));
    openThroughDialog(a);
    openThroughDialog(b);
    // Stand-ins for the two document windows, captioned like them.
    QMdiArea* area = app().ofrmMain->workArea;
    for (const QString& caption : {a, b}) {
        QMdiSubWindow* w = area->addSubWindow(new QWidget());
        w->setWindowTitle(caption);
        w->show();
    }
    // The second window is put in front first, otherwise the click on the first entry would prove
    // nothing.
    area->setActiveSubWindow(area->subWindowList().last());
    click(a);
    const QMdiSubWindow* front = area->activeSubWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(windowCaption(front->widget()), a);
    // The chosen entry must also be the one marked in the list.
    EXPECT_EQ(tool(a).state(), 1);
}
