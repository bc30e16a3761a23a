// The main window's tools on an open document, as the user reaches them: the panel tools, the
// zoom box and zoom steps, undo and redo with their keys, the keyboard shortcuts, returning to
// a document window, and the Exit question.

#include "AppFixture.h"

#include "app/frmMain.h"
#include "core/General.h"
#include "core/GeneralDialogs.h"
#include "core/frmAbout.h"
#include "docwindow/frmDocument.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/ErrorLogger.h"
#include "platform/cCustomize.h"
#include "platform/ThreeD.h"
#include "platform/diagram/DiagramControl.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include "ProcyraPaths.h"

namespace {

// The lines of the error log; none when nothing was reported.
QStringList errorLog() {
    // The path is put together from the settings folder and the program name, so the log read here
    // is the one of this test's own settings.
    QFile log(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log"));
    // A log that cannot be opened counts as empty, since the file need not exist before something
    // is reported.
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// Adds to the base fixture what a user does by hand: working in an active window, typing in the
// zoom box and reading the zoom shown. Tests that check the state before a document is open call
// start() themselves.
class DocumentToolsTest : public AppTest {
protected:
    // Starts the program and opens the sample through the Open tool; the main window is the
    // active window, as a user's would be.
    cDocument& startWithDocument() {
        start();
        // Done before opening, because the key shortcuts used by the tests are answered in the
        // active window.
        activate(app().ofrmMain);
        openThroughDialog(writeDocument(QStringLiteral("docs/Orders.qmf")));
        // An EXPECT, since this function returns a reference and ASSERT needs void. The reference
        // is good until the document is closed.
        EXPECT_EQ(app().Documents.Count(), 1);
        QCoreApplication::processEvents();
        return *app().ActiveDocument();
    }

    // Asks the window system and tells Qt directly, then runs the events that the change of
    // activation sets off, so callers can check the outcome at once.
    static void activate(QWidget* window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
    }

    // Several widgets may carry the tool's ID, so only a visible edit field with that name is
    // taken; null when there is none.
    QLineEdit* zoomBox() const {
        for (QLineEdit* edit : app().ofrmMain->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->objectName() == QLatin1String("ID_ZoomLevel")) return edit;
        return nullptr;
    }

    // Types into the zoom box as a user does, then presses key.
    void typeZoom(const QString& text, Qt::Key key) {
        QLineEdit* box = zoomBox();
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QCoreApplication::processEvents();
        // With all text selected, typing replaces the old zoom instead of adding digits to it. The
        // final key then decides: Enter or Return applies the text, Escape gives it up.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, key);
        QCoreApplication::processEvents();
    }

    // The tool's text, not the edit field's, so it tells what the program took over and not merely
    // what was typed.
    QString zoomText() const { return tool(QStringLiteral("ID_ZoomLevel")).text(); }
};

TEST_F(DocumentToolsTest, ThePanelToolsShowAndHideThePanelsWithoutABox) {
    cDocument& doc = startWithDocument();
    frmDocument* window = DocumentView::of(doc)->Window();
    ASSERT_NE(window, nullptr);
    // Ties a tool to its panel's key and to the document's flag for it. The key is held by
    // reference, which is sound for the static keys used here but would not be for a temporary
    // string.
    struct Case {
        const char* tool;
        const QString& panel;
        bool (cDocument::*visible)() const;
    };
    const Case cases[] = {
        {"ID_ProjectWindow", frmDocument::KeyTrees, &cDocument::TreesPanelVisible},
        {"ID_TasksWindow", frmDocument::KeyTasks, &cDocument::TasksPanelVisible},
        {"ID_DocumentationWindow", frmDocument::KeyDocumentation, &cDocument::DocPanelVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // The starting state is read, not assumed, so the test holds whichever panels are open at
        // first.
        const bool before = (doc.*c.visible)();
        ASSERT_EQ(tool(QLatin1String(c.tool)).state(), before ? 1 : 0);
        click(QLatin1String(c.tool));
        // The document's flag, the window's panel and the tool's state are three separate records,
        // and all must turn together on each click.
        EXPECT_EQ((doc.*c.visible)(), !before);
        EXPECT_EQ(window->panelShown(c.panel), !before);
        EXPECT_EQ(tool(QLatin1String(c.tool)).state(), before ? 0 : 1);
        // The second click must bring back the first state, which also leaves the panels as they
        // were for the next case.
        click(QLatin1String(c.tool));
        EXPECT_EQ((doc.*c.visible)(), before);
        EXPECT_EQ(window->panelShown(c.panel), before);
    }
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DocumentToolsTest, OpeningBringsTheActivitiesUpToTheTemplateWithoutALogEntryOrAChange) {
    start();
    // The sample's activity without its inbox parts.
    QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(sample.readAll());
    const qsizetype from = text.indexOf(QLatin1String("<InBoxConfig>"));
    // Points just behind the closing tag, so that the removal takes the whole element with both
    // its tags.
    const qsizetype to = text.indexOf(QLatin1String("</InBoxConfig>")) + qsizetype(strlen("</InBoxConfig>"));
    // indexOf gives -1 for a missing element, and removing from there would spoil the text without
    // testing anything.
    ASSERT_GT(from, 0);
    text.remove(from, to - from);
    // Covers the self-closed and the filled form. The dot does not cross a line break by default,
    // so the check that follows makes sure no part is left.
    text.replace(QRegularExpression(QStringLiteral("<InsAttributes\\s*/>|<InsAttributes>.*</InsAttributes>")),
                 QString());
    ASSERT_FALSE(text.contains(QLatin1String("InsAttributes")));
    const QString path = writeFile(QStringLiteral("docs/Bare.qmf"), text.toUtf8());

    openThroughDialog(path);

    ASSERT_EQ(app().Documents.Count(), 1);
    cDocument& doc = *app().ActiveDocument();
    const QList<XmlNode> activities = doc.Definition().selectNodes(
        QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Activities/Activity"));
    // An empty list would let the loop below pass without looking at anything.
    ASSERT_FALSE(activities.isEmpty());
    for (const XmlNode& activity : activities) {
        // Exactly one of each: the missing parts are added, and added only once.
        EXPECT_EQ(activity.children(QStringLiteral("InBoxConfig")).size(), 1);
        EXPECT_EQ(activity.children(QStringLiteral("InsAttributes")).size(), 1);
        EXPECT_EQ(activity.selectText(QStringLiteral("InBoxConfig/ShowDue")), QStringLiteral("0"));
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(QLatin1Char('\n')).toStdString();
    // The additions must not count as the user's change, or closing would ask whether to save.
    EXPECT_FALSE(doc.IsChanged());
    // Closing asks nothing and leaves the file as it was.
    click(QStringLiteral("ID_Close"));
    EXPECT_EQ(app().Documents.Count(), 0);
    EXPECT_TRUE(driver->messages().isEmpty());
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The file keeps its bare form; the added parts live in memory until the user saves.
    EXPECT_EQ(QString::fromUtf8(after.readAll()), text);
}

TEST_F(DocumentToolsTest, UndoAndRedoAreOffWithoutADocumentAndFollowTheHistory) {
    start();
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());
    EXPECT_FALSE(tool(QStringLiteral("ID_Redo")).enabled());
    activate(app().ofrmMain);
    openThroughDialog(writeDocument(QStringLiteral("docs/Orders.qmf")));
    // Opening a document is not itself a step that can be undone, so both tools stay off until the
    // first zoom.
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());
    EXPECT_FALSE(tool(QStringLiteral("ID_Redo")).enabled());
    click(QStringLiteral("ID_ZoomIn"));
    EXPECT_TRUE(tool(QStringLiteral("ID_Undo")).enabled());
    // With the document gone its history must no longer feed the tools.
    closeActive();
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());
    EXPECT_FALSE(tool(QStringLiteral("ID_Redo")).enabled());
}

// Zoom In and Zoom Out step from the zoom shown and stay within 10 and 999; the zoom box
// applies what is typed when Enter leaves it.
TEST_F(DocumentToolsTest, ZoomStepsFromTheCurrentZoomAndStaysWithinItsLimits) {
    cDocument& doc = startWithDocument();
    DiagramControl* diagram = DocumentView::of(doc)->Diagram();
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(zoomText(), QStringLiteral("100"));
    click(QStringLiteral("ID_ZoomIn"));
    click(QStringLiteral("ID_ZoomIn"));
    // Two steps up from 100 give 120, and the three steps down that follow give 90.
    EXPECT_EQ(diagram->XZoom(), 120);
    EXPECT_EQ(zoomText(), QStringLiteral("120"));
    click(QStringLiteral("ID_ZoomOut"));
    click(QStringLiteral("ID_ZoomOut"));
    click(QStringLiteral("ID_ZoomOut"));
    EXPECT_EQ(diagram->XZoom(), 90);

    // The keypad's Enter here and the main Return key in the cases below must both apply the text.
    typeZoom(QStringLiteral("200"), Qt::Key_Enter);
    EXPECT_EQ(diagram->XZoom(), 200);
    // The step starts from the typed 200, not from the 90 reached by the buttons.
    click(QStringLiteral("ID_ZoomIn"));
    EXPECT_EQ(diagram->XZoom(), 210);
    EXPECT_EQ(zoomText(), QStringLiteral("210"));

    struct Case {
        const char* typed;
        const char* tool;
        int zoom;
    };
    // The typed zoom is brought within the limits before the step is added. So 5 becomes 10 and
    // then 20, not 15, and 2500 becomes 999 and stays there. Going down, 15 would give 5 and is
    // held at 10.
    const Case cases[] = {
        {"995", "ID_ZoomIn", 999}, {"999", "ID_ZoomIn", 999}, {"2500", "ID_ZoomIn", 999},
        {"15", "ID_ZoomOut", 10},  {"10", "ID_ZoomOut", 10},  {"5", "ID_ZoomIn", 20},
    };
    for (const Case& c : cases) {
        typeZoom(QLatin1String(c.typed), Qt::Key_Return);
        click(QLatin1String(c.tool));
        EXPECT_EQ(diagram->XZoom(), c.zoom) << c.typed << " " << c.tool;
        EXPECT_EQ(zoomText(), QString::number(c.zoom)) << c.typed << " " << c.tool;
    }
    // Letters do not get in; Escape puts back what the box had and applies it.
    typeZoom(QStringLiteral("abc"), Qt::Key_Return);
    // The last case left 20 in the box. As the letters are refused, Return applies that same value
    // again.
    EXPECT_EQ(diagram->XZoom(), 20);
    typeZoom(QStringLiteral("300"), Qt::Key_Escape);
    EXPECT_EQ(diagram->XZoom(), 20);
    EXPECT_EQ(zoomText(), QStringLiteral("20"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// Undo and redo, by their keys, leave the zoom box and the grid tools showing the net as it is
// after the step.
TEST_F(DocumentToolsTest, UndoAndRedoByTheirKeysLeaveTheToolsFollowingTheRestoredNet) {
    cDocument& doc = startWithDocument();
    click(QStringLiteral("ID_ZoomIn"));
    ASSERT_EQ(zoomText(), QStringLiteral("110"));
    // A grid step: the grid hidden and the net written back.
    doc.ShowGrid(false);
    // Writing the net back is what records the step; the history now holds the zoom to 110 and,
    // after it, the hidden grid.
    doc.SaveNet();
    ASSERT_TRUE(tool(QStringLiteral("ID_Undo")).enabled());

    // Takes back only the grid step, so the zoom has to stay at 110.
    QTest::keyClick(app().ofrmMain, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(DocumentView::of(doc)->Diagram()->ShowGrid());
    EXPECT_EQ(tool(QStringLiteral("ID_Grid")).state(), 1);
    EXPECT_EQ(zoomText(), QStringLiteral("110"));
    // The second step back reaches the state at opening, where Undo has to switch itself off.
    QTest::keyClick(app().ofrmMain, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocumentView::of(doc)->Diagram()->XZoom(), 100);
    EXPECT_EQ(zoomText(), QStringLiteral("100"));
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());

    // Redo goes forward in the order the steps were made: first the zoom, then the grid.
    QTest::keyClick(app().ofrmMain, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(DocumentView::of(doc)->Diagram()->XZoom(), 110);
    EXPECT_EQ(zoomText(), QStringLiteral("110"));
    QTest::keyClick(app().ofrmMain, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(DocumentView::of(doc)->Diagram()->ShowGrid());
    EXPECT_EQ(tool(QStringLiteral("ID_Grid")).state(), 0);
    EXPECT_FALSE(tool(QStringLiteral("ID_Redo")).enabled());
    EXPECT_TRUE(driver->messages().isEmpty());
}

// Coming back to the document window, from a dialog or from another program, keeps the undo
// history and its snapshots.
TEST_F(DocumentToolsTest, ReturningToTheDocumentWindowKeepsItsUndoHistory) {
    cDocument& doc = startWithDocument();
    click(QStringLiteral("ID_ZoomIn"));
    click(QStringLiteral("ID_ZoomIn"));
    // Kept as copies, so that a history rebuilt in the meantime shows up as a difference.
    const QList<qint16> history = doc.UndoFiles();
    const qint16 position = doc.UndoPosition();
    // Makes sure the zoom steps were recorded; comparing an empty history with itself would prove
    // nothing.
    ASSERT_GE(position, 3);

    QWidget other;  // another program's window, or a dialog
    other.show();
    activate(&other);
    // The loss and the return of the activation are both asserted, since the test is worthless if
    // the window never left the foreground.
    ASSERT_FALSE(app().ofrmMain->isActiveWindow());
    activate(app().ofrmMain);
    ASSERT_TRUE(app().ofrmMain->isActiveWindow());

    EXPECT_EQ(doc.UndoFiles(), history);
    EXPECT_EQ(doc.UndoPosition(), position);
    EXPECT_TRUE(tool(QStringLiteral("ID_Undo")).enabled());
    // Equal lists alone do not show that a snapshot can still be restored, so one is: from 120
    // back to 110.
    QTest::keyClick(app().ofrmMain, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocumentView::of(doc)->Diagram()->XZoom(), 110);
}

TEST_F(DocumentToolsTest, TheToolbarsShortcutsAnswerInTheMainWindowAndShowInTheMenus) {
    start();
    activate(app().ofrmMain);
    const QString file = writeDocument(QStringLiteral("docs/Orders.qmf"));
    // Ctrl+O opens through the dialog.
    driver->answerOpenFile(file);
    QTest::keyClick(app().ofrmMain, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(app().Documents.Count(), 1);
    cDocument& doc = *app().ActiveDocument();
    // The edit keys answer without a box; Ctrl+F opens the search dialog.
    QString opened;
    // One answer for the whole run of keys. Only the search may open a dialog, and the name noted
    // here shows that it was the one that did.
    driver->answerModal([&](QDialog& d) {
        opened = d.objectName();
        d.reject();
    });
    // Select All comes after Cut and Delete, so those two do not act on everything it selects.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_V),
          QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_F)})
        QTest::keySequence(app().ofrmMain, keys);
    EXPECT_EQ(opened, QStringLiteral("frmBuscar"));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(QLatin1Char('\n')).toStdString();
    // Ctrl+S saves.
    doc.MarkChanged();
    QTest::keyClick(app().ofrmMain, Qt::Key_S, Qt::ControlModifier);
    // The document was marked as changed just before, so a key that did nothing would be noticed.
    EXPECT_FALSE(doc.IsChanged());
    // Ctrl+N asks for the new process.
    driver->answerModal([](QDialog& d) { d.reject(); });
    QTest::keyClick(app().ofrmMain, Qt::Key_N, Qt::ControlModifier);
    // Nothing left waiting means that both the search and the new process dialogs really opened.
    EXPECT_EQ(driver->pendingAnswers(), 0);

    // The menu entries show their keys.
    struct Shown {
        const char* id;
        QKeySequence keys;
    };
    // Pairs each tool with the key it must show. Select All and Search are not in this list.
    for (const Shown& s :
         {Shown{"ID_New", QKeySequence(Qt::CTRL | Qt::Key_N)}, Shown{"ID_Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
          Shown{"ID_Save", QKeySequence(Qt::CTRL | Qt::Key_S)}, Shown{"ID_Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
          Shown{"ID_Redo", QKeySequence(Qt::CTRL | Qt::Key_Y)}, Shown{"ID_Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
          Shown{"ID_Cut", QKeySequence(Qt::CTRL | Qt::Key_X)}, Shown{"ID_Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
          Shown{"ID_Delete", QKeySequence(Qt::Key_Delete)}})
        EXPECT_EQ(tool(QLatin1String(s.id)).shortcut(), s.keys) << s.id;
    // The menu is recognised by the Open action in it and not by its caption, which depends on the
    // language.
    QMenu* fileMenu = nullptr;
    for (QAction* entry : app().ofrmMain->menuBar()->actions())
        if (entry->menu() && entry->menu()->actions().contains(tool(QStringLiteral("ID_Open")).action()))
            fileMenu = entry->menu();
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(tool(QStringLiteral("ID_Open")).action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

TEST_F(DocumentToolsTest, EscapeOrClosingTheExitQuestionKeepsTheProgramAndTheWork) {
    cDocument& doc = startWithDocument();
    doc.MarkChanged();
    // Escape, or closing the question's window, answers Cancel.
    driver->answerMessage(MsgResult::Cancel);
    click(QStringLiteral("ID_Exit"));
    const QList<AskedRequest> asked = driver->messages();
    ASSERT_EQ(asked.size(), 1);
    // The question must offer Cancel, for otherwise Escape would have no answer that keeps the
    // program running.
    EXPECT_EQ(asked.at(0).message.buttons, MsgButtons::YesNoCancel);
    // The program must not have ended, and the document must still be there with its change
    // unsaved.
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_TRUE(app().Documents.at(0)->IsChanged());
    EXPECT_TRUE(app().ofrmMain->isVisible());
    // The program still closes later, when the user says so.
    exitProgram();
    // Shows that the cancelled exit left nothing behind that would block a later one.
    EXPECT_EQ(ended, 1);
}

TEST_F(DocumentToolsTest, TheAboutBoxShowsTheProgramsVersion) {
    start();
    const QString version = General::InstalledVersion();
    // Needed because every caption ends with an empty string, so the check in the dialog would
    // pass without a version.
    ASSERT_FALSE(version.trimmed().isEmpty());
    driver->answerModal([&](QDialog& d) {
        SSPanel* label = d.findChild<SSPanel*>(QStringLiteral("lblVersion"));
        ASSERT_NE(label, nullptr);
        // Only the end is compared, which leaves the words before the version free to change.
        EXPECT_TRUE(label->Caption().endsWith(version)) << label->Caption().toStdString();
        d.reject();
    });
    click(QStringLiteral("ID_About"));
    // The checks sit inside the answer, so they count only if the box did open.
    EXPECT_EQ(driver->pendingAnswers(), 0);
}
