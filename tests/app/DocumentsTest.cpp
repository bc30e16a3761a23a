// Opening and closing documents, the recent files, the window list and the document tools,
// driven through the tool IDs and the notifier.

#include "AppFixture.h"

#include "app/frmMain.h"
#include "core/General.h"
#include "diagram/DocumentWindow.h"
#include "document/cDocument.h"
#include "platform/Notifier.h"
#include "platform/WholeFile.h"
#include "platform/cCustomize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString id(const QString& path) { return cApplication::FileIdentity(path); }
}  // namespace

TEST_F(AppTest, FiveDocumentsClosedInAnotherOrderLeaveTheLastFourRecentFilesForTheNextRun) {
    start();
    QStringList files;
    for (const char* name : {"a.qmf", "b.qmf", "c.qmf", "d.qmf", "e.qmf"}) {
        files << id(writeDocument(QStringLiteral("docs/") + QLatin1String(name)));
        openThroughDialog(files.last());
    }
    ASSERT_EQ(app().Documents.Count(), 5);
    const QStringList lastFour{files.at(4), files.at(3), files.at(2), files.at(1)};
    EXPECT_EQ(recentFileTools(), lastFour);
    EXPECT_EQ(tool(QStringLiteral("ID_MRU1")).caption(),
              QStringLiteral("&1 ") + cApplication::ShortenMRUPath(files.at(4)));
    EXPECT_EQ(storedRecentFiles(), lastFour);

    // Closing order e, b, a, d, c: each document is activated as its window would be.
    for (const QString& file : {files.at(4), files.at(1), files.at(0), files.at(3), files.at(2)}) {
        QString key;
        for (const auto& d : app().Documents.list())
            if (d->Caption() == file) key = d->DocKey;
        ASSERT_FALSE(key.isEmpty());
        if (!app().ActiveDocument() || app().ActiveDocument()->DocKey != key) app().oNotifier->RaiseDocActivate(key);
        closeActive();
        ASSERT_FALSE(app().Documents.contains(key));
        if (app().ActiveDocument()) {
            EXPECT_NE(app().ActiveDocument()->DocKey, key);
        }
    }
    EXPECT_EQ(app().Documents.Count(), 0);
    EXPECT_EQ(recentFileTools(), lastFour);

    exitProgram();
    ASSERT_EQ(ended, 1);
    restart();
    EXPECT_EQ(recentFileTools(), lastFour);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(tool(QStringLiteral("ID_MRU%1").arg(n)).caption(),
                  QStringLiteral("&%1 ").arg(n) + cApplication::ShortenMRUPath(lastFour.at(n - 1)));
    EXPECT_EQ(storedRecentFiles(), lastFour);

    // A recent-file tool opens its document again.
    click(QStringLiteral("ID_MRU3"));
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(app().ActiveDocument()->Caption(), files.at(2));
    EXPECT_EQ(recentFileTools(), (QStringList{files.at(2), files.at(4), files.at(3), files.at(1)}));
}

TEST_F(AppTest, AFileThatIsOpenAlreadyIsNotReadAgainAndMovesToTheTopOfTheRecentFiles) {
    start();
    const QString a = id(writeDocument(QStringLiteral("docs/a.qmf")));
    const QString b = id(writeDocument(QStringLiteral("docs/b.qmf")));
    openThroughDialog(a);
    openThroughDialog(b);
    ASSERT_EQ(recentFileTools(), (QStringList{b, a}));

    // Through a link to the same file: one file, one document.
    ASSERT_TRUE(QFile::link(a, root.filePath(QStringLiteral("link.qmf"))));
    openThroughDialog(root.filePath(QStringLiteral("link.qmf")));
    EXPECT_EQ(app().Documents.Count(), 2);
    EXPECT_EQ(recentFileTools(), (QStringList{a, b}));
    EXPECT_EQ(storedRecentFiles(), (QStringList{a, b}));

    // No document number was used: the next document is the third.
    const QString c = id(writeDocument(QStringLiteral("docs/c.qmf")));
    openThroughDialog(c);
    EXPECT_EQ(app().ActiveDocument()->DocKey, QStringLiteral("K|3"));
}

TEST_F(AppTest, FileIdentityIsTheExactCanonicalPath) {
    start();
    const QString upper = id(writeDocument(QStringLiteral("docs/Case.qmf")));
    openThroughDialog(upper);
    // Letter case counts: another file, not the open one.
    const QString lower = root.filePath(QStringLiteral("docs/case.qmf"));
    const struct {
        QString path;
        bool open;
    } cases[] = {
        {upper, true},
        {QStringLiteral("  ") + upper + QStringLiteral(" "), true},
        {root.filePath(QStringLiteral("docs/../docs/Case.qmf")), true},
        {lower, false},
        {root.filePath(QStringLiteral("docs/Other.qmf")), false},
    };
    for (const auto& c : cases) EXPECT_EQ(General::ExistFile(c.path), c.open) << c.path.toStdString();

    // A second file whose path differs in letter case only is a document of its own and an
    // entry of its own in the recent files.
    writeDocument(QStringLiteral("docs/case.qmf"));
    openThroughDialog(lower);
    EXPECT_EQ(app().Documents.Count(), 2);
    EXPECT_EQ(recentFileTools(), (QStringList{id(lower), upper}));
}

// A recent file that is gone, or whose path now names a folder or a pipe: the box says which,
// the entry stays, nothing is read and no document number is used.
TEST_F(AppTest, ARecentFileThatIsGoneOrNoLongerAFileIsNamedAndStaysInTheList) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> replace;
        QString says;
    } cases[] = {
        {"gone.qmf", [](const QString&) { return true; }, QStringLiteral("does not exist.")},
        {"folder.qmf", [](const QString& path) { return QDir().mkdir(path); },
         QStringLiteral("is not a document file.")},
        {"pipe.qmf", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         QStringLiteral("is not a document file.")},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = id(writeDocument(QStringLiteral("docs/") + QLatin1String(c.name)));
        openThroughDialog(path);
        closeActive();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(c.replace(path));
        const QString key = app().ActiveDocument() ? app().ActiveDocument()->DocKey : QString();
        driver->answerMessage(MsgResult::Ok);
        const qsizetype before = driver->messages().size();

        click(QStringLiteral("ID_MRU1"));

        ASSERT_EQ(driver->messages().size(), before + 1);
        EXPECT_EQ(driver->messages().last().message.text, QStringLiteral("'") + path + QStringLiteral("' ") + c.says);
        EXPECT_EQ(driver->messages().last().message.icon, MsgIcon::Information);
        EXPECT_EQ(recentFileTools().value(0), path);
        EXPECT_EQ(app().Documents.Count(), 0);
    }
    // No document number was used.
    openThroughDialog(writeDocument(QStringLiteral("docs/next.qmf")));
    EXPECT_EQ(app().ActiveDocument()->DocKey, QStringLiteral("K|4"));
}

// One file through a second path: not a second document that a second save would overwrite
// without a word, but the open one, brought to the front; the command line says it is open.
class SecondPathTest : public AppTest {
protected:
    void expectOneDocument(const QString& first, const QString& second) {
        openThroughDialog(first);
        const QString key = app().ActiveDocument()->DocKey;
        openThroughDialog(writeDocument(QStringLiteral("docs/other.qmf")));
        openThroughDialog(second);
        EXPECT_EQ(app().Documents.Count(), 2);
        EXPECT_EQ(app().ActiveDocument()->DocKey, key);
        EXPECT_EQ(app().ActiveDocument()->Caption(), id(first));
        EXPECT_TRUE(General::ExistFile(second));  // a save under it is a save over an open file
        driver->answerMessage(MsgResult::Ok);
        app().AppDocOpenByShell(second);
        EXPECT_EQ(driver->messages().last().message.text,
                  QStringLiteral("'") + second + QStringLiteral("' is already open."));
        EXPECT_EQ(app().Documents.Count(), 2);
        EXPECT_EQ(nextKey(), QStringLiteral("K|3"));
    }
    QString nextKey() {
        openThroughDialog(writeDocument(QStringLiteral("docs/next.qmf")));
        return app().ActiveDocument()->DocKey;
    }
};

TEST_F(SecondPathTest, AHardLinkToAnOpenFileIsThatFile) {
    start();
    const QString file = writeDocument(QStringLiteral("docs/a.qmf"));
    const QString link = root.filePath(QStringLiteral("elsewhere/a-too.qmf"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("elsewhere"))));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    const QString copy = root.filePath(QStringLiteral("elsewhere/a-copy.qmf"));
    ASSERT_TRUE(QFile::copy(file, copy));
    EXPECT_TRUE(cApplication::SameFile(file, link));
    EXPECT_FALSE(cApplication::SameFile(file, copy));  // the same text, another file
    EXPECT_FALSE(cApplication::SameFile(file, root.filePath(QStringLiteral("docs/missing.qmf"))));
    expectOneDocument(file, link);
}

TEST_F(SecondPathTest, TheSameFileThroughASecondMountOfItsFolderIsThatFile) {
    start();
    const QString file = writeDocument(QStringLiteral("share/a.qmf"));
    const QString mirror = root.filePath(QStringLiteral("mirror"));
    ASSERT_TRUE(QDir().mkpath(mirror));
    if (::mount(QFile::encodeName(root.filePath(QStringLiteral("share"))).constData(),
                QFile::encodeName(mirror).constData(), nullptr, MS_BIND, nullptr) != 0) {
        if (errno == EPERM || errno == EACCES) GTEST_SKIP() << "this machine allows no bind mount";
        FAIL() << "mount: " << std::strerror(errno);
    }
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mirror).constData(), MNT_DETACH); });
    const QString second = mirror + QStringLiteral("/a.qmf");
    ASSERT_NE(id(file), id(second));  // two canonical paths, one file
    expectOneDocument(file, second);
}

TEST_F(AppTest, AFileThatIsNoProcessDocumentIsReportedAndLeavesNothingBehind) {
    start();
    const QString bad = writeFile(QStringLiteral("docs/notes.qmf"), "this is not XML");
    driver->answerOpenFile(bad).answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_Open"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().at(0).message.icon, MsgIcon::Critical);
    const QString said = driver->messages().at(0).message.text;
    EXPECT_TRUE(said.contains(QLatin1String("not a well-formed XML document"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QFileInfo(bad).canonicalFilePath())) << "the message names the file";
    EXPECT_FALSE(said.contains(QLatin1String("Source:")) || said.contains(QLatin1String("DocLoad")))
        << "the call trace stays in the error log: " << said.toStdString();
    EXPECT_EQ(app().Documents.Count(), 0);
    EXPECT_TRUE(recentFileTools().isEmpty());
    EXPECT_EQ(windowMenu().size(), 4);
    EXPECT_FALSE(tool(QStringLiteral("ID_Save")).enabled());

    // Cancelling the dialog changes nothing; the failed read used up its number.
    openThroughDialog(QString());
    EXPECT_EQ(app().Documents.Count(), 0);
    openThroughDialog(writeDocument(QStringLiteral("docs/good.qmf")));
    EXPECT_EQ(app().ActiveDocument()->DocKey, QStringLiteral("K|2"));
    // The dialog starts in the folder of the last document chosen in it.
    openThroughDialog(QString());
    EXPECT_EQ(driver->asked.last().file.initDir, QDir::cleanPath(root.filePath(QStringLiteral("docs"))));
}

TEST_F(AppTest, TheDocumentToolsFollowTheNumberOfOpenDocuments) {
    start();
    // The net navigation follows the net on show (off on the root net) once a document is open.
    const QStringList navigation{QStringLiteral("ID_RootNet"), QStringLiteral("ID_ParentNet")};
    const auto documentTools = [&](bool enabled) {
        for (const QString& id : cApplication::DocumentToolIds()) {
            if (enabled && navigation.contains(id)) continue;
            if (tool(id).enabled() != enabled) {
                ADD_FAILURE() << id.toStdString();
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(documentTools(false));
    tool(QStringLiteral("ID_SnapToGrid")).setState(0);

    openThroughDialog(writeDocument(QStringLiteral("a.qmf")));
    EXPECT_TRUE(documentTools(true));
    openThroughDialog(writeDocument(QStringLiteral("b.qmf")));
    EXPECT_TRUE(documentTools(true));
    for (const QString& id : navigation) EXPECT_FALSE(tool(id).enabled()) << id.toStdString();
    closeActive();  // one of two
    EXPECT_TRUE(documentTools(true));
    app().oNotifier->RaiseDocActivate(app().Documents.at(0)->DocKey);
    closeActive();  // the last
    EXPECT_TRUE(documentTools(false));
    // Only the enabled states changed.
    EXPECT_EQ(tool(QStringLiteral("ID_Grid")).state(), 1);
    EXPECT_EQ(tool(QStringLiteral("ID_SnapToGrid")).state(), 0);
    EXPECT_EQ(tool(QStringLiteral("ID_FontSize")).text(), QStringLiteral("10"));
    // Undo and redo follow the closed document's last events.
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());
    EXPECT_FALSE(tool(QStringLiteral("ID_Redo")).enabled());
    // With nothing open the commands on the active document do nothing and say nothing.
    const qsizetype asked = driver->asked.size();
    app().AppDocSave();
    app().AppDocSaveAs();
    app().AppDocSaveAll();
    app().AppDocClose(false);
    app().AppDocCloseAll();
    app().AppDocPrint();
    EXPECT_EQ(driver->asked.size(), asked);
}

TEST_F(AppTest, TheWindowListHasOneCheckedEntryPerDocumentAfterOneSeparator) {
    start();
    const QString shortFolder = id(writeDocument(QStringLiteral("a.qmf")));
    const QString longFolder = id(writeDocument(QStringLiteral("a-folder-whose-name-is-long/b.qmf")));
    const QString third = id(writeDocument(QStringLiteral("c.qmf")));
    for (const QString& f : {shortFolder, longFolder, third}) openThroughDialog(f);

    const QStringList commands{"ID_ArrangeIcons", "ID_Cascade", "ID_TileVertically", "ID_TileHorizontally"};
    EXPECT_EQ(windowMenu(), (commands + QStringList{"separator", shortFolder, longFolder, third}));
    EXPECT_EQ(tool(longFolder).caption(), cApplication::ShortenMRUPath(longFolder));
    EXPECT_TRUE(tool(longFolder).caption().contains(QLatin1String(".../b.qmf")));
    EXPECT_EQ(tool(third).state(), 1);
    EXPECT_EQ(tool(shortFolder).state(), 0);
    EXPECT_EQ(tool(longFolder).state(), 0);

    // The third closes; activating the first checks its entry.
    closeActive();
    EXPECT_EQ(windowMenu(), (commands + QStringList{"separator", shortFolder, longFolder}));
    app().oNotifier->RaiseDocActivate(app().Documents.at(0)->DocKey);
    EXPECT_EQ(app().ActiveDocument()->Caption(), shortFolder);
    EXPECT_EQ(tool(shortFolder).state(), 1);
    EXPECT_EQ(tool(longFolder).state(), 0);
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());

    // All closed, one opened again: still one separator.
    answerNoForChanged(app().Documents.list());
    click(QStringLiteral("ID_CloseAll"));
    EXPECT_EQ(windowMenu(), (commands + QStringList{"separator"}));
    openThroughDialog(third);
    EXPECT_EQ(windowMenu(), (commands + QStringList{"separator", third}));
    // A change of language leaves the entries' captions.
    app().ChangeLanguage();
    EXPECT_EQ(tool(third).caption(), cApplication::ShortenMRUPath(third));
}

// Letter case counts in a path, so two files that differ in case only are two documents with
// an entry each, and every rule of the window list finds its own document's entry.
TEST_F(AppTest, TwoPathsThatDifferInLetterCaseOnlyHaveAWindowListEntryEach) {
    start();
    const QString upper = id(writeDocument(QStringLiteral("x/A.qmf")));
    const QString lower = id(writeDocument(QStringLiteral("x/a.qmf")));
    openThroughDialog(upper);
    openThroughDialog(lower);
    const QStringList commands{"ID_ArrangeIcons", "ID_Cascade", "ID_TileVertically", "ID_TileHorizontally"};
    ASSERT_EQ(windowMenu(), (commands + QStringList{"separator", upper, lower}));
    EXPECT_EQ(tool(upper).state(), 0);
    EXPECT_EQ(tool(lower).state(), 1);

    // Activating the first checks its own entry.
    app().oNotifier->RaiseDocActivate(app().Documents.at(0)->DocKey);
    EXPECT_EQ(app().ActiveDocument()->Caption(), upper);
    EXPECT_EQ(tool(upper).state(), 1);
    EXPECT_EQ(tool(lower).state(), 0);

    // Choosing the second's entry brings its own window to the front; the window's activation
    // then checks its entry.
    click(lower);
    const QMdiSubWindow* front = app().ofrmMain->workArea->activeSubWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(windowCaption(front->widget()), lower);
    app().oNotifier->RaiseDocActivate(app().Documents.at(1)->DocKey);
    EXPECT_EQ(app().ActiveDocument()->Caption(), lower);
    EXPECT_EQ(tool(lower).state(), 1);
    EXPECT_EQ(tool(upper).state(), 0);

    // Closing one takes only its own entry.
    closeActive();
    EXPECT_EQ(windowMenu(), (commands + QStringList{"separator", upper}));
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(app().Documents.at(0)->Caption(), upper);
    app().oNotifier->RaiseDocActivate(app().Documents.at(0)->DocKey);
    closeActive();
    EXPECT_EQ(windowMenu(), (commands + QStringList{"separator"}));
}

TEST_F(AppTest, ASaveUnderANewPathRenamesTheEntryAndPutsThePathOnTop) {
    start();
    const QString a = id(writeDocument(QStringLiteral("a.qmf")));
    openThroughDialog(a);
    const QString renamed = id(root.filePath(QStringLiteral("a-much-longer-folder-name-here/renamed.qmf")));

    app().oNotifier->RaiseDocChangeCaption(a, a);  // the same path: nothing changes
    EXPECT_EQ(windowMenu().last(), a);

    app().oNotifier->RaiseDocChangeCaption(a, renamed);
    EXPECT_EQ(windowMenu().last(), renamed);
    EXPECT_EQ(tool(renamed).caption(), cApplication::ShortenMRUPath(renamed));
    EXPECT_EQ(recentFileTools(), (QStringList{renamed, a}));
    EXPECT_EQ(storedRecentFiles(), (QStringList{renamed, a}));

    // An old caption that no entry bears changes nothing and is reported to the raiser.
    try {
        app().oNotifier->RaiseDocChangeCaption(QStringLiteral("/nowhere/x.qmf"), QStringLiteral("/nowhere/y.qmf"));
        ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.source.endsWith(QLatin1String(" cApplication.oNotifier_DocChangeCaption() ")));
    }
    EXPECT_EQ(recentFileTools(), (QStringList{renamed, a}));
}

TEST_F(AppTest, TheRecentFilesReadFromTheStoreFollowTheirRules) {
    const QString longFolder = QStringLiteral("/abcdefghijklmnopqrstuvwx");  // 25 characters
    const struct {
        QStringList stored;
        QStringList shown;
    } cases[] = {
        // Six paths: the first four in stored order.
        {{"/p/1.qmf", "/p/2.qmf", "/p/3.qmf", "/p/4.qmf", "/p/5.qmf", "/p/6.qmf"},
         {"/p/1.qmf", "/p/2.qmf", "/p/3.qmf", "/p/4.qmf"}},
        // A later duplicate gives way to the earlier one; a stored '\' reads as '/'.
        {{"/p/1.qmf", "\\p\\2.qmf", "/p/1.qmf"}, {"/p/1.qmf", "/p/2.qmf"}},
        // An entry without any folder cannot be shown: the menu shows none.
        {{"/p/1.qmf", "loose.qmf"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        cCustomize settings;
        settings.ClearRecentFiles();
        for (const QString& p : c.stored) settings.AddRecentFile(p);
        restart();
        EXPECT_EQ(recentFileTools(), c.shown) << c.stored.join(u',').toStdString();
    }
    EXPECT_EQ(cApplication::ShortenMRUPath(longFolder + QStringLiteral("/x.qmf")),
              longFolder + QStringLiteral("/x.qmf"));
    EXPECT_EQ(cApplication::ShortenMRUPath(longFolder + QStringLiteral("y/x.qmf")), QStringLiteral("/ab.../x.qmf"));
}

TEST_F(AppTest, TheProfileComboListsTheProfilesOfTheActiveDocument) {
    start();
    const QString plain = id(writeDocument(QStringLiteral("docs/plain.qmf")));
    QFile sample(plain);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray bytes = sample.readAll();
    ASSERT_TRUE(bytes.contains("<Profiles/>"));
    bytes.replace("<Profiles/>",
                  "<Profiles><Profile><PrfId>Clerk</PrfId><MenuItems/><Entities/></Profile>"
                  "<Profile><PrfId>Auditor</PrfId><MenuItems/><Entities/></Profile></Profiles>");
    const QString withProfiles = id(writeFile(QStringLiteral("docs/profiles.qmf"), bytes));

    const auto comboList = [&] {
        QStringList entries;
        platform::Tool& combo = tool(QStringLiteral("ID_Perfil"));
        for (int i = 0; i < combo.listCount(); ++i) entries << combo.list(i);
        return entries;
    };
    openThroughDialog(withProfiles);
    EXPECT_EQ(comboList(), (QStringList{"[None]", "Clerk", "Auditor"}));
    EXPECT_EQ(tool(QStringLiteral("ID_Perfil")).listIndex(), 0);

    openThroughDialog(plain);
    EXPECT_EQ(comboList(), QStringList{"[None]"});

    // Activating the first document again brings its profiles back.
    for (const auto& d : app().Documents.list())
        if (d->Caption() == withProfiles) app().oNotifier->RaiseDocActivate(d->DocKey);
    EXPECT_EQ(comboList(), (QStringList{"[None]", "Clerk", "Auditor"}));
}

TEST_F(AppTest, SaveAllLeavesAHistoryThatUndoesTheNextEdit) {
    start();
    openThroughDialog(writeDocument(QStringLiteral("other.qmf")));
    openThroughDialog(writeDocument(QStringLiteral("active.qmf")));
    cDocument* active = app().ActiveDocument();
    ASSERT_TRUE(active);
    // Whole snapshots: the first one after the save is what Undo reads back.
    active->SetWholeDocumentSnapshots(true);
    const auto describe = [&](const QString& text) {
        active->Definition()
            .selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net/Description"))
            .setText(text);
        active->SaveNet();
    };
    describe(QStringLiteral("before the save"));

    click(QStringLiteral("ID_SaveAll"));
    ASSERT_FALSE(active->IsChanged());
    const QString saved = active->GetDocumentAsXML();
    describe(QStringLiteral("after the save"));
    ASSERT_TRUE(tool(QStringLiteral("ID_Undo")).enabled());

    active->Undo();
    EXPECT_EQ(active->GetDocumentAsXML().toStdString(), saved.toStdString());
    EXPECT_EQ(active->UndoPosition(), 1);
    EXPECT_TRUE(tool(QStringLiteral("ID_Redo")).enabled());
}

TEST_F(AppTest, ASaveOnAFullDiskSaysSoNamesTheFileAndKeepsTheOldFileAndTheChanges) {
    start();
    const QString path = id(writeDocument(QStringLiteral("docs/full.qmf")));
    openThroughDialog(path);
    ASSERT_NE(app().ActiveDocument(), nullptr);
    app().ActiveDocument()->MarkChanged();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    WholeFile::redirectForTests(QStringLiteral("/dev/full"));  // every byte written meets a full disk
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_Save"));
    WholeFile::redirectForTests({});

    ASSERT_EQ(driver->messages().size(), 1);
    const QString told = driver->messages().back().message.text;
    EXPECT_TRUE(told.contains(QStringLiteral("Cannot write '%1': the disk is full").arg(path))) << told.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(app().ActiveDocument()->IsChanged());
    EXPECT_EQ(app().ActiveDocument()->Caption(), path);
}
