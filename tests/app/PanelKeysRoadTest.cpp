// Keys pressed in the side panels as the user presses them, the main window active and entities
// selected on the diagram: every control of the project window, the tasks panel and the
// documentation panel, docked and floating, takes the keys the main window binds for itself or
// lets them do nothing; none deletes, cuts, copies, pastes, selects, undoes or redoes on the
// diagram. Delete deletes the panel's own item after its question, and the file keeps it so.

#include "DiagramRoad.h"

#include "diagram/DocumentView.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/TreeViewX.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>

namespace {
// The sample: the root net holds "Check order" (K|4), refined by net 2, and "Order checked" (K|5).
const QString CheckOrder = QStringLiteral("K|4");
const QString OrderChecked = QStringLiteral("K|5");
const QString PackGoods = QStringLiteral("K|10");
const QString GoodsShipped = QStringLiteral("K|11");

// The sample with an attribute of the user ("Amount"), a profile "Clerk" whose menu has the item
// "Orders", and the task "Call the customer".
QByteArray sampleWithPanelItems(const QByteArray& sample) {
    QString text = QString::fromUtf8(sample);
    const auto english = [](const QString& text) {
        return QStringLiteral(
                   "<Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description>"
                   "<![CDATA[%1]]></Description><Default>1</Default></Language></Languages></Description>")
            .arg(text);
    };
    const QString firstAttribute = QStringLiteral("<Attributes><Attribute>");
    EXPECT_TRUE(text.contains(firstAttribute));
    text.replace(firstAttribute,
                 QStringLiteral("<Attributes><Attribute><AtrId><![CDATA[Amount]]></AtrId>") + english("Order amount") +
                     QStringLiteral("<AtrDataType>0</AtrDataType><SaveLog>0</SaveLog><VisibleFilterInbox>0"
                                    "</VisibleFilterInbox><InitialValue/><ExtendedValue/><FileName/><ContentType/>"
                                    "<Documentation><Languages/></Documentation><ExtendedDocumentation/>"
                                    "<ExtendedPropertyValues/></Attribute><Attribute>"));
    EXPECT_TRUE(text.contains(QLatin1String("<Profiles/>")));
    text.replace(QLatin1String("<Profiles/>"),
                 QStringLiteral("<Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><Documentation><Languages/>"
                                "</Documentation><MenuItems><MenuItem><Key><![CDATA[0-1]]></Key><ItemId>0</ItemId>"
                                "<Type><![CDATA[MenuItem]]></Type><ActId>0</ActId><RefId>0</RefId>") +
                     english("Orders") + QStringLiteral("</MenuItem></MenuItems><Entities/></Profile></Profiles>"));
    EXPECT_TRUE(text.contains(QLatin1String("<Tasks/>")));
    text.replace(QLatin1String("<Tasks/>"),
                 QStringLiteral("<Tasks><Task><TaskId>4</TaskId><Completed>0</Completed><Subject><![CDATA[Call the "
                                "customer]]></Subject><User><![CDATA[bo]]></User><Due></Due><DateCompleted>"
                                "</DateCompleted><Comments><![CDATA[]]></Comments><Priority>1</Priority></Task>"
                                "</Tasks>"));
    return text.toUtf8();
}

// A key as the user presses it, with a name for the failure messages.
struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The keys of the main window's tools that act on the diagram or its history, and the arrows that
// move the selection on the diagram.
const Key DiagramKeys[] = {
    {"Delete", Qt::Key_Delete, Qt::NoModifier},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
    {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
    {"Ctrl+F", Qt::Key_F, Qt::ControlModifier},
    {"Delete on the keypad", Qt::Key_Delete, Qt::KeypadModifier},
    {"Left", Qt::Key_Left, Qt::NoModifier},
    {"Right", Qt::Key_Right, Qt::NoModifier},
    {"Up", Qt::Key_Up, Qt::NoModifier},
    {"Down", Qt::Key_Down, Qt::NoModifier},
};

std::string listed(const QStringList& items) { return items.join(QStringLiteral("; ")).toStdString(); }
}  // namespace

class PanelKeysRoadTest : public DiagramRoadTest {
protected:
    // A focusable control of a side panel: how the user puts the focus there, and what Delete
    // does in it.
    struct Control {
        const char* name = "";
        int tab = -1;  // the project window's tab it lies on, from 0
        std::function<void()> focus = {};
        QWidget* panel = nullptr;
        QWidget* widget = nullptr;
        bool itemView = false;  // an item view: the clipboard stays untouched
        // The question Delete asks there (answered No), when it asks one.
        QString deleteQuestion = {};
    };
    // Starts the program with the sample and its panel items, the main window active.
    void openWithPanelItems() {
        path = writeFile(QStringLiteral("docs/Panels.qmf"), sampleWithPanelItems(sampleBytes()));
        startWithFile(path);
        checkOpened();
        arranged = shown();
    }
    void checkOpened() {
        ASSERT_EQ(doc().CurrentNetId(), 1);
        ASSERT_EQ(trees().attributesTable().rowCount(), 1);
        ASSERT_EQ(tasks().grid().rowCount(), 1);
        // A clipboard of neither kind holds anything.
        QGuiApplication::clipboard()->clear();
        driver->clipboard.clear();
    }
    // The centre of the node, the diagram scrolled first where the window shows too little of
    // the net, as the user scrolls to it.
    QPoint inView(const QString& key) {
        DiagramNode* node = diagram().Nodes().Find(key);
        EXPECT_NE(node, nullptr) << key.toStdString();
        if (!node) return {};
        const QRect seen = surface()->rect().adjusted(20, 20, -20, -20);
        if (!seen.contains(centre(node))) {
            QScrollBar* across = diagram().horizontalScrollBar();
            QScrollBar* down = diagram().verticalScrollBar();
            across->setValue(across->value() + centre(node).x() - seen.center().x());
            down->setValue(down->value() + centre(node).y() - seen.center().y());
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(seen.contains(centre(node))) << key.toStdString();
        return centre(node);
    }
    // Two entities moved, the second move undone: Undo and Redo both have work.
    void makeHistory() {
        // A click into the main window activates it.
        QApplication::setActiveWindow(app().ofrmMain);
        // The click leaves the panel first: a panel that changed the document starts the history
        // again as the focus leaves it.
        clickAt(inView(PackGoods));
        const qint16 position = doc().UndoPosition();
        // Back and forth: the net keeps its shape however often the history is made.
        const int way = moves++ % 2 == 0 ? 1 : -1;
        const QPoint pack = inView(PackGoods);
        drag(pack, pack + QPoint(30 * way, 0));
        const QPoint shipped = inView(GoodsShipped);
        drag(shipped, shipped + QPoint(0, 30));
        ASSERT_EQ(doc().UndoPosition(), position + 2);
        undo();
        ASSERT_TRUE(undoEnabled());
        ASSERT_TRUE(redoEnabled());
    }
    void selectOnDiagram() {
        QApplication::setActiveWindow(app().ofrmMain);
        clickAt(inView(OrderChecked));
        QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, inView(CheckOrder));
        QCoreApplication::processEvents();
        ASSERT_EQ(selected(), (QStringList{CheckOrder, OrderChecked}));
    }
    static QDockWidget* dockOf(QWidget& panel) {
        for (QWidget* w = &panel; w; w = w->parentWidget())
            if (auto* dock = qobject_cast<QDockWidget*>(w)) return dock;
        return nullptr;
    }
    // Each panel in a window of its own.
    void floatPanels() {
        for (QWidget* panel : QList<QWidget*>{&trees(), &tasks(), &documentation()}) {
            QDockWidget* dock = dockOf(*panel);
            ASSERT_NE(dock, nullptr) << panel->objectName().toStdString();
            dock->setFloating(true);
            dock->show();
        }
        QCoreApplication::processEvents();
    }
    // The control of that name on the document open now, the focus in it; the document with a
    // history to undo and redo, the two entities selected, the panels docked or floating. A key
    // that acted on the diagram before has the document opened again, and a history that leaving
    // a panel started again is made anew, so that each case fails on its own.
    Control arrange(bool floating, const QString& name) {
        for (int round = 0; round < 2; ++round) {
            if (!app().ActiveDocument() || shown() != arranged) {
                QApplication::setActiveWindow(app().ofrmMain);
                if (app().ActiveDocument()) closeActive();
                openThroughDialog(path);
                checkOpened();
                if (floating) floatPanels();
            }
            if (!undoEnabled() || !redoEnabled()) makeHistory();
            if (selected() != QStringList{CheckOrder, OrderChecked}) selectOnDiagram();
            Control control;
            for (const Control& c : controls())
                if (name == QLatin1String(c.name)) control = c;
            // A window manager activates the window clicked.
            QApplication::setActiveWindow(floating ? control.panel->window() : app().ofrmMain);
            focusOn(control);
            if (undoEnabled() && redoEnabled()) return control;
        }
        ADD_FAILURE() << "the focus cannot be put into the " << name.toStdString() << " with a history to undo";
        return {};
    }

    // What the program asked since then: a message's text, or the name of a dialog.
    QStringList askedSince(qsizetype from) const {
        QStringList texts;
        for (const AskedRequest& r : driver->asked.mid(from))
            texts << (r.kind == QLatin1String("message") ? r.message.text : r.kind + u' ' + r.dialogName);
        return texts;
    }
    bool redoEnabled() const { return tool(QStringLiteral("ID_Redo")).enabled(); }
    frmDocument& window() const { return *DocumentView::of(doc())->Window(); }
    frmTrees& trees() const { return *window().treesPanel(); }
    frmTasks& tasks() const { return *window().tasksPanel(); }
    frmDocumentation& documentation() const { return *window().documentationPanel(); }

    QStringList selected() const {
        QStringList keys;
        for (DiagramNode* n : diagram().SelNodes()) keys << n->Key();
        keys.sort();
        return keys;
    }
    QStringList shown() const {
        QStringList all = nodeKeys(diagram());
        for (DiagramLink* l : diagram().allLinks()) all << l->Org()->Key() + u'>' + l->Dst()->Key();
        all.sort();
        return all;
    }

    // The tab of the project window, by its position from 0, clicked.
    void treesTab(int index) {
        QTabBar* bar = trees().tabs().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCoreApplication::processEvents();
    }
    // A click on the row's cell of an item view, as the user chooses it.
    static void clickCell(QAbstractItemView& view, const QModelIndex& index) {
        view.scrollTo(index);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
        QCoreApplication::processEvents();
    }
    static void clickItem(QTreeWidget& tree, const QString& text) {
        const QList<QTreeWidgetItem*> items = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        tree.scrollToItem(items.first());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(items.first()).center());
        QCoreApplication::processEvents();
    }
    // A band wider than the panel keeps its last tools out of sight: the user widens the panel.
    static void bringIntoSight(QWidget& panel, QWidget& tool) {
        if (tool.isVisible()) return;
        auto* bar = qobject_cast<QToolBar*>(tool.parentWidget());
        ASSERT_NE(bar, nullptr) << tool.objectName().toStdString();
        QDockWidget* dock = dockOf(panel);
        ASSERT_NE(dock, nullptr) << tool.objectName().toStdString();
        const int wider = dock->width() + bar->sizeHint().width() - bar->width() + 40;
        if (auto* area = qobject_cast<QMainWindow*>(dock->parentWidget()); area && !dock->isFloating())
            area->resizeDocks({dock}, {wider}, Qt::Horizontal);
        else
            dock->resize(wider, dock->height());
        QCoreApplication::processEvents();
    }
    // A click on a toolbar combo of the panel; the list it opens closed again with Escape.
    static void clickCombo(QWidget& panel, const char* toolId) {
        auto* combo = panel.findChild<QComboBox*>(QLatin1String(toolId));
        ASSERT_NE(combo, nullptr) << toolId;
        bringIntoSight(panel, *combo);
        ASSERT_TRUE(combo->isVisible()) << toolId;
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() / 3, combo->height() / 2));
        QCoreApplication::processEvents();
        if (QWidget* list = QApplication::activePopupWidget()) {
            QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        // An editable combo: the caret after the text, so that Delete has nothing to take.
        if (combo->isEditable()) QTest::keyClick(combo, Qt::Key_End);
    }

    QList<Control> controls() {
        frmTrees* t = &trees();
        frmTasks* tasksPanel = &tasks();
        frmDocumentation* notes = &documentation();
        platform::DataTable* attributes = &t->attributesTable();
        platform::DataTable* grid = &tasksPanel->grid();
        platform::RichTextBox* editor = &notes->editor();
        const auto pickCombo = [](QWidget* panel, const char* toolId) { return [=] { clickCombo(*panel, toolId); }; };
        return {
            {.name = "nets tree",
             .tab = 0,
             .focus = [t] { clickItem(t->netsTree(), QStringLiteral("Check order")); },
             .panel = t,
             .widget = &t->netsTree(),
             .itemView = true},
            {.name = "attributes table",
             .tab = 1,
             .focus = [attributes] { clickCell(*attributes, attributes->model()->index(0, 1)); },
             .panel = t,
             .widget = attributes,
             .itemView = true,
             .deleteQuestion = t->MsgDeleteAttribute},
            {.name = "attribute languages combo", .tab = 1, .focus = pickCombo(t, "ID_AttributeLanguages"), .panel = t},
            {.name = "menu tree",
             .tab = 2,
             .focus = [t] { clickItem(t->profileTree(), QStringLiteral("Orders")); },
             .panel = t,
             .widget = &t->profileTree(),
             .itemView = true,
             .deleteQuestion = t->MsgRemoveItem},
            {.name = "profiles combo", .tab = 2, .focus = pickCombo(t, "ID_Profiles"), .panel = t},
            {.name = "items languages combo", .tab = 2, .focus = pickCombo(t, "ID_ItemsLanguages"), .panel = t},
            // Delete in the tasks grid deletes the task without a question: the last test has it.
            {.name = "tasks grid",
             .focus =
                 [grid] {
                     // A click on the current cell would start its edit: the row is chosen afresh.
                     grid->setCurrentIndex(QModelIndex());
                     clickCell(*grid, grid->model()->index(0, 4));
                 },
             .panel = tasksPanel,
             .widget = grid,
             .itemView = true},
            {.name = "documentation editor",
             .focus =
                 [editor] {
                     // The caret after the text, so that Delete has nothing to take.
                     QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(8, 8));
                     QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
                 },
             .panel = notes,
             .widget = editor},
            {.name = "documentation languages combo", .focus = pickCombo(notes, "ID_Languages"), .panel = notes},
            {.name = "documentation font combo", .focus = pickCombo(notes, "ID_Font"), .panel = notes},
            {.name = "documentation size combo", .focus = pickCombo(notes, "ID_Size"), .panel = notes},
        };
    }
    // Puts the focus into the control as the user does: the tab of the project window, then a
    // click on the control.
    void focusOn(const Control& control) {
        if (control.tab >= 0) treesTab(control.tab);
        control.focus();
    }

    // Each key in each control: the diagram, its selection, the nets, the undo history and both
    // clipboards as they were; no question but the control's own.
    void pressEveryKeyInEveryControl(bool floating) {
        const QStringList names = [&] {
            QStringList all;
            for (const Control& c : controls()) all << QLatin1String(c.name);
            return all;
        }();
        for (const QString& name : names) {
            for (const Key& key : DiagramKeys) {
                if (key.key == Qt::Key_Delete && name == QLatin1String("tasks grid")) continue;
                SCOPED_TRACE(name.toStdString() + ", " + key.name + (floating ? ", floating" : ", docked"));
                const Control control = arrange(floating, name);
                ASSERT_NE(control.panel, nullptr);
                ASSERT_EQ(control.panel->window() == app().ofrmMain, !floating);
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                if (control.widget) {
                    ASSERT_TRUE(focus == control.widget || control.widget->isAncestorOf(focus))
                        << focus->metaObject()->className() << " " << focus->objectName().toStdString();
                }
                ASSERT_TRUE(control.panel->isAncestorOf(focus));
                const QStringList shownBefore = shown();
                const QStringList selectedBefore = selected();
                const QString netsBefore = netsXml(doc());
                const qint16 position = doc().UndoPosition();
                const qsizetype asked = driver->asked.size();
                const bool asks = key.key == Qt::Key_Delete && !control.deleteQuestion.isEmpty();
                // Every question is answered No; which ones came is checked below.
                driver->unqueuedMessage = [](const MessageRequest&) { return MsgResult::No; };

                QTest::keyClick(focus, key.key, key.modifiers);
                QCoreApplication::processEvents();

                driver->unqueuedMessage = nullptr;
                const QStringList questions = askedSince(asked);
                if (asks) {
                    EXPECT_EQ(questions.size(), 1) << listed(questions);
                    EXPECT_TRUE(!questions.isEmpty() && questions.first().startsWith(control.deleteQuestion))
                        << listed(questions);
                } else {
                    EXPECT_EQ(listed(questions), "");
                }
                EXPECT_EQ(listed(shown()), listed(shownBefore));
                EXPECT_EQ(listed(selected()), listed(selectedBefore));
                EXPECT_TRUE(netsXml(doc()) == netsBefore) << "the nets changed";
                EXPECT_EQ(doc().UndoPosition(), position);
                EXPECT_TRUE(undoEnabled());
                EXPECT_TRUE(redoEnabled());
                EXPECT_TRUE(driver->clipboard.isEmpty());
                if (control.itemView) {
                    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "");
                }
                closeMenus();
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                QGuiApplication::clipboard()->clear();
                driver->clipboard.clear();
            }
        }
        QApplication::setActiveWindow(app().ofrmMain);
    }

    QString path;
    QStringList arranged;  // the diagram as arranged
    int moves = 0;         // histories made
};

// Every key the main window binds for the diagram, pressed in every control of every side panel,
// docked and then floating: the diagram, its selection and its history stay as they were, and
// Delete asks only the panel's own question (answered No: the item stays).
TEST_F(PanelKeysRoadTest, KeysInASidePanelNeverActOnTheDiagram) {
    openWithPanelItems();
    pressEveryKeyInEveryControl(false);
    floatPanels();
    pressEveryKeyInEveryControl(true);

    EXPECT_EQ(trees().attributesTable().rowCount(), 1);
    EXPECT_EQ(tasks().grid().rowCount(), 1);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Delete in the attributes table, the menu tree and the tasks grid deletes the panel's own item
// (after the question, where the panel asks one) and nothing on the diagram; the Save key pressed
// in the panel then writes the file without them.
TEST_F(PanelKeysRoadTest, DeleteInAPanelDeletesThePanelsItemAndTheSaveKeyWritesIt) {
    openWithPanelItems();
    selectOnDiagram();
    const QStringList shownBefore = shown();
    const QString netsBefore = netsXml(doc());
    const auto stored = [](const XmlDocument& definition, const char* query) {
        QStringList texts;
        for (const XmlNode& n : definition.selectNodes(QLatin1String(query))) texts << n.text();
        return texts;
    };
    const char* attributes = "/BPDefinition/DazuvaBPEngine/BusinessProcess/Attributes/Attribute/AtrId";
    const char* items = "/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile/MenuItems/MenuItem/Key";
    const char* taskIds = "/BPDefinition/DazuvaBPEngine/BusinessProcess/Tasks/Task/TaskId";
    ASSERT_EQ(listed(stored(doc().Definition(), attributes)), "Amount; DataFilesUpload; PathFilesUpload; ReturnData");
    ASSERT_EQ(listed(stored(doc().Definition(), items)), "0-1");
    ASSERT_EQ(listed(stored(doc().Definition(), taskIds)), "4");

    const QList<Control> all = controls();
    const auto control = [&](const char* name) {
        for (const Control& c : all)
            if (QLatin1String(c.name) == QLatin1String(name)) return c;
        ADD_FAILURE() << name;
        return all.first();
    };
    const struct {
        const char* control;
        QString question;  // the start of the panel's question; none: it asks nothing
    } rows[] = {
        {"attributes table", trees().MsgDeleteAttribute},
        {"menu tree", trees().MsgRemoveItem},
        {"tasks grid", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        focusOn(control(row.control));
        const qsizetype asked = driver->asked.size();
        if (!row.question.isEmpty()) driver->answerMessage(MsgResult::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCoreApplication::processEvents();
        EXPECT_EQ(driver->pendingAnswers(), 0);
        const QStringList questions = askedSince(asked);
        EXPECT_EQ(questions.size(), row.question.isEmpty() ? 0 : 1) << listed(questions);
        if (!questions.isEmpty()) {
            EXPECT_TRUE(questions.first().startsWith(row.question)) << listed(questions);
        }
        EXPECT_EQ(listed(shown()), listed(shownBefore));
        EXPECT_EQ(listed(selected()), listed({CheckOrder, OrderChecked}));
    }
    EXPECT_EQ(trees().attributesTable().rowCount(), 0);
    EXPECT_EQ(tasks().grid().rowCount(), 0);
    EXPECT_TRUE(doc().IsChanged());

    // Ctrl+S works from the panel: the file holds the nets as they were and none of the three.
    const qsizetype asked = driver->asked.size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(driver->asked.size(), asked);
    EXPECT_FALSE(doc().IsChanged());
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path)) << saved.parseError().toStdString();
    EXPECT_EQ(listed(stored(saved, attributes)), "DataFilesUpload; PathFilesUpload; ReturnData");
    EXPECT_EQ(listed(stored(saved, items)), "");
    EXPECT_EQ(listed(stored(saved, taskIds)), "");
    EXPECT_TRUE(saved.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).xml() == netsBefore)
        << "the saved nets differ";
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A key pressed in a panel that the window's key mapping resolves to a tool's shortcut though its
// own code names none (a key of another keyboard layout, or one that comes with its text only, as
// here) does nothing either; on the diagram the same key works.
TEST_F(PanelKeysRoadTest, AKeyKnownOnlyByItsTextLeavesTheDiagramAlone) {
    openWithPanelItems();
    const Control table = arrange(false, QStringLiteral("attributes table"));
    ASSERT_TRUE(table.widget && table.widget->hasFocus());
    const QStringList shownBefore = shown();
    const qint16 position = doc().UndoPosition();
    const qsizetype asked = driver->asked.size();
    for (const char* text : {"X", "Z", "A", "C"}) {
        SCOPED_TRACE(text);
        QTest::sendKeyEvent(QTest::Click, table.widget, Qt::Key(0), QString::fromLatin1(text), Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(listed(shown()), listed(shownBefore));
        EXPECT_EQ(listed(selected()), listed({CheckOrder, OrderChecked}));
        EXPECT_EQ(doc().UndoPosition(), position);
        EXPECT_TRUE(driver->clipboard.isEmpty());
    }
    EXPECT_EQ(listed(askedSince(asked)), "");

    clickAt(inView(PackGoods));
    ASSERT_TRUE(diagram().hasFocus());
    QTest::sendKeyEvent(QTest::Click, &diagram(), Qt::Key(0), QStringLiteral("Z"), Qt::ControlModifier);
    EXPECT_EQ(doc().UndoPosition(), position - 1);
}

// A command of a side panel that changes nothing (a question answered No, a dialog cancelled, a
// look at the tree, a task's cell opened and closed unchanged) leaves the diagram's history as it
// was once the user is back on the diagram: Undo and Redo both still work. A change made there
// starts the history again, as every change of a panel does.
TEST_F(PanelKeysRoadTest, APanelCommandThatChangesNothingKeepsTheDiagramsHistory) {
    openWithPanelItems();
    const auto pressTool = [this](const char* id) {
        QAction* action = trees().toolbar().tool(QLatin1String(id)).action();
        QWidget* button = nullptr;
        for (QToolBar* bar : trees().findChildren<QToolBar*>())
            if (QWidget* w = bar->widgetForAction(action); w && !bar->isHidden()) button = w;
        ASSERT_NE(button, nullptr) << id;
        bringIntoSight(trees(), *button);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        QCoreApplication::processEvents();
    };
    const auto cancelDialog = [this] {
        driver->answerModal(
            [](QDialog& d) { QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("cmdCancel")), Qt::LeftButton); });
    };
    const auto focus = [&](const char* name) {
        for (const Control& c : controls())
            if (QLatin1String(c.name) == QLatin1String(name)) focusOn(c);
    };
    const struct {
        const char* name;
        std::function<void()> act;
    } rows[] = {
        {"Delete Attribute tool, No",
         [&] {
             focus("attributes table");
             driver->answerMessage(MsgResult::No);
             pressTool("ID_DeleteAttribute");
         }},
        {"Delete key in the attributes table, No",
         [&] {
             focus("attributes table");
             driver->answerMessage(MsgResult::No);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
         }},
        {"New Attribute, cancelled",
         [&] {
             focus("attributes table");
             cancelDialog();
             pressTool("ID_NewAttribute");
         }},
        {"Edit Attribute, cancelled",
         [&] {
             focus("attributes table");
             cancelDialog();
             pressTool("ID_EditAttribute");
         }},
        {"Collapse and Expand",
         [&] {
             focus("nets tree");
             pressTool("ID_Collapse");
             pressTool("ID_Expand");
         }},
        {"New profile, cancelled",
         [&] {
             focus("menu tree");
             cancelDialog();
             pressTool("ID_NewProfile");
         }},
        {"Edit item, cancelled",
         [&] {
             focus("menu tree");
             cancelDialog();
             pressTool("ID_EditItem");
         }},
        {"Delete key in the menu tree, No",
         [&] {
             focus("menu tree");
             driver->answerMessage(MsgResult::No);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
         }},
        {"a task's user opened and closed unchanged",
         [&] {
             focus("tasks grid");
             driver->answerModal([](QDialog& d) {
                 QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("cmdClose")), Qt::LeftButton);
             });
             platform::DataTable& grid = tasks().grid();
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                               grid.visualRect(grid.model()->index(0, 4)).center());
             QCoreApplication::processEvents();
         }},
    };
    bool first = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row on the document as opened: its history holds only the row's own steps.
        if (!std::exchange(first, false)) {
            closeActive();
            openThroughDialog(path);
            checkOpened();
        }
        makeHistory();
        const qint16 position = doc().UndoPosition();
        const double top = diagram().Nodes().Find(GoodsShipped)->Top();
        row.act();
        EXPECT_EQ(driver->pendingAnswers(), 0);
        // Back on the diagram: the panel is left.
        clickAt(inView(PackGoods));
        EXPECT_EQ(doc().UndoPosition(), position);
        ASSERT_TRUE(undoEnabled());
        ASSERT_TRUE(redoEnabled());
        redo();
        EXPECT_NE(diagram().Nodes().Find(GoodsShipped)->Top(), top);
    }

    // A change made in the panel: the history starts again from it.
    makeHistory();
    focus("attributes table");
    driver->answerMessage(MsgResult::Yes);
    pressTool("ID_DeleteAttribute");
    clickAt(inView(PackGoods));
    EXPECT_FALSE(undoEnabled());
    EXPECT_FALSE(redoEnabled());
    EXPECT_EQ(trees().attributesTable().rowCount(), 0);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}
