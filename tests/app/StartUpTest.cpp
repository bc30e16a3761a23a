// Start-up, the command line and shut-down.

#include "AppFixture.h"

#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "platform/ErrorLogger.h"
#include "platform/ThreeD.h"
#include "core/General.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/DockHost.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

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

// A double-click in a file manager with settings that cannot be written (their folder's path
// is a plain file, which fails even for the superuser): the document stays open as through the
// Open tool; the recent files that could not be stored are logged, without a box.
TEST_F(AppTest, TheCommandLinesDocumentStaysOpenWhenTheSettingsCannotBeWritten) {
    const QString file = writeDocument(QStringLiteral("docs/Orders.qmf"));
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("config"))).removeRecursively());
    writeFile(QStringLiteral("config"), "a file where the settings folder belongs");
    SettingsBackend::resetForTests(root.path());

    start(file);

    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(app().ActiveDocument()->Caption(), cApplication::FileIdentity(file));
    EXPECT_EQ(windowMenu().last(), cApplication::FileIdentity(file));
    EXPECT_EQ(recentFileTools(), QStringList{cApplication::FileIdentity(file)});
    EXPECT_TRUE(tool(QStringLiteral("ID_Save")).enabled());
    EXPECT_TRUE(driver->messages().isEmpty());
    QFile log(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("cCustomize.ClearRecentFiles()"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("cApplication.AppDocOpenByShell()"))) << logged.toStdString();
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

TEST_F(AppTest, ASettingsFileThatCannotBeReadIsToldOnceOverTheMainWindow) {
    const QString settings = SettingsBackend::instance().settingsFile();
    writeFile(QStringLiteral("config/settings.xml"), "<Settings><UndoCount>9</Settings>");
    ASSERT_EQ(QDir::cleanPath(root.filePath(QStringLiteral("config/settings.xml"))), QDir::cleanPath(settings));
    SettingsBackend::resetForTests(root.path());  // the next run reads it

    driver->answerMessage(MsgResult::Ok);
    start();
    ASSERT_EQ(driver->messages().size(), 1);
    const MessageRequest told = driver->messages().back().message;
    EXPECT_TRUE(told.text.contains(QStringLiteral("default settings"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("'%1.broken'").arg(settings))) << told.text.toStdString();
    EXPECT_EQ(told.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(QFile::exists(settings + QStringLiteral(".broken")));

    // Told once: the next run starts silently on the defaults.
    restart();
    EXPECT_EQ(driver->messages().size(), 1);
}

// The real program, as a logout or a kill ends it: the snapshot folder of its open document goes
// with it, and the one a crashed run left behind went at its start.
TEST_F(AppTest, ALogoutEndsTheProgramCleanlyAndNoSnapshotFolderStaysBehind) {
    const QString document = writeDocument(QStringLiteral("docs/Orders.qmf"));
    const QString temp = root.filePath(QStringLiteral("program-tmp"));
    QDir().mkpath(temp);
    // What a crash left: a folder whose lock nobody holds, an hour old.
    const QString crashed = QDir(temp).filePath(QStringLiteral("procyra-undo-crashed"));
    QDir().mkpath(crashed);
    writeFile(QStringLiteral("program-tmp/procyra-undo-crashed/owner.lock"), "12345\n");
    writeFile(QStringLiteral("program-tmp/procyra-undo-crashed/1.snapshot"), "<BPDefinition/>");
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& name : {QStringLiteral("owner.lock"), QStringLiteral("1.snapshot")}) {
        QFile f(crashed + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PROCYRA_HOME"), root.path());  // the pattern folders of the document are there
    env.insert(QStringLiteral("TMPDIR"), temp);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(PROCYRA_PROGRAM), {document});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The document is open once its first snapshot is on disk; the crashed run's folder is gone.
    const auto snapshotFolders = [&] {
        return QDir(temp).entryList({QStringLiteral("procyra-undo-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const auto opened = [&] {
        const QStringList folders = snapshotFolders();
        return folders.size() == 1 && folders[0] != QLatin1String("procyra-undo-crashed") &&
               QFile::exists(QDir(temp).filePath(folders[0] + QStringLiteral("/1.snapshot")));
    };
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && !opened()) QThread::msleep(50);
    ASSERT_TRUE(opened()) << snapshotFolders().join(u' ').toStdString();

    program.terminate();  // SIGTERM
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(snapshotFolders(), QStringList());
}
