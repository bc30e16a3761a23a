// The Options dialog as the user reaches it: through the Tools menu, with clicks and keys on
// its real controls; then the settings store, the main window and the notifier's effects.

#include "../app/AppFixture.h"

#include "app/frmMain.h"
#include "options/frmOptions.h"
#include "platform/PasswordEncoder.h"
#include "platform/cCustomize.h"
#include "server/ConnectionSettings.h"

#include <QFile>
#include <QTabBar>
#include <QTest>

namespace {

// A file that cannot be opened gives empty bytes, so comparing two snapshots also works before
// anything has been written to disk.
QByteArray settingsBytes() {
    QFile file(SettingsBackend::instance().settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The helper returns void because the fatal ASSERT macros need it. A failed ASSERT leaves just
// this helper; the calling test goes on.
void clickButton(QWidget& dialog, const char* name) {
    auto* button = control<SSCommand>(dialog, name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Brings a page forward by a click on its tab.
void showPage(frmOptions& dialog, const QString& key) {
    QTabBar* bar = dialog.ssOptions->tabBar();
    // The wrapper counts tabs from 1 and QTabBar from 0, so the first page, index 1, is tab 0 of
    // the bar.
    const int index = dialog.ssOptions->tab(key).index() - 1;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog.ssOptions->selectedTab()->key(), key);
}

// A click on the row of a one-column grid whose text is name.
void clickRow(platform::DataTable& grid, const QString& name) {
    const int row = grid.search(0, name);
    ASSERT_GE(row, 0) << name.toStdString();
    // The click goes to the viewport because mouse events of a scrolling view arrive there, and
    // the cell rectangle is used in the same coordinates.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(row, 0).center());
}

void typeInto(QWidget* box, const QString& text) {
    box->setFocus();
    // Selecting the old text first makes the typed keys replace it. A widget that is not a
    // QLineEdit receives the keys with whatever selection it has after getting the focus.
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    QTest::keyClicks(box, text);
}

// The reference is good while the dialog is open, so use it inside the answerModal handler and
// copy out what is needed later.
frmOptions& options(QDialog& d) {
    auto* dialog = qobject_cast<frmOptions*>(&d);
    EXPECT_NE(dialog, nullptr);
    return *dialog;
}

}  // namespace

class OptionsDialogTest : public AppTest {};

TEST_F(OptionsDialogTest, ApplyingAnotherLanguageChangesTheCaptionsAtOnce) {
    start();
    ASSERT_EQ(cCustomize().GetCurrentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(tool(QStringLiteral("ID_Options")).caption(), QStringLiteral("&Options..."));
    QString dialogCaption, tabCaption, mainCaption;
    // The handler is queued before the click that opens the dialog, because that click does not
    // return until the dialog has closed. The strings above are filled meanwhile and checked
    // afterwards.
    driver->answerModal([&](QDialog& d) {
        frmOptions& dialog = options(d);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Options"));
        showPage(dialog, QStringLiteral("Languages"));
        clickRow(*dialog.dtLanguages, QStringLiteral("Spanish"));
        // Selecting marks the row in bold as the chosen language; the captions change with the
        // Apply button below.
        clickButton(d, "cmdSelectLanguage");
        EXPECT_TRUE(dialog.dtLanguages->cellFont(dialog.dtLanguages->search(0, QStringLiteral("Spanish")), 0).bold());
        EXPECT_FALSE(dialog.dtLanguages->cellFont(dialog.dtLanguages->search(0, QStringLiteral("English")), 0).bold());
        clickButton(d, "cmdApplyLanguage");
        // These captions are taken before Cancel, which proves that the change does not wait for
        // the dialog to close.
        dialogCaption = dialog.windowTitle();
        tabCaption = dialog.ssOptions->tab(QStringLiteral("General")).caption();
        mainCaption = tool(QStringLiteral("ID_Options")).caption();
        clickButton(d, "cmdCancel");
    });
    click(QStringLiteral("ID_Options"));

    // Zero pending answers means that the queued handler was used, so the dialog really opened.
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_EQ(dialogCaption, QStringLiteral(" Opciones"));
    EXPECT_EQ(tabCaption, QStringLiteral("Otros"));
    EXPECT_EQ(mainCaption, QStringLiteral("&Opciones...")) << "the main window followed while the dialog was open";
    // Cancel keeps what Apply stored.
    EXPECT_EQ(cCustomize().GetCurrentLanguage(), QStringLiteral("Spanish"));
    EXPECT_EQ(tool(QStringLiteral("ID_Options")).caption(), QStringLiteral("&Opciones..."));
}

TEST_F(OptionsDialogTest, ALanguageChosenWithOkShowsAtOnceToo) {
    start();
    driver->answerModal([&](QDialog& d) {
        frmOptions& dialog = options(d);
        showPage(dialog, QStringLiteral("Languages"));
        clickRow(*dialog.dtLanguages, QStringLiteral("Spanish"));
        // Return on the grid chooses the current row just as the select button does. Apply is not
        // pressed here, so OK alone has to store the language and refresh the main window.
        QTest::keyClick(dialog.dtLanguages, Qt::Key_Return);
        EXPECT_EQ(dialog.selectedLanguage(), QStringLiteral("Spanish"));
        clickButton(d, "cmdOk");
    });
    click(QStringLiteral("ID_Options"));
    EXPECT_EQ(cCustomize().GetCurrentLanguage(), QStringLiteral("Spanish"));
    EXPECT_EQ(tool(QStringLiteral("ID_Options")).caption(), QStringLiteral("&Opciones..."));
}

TEST_F(OptionsDialogTest, CancelChangesNoSetting) {
    start();
    cCustomize settings;
    settings.AddRecentFile(QStringLiteral("/docs/a.qmf"));
    settings.AddServer(QStringLiteral("http://server.example"));
    // The snapshot is taken after the recent file and the server are added, so it holds the very
    // entry that the dialog deletes and Cancel must keep.
    const QByteArray before = settingsBytes();
    const QStringList closingBefore = SettingsBackend::instance().formClosingCalls();
    driver->answerModal([&](QDialog& d) {
        frmOptions& dialog = options(d);
        showPage(dialog, QStringLiteral("Languages"));
        clickRow(*dialog.dtLanguages, QStringLiteral("Spanish"));
        clickButton(d, "cmdSelectLanguage");
        showPage(dialog, QStringLiteral("Connection"));
        // The click is aimed near the left edge, where the check mark sits, as the middle of a
        // wide check box may lie beyond its label. The proxy fields need it first: their frame has
        // to be enabled before they can take typed text.
        QTest::mouseClick(dialog.chkUseProxy, Qt::LeftButton, {}, QPoint(5, dialog.chkUseProxy->height() / 2));
        EXPECT_TRUE(dialog.fraProxy->isEnabled());
        typeInto(dialog.txtProxyServer, QStringLiteral("proxy.example"));
        typeInto(dialog.txtProxyPassword, QStringLiteral("s3cret"));
        showPage(dialog, QStringLiteral("General"));
        typeInto(dialog.txtDocLang, QStringLiteral("German"));
        showPage(dialog, QStringLiteral("Servers"));
        clickRow(*dialog.dtServers, QStringLiteral("http://server.example"));
        // Deleting asks for confirmation, so the answer has to be queued before the button is
        // clicked. The row then leaves the grid, but the stored server list stays as it was until
        // OK.
        driver->answerMessage(MsgResult::Yes);
        clickButton(d, "cmdDeleteServer");
        EXPECT_EQ(dialog.dtServers->rowCount(), 0);
        clickButton(d, "cmdCancel");
    });
    click(QStringLiteral("ID_Options"));

    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(cCustomize().GetCurrentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(tool(QStringLiteral("ID_Options")).caption(), QStringLiteral("&Options..."));
    // Skipping the calls counted at the start leaves those made since then: one closing of
    // frmOptions, reported for Cancel too.
    EXPECT_EQ(SettingsBackend::instance().formClosingCalls().mid(closingBefore.size()),
              QStringList{QStringLiteral("frmOptions")});
}

TEST_F(OptionsDialogTest, OkStoresEveryPageAndThePasswordOnlyEncoded) {
    start();
    {
        cCustomize settings;
        settings.AddRecentFile(QStringLiteral("/docs/a.qmf"));
        settings.AddRecentFile(QStringLiteral("/docs/b.qmf"));
        // The dialog shows one less than the stored count and adds it back on saving: 16 appears
        // as 15, and the 9 typed below is stored as 10.
        settings.SetUndoCount(16);
        settings.SetWorkStartTime(QStringLiteral("08:00"));
        settings.SetWorkEndTime(QStringLiteral("17:00"));
    }
    driver->answerModal([&](QDialog& d) {
        frmOptions& dialog = options(d);
        EXPECT_EQ(dialog.PVNumCantidad->value(), 15) << "the stored count less one";
        // A path edited in place: Enter on the node opens its editor.
        platform::TreeNode word = dialog.treePaths->node(QStringLiteral("WORD"));
        word.ensureVisible();
        dialog.treePaths->selectNode(word);
        dialog.treePaths->setFocus();
        // Return starts the in-place editor, which exists just while a label is being edited. It
        // is therefore fetched after the key press, and a second Return, sent to the editor,
        // commits the text.
        QTest::keyClick(dialog.treePaths, Qt::Key_Return);
        QWidget* editor = dialog.treePaths->labelEditor();
        ASSERT_NE(editor, nullptr);
        typeInto(editor, QStringLiteral("/usr/bin/lowriter --writer"));
        QTest::keyClick(editor, Qt::Key_Return);
        // A group node is not edited.
        dialog.treePaths->selectNode(dialog.treePaths->node(QStringLiteral("OFFICE")));
        QTest::keyClick(dialog.treePaths, Qt::Key_Return);
        EXPECT_EQ(dialog.treePaths->labelEditor(), nullptr);

        showPage(dialog, QStringLiteral("RecentUsed"));
        dialog.lstvMRU->setSelectedItem(dialog.lstvMRU->item(1));
        // The confirmation is queued ahead of the delete click. The entry removed is a.qmf, as the
        // list checked after OK holds b.qmf alone.
        driver->answerMessage(MsgResult::Yes);
        clickButton(d, "cmdDeleteMRU");

        showPage(dialog, QStringLiteral("Connection"));
        QTest::mouseClick(dialog.chkUseProxy, Qt::LeftButton, {}, QPoint(5, dialog.chkUseProxy->height() / 2));
        // The spaces around the server name are there to be dropped: the stored value is compared
        // without them.
        typeInto(dialog.txtProxyServer, QStringLiteral(" proxy.example "));
        typeInto(dialog.txtProxyPort, QStringLiteral("8080"));
        typeInto(dialog.txtProxyPassword, QStringLiteral("s3cret"));
        typeInto(dialog.pvTimeOut, QStringLiteral("30"));
        showPage(dialog, QStringLiteral("General"));
        typeInto(dialog.PVNumCantidad, QStringLiteral("9"));
        clickButton(d, "cmdOk");
    });
    click(QStringLiteral("ID_Options"));

    cCustomize settings;
    // Index 0 is the path edited through the WORD node.
    EXPECT_EQ(settings.GetOfficeProgramPath(0), QStringLiteral("/usr/bin/lowriter --writer"));
    EXPECT_EQ(settings.GetRecentFiles(), QStringList{QStringLiteral("/docs/b.qmf")});
    EXPECT_EQ(settings.GetUndoCount(), 10);
    EXPECT_EQ(settings.GetWorkStartTime(), QStringLiteral("08:00"));
    cConnectionSettings connection;
    connection.SetConnectionXML(settings.GetConnectionXml());
    EXPECT_EQ(connection.GetProxyValue(), 1);
    EXPECT_EQ(connection.GetTimeOut(), 30);
    EXPECT_EQ(connection.GetProxyServer(), QStringLiteral("proxy.example"));
    EXPECT_EQ(connection.GetProxyPort(), QStringLiteral("8080"));
    // The stored password is not the typed text but decodes back to it; the search through the raw
    // settings bytes makes sure that the clear text was not written anywhere else in the file.
    EXPECT_EQ(PasswordEncoder().Decode(connection.GetProxyPassword()), QStringLiteral("s3cret"));
    EXPECT_FALSE(settingsBytes().contains("s3cret"));
    // The recent-file tools follow the stored list.
    EXPECT_EQ(recentFileTools(), QStringList{QStringLiteral("/docs/b.qmf")});

    // Shown again: decoded into a password box, never as clear text.
    driver->answerModal([&](QDialog& d) {
        frmOptions& dialog = options(d);
        EXPECT_EQ(dialog.txtProxyPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.txtProxyPassword->text(), QStringLiteral("s3cret"));
        clickButton(d, "cmdCancel");
    });
    click(QStringLiteral("ID_Options"));
}

TEST_F(OptionsDialogTest, AWorkingDayEndingBeforeItStartsKeepsTheDialogOpen) {
    start();
    const QByteArray before = settingsBytes();
    driver->answerModal([&](QDialog& d) {
        frmOptions& dialog = options(d);
        showPage(dialog, QStringLiteral("General"));
        dialog.pvTimeStart->setText(QStringLiteral("10:00"));
        dialog.pvTimeEnd->setText(QStringLiteral("09:59"));
        // Another page is brought forward on purpose, so that finding General selected afterwards
        // shows that the refused OK led back to the page with the error.
        showPage(dialog, QStringLiteral("Paths"));
        // 09:59 is before 10:00, so OK shows a message and leaves the dialog open. The message
        // needs its answer queued first, or nothing would close it.
        driver->answerMessage(MsgResult::Ok);
        clickButton(d, "cmdOk");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dialog.ssOptions->selectedTab()->key(), QStringLiteral("General"));
        EXPECT_EQ(driver->messages().last().message.text, dialog.mMsgWorkDays);
        dialog.pvTimeEnd->setText(QStringLiteral("10:00"));  // equal times pass
        // The second OK has to close the dialog, since the click that opened it is still waiting
        // for that.
        clickButton(d, "cmdOk");
    });
    click(QStringLiteral("ID_Options"));
    EXPECT_NE(settingsBytes(), before);
    EXPECT_EQ(cCustomize().GetWorkEndTime(), QStringLiteral("10:00"));
}

TEST_F(OptionsDialogTest, OfficeProgramsStartWithoutAShell) {
    start();
    struct Case {
        const char* name;
        QString stored;
        QStringList started;  // empty: nothing starts and the office message shows
    };
    // The stored text is split into a program and its arguments, with quotes keeping "two words"
    // together as one argument. Without a shell a semicolon has no special meaning, so it does not
    // separate commands and the third text names no program that can be started.
    const QList<Case> cases{
        {"program and arguments",
         QStringLiteral("/bin/echo --flag \"two words\""),
         {QStringLiteral("/bin/echo"), QStringLiteral("--flag"), QStringLiteral("two words")}},
        {"empty path", QString(), {}},
        {"shell syntax is no program", QStringLiteral("/bin/echo;touch /tmp/x"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 4 is the path that the PowerPoint tool starts.
        cCustomize().SetOfficeProgramPath(4, c.stored);
        // Programs and messages pile up in the driver, so both records are emptied for each case;
        // otherwise the count of one message would include earlier cases.
        driver->startedPrograms.clear();
        driver->asked.clear();
        // An answer is queued just where a message is expected, so that none is left over for a
        // later case.
        if (c.started.isEmpty()) driver->answerMessage(MsgResult::Ok);
        click(QStringLiteral("ID_MSPowerPoint"));
        if (c.started.isEmpty()) {
            EXPECT_TRUE(driver->startedPrograms.isEmpty());
            ASSERT_EQ(driver->messages().size(), 1);
            EXPECT_TRUE(driver->messages().first().message.text.contains(QStringLiteral("office program")));
        } else {
            EXPECT_EQ(driver->startedPrograms, QList<QStringList>{c.started});
            EXPECT_TRUE(driver->messages().isEmpty());
        }
    }
}

TEST_F(OptionsDialogTest, TheInstalledDispatchersAreListedInTheLanguageOfTheMoment) {
    start();
    XmlDocument catalogue;
    ASSERT_TRUE(catalogue.loadText(
        QStringLiteral("<Dispatchers><Dispatcher><Type>Mail</Type><InterfaceType>SMTP</InterfaceType>"
                       "<Description><![CDATA[Send mail]]></Description><ExeName>MailEditor</ExeName>"
                       "<Path>/opt/mail</Path><Functions>0</Functions></Dispatcher></Dispatchers>")));
    // The catalogue goes into the settings before the dialog opens, so that its tree is filled
    // from this single entry.
    SettingsBackend::instance().setXmlValue(QStringLiteral("DispatchersXml"), catalogue.documentElement());
    // Flattens the tree in display order: the text of a top node, then its direct children. Deeper
    // levels would not be listed.
    const auto lines = [](frmOptions& dialog) {
        QStringList out;
        for (platform::TreeNode n = dialog.treeDispatchers->root().firstChild(); n.isValid(); n = n.nextSibling()) {
            out << n.text();
            for (const platform::TreeNode& c : n.children()) out << c.text();
        }
        return out;
    };
    driver->answerModal([&](QDialog& d) {
        frmOptions& dialog = options(d);
        EXPECT_EQ(lines(dialog), (QStringList{QStringLiteral("Send mail"), QStringLiteral("Type: Mail"),
                                              QStringLiteral("Interface: SMTP"), QStringLiteral("Path: /opt/mail")}));
        EXPECT_TRUE(dialog.treeDispatchers->root().firstChild().isSelected());
        showPage(dialog, QStringLiteral("Languages"));
        clickRow(*dialog.dtLanguages, QStringLiteral("Spanish"));
        clickButton(d, "cmdSelectLanguage");
        clickButton(d, "cmdApplyLanguage");
        // Applying the language renews the labels of the open tree, as in "Type: Mail" becoming
        // "Tipo: Mail", while the description and the values from the catalogue stay untranslated.
        EXPECT_EQ(lines(dialog), (QStringList{QStringLiteral("Send mail"), QStringLiteral("Tipo: Mail"),
                                              QStringLiteral("Interfaz: SMTP"), QStringLiteral("Ruta: /opt/mail")}));
        clickButton(d, "cmdCancel");
    });
    click(QStringLiteral("ID_Options"));
    EXPECT_EQ(driver->pendingAnswers(), 0);
}

TEST_F(OptionsDialogTest, TheLanguageAndImportToolsChangeNothing) {
    start();
    const QByteArray before = settingsBytes();
    click(QStringLiteral("ID_Language"));
    click(QStringLiteral("ID_ArisImports"));
    // An empty record shows that neither tool opened a dialog or a message; the byte comparison
    // then covers the settings.
    EXPECT_TRUE(driver->asked.isEmpty());
    EXPECT_EQ(settingsBytes(), before);
}

TEST_F(OptionsDialogTest, TheServerClientIsTheSameOfflineObjectForTheWholeRun) {
    start();
    Synchronizer& client = app().GetSynchronize();
    // Comparing addresses shows that repeated calls hand out one object rather than equal copies,
    // so a reference kept from an earlier call stays current.
    EXPECT_EQ(&client, &app().GetSynchronize());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(app().IsConnected());
    // The tool for managing processes is disabled while there is no connection, in step with the
    // two checks above.
    EXPECT_FALSE(tool(QStringLiteral("ID_ManageProcesses")).enabled());
}
