// The side panels after a step that restores the document's tree: an undo that reads the state
// back whole into a tree of its own, an undo in place, a redo. Each edit the user then makes in a
// panel (the profiles and their menus, the attributes, the tasks, the documentation) is in the
// document, in the saved file and in the file opened again, and the panels keep the user's place:
// the chosen profile, the selected menu item, attribute row and task.

#include "DiagramRoad.h"

#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "editors/attributes/frmEditText.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTaskEntryText.h"
#include "panels/frmTasks.h"
#include "platform/MaskEdit.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/DockHost.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeViewX.h"
#include "platform/rtf/Rtf.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QTabBar>
#include <QToolBar>
#include <QTextDocument>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {
enum class Restore { UndoReadWhole, UndoInPlace, RedoInPlace, RedoAfterReadWhole };

const char* nameOf(Restore how) {
    switch (how) {
    case Restore::UndoReadWhole:
        return "an undo that reads the state whole";
    case Restore::UndoInPlace:
        return "an undo in place";
    case Restore::RedoInPlace:
        return "a redo";
    case Restore::RedoAfterReadWhole:
        return "a redo after an undo that read the state whole";
    }
    return "";
}

const QString Process = QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/");

// A side panel docked by the test beside the window's own: it notes each tree it is handed, or
// fails to follow it.
class NotingPanel : public PanelForm {
public:
    NotingPanel(const QString& name, bool fails) : PanelForm(name, name), fails_(fails) {}
    void followTree(const DocumentTree& tree, bool shown) override {
        if (fails_) throw Failure(FailureNo::InvalidArgument, QStringLiteral("The panel cannot follow"));
        followed.append({tree, shown});
    }
    QList<std::pair<DocumentTree, bool>> followed;

private:
    bool fails_;
};

// What the file holds, each as "key text" or "id text", in document order.
QStringList menuOf(const XmlDocument& file, const QString& profile) {
    QStringList items;
    for (const XmlNode& item : file.selectNodes(Process + QStringLiteral("Profiles/Profile[PrfId=$p]//MenuItem"),
                                                {{QStringLiteral("p"), profile}}))
        items << item.selectText(QStringLiteral("Key")) + u' ' +
                     item.selectText(
                         QStringLiteral("Description/Languages/Language[LanguageId='English']/Description"));
    return items;
}
QStringList profilesOf(const XmlDocument& file) {
    QStringList names;
    for (const XmlNode& id : file.selectNodes(Process + QStringLiteral("Profiles/Profile/PrfId"))) names << id.text();
    return names;
}
QStringList attributesOf(const XmlDocument& file) {
    QStringList attributes;
    for (const XmlNode& a : file.selectNodes(Process + QStringLiteral("Attributes/Attribute"))) {
        const QString id = a.selectText(QStringLiteral("AtrId"));
        if (id == QLatin1String("DataFilesUpload") || id == QLatin1String("PathFilesUpload") ||
            id == QLatin1String("ReturnData"))
            continue;
        attributes << id + u' ' +
                          a.selectText(
                              QStringLiteral("Description/Languages/Language[LanguageId='English']/Description"));
    }
    return attributes;
}
QStringList tasksOf(const XmlDocument& file) {
    QStringList tasks;
    for (const XmlNode& t : file.selectNodes(Process + QStringLiteral("Tasks/Task")))
        tasks << t.selectText(QStringLiteral("TaskId")) + u' ' + t.selectText(QStringLiteral("Subject"));
    return tasks;
}
// The root net's documentation in English, as plain text.
QString netDocumentationOf(const XmlDocument& file) {
    const XmlNode text =
        file.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Documentation/Languages/"
                                             "Language[LanguageId='English']/Description"));
    if (text.isNull()) return {};
    QTextDocument document;
    platform::rtf::read(text.text(), document);
    return document.toPlainText();
}

}  // namespace

class PanelsAfterUndoRoadTest : public DiagramRoadTest {
protected:
    // A fresh copy of the sample, opened through the Open dialog in a program started anew. With a
    // lone CR in a note's documentation, a text that a parse of the document's print reads back
    // otherwise, an undo back to a whole state reads that state into a tree of its own.
    cDocument& openSample(bool loneCR) {
        QString text = QString::fromUtf8(sampleBytes());
        if (loneCR) {
            const QString empty = QStringLiteral("<Documentation><Languages/></Documentation>");
            const qsizetype at = text.indexOf(empty, text.indexOf(QStringLiteral("<EntityId>12</EntityId><Type>")));
            EXPECT_GT(at, 0);
            text.replace(at, empty.size(),
                         QStringLiteral("<Documentation><Languages><Language><LanguageId>English</LanguageId>"
                                        "<Description>one&#13;two</Description><Default>1</Default></Language>"
                                        "</Languages></Documentation>"));
        }
        path = QDir::cleanPath(writeFile(QStringLiteral("docs/Orders.qmf"), text.toUtf8()));
        return startWithFile(path);
    }

    frmDocument& window() const { return *view().Window(); }
    frmTrees& trees() const { return *window().treesPanel(); }
    frmTasks& tasks() const { return *window().tasksPanel(); }
    frmDocumentation& documentation() const { return *window().documentationPanel(); }

    void treeTool(const char* id) const { trees().toolbar().tool(QLatin1String(id)).action()->trigger(); }
    void showTab(int index) const {
        QTabBar* bar = trees().tabs().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    QString chosenProfile() const { return trees().toolbar().tool(QStringLiteral("ID_Profiles")).text(); }
    QString selectedItem() const { return trees().profileTree().selectedNode().key(); }
    QString currentAttribute() const {
        const platform::DataTable& table = trees().attributesTable();
        return table.currentRow() < 0 ? QString() : table.text(table.currentRow(), 0);
    }
    // The id of the task whose row is current, and the current column.
    QString currentTask() const {
        const platform::DataTable& grid = tasks().grid();
        return grid.currentRow() < 0 ? QString()
                                     : grid.text(grid.currentRow(), 8) + u'/' + QString::number(grid.currentCol());
    }

    // A dialog answered as the window system shows it: it takes the focus while it is up, so that
    // the panel the user gave the command in is left (focusBack gives the focus back).
    void answerDialog(std::function<void(QDialog&)> fill) {
        driver->answerModal([fill](QDialog& d) {
            QApplication::setActiveWindow(&d);
            d.setFocus(Qt::ActiveWindowFocusReason);
            QCoreApplication::processEvents();
            fill(d);
        });
    }
    // Once the dialog is gone, the window system activates the main window again: the control
    // that had the focus there gets it back, and the panel is entered again.
    void focusBack() {
        QApplication::setActiveWindow(app().ofrmMain);
        QCoreApplication::processEvents();
    }

    // The small input dialog (a profile's name).
    void answerInput(const QString& text) {
        driver->answerModal([text](QDialog& d) {
            QTest::keyClicks(d.findChild<QWidget*>(QStringLiteral("txtTexto")), text);
            QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        });
    }
    // The text editor of a menu item: the text typed over the shown one, OK.
    void answerText(const QString& text) {
        answerDialog([text](QDialog& d) {
            auto& editor = static_cast<frmEditText&>(d);
            editor.txtText->selectAll();
            QTest::keyClicks(editor.txtText, text);
            QTest::mouseClick(editor.cmdOk, Qt::LeftButton);
        });
    }
    // The attribute editor: the id typed when it is a new one, the description typed over, OK.
    void answerAttribute(const QString& id, const QString& description) {
        answerDialog([id, description](QDialog& d) {
            if (!id.isEmpty()) QTest::keyClicks(::control<MaskEdit>(d, "txtAtrId"), id);
            auto* text = ::control<platform::RichTextBox>(d, "rtfDescription");
            text->selectAll();
            QTest::keyClicks(text, description);
            ::control<SSCommand>(d, "cmdOk")->click();
        });
    }
    // The tasks' text pop-up: the text typed over, closed with its button.
    void answerTaskText(const QString& text) {
        answerDialog([text](QDialog& d) {
            auto& popup = static_cast<frmTaskEntryText&>(d);
            popup.rtfText->selectAll();
            QTest::keyClicks(popup.rtfText, text);
            popup.cmdClose->click();
        });
    }
    // A click into a widget of the window, active again after a dialog.
    void clickInto(QWidget* widget, const QPoint& point) {
        QApplication::setActiveWindow(app().ofrmMain);
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
    }
    void clickCell(platform::DataTable& grid, int row, int col) {
        clickInto(grid.viewport(), grid.cellRect(row, col).center());
    }
    // A click on an empty spot of the diagram: the panels are left (a change made there starts
    // the history again) and the documentation panel shows the net.
    void leavePanels() { clickInto(surface(), surface()->rect().bottomRight() - QPoint(5, 5)); }

    // Where the user stands: the new profile "Clerk" chosen with its item "Orders" selected, the
    // new attribute "Amount" chosen, one new task with the caret on its subject, "Call the
    // customer". The task's id.
    QString takePlaces() {
        showTab(2);
        answerInput(QStringLiteral("Clerk"));
        treeTool("ID_NewProfile");
        answerText(QStringLiteral("Orders"));
        treeTool("ID_NewRootMenuItem");
        showTab(1);
        answerAttribute(QStringLiteral("Amount"), QStringLiteral("Order amount"));
        treeTool("ID_NewAttribute");
        clickCell(trees().attributesTable(), trees().attributesTable().search(0, QStringLiteral("Amount")), 1);
        // Into the panel first: the new task is a change of the panel, taken in when it is left.
        clickInto(tasks().grid().viewport(), QPoint(5, 5));
        tasks().toolbar().tool(QStringLiteral("ID_NewTask")).action()->trigger();
        clickCell(tasks().grid(), 0, 2);
        answerTaskText(QStringLiteral("Call the customer"));
        QTest::keyClick(&tasks().grid(), Qt::Key_Return);
        leavePanels();
        EXPECT_EQ(driver->pendingAnswers(), 0);
        return tasks().grid().text(0, 8);
    }

    // A state drawn on an empty spot of the diagram, then taken back (and given back) with the
    // toolbar's tools.
    void restore(Restore how) {
        ASSERT_NE(draw(QStringLiteral("ID_State"), 3000, 4800), nullptr);
        const XmlDocument drawn = doc().Definition();
        ASSERT_TRUE(undoEnabled());
        click(QStringLiteral("ID_Undo"));
        const bool readWhole = how == Restore::UndoReadWhole || how == Restore::RedoAfterReadWhole;
        ASSERT_EQ(doc().Definition() == drawn, !readWhole) << "whether the undo read the state whole";
        if (how == Restore::RedoInPlace || how == Restore::RedoAfterReadWhole) {
            ASSERT_TRUE(tool(QStringLiteral("ID_Redo")).enabled());
            click(QStringLiteral("ID_Redo"));
        }
    }

    QString path;
};

// Each edit of each panel, made on the user's road right after each kind of restore: it is in
// the document at once, in the saved file and in the file opened again; nothing is said. The
// panels show the restored document where the user left them.
TEST_F(PanelsAfterUndoRoadTest, EveryPanelEditMadeRightAfterARestoreReachesTheDocumentAndTheSavedFile) {
    const QString words = QStringLiteral(" Typed after the restore.");
    QString task;  // the id of the task made where the user stands
    const struct Edit {
        const char* what;
        std::function<void()> make;
        // What the document holds of the part edited, and what it must hold.
        std::function<QString(const XmlDocument&)> part;
        std::function<QString()> expected;
    } edits[] = {
        {"a new top-level item",
         [&] {
             showTab(2);
             answerText(QStringLiteral("Invoices"));
             treeTool("ID_NewRootMenuItem");
         },
         [](const XmlDocument& file) { return menuOf(file, QStringLiteral("Clerk")).join(u','); },
         [] { return QStringLiteral("0-1 Orders,0-2 Invoices"); }},
        {"the selected item edited",
         [&] {
             showTab(2);
             answerText(QStringLiteral("Orders to check"));
             treeTool("ID_EditItem");
         },
         [](const XmlDocument& file) { return menuOf(file, QStringLiteral("Clerk")).join(u','); },
         [] { return QStringLiteral("0-1 Orders to check"); }},
        {"a new profile",
         [&] {
             showTab(2);
             answerInput(QStringLiteral("Buyer"));
             treeTool("ID_NewProfile");
         },
         [](const XmlDocument& file) { return profilesOf(file).join(u','); },
         [] { return QStringLiteral("Clerk,Buyer"); }},
        {"a new attribute",
         [&] {
             showTab(1);
             answerAttribute(QStringLiteral("Region"), QStringLiteral("Sales region"));
             treeTool("ID_NewAttribute");
         },
         [](const XmlDocument& file) { return attributesOf(file).join(u','); },
         [] { return QStringLiteral("Amount Order amount,Region Sales region"); }},
        {"the chosen attribute edited",
         [&] {
             showTab(1);
             answerAttribute(QString(), QStringLiteral("Order total"));
             treeTool("ID_EditAttribute");
         },
         [](const XmlDocument& file) { return attributesOf(file).join(u','); },
         [] { return QStringLiteral("Amount Order total"); }},
        {"a new task",
         [&] {
             clickInto(tasks().grid().viewport(), tasks().grid().viewport()->rect().bottomRight() - QPoint(5, 5));
             tasks().toolbar().tool(QStringLiteral("ID_NewTask")).action()->trigger();
         },
         [](const XmlDocument& file) { return tasksOf(file).join(u','); },
         [&]() -> QString {
             return task + QStringLiteral(" Call the customer,") + QString::number(task.toInt() + 1) + u' ';
         }},
        {"the chosen task's subject typed",
         [&] {
             // Into the grid on an empty spot, then Enter on the current cell.
             clickInto(tasks().grid().viewport(), tasks().grid().viewport()->rect().bottomRight() - QPoint(5, 5));
             answerTaskText(QStringLiteral("Call the supplier"));
             QTest::keyClick(&tasks().grid(), Qt::Key_Return);
         },
         [](const XmlDocument& file) { return tasksOf(file).join(u','); },
         [&]() -> QString { return task + QStringLiteral(" Call the supplier"); }},
        {"words typed into the documentation",
         [&] {
             platform::RichTextBox& editor = documentation().editor();
             clickInto(editor.viewport(), editor.viewport()->rect().bottomRight() - QPoint(2, 2));
             QTextCursor end = editor.textCursor();
             end.movePosition(QTextCursor::End);
             editor.setTextCursor(end);
             QTest::keyClicks(&editor, words);
         },
         [&](const XmlDocument& file) { return netDocumentationOf(file).trimmed().right(words.size()); },
         [&] { return words; }},
    };
    const Restore kinds[] = {Restore::UndoReadWhole, Restore::UndoInPlace, Restore::RedoInPlace,
                             Restore::RedoAfterReadWhole};
    for (const Restore how : kinds)
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(edit.what) + " after " + nameOf(how));
            openSample(how == Restore::UndoReadWhole || how == Restore::RedoAfterReadWhole);
            task = takePlaces();
            ASSERT_FALSE(task.isEmpty());
            const QString taskPlace = currentTask();
            ASSERT_EQ(taskPlace.toStdString(), task.toStdString() + "/2");
            restore(how);
            if (HasFatalFailure()) return;
            EXPECT_EQ(chosenProfile().toStdString(), "Clerk");
            EXPECT_EQ(selectedItem().toStdString(), "0-1");
            EXPECT_EQ(currentAttribute().toStdString(), "Amount");
            EXPECT_EQ(currentTask().toStdString(), taskPlace.toStdString());

            edit.make();
            EXPECT_EQ(driver->pendingAnswers(), 0);
            leavePanels();
            EXPECT_EQ(edit.part(doc().Definition()).toStdString(), edit.expected().toStdString());
            click(QStringLiteral("ID_Save"));
            EXPECT_FALSE(doc().IsChanged());
            XmlDocument saved;
            ASSERT_TRUE(saved.loadFile(path));
            EXPECT_EQ(edit.part(saved).toStdString(), edit.expected().toStdString());
            closeActive();
            openThroughDialog(path);
            ASSERT_EQ(app().Documents.Count(), 1);
            EXPECT_EQ(edit.part(doc().Definition()).toStdString(), edit.expected().toStdString());
            EXPECT_TRUE(driver->messages().isEmpty()) << driver->messages().first().message.text.toStdString();
            EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
        }
}

// An activity bound to a menu item with a click on the diagram is a change of the panel: the
// history starts again after it, so that the undo of the next step keeps it, in the document
// and in the menu tree alike.
TEST_F(PanelsAfterUndoRoadTest, AnActivityBoundToAMenuItemIsKeptWhenTheNextStepIsUndone) {
    openSample(false);
    takePlaces();
    showTab(2);
    treeTool("ID_AssignActivity");
    clickAt(centre(diagram().Nodes().Item(QStringLiteral("K|7"))));  // "Send invoice", activity 5
    ASSERT_FALSE(trees().assigning());
    const QString bound = QStringLiteral("0-1 Activity 5");
    const auto stored = [](const XmlDocument& file) {
        const XmlNode item = file.selectSingleNode(
            Process + QStringLiteral("Profiles/Profile[PrfId='Clerk']/MenuItems/MenuItem[Key='0-1']"));
        const QString text = item.selectText(QStringLiteral("Key")) + u' ' + item.selectText(QStringLiteral("Type")) +
                             u' ' + item.selectText(QStringLiteral("ActId"));
        return text.toStdString();
    };
    ASSERT_EQ(stored(doc().Definition()), bound.toStdString());
    EXPECT_FALSE(undoEnabled());

    DiagramNode* goods = diagram().Nodes().Item(QStringLiteral("K|10"));
    drag(centre(goods), centre(goods) + QPoint(30, 0));
    ASSERT_TRUE(undoEnabled());
    click(QStringLiteral("ID_Undo"));
    EXPECT_EQ(stored(doc().Definition()), bound.toStdString());
    EXPECT_EQ(trees().profileTree().node(QStringLiteral("0-1")).tag().toStdString(), "Activity");
    click(QStringLiteral("ID_Save"));
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_EQ(stored(saved), bound.toStdString());
    EXPECT_TRUE(driver->messages().isEmpty()) << driver->messages().first().message.text.toStdString();
}

// The road on which the fault was found: a text given on the diagram that a parse of the print
// reads back otherwise, words typed into the documentation (the history starts again), a state
// drawn and undone, then a new item in the profile's menu. The item is in the saved file.
TEST_F(PanelsAfterUndoRoadTest, AMenuItemAddedAfterTheUndoOfTheFoundRoadIsSaved) {
    openSample(false);
    showTab(2);
    answerInput(QStringLiteral("Clerk"));
    treeTool("ID_NewProfile");
    DiagramNode* received = diagram().Nodes().Item(QStringLiteral("K|3"));  // "Order received"
    clickInto(surface(), centre(received));
    answerText(QStringLiteral("<b>&amp; \"q\" ]]> </Entity>"));
    ASSERT_TRUE(fromContextMenu(centre(received), "ID_ShapeEditText"));
    leavePanels();
    platform::RichTextBox& editor = documentation().editor();
    clickInto(editor.viewport(), editor.viewport()->rect().bottomRight() - QPoint(2, 2));
    QTest::keyClicks(&editor, QStringLiteral(" Checked"));
    documentation().toolbar().tool(QStringLiteral("ID_Bold")).action()->trigger();
    QTest::keyClicks(&editor, QStringLiteral(" twice"));
    leavePanels();
    ASSERT_NE(draw(QStringLiteral("ID_State"), 3000, 4800), nullptr);
    click(QStringLiteral("ID_Undo"));

    answerText(QStringLiteral("Invoices"));
    treeTool("ID_NewRootMenuItem");
    click(QStringLiteral("ID_Save"));
    EXPECT_FALSE(doc().IsChanged());
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_EQ(menuOf(saved, QStringLiteral("Clerk")).join(u',').toStdString(), "0-1 Invoices");
    EXPECT_EQ(menuOf(doc().Definition(), QStringLiteral("Clerk")).join(u',').toStdString(), "0-1 Invoices");
    EXPECT_TRUE(driver->messages().isEmpty()) << driver->messages().first().message.text.toStdString();
}

// A change made in a panel by a key, a double-click or a button that takes no focus, whatever
// focus dance its dialog made, starts the history again as the command ends: the undo of the
// next diagram step keeps it, in the document and in the saved file.
TEST_F(PanelsAfterUndoRoadTest, APanelChangeGivenByAKeyOrAButtonSurvivesTheUndoOfTheNextStep) {
    QString task;
    const auto button = [this](const char* id) {
        QAction* action = tasks().toolbar().tool(QLatin1String(id)).action();
        for (QToolBar* bar : tasks().findChildren<QToolBar*>())
            if (QWidget* w = bar->widgetForAction(action); w && w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
    };
    const auto amountRow = [this] {
        showTab(1);
        platform::DataTable& table = trees().attributesTable();
        clickCell(table, table.search(0, QStringLiteral("Amount")), 1);
    };
    const struct Edit {
        const char* what;
        std::function<void()> make;
        std::function<QString(const XmlDocument&)> part;
        std::function<QString()> expected;
    } edits[] = {
        {"a new task by the toolbar's button, the focus on the diagram",
         [&] {
             leavePanels();
             QWidget* newTask = button("ID_NewTask");
             ASSERT_NE(newTask, nullptr);
             QTest::mouseClick(newTask, Qt::LeftButton, {}, QPoint(4, newTask->height() / 2));
             ASSERT_TRUE(diagram().hasFocus());
         },
         [](const XmlDocument& file) { return tasksOf(file).join(u','); },
         [&]() -> QString {
             return task + QStringLiteral(" Call the customer,") + QString::number(task.toInt() + 1) + u' ';
         }},
        {"the chosen task's subject typed after Enter",
         [&] {
             clickInto(tasks().grid().viewport(), tasks().grid().viewport()->rect().bottomRight() - QPoint(5, 5));
             answerTaskText(QStringLiteral("Call the supplier"));
             QTest::keyClick(&tasks().grid(), Qt::Key_Return);
         },
         [](const XmlDocument& file) { return tasksOf(file).join(u','); },
         [&]() -> QString { return task + QStringLiteral(" Call the supplier"); }},
        {"the chosen attribute edited after Enter",
         [&] {
             amountRow();
             answerAttribute(QString(), QStringLiteral("Order total"));
             QTest::keyClick(&trees().attributesTable(), Qt::Key_Return);
         },
         [](const XmlDocument& file) { return attributesOf(file).join(u','); },
         [] { return QStringLiteral("Amount Order total"); }},
        {"the chosen attribute edited after a double-click",
         [&] {
             amountRow();
             answerAttribute(QString(), QStringLiteral("Order total"));
             platform::DataTable& table = trees().attributesTable();
             QTest::mouseDClick(table.viewport(), Qt::LeftButton, {},
                                table.cellRect(table.search(0, QStringLiteral("Amount")), 1).center());
         },
         [](const XmlDocument& file) { return attributesOf(file).join(u','); },
         [] { return QStringLiteral("Amount Order total"); }},
        {"a new attribute after Insert",
         [&] {
             amountRow();
             answerAttribute(QStringLiteral("Region"), QStringLiteral("Sales region"));
             QTest::keyClick(&trees().attributesTable(), Qt::Key_Insert);
         },
         [](const XmlDocument& file) { return attributesOf(file).join(u','); },
         [] { return QStringLiteral("Amount Order amount,Region Sales region"); }},
        {"the chosen attribute deleted by Delete",
         [&] {
             amountRow();
             driver->answerMessage(MsgResult::Yes);
             QTest::keyClick(&trees().attributesTable(), Qt::Key_Delete);
         },
         [](const XmlDocument& file) { return attributesOf(file).join(u','); }, [] { return QString(); }},
        {"the selected item deleted by Delete",
         [&] {
             showTab(2);
             platform::TreeViewX& tree = trees().profileTree();
             const QList<QTreeWidgetItem*> items = tree.findItems(QStringLiteral("Orders"), Qt::MatchExactly);
             ASSERT_EQ(items.size(), 1);
             clickInto(tree.viewport(), tree.visualItemRect(items.first()).center());
             driver->answerMessage(MsgResult::Yes);
             QTest::keyClick(&tree, Qt::Key_Delete);
         },
         [](const XmlDocument& file) { return menuOf(file, QStringLiteral("Clerk")).join(u','); },
         [] { return QString(); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        openSample(false);
        task = takePlaces();
        ASSERT_FALSE(task.isEmpty());

        edit.make();
        if (HasFatalFailure()) return;
        focusBack();
        EXPECT_EQ(driver->pendingAnswers(), 0);
        ASSERT_EQ(edit.part(doc().Definition()).toStdString(), edit.expected().toStdString());
        const qsizetype asked = driver->messages().size();  // the panel's own question, if any
        // The next step on the diagram, and its undo by the toolbar's tool.
        leavePanels();
        DiagramNode* goods = diagram().Nodes().Item(QStringLiteral("K|10"));
        drag(centre(goods), centre(goods) + QPoint(30, 0));
        ASSERT_TRUE(undoEnabled());
        click(QStringLiteral("ID_Undo"));
        EXPECT_EQ(edit.part(doc().Definition()).toStdString(), edit.expected().toStdString());
        click(QStringLiteral("ID_Save"));
        XmlDocument saved;
        ASSERT_TRUE(saved.loadFile(path));
        EXPECT_EQ(edit.part(saved).toStdString(), edit.expected().toStdString());
        EXPECT_EQ(driver->messages().size(), asked) << driver->messages().last().message.text.toStdString();
        EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
        closeActive();
    }
}

// A restored tree goes to every panel docked in the window, not to a list the window keeps: two
// panels docked beside the window's own, the first failing to follow. Its failure is logged and
// the next panel still follows; a panel the user closed is told that it is hidden.
TEST_F(PanelsAfterUndoRoadTest, EveryPanelDockedInTheWindowFollowsTheRestoredTree) {
    openSample(false);
    auto* failing = new NotingPanel(QStringLiteral("frmFailingPanel"), true);
    auto* noting = new NotingPanel(QStringLiteral("frmNotingPanel"), false);
    for (NotingPanel* panel : {failing, noting}) window().TabDock->addForm(panel, 1, 4, panel->objectName(), 0);
    QCoreApplication::processEvents();
    const auto handedTheDocument = [&](const DocumentTree& tree) {
        EXPECT_EQ(tree.root, doc().Definition().documentElement());
        EXPECT_EQ(tree.nets, doc().Nets());
        EXPECT_EQ(tree.shownNetId, doc().CurrentNetId());
        EXPECT_EQ(tree.process, &doc().GetBusinessProcess());
    };

    ASSERT_NE(draw(QStringLiteral("ID_State"), 3000, 4800), nullptr);
    click(QStringLiteral("ID_Undo"));
    ASSERT_EQ(noting->followed.size(), 1);
    handedTheDocument(noting->followed.last().first);
    EXPECT_TRUE(noting->followed.last().second);

    QDockWidget* dock = window().TabDock->form(noting->objectName()).dock();
    auto* close = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_FALSE(window().panelShown(noting->objectName()));
    click(QStringLiteral("ID_Redo"));
    ASSERT_EQ(noting->followed.size(), 2);
    handedTheDocument(noting->followed.last().first);
    EXPECT_FALSE(noting->followed.last().second);

    // Once for the undo and once for the redo, each written as the log's two kinds of entry.
    const QStringList log = errorLog();
    EXPECT_EQ(log.size(), 4) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral(" frmDocument.FollowTree() \tThe panel cannot follow")).size(), 4)
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(driver->messages().isEmpty()) << driver->messages().first().message.text.toStdString();
}
