// Start-up, the command line and shut-down.

#include "AppFixture.h"

#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "platform/ThreeD.h"
#include "core/General.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/DockHost.h"

#include <QDir>
#include <QEvent>
#include <QFile>


TEST_F(AppTest, StartUpWithoutDocumentShowsTheShellWithTheDocumentToolsOff) {
    cApplication& a = start();
    EXPECT_TRUE(a.ofrmMain->isVisible());
    EXPECT_TRUE(a.ofrmMain->isMaximized());
    EXPECT_EQ(a.ofrmMain->windowTitle(), QStringLiteral("Procyra"));
    EXPECT_EQ(General::ApplicationTitle(), QStringLiteral("Procyra"));
    EXPECT_EQ(a.Documents.Count(), 0);
    EXPECT_EQ(a.ActiveDocument(), nullptr);

    for (const QString& id : cApplication::DocumentToolIds()) EXPECT_FALSE(tool(id).enabled()) << id.toStdString();
    for (const char* id : {"ID_New", "ID_Open", "ID_Exit", "ID_Options", "ID_About", "ID_Templates", "ID_File"})
        EXPECT_TRUE(tool(QLatin1String(id)).enabled()) << id;
    for (const char* id : {"ID_ManageProcesses", "ID_Synchronize", "ID_ImportVerticals"})
        EXPECT_FALSE(tool(QLatin1String(id)).enabled()) << id;

    EXPECT_EQ(a.ofrmMain->StatusBar->panel(QStringLiteral("Connect")).text(), QStringLiteral("Offline"));
    EXPECT_EQ(tool(QStringLiteral("ID_ConnectDisconnect")).caption(), QStringLiteral("&Connect..."));
    EXPECT_EQ(tool(QStringLiteral("ID_Font")).text(), QStringLiteral("Times New Roman"));
    for (const QString& font : driver->fonts) {
        bool listed = false;
        for (int i = 0; i < tool(QStringLiteral("ID_Font")).listCount(); ++i)
            listed = listed || tool(QStringLiteral("ID_Font")).list(i) == font;
        EXPECT_TRUE(listed) << font.toStdString();
    }
    EXPECT_EQ(tool(QStringLiteral("ID_FontSize")).text(), QStringLiteral("10"));
    EXPECT_EQ(tool(QStringLiteral("ID_Grid")).state(), 1);
    EXPECT_EQ(tool(QStringLiteral("ID_DrawWidth")).tagAsInt32(), 1);
    EXPECT_EQ(tool(QStringLiteral("ID_LineStyle")).tagAsInt32(), 1);
    EXPECT_TRUE(recentFileTools().isEmpty());
    EXPECT_EQ(windowMenu(), (QStringList{"ID_ArrangeIcons", "ID_Cascade", "ID_TileVertically", "ID_TileHorizontally"}));
    // The patterns navigator is docked, hidden while its tool is released.
    ASSERT_NE(a.oTabDockMain->findForm(QStringLiteral("frmTemplatesNavigator")), nullptr);
    EXPECT_FALSE(a.oTabDockMain->form(QStringLiteral("frmTemplatesNavigator")).shown());
}

TEST_F(AppTest, TheCommandLineOpensAnExistingDocumentAndNothingElse) {
    const QString file = writeDocument(QStringLiteral("docs/Orders.qmf"));
    struct Case {
        QString commandLine;
        int documents;
    };
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral("   "), 0},
        {root.filePath(QStringLiteral("docs/Missing.qmf")), 0},
        {QLatin1Char('"') + file + QLatin1Char('"'), 0},  // the text is taken as it stands
        {file, 1},
    };
    for (const Case& c : cases) {
        restart(c.commandLine);
        EXPECT_EQ(app().Documents.Count(), c.documents) << c.commandLine.toStdString();
        EXPECT_TRUE(app().ofrmMain->isVisible());
        EXPECT_TRUE(driver->messages().isEmpty()) << c.commandLine.toStdString();
    }
    // The opened document is active, listed in the window list and the recent files, and the
    // document tools are on.
    EXPECT_EQ(app().ActiveDocument()->Caption(), cApplication::FileIdentity(file));
    EXPECT_EQ(windowMenu().last(), cApplication::FileIdentity(file));
    EXPECT_EQ(recentFileTools(), QStringList{cApplication::FileIdentity(file)});
    EXPECT_TRUE(tool(QStringLiteral("ID_Save")).enabled());
}

TEST_F(AppTest, ClosingTheMainWindowAsksAboutEachChangedDocumentInOrderThenEnds) {
    start();
    for (const char* name : {"one.qmf", "two.qmf", "three.qmf"}) openThroughDialog(writeDocument(QLatin1String(name)));
    ASSERT_EQ(app().Documents.Count(), 3);
    // Opening and showing a document is no edit.
    for (const auto& d : app().Documents.list()) EXPECT_FALSE(d->IsChanged()) << d->Caption().toStdString();
    app().Documents.at(0)->MarkChanged();
    app().Documents.at(2)->MarkChanged();
    const QStringList changed{app().Documents.at(0)->Caption(), app().Documents.at(2)->Caption()};
    driver->answerMessage(MsgResult::No).answerMessage(MsgResult::No);

    app().ofrmMain->close();  // the close box

    // Exactly one question per changed document, in the order of the documents.
    const QList<AskedRequest> asked = driver->messages();
    ASSERT_EQ(asked.size(), 2);
    for (qsizetype i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked.at(i).message.icon, MsgIcon::Question);
        EXPECT_EQ(asked.at(i).message.buttons, MsgButtons::YesNoCancel);
        EXPECT_TRUE(asked.at(i).message.text.contains(QLatin1Char('\'') + changed.at(i) + QLatin1Char('\'')));
    }
    EXPECT_EQ(ended, 1);
    flush();
    EXPECT_EQ(General::gApplication, nullptr);
    // The recent files were stored.
    EXPECT_EQ(storedRecentFiles().size(), 3);
}

TEST_F(AppTest, TheExitToolShutsDownLikeTheCloseBoxAndTheLayoutComesBack) {
    start();
    click(QStringLiteral("ID_Templates"));  // the navigator shown: a pressed state the layout keeps
    ASSERT_EQ(tool(QStringLiteral("ID_Templates")).state(), 1);
    openThroughDialog(writeDocument(QStringLiteral("a.qmf")));
    exitProgram();
    EXPECT_EQ(ended, 1);

    cApplication& next = restart();
    EXPECT_EQ(tool(QStringLiteral("ID_Templates")).state(), 1);
    EXPECT_TRUE(next.oTabDockMain->form(QStringLiteral("frmTemplatesNavigator")).shown());
    // Stored hidden, the recent-file tools are shown again from the stored list.
    EXPECT_EQ(recentFileTools().size(), 1);
}

TEST_F(AppTest, AFailureWhileStoringIsReportedAndTheDocumentsAreStillAsked) {
    start();
    openThroughDialog(writeDocument(QStringLiteral("a.qmf")));
    app().Documents.at(0)->MarkChanged();
    // The settings file cannot be written any more.
    const QString settings = SettingsBackend::instance().settingsFile();
    QFile::remove(settings);
    ASSERT_TRUE(QDir().mkpath(settings));
    driver->answerMessage(MsgResult::Ok).answerMessage(MsgResult::Ok);

    exitProgram();

    const QList<AskedRequest> asked = driver->messages();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.at(0).message.icon, MsgIcon::Critical);  // the recent files
    EXPECT_TRUE(asked.at(0).message.text.contains(QLatin1String("cApplication.SaveMRUFileList()")));
    EXPECT_EQ(asked.at(1).message.icon, MsgIcon::Critical);  // the toolbar layout
    EXPECT_EQ(asked.at(2).message.icon, MsgIcon::Question);
    EXPECT_EQ(ended, 1);
}

TEST_F(AppTest, ADocumentThatIsNotSavedWhenAskedKeepsTheProgramRunning) {
    start();
    const QString kept = writeDocument(QStringLiteral("a.qmf"));
    openThroughDialog(kept);
    openThroughDialog(writeDocument(QStringLiteral("b.qmf")));
    const auto document = app().Documents.at(0);
    document->MarkChanged();
    app().Documents.at(1)->MarkChanged();
    // Yes, but the file is read-only: the save is refused and the document keeps its changes.
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Ok);

    click(QStringLiteral("ID_Exit"));

    // The shut-down ends there: the second document is not asked about and keeps its work.
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(app().Documents.Count(), 2);
    EXPECT_TRUE(app().Documents.at(0)->IsChanged());
    EXPECT_TRUE(app().Documents.at(1)->IsChanged());
    // The recent files are in the menu again.
    EXPECT_EQ(recentFileTools().size(), 2);
}

// Start-up runs before the event loop; the splash window is painted all the same.
TEST_F(AppTest, TheSplashWindowIsPaintedBeforeTheEventLoopRuns) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    frmSplash splash;
    splash.panelSplash->installEventFilter(&counter);
    splash.Load();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_GE(counter.paints, 1);
    splash.Unload();
}
