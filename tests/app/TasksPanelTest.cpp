// The tasks panel as the user meets it: tasks added with the tool, each cell edited through its
// pop-up just under the cell, completed and reopened, deleted with the key; every change reaches
// the document's tasks at once, marks it changed and is saved.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "panels/frmTaskEntryDate.h"
#include "panels/frmTaskEntryPriority.h"
#include "panels/frmTaskEntryText.h"
#include "panels/frmTasks.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ListView.h"
#include "platform/controls/MonthCalendar.h"
#include "platform/controls/RichTextBox.h"
#include "platform/ThreeD.h"

#include <QAbstractItemView>
#include <QScopeGuard>
#include <QStyleHints>
#include "ProcyraPaths.h"

namespace {
QString dayNumber(const QDate& date) {
    return QString::number(qint64(General::toSerialDate(QDateTime(date, QTime(0, 0)))));
}
}  // namespace

class TasksPanelTest : public DiagramRoadTest {
protected:
    // The sample, with tasks when given.
    cDocument& openWithTasks(const QString& tasks = QStringLiteral("<Tasks/>")) {
        QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(sample.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<Tasks/>")));
        text.replace(QStringLiteral("<Tasks/>"), tasks);
        path = QDir::cleanPath(writeFile(QStringLiteral("docs/Tasks.qmf"), text.toUtf8()));
        return startWithFile(path);
    }

    frmTasks& panel() const { return *DocumentView::of(doc())->Window()->tasksPanel(); }
    platform::DataTable& grid() const { return panel().grid(); }
    ProcessTask task(int id) const { return doc().GetBusinessProcess().GetTasks().Item(id); }

    // Enter on a cell, as the user edits it.
    void enterOn(int row, int col) {
        grid().setCurrentCell(row, col);
        QTest::keyClick(&grid(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void answerText(const QString& text) {
        driver->answerModal([text](QDialog& d) {
            auto& popup = static_cast<frmTaskEntryText&>(d);
            popup.rtfText->selectAll();
            QTest::keyClicks(popup.rtfText, text);
            popup.cmdClose->click();
        });
    }
    void answerTextCancelled(const QString& text) {
        driver->answerModal([text](QDialog& d) {
            auto& popup = static_cast<frmTaskEntryText&>(d);
            QTest::keyClicks(popup.rtfText, text);
            QTest::keyClick(popup.rtfText, Qt::Key_Escape);
        });
    }
    // The pop-up's calendar: days to move to the right, then Enter.
    void answerDate(int daysLater) {
        driver->answerModal([daysLater](QDialog& d) {
            auto* days = static_cast<frmTaskEntryDate&>(d).MonthView->findChild<QAbstractItemView*>();
            for (int i = 0; i < daysLater; ++i) QTest::keyClick(days, Qt::Key_Right);
            QTest::keyClick(days, Qt::Key_Return);
        });
    }
    void answerPriority(const QString& word) {
        driver->answerModal([word](QDialog& d) {
            auto& popup = static_cast<frmTaskEntryPriority&>(d);
            QStringList listed;
            for (int i = 1; i <= popup.lstvPriority->count(); ++i) listed << popup.lstvPriority->item(i).text();
            EXPECT_EQ(listed, (QStringList{"High", "Normal", "Low"}));
            QAbstractItemView* view = popup.lstvPriority->currentView();
            QTest::keyClick(view, Qt::Key_Return);  // nothing chosen: the pop-up stays
            popup.lstvPriority->setSelectedItem(popup.lstvPriority->item(word));
            QTest::keyClick(view, Qt::Key_Return);
        });
    }

    QString path;
};

TEST_F(TasksPanelTest, ATaskIsAddedEditedThroughItsPopUpsSavedAndReadBack) {
    openWithTasks();
    ASSERT_FALSE(doc().IsChanged());
    panel().toolbar().tool(QStringLiteral("ID_NewTask")).action()->trigger();
    ASSERT_EQ(grid().rowCount(), 1);
    EXPECT_TRUE(doc().IsChanged());
    const int id = grid().value(0, 8).toInt();
    ASSERT_FALSE(task(id).isNull());
    EXPECT_EQ(grid().text(0, 3), QStringLiteral("Normal"));

    answerText(QStringLiteral("Call the customer"));
    enterOn(0, 2);
    answerText(QStringLiteral("ana"));
    enterOn(0, 4);
    answerPriority(QStringLiteral("High"));
    enterOn(0, 3);
    answerDate(3);
    enterOn(0, 5);
    answerTextCancelled(QStringLiteral("never kept"));
    enterOn(0, 7);
    EXPECT_EQ(driver->pendingAnswers(), 0);

    const QDate today = driver->fixedNow.date();
    EXPECT_EQ(grid().text(0, 2), QStringLiteral("Call the customer"));
    EXPECT_EQ(grid().text(0, 3), QStringLiteral("High"));
    EXPECT_EQ(grid().value(0, 9).toInt(), 2);
    EXPECT_EQ(grid().value(0, 5).toDate(), today.addDays(3));
    EXPECT_TRUE(grid().text(0, 7).isEmpty());
    // The task holds the row at once: the due date as its day number, no time of day.
    EXPECT_EQ(task(id).GetSubject(), QStringLiteral("Call the customer"));
    EXPECT_EQ(task(id).GetUser(), QStringLiteral("ana"));
    EXPECT_EQ(task(id).GetPriority(), 2);
    EXPECT_EQ(task(id).GetDue(), dayNumber(today.addDays(3)));
    EXPECT_EQ(task(id).GetCompleted(), 0);

    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    cDocument reloaded;
    ASSERT_TRUE(reloaded.DocLoad(7, path, QString()));
    ProcessTask back = reloaded.GetBusinessProcess().GetTasks().Item(id);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.GetSubject(), QStringLiteral("Call the customer"));
    EXPECT_EQ(back.GetDue(), dayNumber(today.addDays(3)));
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(TasksPanelTest, TheKeyboardAndTheMouseEndThePopUpsAsTheUserExpects) {
    openWithTasks();
    panel().toolbar().tool(QStringLiteral("ID_NewTask")).action()->trigger();
    const int id = grid().value(0, 8).toInt();

    // In the text pop-up Enter breaks the line; Tab goes to the close button, where Enter keeps
    // the text.
    driver->answerModal([](QDialog& d) {
        auto& popup = static_cast<frmTaskEntryText&>(d);
        QApplication::setActiveWindow(&popup);
        QTest::keyClicks(popup.rtfText, QStringLiteral("first"));
        QTest::keyClick(popup.rtfText, Qt::Key_Return);
        QTest::keyClicks(popup.rtfText, QStringLiteral("second"));
        QTest::keyClick(popup.rtfText, Qt::Key_Tab);
        EXPECT_TRUE(popup.isVisible());
        ASSERT_TRUE(popup.cmdClose->hasFocus());
        QTest::keyClick(popup.cmdClose, Qt::Key_Return);
        EXPECT_FALSE(popup.isVisible());
        EXPECT_FALSE(popup.Cancelado());
    });
    enterOn(0, 7);
    EXPECT_EQ(task(id).GetComments(), QStringLiteral("first\r\nsecond"));

    // The cell button of the selected row opens the priority pop-up once; a double-click on a
    // priority chooses it and closes the pop-up.
    driver->answerModal([](QDialog& d) {
        auto& popup = static_cast<frmTaskEntryPriority&>(d);
        QAbstractItemView* view = popup.lstvPriority->currentView();
        const QModelIndex low = view->model()->index(2, 0);
        ASSERT_EQ(low.data().toString(), QStringLiteral("Low"));
        const QPoint at = view->visualRect(low).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(popup.isVisible()) << "one click only chooses";
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(popup.isVisible());
        EXPECT_FALSE(popup.Cancelado());
    });
    grid().selectRow(0);
    grid().setCurrentCell(0, 3);
    const QRect cell = grid().cellRect(0, 3);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid().text(0, 3), QStringLiteral("Low"));
    EXPECT_EQ(task(id).GetPriority(), 0);
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(TasksPanelTest, CompletingAndReopeningATaskAndAPopUpOfACompletedRow) {
    openWithTasks();
    panel().toolbar().tool(QStringLiteral("ID_NewTask")).action()->trigger();
    const int id = grid().value(0, 8).toInt();
    const QDate today = driver->fixedNow.date();

    enterOn(0, 1);  // completes: today's date where there was none
    EXPECT_EQ(task(id).GetCompleted(), 1);
    EXPECT_EQ(task(id).GetDateCompleted(), dayNumber(today));
    EXPECT_TRUE(grid().cellFont(0, 2).strikeOut());
    EXPECT_EQ(grid().cellForeColor(0, 2), QColor(255, 0, 0));
    enterOn(0, 2);  // a completed row opens no pop-up
    EXPECT_TRUE(driver->asked.isEmpty() || driver->asked.last().kind != QStringLiteral("modal"));

    enterOn(0, 1);  // reopens; the date stays
    EXPECT_EQ(task(id).GetCompleted(), 0);
    EXPECT_EQ(task(id).GetDateCompleted(), dayNumber(today));
    EXPECT_FALSE(grid().cellFont(0, 2).strikeOut());

    // A completion date entered completes the task.
    answerDate(1);
    enterOn(0, 6);
    EXPECT_EQ(task(id).GetCompleted(), 1);
    EXPECT_EQ(task(id).GetDateCompleted(), dayNumber(today.addDays(1)));
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(TasksPanelTest, StoredTasksAreShownAsTheyAreAndDeletingOneRemovesItsTask) {
    const QString tasks = QStringLiteral(
        "<Tasks><Task><TaskId>4</TaskId><Completed>2</Completed><Subject><![CDATA[Old]]></"
        "Subject><User><![CDATA[bo]]></User>"
        "<Due></Due><DateCompleted></DateCompleted><Comments><![CDATA[]]></Comments><Priority>7</Priority></Task>"
        "<Task><TaskId>9</TaskId><Completed>0</Completed><Subject><![CDATA[New]]></Subject><User><![CDATA[]]></User>"
        "<Due>46040</Due><DateCompleted></DateCompleted><Comments><![CDATA[x]]></Comments><Priority>0</Priority></"
        "Task></Tasks>");
    openWithTasks(tasks);
    ASSERT_EQ(grid().rowCount(), 2);
    EXPECT_FALSE(doc().IsChanged());
    // Completed without a date: drawn completed, and no date is made up.
    EXPECT_TRUE(grid().cellFont(0, 2).italic());
    EXPECT_TRUE(grid().text(0, 6).isEmpty());
    EXPECT_EQ(grid().text(0, 3), QStringLiteral("Normal"));
    EXPECT_EQ(grid().value(0, 9).toInt(), 7);
    EXPECT_EQ(grid().text(1, 3), QStringLiteral("Low"));
    EXPECT_EQ(grid().value(1, 5).toDate(), General::fromSerialDate(46040).date());
    EXPECT_EQ(task(4).GetDateCompleted(), QString());

    // Reopening the first writes it back: state 1 -> 0, priority 7 kept.
    enterOn(0, 1);
    EXPECT_EQ(task(4).GetCompleted(), 0);
    EXPECT_EQ(task(4).GetPriority(), 7);
    EXPECT_TRUE(task(4).GetDateCompleted().isEmpty());

    // Delete on the second row removes its task and marks the document.
    grid().setCurrentCell(1, 2);
    QTest::keyClick(&grid(), Qt::Key_Delete);
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_TRUE(task(9).isNull());
    EXPECT_TRUE(doc().IsChanged());
    // Insert adds one.
    QTest::keyClick(&grid(), Qt::Key_Insert);
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_EQ(doc().GetBusinessProcess().GetTasks().GetList().size(), 2);
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(TasksPanelTest, LeavingThePanelAfterAChangeStartsTheUndoHistoryAgain) {
    openWithTasks();
    DiagramNode* activity = diagram().Nodes().Item(QStringLiteral("K|7"));
    drag(centre(activity), centre(activity) + QPoint(30, 0));
    ASSERT_TRUE(undoEnabled());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton);
    panel().toolbar().tool(QStringLiteral("ID_NewTask")).action()->trigger();
    clickAt(centre(diagram().Nodes().Item(QStringLiteral("K|2"))));
    EXPECT_FALSE(undoEnabled());
    EXPECT_TRUE(driver->messages().isEmpty());
}

// A change made in the panel starts the history again as its command ends, so that the undo of
// a later step never takes it back, whether the focus was in the panel or on the diagram; after
// each undo and redo the grid shows the restored process's tasks and works on them.
TEST_F(TasksPanelTest, UndoAndRedoOfLaterStepsKeepThePanelsChangesAndTheGridShowsTheRestoredTasks) {
    openWithTasks(QStringLiteral(
        "<Tasks><Task><TaskId>4</TaskId><Completed>0</Completed><Subject><![CDATA[Call]]></Subject>"
        "<User><![CDATA[bo]]></User><Due></Due><DateCompleted></DateCompleted><Comments><![CDATA[]]></Comments>"
        "<Priority>1</Priority></Task></Tasks>"));
    // An undo or redo may draw the node again: it is looked up for every drag.
    const auto activity = [this] { return diagram().Nodes().Item(QStringLiteral("K|7")); };
    drag(centre(activity()), centre(activity()) + QPoint(30, 0));
    grid().setCurrentCell(0, 2);
    QTest::keyClick(&grid(), Qt::Key_Delete);
    ASSERT_EQ(grid().rowCount(), 0);
    ASSERT_TRUE(task(4).isNull());
    // The deletion is no step of the history: nothing before it can be undone.
    EXPECT_FALSE(tool(QStringLiteral("ID_Undo")).enabled());

    // The next step, undone and redone: the task stays deleted.
    drag(centre(activity()), centre(activity()) + QPoint(30, 0));
    undo();
    EXPECT_TRUE(task(4).isNull());
    EXPECT_EQ(grid().rowCount(), 0);
    redo();
    EXPECT_EQ(grid().rowCount(), 0);

    // A task added with the toolbar's tool, the focus on the diagram: the undo of the next step
    // keeps it.
    panel().toolbar().tool(QStringLiteral("ID_NewTask")).action()->trigger();
    ASSERT_EQ(grid().rowCount(), 1);
    drag(centre(activity()), centre(activity()) + QPoint(30, 0));
    undo();
    EXPECT_EQ(doc().GetBusinessProcess().GetTasks().GetList().size(), 1);
    EXPECT_EQ(grid().rowCount(), 1);

    // The grid works on the restored list: a task added now joins the document's tasks.
    panel().toolbar().tool(QStringLiteral("ID_NewTask")).action()->trigger();
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_EQ(doc().GetBusinessProcess().GetTasks().GetList().size(), 2);
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The user clicks a text cell and types: the key that starts the edit opens the pop-up and is its
// first character, whatever it types, and takes the place of the cell's text as typing over a
// cell does; the rest goes on in the pop-up. Enter and F2 open the pop-up on the cell's text
// unchanged. Opened again by a key, after a pop-up kept or cancelled, the cell's pop-up starts
// from that key alone, and the cell stays the current one. What the pop-up keeps reaches the grid,
// the task and the saved file.
TEST_F(TasksPanelTest, TheKeyThatOpensATextPopUpIsItsFirstCharacter) {
    openWithTasks();
    // A user spends longer in a pop-up than the grid's type-ahead interval, so each key typed on
    // the grid stands alone there; so it does here, however fast the test runs.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int typeAhead = hints->keyboardInputInterval();
    hints->setKeyboardInputInterval(0);
    const auto restoreTypeAhead = qScopeGuard([&] { hints->setKeyboardInputInterval(typeAhead); });
    // How a pop-up ends: a click on Close or Tab and Enter on it keep the text, Esc cancels.
    enum class End { Click, TabEnter, Esc };
    struct Opening {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;    // what the key types
        const char* opened;  // the pop-up's text as it opens
        const char* rest;    // typed into the pop-up
        End end;
    };
    const Opening enterCall{Qt::Key_Return, Qt::NoModifier, "\r", "", "Call", End::Click};
    const struct {
        const char* name;
        int col;
        QList<Opening> openings;  // of the cell of a new row, in turn
        const char* kept;
    } rows[] = {
        {"a capital letter into the subject",
         2,
         {{Qt::Key_C, Qt::ShiftModifier, "C", "C", "all customer", End::Click}},
         "Call customer"},
        {"a digit into the user", 4, {{Qt::Key_7, Qt::NoModifier, "7", "7", "ana", End::TabEnter}}, "7ana"},
        {"a space into the comments", 7, {{Qt::Key_Space, Qt::NoModifier, " ", " ", "later", End::Click}}, " later"},
        {"a letter with an umlaut into the user",
         4,
         {{Qt::Key_Udiaeresis, Qt::NoModifier, "\u00fc", "\u00fc", "ber", End::TabEnter}},
         "\u00fcber"},
        {"a letter over the subject's text",
         2,
         {enterCall, {Qt::Key_R, Qt::NoModifier, "r", "r", "ing", End::TabEnter}},
         "ring"},
        {"Enter on the subject",
         2,
         {enterCall, {Qt::Key_Return, Qt::NoModifier, "\r", "Call", " back", End::Click}},
         "Call back"},
        {"F2 on the comments",
         7,
         {{Qt::Key_Return, Qt::NoModifier, "\r", "", "Note", End::Click},
          {Qt::Key_F2, Qt::NoModifier, "", "Note", "d", End::TabEnter}},
         "Noted"},
        // The same key twice: once as the first character of each pop-up, never twice, never after
        // the text kept the first time. Another row's subject starts with that letter, so a
        // type-ahead with the key would take the current cell there.
        {"a letter again into the subject after its pop-up was kept",
         2,
         {{Qt::Key_C, Qt::ShiftModifier, "C", "C", "ut", End::Click},
          {Qt::Key_C, Qt::ShiftModifier, "C", "C", "opy", End::TabEnter}},
         "Copy"},
        // A key's pop-up cancelled leaves the text kept before it, and the next key replaces that
        // text. Another row's user starts with the cancelled key (type-ahead, as above).
        {"a letter into the user after a key's pop-up was cancelled",
         4,
         {{Qt::Key_Return, Qt::NoModifier, "\r", "", "bo", End::Click},
          {Qt::Key_7, Qt::NoModifier, "7", "7", "5", End::Esc},
          {Qt::Key_A, Qt::NoModifier, "a", "a", "na", End::Click}},
         "ana"},
    };
    QAction* newTask = panel().toolbar().tool(QStringLiteral("ID_NewTask")).action();
    QWidget* newTaskButton = nullptr;
    for (QToolBar* bar : panel().findChildren<QToolBar*>())
        if (QWidget* w = bar->widgetForAction(newTask); w && w->isVisible()) newTaskButton = w;
    ASSERT_NE(newTaskButton, nullptr);
    struct Kept {
        int id, col;
        QString text;
    };
    QList<Kept> kept;
    const auto field = [](const ProcessTask& t, int col) {
        return col == 2 ? t.GetSubject() : col == 4 ? t.GetUser() : t.GetComments();
    };
    const auto typeInto = [this](const QString& opened, const QString& rest, End end) {
        driver->answerModal([=](QDialog& d) {
            auto& popup = static_cast<frmTaskEntryText&>(d);
            EXPECT_EQ(popup.rtfText->text(), opened);
            QTest::keyClick(popup.rtfText, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(popup.rtfText, rest);
            if (end == End::TabEnter) {
                QTest::keyClick(popup.rtfText, Qt::Key_Tab);
                QTest::keyClick(popup.cmdClose, Qt::Key_Return);
            } else if (end == End::Esc) {
                QTest::keyClick(popup.rtfText, Qt::Key_Escape);
            } else {
                QTest::mouseClick(popup.cmdClose, Qt::LeftButton);
            }
            EXPECT_FALSE(popup.isVisible());
        });
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mouseClick(newTaskButton, Qt::LeftButton, {}, QPoint(4, newTaskButton->height() / 2));
        const int r = grid().rowCount() - 1;
        const int id = grid().value(r, 8).toInt();
        // A click on the cell of the new row: it takes the row, no pop-up yet.
        const qsizetype asked = driver->asked.size();
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().cellRect(r, row.col).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(driver->asked.size(), asked);
        ASSERT_EQ(grid().currentRow(), r);
        ASSERT_EQ(grid().currentCol(), row.col);
        for (const Opening& o : row.openings) {
            const QString before = grid().text(r, row.col);
            SCOPED_TRACE(
                QStringLiteral("opened by \"%1\" on \"%2\"").arg(QString::fromUtf8(o.text), before).toStdString());
            typeInto(QString::fromUtf8(o.opened), QString::fromUtf8(o.rest), o.end);
            QTest::sendKeyEvent(QTest::Click, &grid(), o.key, QString::fromUtf8(o.text), o.modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(driver->pendingAnswers(), 0);
            // The pop-up's cell stays the current one, ready for the next key.
            EXPECT_EQ(grid().currentRow(), r);
            EXPECT_EQ(grid().currentCol(), row.col);
            if (o.end == End::Esc) {
                EXPECT_EQ(grid().text(r, row.col), before);
            }
        }
        const QString expected = QString::fromUtf8(row.kept);
        EXPECT_EQ(grid().text(r, row.col), expected);
        EXPECT_EQ(field(task(id), row.col), expected);
        kept.append({id, row.col, expected});
    }

    // Keys that type nothing open no pop-up and leave nothing for the next one.
    const int r = grid().rowCount() - 1;
    grid().setCurrentCell(r, 2);
    const qsizetype asked = driver->asked.size();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_K, Qt::ControlModifier},
                                         {Qt::Key_K, Qt::AltModifier},
                                         {Qt::Key_Backspace, Qt::NoModifier},
                                         {Qt::Key_Escape, Qt::NoModifier}})
        QTest::keyClick(&grid(), key, modifiers);
    EXPECT_EQ(driver->asked.size(), asked);
    typeInto(QStringLiteral("x"), QString(), End::Click);
    QTest::keyClick(&grid(), Qt::Key_X);
    EXPECT_EQ(grid().text(r, 2), QStringLiteral("x"));
    kept.append({grid().value(r, 8).toInt(), 2, QStringLiteral("x")});

    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    cDocument reloaded;
    ASSERT_TRUE(reloaded.DocLoad(7, path, QString()));
    for (const Kept& k : kept) {
        ProcessTask back = reloaded.GetBusinessProcess().GetTasks().Item(k.id);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(field(back, k.col), k.text);
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}
