/*
 * Checks a toolbar control whose tools, menus and bands are built from an XML definition and
 * addressed by ID. The fixture supplies a main window or a panel; a test loads a definition into a
 * control there, acts as the user or as code would, and compares the tools, the widgets showing
 * them and the events raised. A tool is one object with one action, so its state, text and list
 * have to agree wherever it appears. Later tests save a layout, start with a new window and
 * settings store, load the definition and then restore the layout over it, in that order.
 */
#include "platform/controls/ToolBarControl.h"

#include "TestSupport.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using platform::Band;
using platform::Tool;
using platform::ToolBarControl;
using platform::ToolKind;

namespace {

QString shared(const QString& form, const QString& control) { return ToolBarControl::definitionPath(form, control); }

// Records every event of a control as "event ID detail", in order.
struct EventLog {
    QStringList events;
    // The state and the list index are read while the signal is being raised. An entry such as
    // "toolClick ID_State 1" therefore also proves that the tool had its new state before its
    // listeners ran.
    explicit EventLog(ToolBarControl& c) {
        QObject::connect(&c, &ToolBarControl::toolClick,
                         [this](Tool* t) { events << QStringLiteral("toolClick %1 %2").arg(t->id()).arg(t->state()); });
        QObject::connect(&c, &ToolBarControl::ctlClick, [this](Tool* t) {
            events << QStringLiteral("ctlClick %1 %2").arg(t->id()).arg(t->listIndex());
        });
        QObject::connect(&c, &ToolBarControl::comboCloseUp,
                         [this](Tool* t) { events << QStringLiteral("comboCloseUp %1").arg(t->id()); });
        QObject::connect(&c, &ToolBarControl::toolDropDown,
                         [this](Tool* t, float, float) { events << QStringLiteral("toolDropDown %1").arg(t->id()); });
        QObject::connect(&c, &ToolBarControl::toolGotFocus,
                         [this](Tool* t) { events << QStringLiteral("toolGotFocus %1").arg(t->id()); });
        QObject::connect(&c, &ToolBarControl::toolLostFocus,
                         [this](Tool* t) { events << QStringLiteral("toolLostFocus %1").arg(t->id()); });
        QObject::connect(&c, &ToolBarControl::toolKeyPress, [this](Tool* t, int* key) {
            events << QStringLiteral("toolKeyPress %1 %2").arg(t->id()).arg(*key);
        });
    }
};

// The members are public because the rows of the event table take a ToolBarTest& and call widgetOn
// or read the window through it, which protected members would not allow from a test body.
class ToolBarTest : public ProcyraTest {
public:
    void SetUp() override {
        ProcyraTest::SetUp();
        window = std::make_unique<QMainWindow>();
        // The object name is part of the key under which a layout is stored, as in
        // "Toolbar.frmMain.ssToolMain", so a window made anew in a test needs the same name to
        // find it again.
        window->setObjectName(QStringLiteral("frmMain"));
        window->resize(1600, 900);
    }
    void TearDown() override {
        // The window and its controls go first, while what the base fixture set up is still in
        // place.
        window.reset();
        ProcyraTest::TearDown();
    }
    ToolBarControl& mainToolbar() {
        // Builds a new control on whatever window is current. A test that replaces the window
        // calls this again and goes on with the new reference.
        auto* c = new ToolBarControl(window.get(), QStringLiteral("ssToolMain"));
        c->loadDefinition(shared(QStringLiteral("frmMain"), QStringLiteral("ssToolMain")));
        return *c;
    }
    // A panel (not a main window) carrying one shipped toolbar.
    ToolBarControl& panelToolbar(const QString& form, const QString& control) {
        panel = std::make_unique<QWidget>();
        panel->setObjectName(form);
        auto* c = new ToolBarControl(panel.get(), control);
        auto* layout = new QVBoxLayout(panel.get());
        // A plain panel has no toolbar areas as a main window has, so the bands come in a widget
        // of their own that must be put into the layout.
        layout->addWidget(c->bandArea());
        layout->addWidget(new QLineEdit(panel.get()));  // somewhere else to put the focus
        c->loadDefinition(shared(form, control));
        panel->resize(900, 200);
        return *c;
    }
    template <class W>
    W* widgetOn(ToolBarControl& c, const QString& band, const QString& id) {
        // A tool can have a widget on a band and others in menus. Asking the band's toolbar for
        // the widget of the tool's action picks the one on that band; the cast gives null if it is
        // of another type.
        return qobject_cast<W*>(c.band(band).toolBar()->widgetForAction(c.tool(id).action()));
    }

    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<QWidget> panel;
};

QStringList menuIds(const Tool& menu) {
    // Items count from 1. A separator shows up as "separator", so the lists compared against this
    // fix the grouping of a menu as well as its order.
    QStringList ids;
    for (int i = 1; i <= menu.itemCount(); ++i) ids << menu.item(i).id();
    return ids;
}

}  // namespace

TEST_F(ToolBarTest, LookupIgnoresLetterCaseAndAMissingOrEmptyIdFails) {
    ToolBarControl& c = mainToolbar();
    EXPECT_EQ(c.tool(QStringLiteral("Id_Undo")).id(), QStringLiteral("ID_Undo"));
    // tool fails on an unknown or empty ID, while findTool answers null for the same ID and is the
    // one to use for asking whether a tool exists.
    for (const QString& id : {QStringLiteral("ID_Missing"), QString()}) {
        try {
            c.tool(id);
            ADD_FAILURE() << "no failure for '" << id.toStdString() << "'";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, platform::ControlFailure::ElementNotFound);
        }
        EXPECT_EQ(c.findTool(id), nullptr);
    }
    // After the change the tool answers to the new ID alone. Taking an ID that another tool has is
    // refused, in setId as in add.
    c.tool(QStringLiteral("ID_Undo")).setId(QStringLiteral("ID_Redo2"));
    EXPECT_EQ(c.tool(QStringLiteral("id_redo2")).id(), QStringLiteral("ID_Redo2"));
    EXPECT_THROW(c.tool(QStringLiteral("ID_Undo")), Failure);
    EXPECT_THROW(c.tool(QStringLiteral("ID_Redo2")).setId(QStringLiteral("ID_Redo")), Failure);
    EXPECT_THROW(c.add(QStringLiteral("ID_New"), ToolKind::Button), Failure);
    // Several separators share one ID; a look-up finds the first.
    EXPECT_EQ(c.tool(QStringLiteral("separator")).kind(), ToolKind::Separator);
    EXPECT_NO_THROW(c.add(QStringLiteral("separator"), ToolKind::Separator));
}

// Window-list IDs are paths, and on this system two paths that differ in letter case only are
// two files: an exact ID always wins over one that differs in case.
TEST_F(ToolBarTest, AnExactIdWinsOverOneThatDiffersInLetterCaseOnly) {
    const QString upper = QStringLiteral("/tmp/x/A.qmf"), lower = QStringLiteral("/tmp/x/a.qmf");
    struct Case {
        const char* name;
        std::function<void(ToolBarControl&)> act;
        QStringList ids;     // the collection afterwards, in order
        QString lookup;      // then looked up ...
        QString found;       // ... finds the tool with this ID ("" = none)
        bool fails = false;  // act fails and changes nothing
    };
    // Makes the action for a row. The inner lambda holds its own copy of the ID, because it runs
    // long after the argument is gone.
    auto add = [](const QString& id) { return [id](ToolBarControl& c) { c.add(id, ToolKind::StateButton); }; };
    // The upper-case path stands before the lower-case one, so a look-up that took the first
    // case-blind match would give the wrong tool for the lower one. Only an exact duplicate is
    // refused; an ID that differs in case is added as a tool of its own. Once the lower path is
    // removed, looking it up falls back to the upper one.
    const std::vector<Case> cases = {
        {"exact ID", [](ToolBarControl&) {}, {"ID_Undo", upper, lower}, lower, lower},
        {"the other exact ID", [](ToolBarControl&) {}, {"ID_Undo", upper, lower}, upper, upper},
        {"case differs: the first in collection order",
         [](ToolBarControl&) {},
         {"ID_Undo", upper, lower},
         QStringLiteral("/TMP/X/A.QMF"),
         upper},
        {"case differs from a command", [](ToolBarControl&) {}, {"ID_Undo", upper, lower}, "Id_Undo", "ID_Undo"},
        {"missing", [](ToolBarControl&) {}, {"ID_Undo", upper, lower}, "/tmp/x/b.qmf", ""},
        {"adding an exact ID fails", add(upper), {"ID_Undo", upper, lower}, upper, upper, true},
        {"adding an ID that differs in case",
         add(QStringLiteral("ID_UNDO")),
         {"ID_Undo", upper, lower, "ID_UNDO"},
         "ID_UNDO",
         "ID_UNDO"},
        {"removing takes the exact one", [&](ToolBarControl& c) { c.remove(lower); }, {"ID_Undo", upper}, lower, upper},
        {"removing without an exact one takes the case-blind one",
         [](ToolBarControl& c) { c.remove(QStringLiteral("id_undo")); },
         {upper, lower},
         "ID_Undo",
         ""},
        {"renaming onto an exact ID fails",
         [&](ToolBarControl& c) { c.tool(upper).setId(lower); },
         {"ID_Undo", upper, lower},
         upper,
         upper,
         true},
        {"renaming onto an ID that differs in case",
         [&](ToolBarControl& c) { c.tool(upper).setId("/tmp/X/a.qmf"); },
         {"ID_Undo", "/tmp/X/a.qmf", lower},
         lower,
         lower},
        {"renaming to its own ID in another case",
         [](ToolBarControl& c) { c.tool("ID_Undo").setId("ID_UNDO"); },
         {"ID_UNDO", upper, lower},
         "ID_Undo",
         "ID_UNDO"},
    };
    for (const Case& k : cases) {
        QWidget host;
        ToolBarControl c(&host, QStringLiteral("ssToolMain"));
        // Each row starts from these three tools, added in this order to a control without a
        // definition, so no row depends on another.
        for (const QString& id : {QStringLiteral("ID_Undo"), upper, lower}) c.add(id, ToolKind::StateButton);
        bool failed = false;
        try {
            k.act(c);
        } catch (const Failure& f) {
            failed = true;
            // Adding and renaming onto an exact ID fail with the same number.
            EXPECT_EQ(f.number, platform::ControlFailure::KeyNotUnique) << k.name;
        }
        EXPECT_EQ(failed, k.fails) << k.name;
        QStringList ids;
        for (const Tool* t : c.tools()) ids << t->id();
        // The order counts too: a renamed tool keeps its place, and a failed action leaves the
        // collection as it was.
        EXPECT_EQ(ids, k.ids) << k.name;
        const Tool* found = c.findTool(k.lookup);
        EXPECT_EQ(found ? found->id() : QString(), k.found) << k.name;
    }
}

TEST_F(ToolBarTest, WindowListEntriesFollowTheCommandsAfterOneSeparatorAndFormOneOptionSet) {
    ToolBarControl& c = mainToolbar();
    Tool& windowMenu = c.tool(QStringLiteral("ID_Window"));
    // Adds an open window as the last entry of the menu and returns its tool.
    auto addEntry = [&](const QString& path) {
        Tool& entry = c.add(path, ToolKind::StateButton);
        entry.setCaption(path);
        // The group is set before the state, so that pressing the new entry releases the others in
        // WindowList.
        entry.setGroup(QStringLiteral("WindowList"));
        entry.setState(1);
        windowMenu.insertItem(entry, windowMenu.itemCount() + 1);
        // The menu starts with four commands, so a count of 5 means that this is the first entry.
        // The separator then goes in at 5 and pushes the entry to 6. The second entry makes the
        // count 7 and adds no separator.
        if (windowMenu.itemCount() == 5)
            windowMenu.insertItem(c.add(QStringLiteral("separator"), ToolKind::Separator), 5);
        return &entry;
    };
    Tool* first = addEntry(QStringLiteral("C:\\a.qmf"));
    EXPECT_EQ(menuIds(windowMenu), (QStringList{"ID_ArrangeIcons", "ID_Cascade", "ID_TileVertically",
                                                "ID_TileHorizontally", "separator", "C:\\a.qmf"}));
    Tool* second = addEntry(QStringLiteral("C:\\b.qmf"));
    EXPECT_EQ(first->state(), 0);
    EXPECT_EQ(second->state(), 1);
    EXPECT_EQ(windowMenu.itemCount(), 7);  // no second separator
    EXPECT_TRUE(windowMenu.menu()->actions().contains(second->action()));

    // Written in another letter case than it was added, and still found, since no exact match
    // exists.
    c.remove(QStringLiteral("c:\\A.QMF"));
    c.remove(QStringLiteral("C:\\b.qmf"));
    // The separator stays when the last entry goes. An entry added afterwards would bring the
    // count to 6, not 5, and so use the separator already there.
    EXPECT_EQ(menuIds(windowMenu),
              (QStringList{"ID_ArrangeIcons", "ID_Cascade", "ID_TileVertically", "ID_TileHorizontally", "separator"}));
    EXPECT_EQ(windowMenu.menu()->actions().size(), 5);
    EXPECT_EQ(c.findTool(QStringLiteral("C:\\a.qmf")), nullptr);
}

// Which events a change raises: the whole table for the toolbar family, one case a row.
TEST_F(ToolBarTest, EventsRaisedByUserAndByCodeFollowTheEventTable) {
    struct Case {
        const char* name;
        std::function<void(ToolBarControl&, ToolBarTest&)> act;
        QStringList expected;
    };
    // Triggering the action stands for a user's click or menu choice. Qt ignores it on a disabled
    // action, which the disabled row relies on.
    auto trigger = [](const char* id) {
        return [id](ToolBarControl& c, ToolBarTest&) { c.tool(QString::fromLatin1(id)).action()->trigger(); };
    };
    // The definition starts with ID_Mouse pressed in a set of several tools and ID_Grid pressed in
    // a group of its own. A click on the pressed ID_Mouse therefore keeps it at 1 and still raises
    // toolClick, while a click on ID_Grid releases it to 0.
    const std::vector<Case> cases = {
        {"user click on a tool of a set presses it", trigger("ID_State"), {"toolClick ID_State 1"}},
        {"user click on the pressed tool of a set keeps it pressed", trigger("ID_Mouse"), {"toolClick ID_Mouse 1"}},
        {"user click on a group of one toggles", trigger("ID_Grid"), {"toolClick ID_Grid 0"}},
        {"user click on a plain button", trigger("ID_New"), {"toolClick ID_New 0"}},
        {"user choice in a menu", trigger("ID_Cascade"), {"toolClick ID_Cascade 0"}},
        {"a disabled tool raises nothing",
         [](ToolBarControl& c, ToolBarTest&) {
             c.tool(QStringLiteral("ID_Save")).setEnabled(false);
             c.tool(QStringLiteral("ID_Save")).action()->trigger();
         },
         {}},
        {"state set by code raises nothing",
         [](ToolBarControl& c, ToolBarTest&) {
             c.tool(QStringLiteral("ID_Grid")).setState(0);
             c.tool(QStringLiteral("ID_Note")).setState(1);
         },
         {}},
        {"caption, text and enabled set by code raise nothing",
         [](ToolBarControl& c, ToolBarTest&) {
             c.tool(QStringLiteral("ID_Open")).setCaption(QStringLiteral("Open..."));
             c.tool(QStringLiteral("ID_ZoomLevel")).setText(QStringLiteral("75"));
             c.tool(QStringLiteral("ID_GridSize")).setText(QStringLiteral("77"));
             c.tool(QStringLiteral("ID_Open")).setEnabled(false);
         },
         {}},
        {"combo index set by code raises ctlClick, also when unchanged",
         [](ToolBarControl& c, ToolBarTest&) {
             // The second call changes nothing in the list, yet it raises ctlClick again; code
             // that relies on the event to refresh itself can set the same index once more.
             c.tool(QStringLiteral("ID_FontSize")).setListIndex(0);
             c.tool(QStringLiteral("ID_FontSize")).setListIndex(0);
         },
         {"ctlClick ID_FontSize 0", "ctlClick ID_FontSize 0"}},
        {"combo clear, add and remove raise nothing",
         [](ToolBarControl& c, ToolBarTest&) {
             Tool& t = c.tool(QStringLiteral("ID_Perfil"));
             t.addItem(QStringLiteral("A"), 7);
             t.addItem(QStringLiteral("B"));
             t.removeItem(0);
             t.clear();
         },
         {}},
        {"user pick in a combo raises ctlClick then comboCloseUp",
         [](ToolBarControl& c, ToolBarTest& f) {
             // The list stands at entry 1 when the window opens, so one Down and Return pick entry
             // 2.
             auto* combo = f.widgetOn<QComboBox>(c, QStringLiteral("Text Format"), QStringLiteral("ID_FontSize"));
             combo->showPopup();
             QTest::keyClick(combo->view(), Qt::Key_Down);
             QTest::keyClick(combo->view(), Qt::Key_Return);
             // Runs what the closing list may have left in the event queue before the log is
             // compared.
             QCoreApplication::processEvents();
         },
         {"ctlClick ID_FontSize 2", "comboCloseUp ID_FontSize"}},
        {"closing a combo's list without a pick raises comboCloseUp only",
         [](ToolBarControl& c, ToolBarTest& f) {
             auto* combo = f.widgetOn<QComboBox>(c, QStringLiteral("Text Format"), QStringLiteral("ID_FontSize"));
             // Opened and closed without a choice: the closing is reported, but there is no
             // ctlClick.
             combo->showPopup();
             combo->hidePopup();
             QCoreApplication::processEvents();
         },
         {"comboCloseUp ID_FontSize"}},
        {"the arrow of a drop-down tool raises toolDropDown only, its face toolClick",
         [](ToolBarControl& c, ToolBarTest& f) {
             auto* button = f.widgetOn<QToolButton>(c, QStringLiteral("Shape Format"), QStringLiteral("ID_DrawWidth"));
             QStyleOptionToolButton opt;
             opt.initFrom(button);
             // Makes sure that the style gives the button a separate arrow part. The clicks go 3
             // pixels in from the right edge for the arrow and 3 pixels in from the left edge for
             // the face.
             const QRect arrow =
                 button->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, button);
             // ASSERT needs a function that returns void, which this lambda is. A failure leaves
             // only the lambda, and the row then goes on to compare its log.
             ASSERT_FALSE(arrow.isEmpty());
             QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
             QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, button->height() / 2));
         },
         {"toolDropDown ID_DrawWidth", "toolClick ID_DrawWidth 0"}},
        {"moving the focus away from an edit tool raises toolLostFocus at once",
         [](ToolBarControl& c, ToolBarTest& f) {
             // No events are processed between these two calls or after them, so both focus events
             // must be raised inside the calls.
             c.tool(QStringLiteral("ID_ZoomLevel")).setFocus();
             c.moveFocusTo(f.window->centralWidget());
         },
         {"toolGotFocus ID_ZoomLevel", "toolLostFocus ID_ZoomLevel"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        window = std::make_unique<QMainWindow>();
        window->setObjectName(QStringLiteral("frmMain"));
        // Gives the window a widget outside the toolbar that can take the focus in the last row.
        window->setCentralWidget(new QLineEdit);
        window->resize(1600, 900);
        ToolBarControl& c = mainToolbar();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The log is attached after the definition is loaded and the window is shown, so what
        // these raise is not part of any row.
        EventLog log(c);
        k.act(c, *this);
        EXPECT_EQ(log.events, k.expected);
    }
}

TEST_F(ToolBarTest, OptionSetsReleaseTheOthersAndAGroupOfOneToggles) {
    ToolBarControl& c = mainToolbar();
    Tool& mouse = c.tool(QStringLiteral("ID_Mouse"));
    Tool& state = c.tool(QStringLiteral("ID_State"));
    Tool& lock = c.tool(QStringLiteral("ID_Lock_UnlockDrawing"));
    ASSERT_EQ(mouse.state(), 1);
    // Pressing ID_State has to release ID_Mouse, which the definition starts pressed, and the
    // action's check mark has to follow the state.
    state.action()->trigger();
    EXPECT_EQ(state.state(), 1);
    EXPECT_EQ(mouse.state(), 0);
    EXPECT_FALSE(mouse.action()->isChecked());
    // ID_Lock_UnlockDrawing is alone in its group, so a second click releases it. A tool of a
    // larger set stays pressed when it is clicked again.
    lock.action()->trigger();
    EXPECT_EQ(lock.state(), 1);
    lock.action()->trigger();
    EXPECT_EQ(lock.state(), 0);
    // Code may leave a set with nothing pressed (mixed alignment keeps all as they were).
    state.setState(0);
    EXPECT_EQ(mouse.state(), 0);
    EXPECT_EQ(state.state(), 0);
}

TEST_F(ToolBarTest, ComboListIsZeroBasedAndTextSelectsTheEqualEntry) {
    ToolBarControl& c = mainToolbar();
    Tool& grid = c.tool(QStringLiteral("ID_GridSize"));
    // The entries checked here lie 5 apart starting at 45, so a value stands at (value - 45) / 5:
    // 600 at 111, 120 at 15 and 50 at 1.
    ASSERT_EQ(grid.listCount(), 112);
    EXPECT_EQ(grid.list(0), QStringLiteral("45"));
    EXPECT_EQ(grid.list(111), QStringLiteral("600"));
    // Selects the entry with this text or appends one and selects that. newIndex gives the place
    // of the entry just added, so the list need not be searched again.
    auto selectOrAdd = [&](const QString& text) {
        for (int i = 0; i < grid.listCount(); ++i)
            if (grid.list(i) == text) return grid.setListIndex(i);
        grid.addItem(text);
        grid.setListIndex(grid.newIndex());
    };
    selectOrAdd(QStringLiteral("120"));
    EXPECT_EQ(grid.listIndex(), 15);
    EXPECT_EQ(grid.listCount(), 112);
    // 42 is not in the list and is appended at 112, not sorted in before 45.
    selectOrAdd(QStringLiteral("42"));
    EXPECT_EQ(grid.listIndex(), 112);
    EXPECT_EQ(grid.newIndex(), 112);
    EXPECT_EQ(grid.listCount(), 113);
    // A text without an equal entry is shown all the same: the list does not grow and the index
    // becomes -1. A text with an equal entry, like 50, selects it.
    grid.setText(QStringLiteral("77"));
    EXPECT_EQ(grid.listCount(), 113);
    EXPECT_EQ(grid.listIndex(), -1);
    grid.setText(QStringLiteral("50"));
    EXPECT_EQ(grid.listIndex(), 1);
    // With 113 entries the valid indexes are 0 to 112, and one past the end or a negative one
    // fails.
    EXPECT_THROW(grid.list(113), Failure);
    EXPECT_THROW(grid.setListIndex(113), Failure);
    EXPECT_THROW(grid.removeItem(-1), Failure);

    Tool& profiles = c.tool(QStringLiteral("ID_Perfil"));
    profiles.addItem(QStringLiteral("Clerk"), 11);
    profiles.addItem(QStringLiteral("Chief"), 22);
    profiles.setListIndex(1);
    // Removing an entry before the selected one moves the index from 1 to 0. The selection stays
    // with Chief, and its item data 22 moves along with it.
    profiles.removeItem(0);
    EXPECT_EQ(profiles.listIndex(), 0);
    EXPECT_EQ(profiles.itemData(0), 22);
    EXPECT_EQ(profiles.text(), QStringLiteral("Chief"));
    EXPECT_EQ(c.tool(QStringLiteral("ID_Font")).text(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(c.tool(QStringLiteral("ID_FontSize")).text(), QStringLiteral("10"));
    EXPECT_EQ(c.tool(QStringLiteral("ID_FontSize")).listIndex(), 1);
}

// A name wider than the font box shows its beginning, not its end: when code fills the box, when
// the user picks a name from the list, and when the user leaves the box after typing; while
// typing, the box shows where the typing goes.
TEST_F(ToolBarTest, AComboShowsTheBeginningOfATextWiderThanItself) {
    ToolBarControl& c = mainToolbar();
    Tool& font = c.tool(QStringLiteral("ID_Font"));
    const QString wide = QStringLiteral("Times New Roman Condensed Extra");
    font.addItem(QStringLiteral("Arial"));
    font.addItem(wide);
    font.setText(QStringLiteral("Times New Roman Condensed"));  // filled before the window shows
    window->show();
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    QComboBox* box = nullptr;
    // More than one combo box can carry the tool's ID as object name, as a tool may also stand in
    // a menu. The visible one is the one the user sees.
    for (QComboBox* candidate : window->findChildren<QComboBox*>(QStringLiteral("ID_Font")))
        if (candidate->isVisible()) box = candidate;
    ASSERT_NE(box, nullptr);
    QLineEdit* edit = box->lineEdit();
    ASSERT_NE(edit, nullptr);
    // The test says nothing unless the name really is too wide for the box, so this is settled
    // first.
    ASSERT_GT(edit->fontMetrics().horizontalAdvance(wide), edit->width());
    EXPECT_EQ(edit->text(), QStringLiteral("Times New Roman Condensed"));
    // A line edit scrolls to keep its cursor in view, so a cursor at 0 means that the beginning is
    // showing.
    EXPECT_EQ(edit->cursorPosition(), 0);

    font.setText(wide);
    EXPECT_EQ(edit->text(), wide);
    EXPECT_EQ(edit->cursorPosition(), 0);

    box->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    // Arial was added just before the wide name, so starting from it one Down lands on the wide
    // name.
    font.setText(QStringLiteral("Arial"));
    QTest::keyClick(box, Qt::Key_Down);  // the next name of the list, as picked
    ASSERT_EQ(edit->text(), wide);
    EXPECT_EQ(edit->cursorPosition(), 0);

    // The cursor goes to the end as if the user had clicked there. While typing it must stay
    // behind the typed text; it goes back to 0 when the focus leaves.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" Bold"));
    EXPECT_EQ(edit->cursorPosition(), int(edit->text().size()));
    box->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), wide + QStringLiteral(" Bold"));
    EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST_F(ToolBarTest, PictureCopiedFromAnotherToolIsTheSameAndTagsReadAsWholeNumbers) {
    ToolBarControl& c = mainToolbar();
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    Tool& w3 = c.tool(QStringLiteral("ID_BorderW3"));
    Tool& width = c.tool(QStringLiteral("ID_DrawWidth"));
    w3.setPicture(QIcon(pm));
    w3.setTag(3);
    width.setPicture(w3.picture());
    width.setTag(w3.tag());
    // Equal cache keys mean that both tools share one image and not two that look alike.
    EXPECT_EQ(width.picture().cacheKey(), w3.picture().cacheKey());
    EXPECT_EQ(width.tagAsInt32(), 3);
    EXPECT_EQ(c.tool(QStringLiteral("ID_ZOrder")).tagAsInt32(), 0);  // never set
    // An empty tag reads as 0, just like one that was never set, but a text that is no number
    // fails.
    width.setTag(QString());
    EXPECT_EQ(width.tagAsInt32(), 0);
    width.setTag(QStringLiteral("C:/docs/a.qmf"));
    EXPECT_THROW(width.tagAsInt32(), Failure);
    // A pressed-state picture does not replace the normal one.
    Tool& lock = c.tool(QStringLiteral("ID_Lock_UnlockDrawing"));
    QPixmap locked(16, 16);
    locked.fill(Qt::blue);
    // The pressed picture is kept in the same icon for its On state. picture still returns the
    // normal one, so copying it to another tool does not bring the lock's pressed look along.
    lock.setPicture(w3.picture());
    lock.setPressedPicture(QIcon(locked));
    EXPECT_EQ(lock.picture().cacheKey(), w3.picture().cacheKey());
    // On is what a checked action shows and Off an unchecked one, so the pressed lock is blue and
    // the released one red.
    EXPECT_EQ(lock.action()->icon().pixmap(16, QIcon::Normal, QIcon::On).toImage().pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_EQ(lock.action()->icon().pixmap(16, QIcon::Normal, QIcon::Off).toImage().pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(ToolBarTest, OneToolShowsOneStateTextAndListWhereverItStands) {
    ToolBarControl& c = panelToolbar(QStringLiteral("frmDocumentation"), QStringLiteral("ToolbarDocumentation"));
    Tool& size = c.tool(QStringLiteral("ID_Size"));
    Tool& popup = c.tool(QStringLiteral("ID_Popup"));
    // ID_Size has two combo boxes here, one on the band and one inside the popup menu. Both show
    // the one tool, so a change through the tool or through either box must reach the other.
    auto* onBand = widgetOn<QComboBox>(c, QStringLiteral("Formato"), QStringLiteral("ID_Size"));
    QList<QComboBox*> inMenu = popup.menu()->findChildren<QComboBox*>(QStringLiteral("ID_Size"));
    ASSERT_TRUE(onBand);
    ASSERT_EQ(inMenu.size(), 1);
    size.addItem(QStringLiteral("48"));
    size.setListIndex(2);
    for (QComboBox* box : {onBand, inMenu.first()}) {
        // The entry added above is the eighth; the definition brings seven.
        EXPECT_EQ(box->count(), 8);
        EXPECT_EQ(box->currentIndex(), 2);
        EXPECT_EQ(box->currentText(), QStringLiteral("12"));
    }
    Tool& bold = c.tool(QStringLiteral("ID_Bold"));
    bold.setState(1);
    bold.setCaption(QStringLiteral("Negrita"));
    bold.setEnabled(false);
    // The menu and the band hold the same action, so the state, caption and enabled flag are set
    // once and show in both.
    EXPECT_TRUE(popup.menu()->actions().contains(bold.action()));
    EXPECT_TRUE(bold.action()->isChecked());
    auto* button = widgetOn<QToolButton>(c, QStringLiteral("Formato"), QStringLiteral("ID_Bold"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->text(), QStringLiteral("Negrita"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(bold.shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    EXPECT_EQ(bold.description(), QStringLiteral("Makes the selected text bold."));
    // Typing in one place shows in the other (after the text, where a user's click puts it).
    onBand->lineEdit()->end(false);
    // The 9 goes behind the selected "12", which makes 129 in the tool and in the box in the menu.
    QTest::keyClicks(onBand, QStringLiteral("9"));
    EXPECT_EQ(size.text(), QStringLiteral("129"));
    EXPECT_EQ(inMenu.first()->currentText(), QStringLiteral("129"));
}

TEST_F(ToolBarTest, KeyHandlerMaySwallowOrReplaceACharacterAndLostFocusRunsInsideIt) {
    ToolBarControl& c = panelToolbar(QStringLiteral("frmReportFilters"), QStringLiteral("ssToolMain"));
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    auto* box = widgetOn<QLineEdit>(c, QStringLiteral("ToolBarMain"), QStringLiteral("ID_ZoomValue"));
    ASSERT_TRUE(box);
    // The search is limited to direct children, which finds the line edit beside the bands and not
    // the one of the zoom tool further down.
    QLineEdit* other = panel->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    Tool& zoom = c.tool(QStringLiteral("ID_ZoomValue"));
    EXPECT_EQ(zoom.text(), QStringLiteral("100"));
    QStringList order;
    QObject::connect(&c, &ToolBarControl::toolLostFocus, [&](Tool* t) { order << QStringLiteral("lost ") + t->id(); });
    // The code is logged before it is changed, so the order list shows what was typed, not what
    // was inserted.
    QObject::connect(&c, &ToolBarControl::toolKeyPress, [&](Tool* t, int* key) {
        order << QStringLiteral("key %1").arg(*key);
        if (*key == 13) {
            *key = 0;
            // Moves the focus while the key is still being handled. A form that reads its value in
            // toolLostFocus can count on that having run when moveFocusTo returns.
            c.moveFocusTo(other);
            order << QStringLiteral("key handler ends");
        } else if (*key == 'x') {
            *key = 0;
        } else if (*key == 'a') {
            *key = 'A';
        }
    });
    zoom.setFocus();
    // The first typed character replaces the "100" from the definition. The 1 is kept, x is
    // dropped and a becomes A, which leaves "1A".
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1xa"));
    EXPECT_EQ(zoom.text(), QStringLiteral("1A"));
    EXPECT_EQ(box->text(), QStringLiteral("1A"));
    QTest::keyClick(box, Qt::Key_Return);
    // The lost focus stands between key 13 and the end of the handler, so it was raised inside the
    // handler and not later from the event loop.
    EXPECT_EQ(order, (QStringList{"key 49", "key 120", "key 97", "key 13", "lost ID_ZoomValue", "key handler ends"}));
    EXPECT_EQ(c.focusedTool(), nullptr);
}

TEST_F(ToolBarTest, RedrawIsASwitchNotACounter) {
    ToolBarControl& c = mainToolbar();
    // Switched off twice and on once, and the bars update again. With a counter they would still
    // be frozen.
    c.setRedraw(false);
    c.setRedraw(false);
    for (Band* b : c.bands()) EXPECT_FALSE(b->toolBar()->updatesEnabled());
    c.setRedraw(true);
    EXPECT_TRUE(c.redraw());
    for (Band* b : c.bands()) EXPECT_TRUE(b->toolBar()->updatesEnabled());
}

TEST_F(ToolBarTest, ColoursAreReadableAndNegativeLeavesThemUnchanged) {
    ToolBarControl& c = mainToolbar();
    c.setBackColor(13408614);
    c.setForeColor(255);
    // A negative colour means no change, so the value set before must still be there.
    c.setBackColor(-1);
    EXPECT_EQ(c.backColor(), 13408614);
    EXPECT_EQ(c.foreColor(), 255);
    // The colour number keeps red in its lowest byte: 13408614 is 0xCC9966, which gives red 0x66,
    // green 0x99 and blue 0xCC.
    EXPECT_EQ(c.band(QStringLiteral("Standard")).toolBar()->palette().color(QPalette::Window),
              QColor(0x66, 0x99, 0xCC));
    c.setEnabled(false);
    EXPECT_FALSE(c.band(QStringLiteral("Diagram")).toolBar()->isEnabled());
}

TEST_F(ToolBarTest, PopupMenusOpenAtAPointWithoutWaitingAndOnlyMenusPopUp) {
    ToolBarControl& c = panelToolbar(QStringLiteral("frmTrees"), QStringLiteral("ssToolTrees"));
    panel->show();
    // The call returns with the menu still open, so the checks below can look at it. The ID is
    // found in another letter case, as in any look-up.
    c.popupMenu(QStringLiteral("id_items"), QPoint(40, 50));
    QMenu* shown = c.tool(QStringLiteral("ID_Items")).menu();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->pos(), QPoint(40, 50));
    shown->close();
    EXPECT_THROW(c.popupMenu(QStringLiteral("ID_Go")), Failure);
    EXPECT_THROW(c.popupMenu(QStringLiteral("ID_Nothing")), Failure);
    EXPECT_EQ(menuIds(c.tool(QStringLiteral("ID_Items"))),
              (QStringList{"ID_NewRootMenuItem", "ID_AddItem", "ID_EditItem", "ID_DeleteItem", "separator",
                           "ID_AssignActivity", "ID_RemoveActivity", "separator", "ID_Functions"}));
    // Bands follow the tab of the panel; only "Nets" shows at first.
    EXPECT_TRUE(c.band(QStringLiteral("Nets")).visible());
    EXPECT_FALSE(c.band(QStringLiteral("profiles")).visible());
    c.band(QStringLiteral("MenuItems")).setVisible(true);
    EXPECT_TRUE(c.band(QStringLiteral("MenuItems")).toolBar()->isVisible());
    EXPECT_THROW(c.band(QStringLiteral("Nope")), Failure);
}

TEST_F(ToolBarTest, RemovingAToolTakesItOutOfEveryPlace) {
    ToolBarControl& c = mainToolbar();
    // Kept to be compared by address after the removal; it must not be used for anything else,
    // since its tool is gone by then.
    QAction* cut = c.tool(QStringLiteral("ID_Cut")).action();
    c.remove(QStringLiteral("id_cut"));
    EXPECT_EQ(c.findTool(QStringLiteral("ID_Cut")), nullptr);
    // The same tool can stand in several menus and bands at once, so each of these places is
    // checked. One left over would offer a command whose tool no longer exists.
    for (const char* menu : {"ID_Edit", "ID_Shapes", "ID_Lines", "ID_ShapesLinks"})
        EXPECT_FALSE(menuIds(c.tool(QString::fromLatin1(menu))).contains(QStringLiteral("ID_Cut"))) << menu;
    for (Band* b : c.bands())
        for (int i = 1; i <= b->toolCount(); ++i) EXPECT_NE(b->tool(i).id(), QStringLiteral("ID_Cut"));
    EXPECT_FALSE(c.band(QStringLiteral("Standard")).toolBar()->actions().contains(cut));
    EXPECT_THROW(c.remove(QStringLiteral("ID_Cut")), Failure);
}

// The main toolbar holds every tool the commands name, in the arrangement they rely on.
TEST_F(ToolBarTest, MainToolbarDefinitionHoldsEveryCommandWithItsKindGroupAndPlace) {
    ToolBarControl& c = mainToolbar();
    QSet<QString> ids;
    // Separators share one ID and would add a single extra name to the set, so they are left out
    // of the count.
    for (Tool* t : c.tools())
        if (t->kind() != ToolKind::Separator) ids.insert(t->id());
    EXPECT_EQ(ids.size(), 255);  // the 251 captioned tools and the four recent-file tools
    struct Expect {
        const char* id;
        ToolKind kind;
        const char* group;
    };
    // The list type is written out because the bare inner braces give the compiler nothing to
    // deduce it from.
    for (const Expect& e : std::initializer_list<Expect>{
             {"ID_File", ToolKind::Menu, ""},
             {"ID_Mouse", ToolKind::StateButton, "Diagrama"},
             {"ID_FinalActivity", ToolKind::StateButton, "Diagrama"},
             {"ID_Lock_UnlockDrawing", ToolKind::StateButton, "Lock"},
             {"ID_Grid", ToolKind::StateButton, "Grilla"},
             {"ID_Bold", ToolKind::StateButton, ""},
             {"ID_ShapeFillColor", ToolKind::DropDown, ""},
             {"ID_Undo", ToolKind::DropDown, ""},
             {"ID_Perfil", ToolKind::Combo, ""},
             {"ID_ZoomLevel", ToolKind::Edit, ""},
             {"ID_ColorMore...", ToolKind::Button, ""},
             {"ID_PictureRigthBottom", ToolKind::Button, ""},
             {"ID_UndoPoPup", ToolKind::Menu, ""},
         }) {
        SCOPED_TRACE(e.id);
        Tool& t = c.tool(QString::fromLatin1(e.id));
        // The look-up ignores letter case, so the spelling is compared on its own. IDs such as
        // ID_PictureRigthBottom are fixed names and must be kept as they are here.
        EXPECT_EQ(t.id(), QString::fromLatin1(e.id));
        EXPECT_EQ(t.kind(), e.kind);
        EXPECT_EQ(t.group(), QString::fromLatin1(e.group));
    }
    // These start pressed. Other tests build on it, such as the one in which ID_State releases
    // ID_Mouse.
    for (const char* id : {"ID_Mouse", "ID_Grid", "ID_SnapToGrid", "ID_ShapeShowText"})
        EXPECT_EQ(c.tool(QString::fromLatin1(id)).state(), 1) << id;
    EXPECT_EQ(c.tool(QStringLiteral("ID_Note")).state(), 0);
    EXPECT_EQ(c.tool(QStringLiteral("ID_ZoomLevel")).text(), QStringLiteral("100"));
    // The four recent-file tools are in the menu from the start but hidden until they have
    // something to show.
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(c.tool(QStringLiteral("ID_MRU%1").arg(n)).visible());
    EXPECT_EQ(c.tool(QStringLiteral("ID_MSWord")).category(), QStringLiteral("MSOffice"));

    EXPECT_EQ(menuIds(c.tool(QStringLiteral("ID_File"))),
              (QStringList{"ID_New", "ID_Open", "ID_Close", "ID_CloseAll", "separator", "ID_Save", "ID_SaveAs",
                           "ID_SaveAll", "separator", "ID_PageSetup", "ID_PrintPreview", "ID_Print", "separator",
                           "ID_MRU1", "ID_MRU2", "ID_MRU3", "ID_MRU4", "separator", "ID_Exit"}));
    EXPECT_EQ(
        menuIds(c.tool(QStringLiteral("ID_ShapeFillColors"))),
        (QStringList{"ID_ColorWhite", "ID_ColorYellow", "ID_ColorRed", "ID_ColorGreen", "ID_ColorCyan", "ID_ColorBlue",
                     "ID_ColorGray", "ID_ColorBlack", "ID_ColorTransparent", "separator", "ID_ColorMore..."}));
    EXPECT_EQ(c.tool(QStringLiteral("ID_BasicForms")).itemCount(), 16);
    EXPECT_EQ(c.tool(QStringLiteral("ID_ShapeFlowChart")).itemCount(), 30);
    EXPECT_EQ(menuIds(c.tool(QStringLiteral("ID_PicturePositions"))).first(),
              QStringLiteral("ID_PictureRelativeToText"));
    Tool& shapeProps = c.tool(QStringLiteral("ID_ShapeGraphicalProperties"));
    EXPECT_TRUE(menuIds(shapeProps).contains(QStringLiteral("ID_Shape")));
    EXPECT_TRUE(menuIds(shapeProps).contains(QStringLiteral("ID_ZOrder")));
    // Items count from 1, so the item at itemCount is the last one. The default settings close the
    // menu, set off by a separator.
    EXPECT_EQ(shapeProps.item(shapeProps.itemCount()).id(), QStringLiteral("ID_ShapeDefaultSettings"));
    EXPECT_EQ(shapeProps.item(shapeProps.itemCount() - 1).id(), QStringLiteral("separator"));

    const QList<Tool*> bar = c.menuBarTools();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.last()->id(), QStringLiteral("ID_BorderStyles"));
    // The menu bar list holds pointers, so this asks for the very tools of the collection and not
    // for others with the same ID.
    for (const char* id :
         {"ID_File", "ID_Edit", "ID_View", "ID_Window", "ID_Tools", "ID_Help", "ID_Reports", "ID_BusinessProcess"})
        EXPECT_TRUE(bar.contains(&c.tool(QString::fromLatin1(id)))) << id;
    EXPECT_EQ(window->menuBar()->actions().size(), bar.size());

    // Lists the tools of a band in order; like menu items they count from 1.
    auto bandIds = [&](const char* name) {
        QStringList out;
        Band& b = c.band(QString::fromLatin1(name));
        for (int i = 1; i <= b.toolCount(); ++i) out << b.tool(i).id();
        return out;
    };
    EXPECT_TRUE(bandIds("Diagram").contains(QStringLiteral("ID_ZOrder")));
    EXPECT_EQ(bandIds("Diagram").mid(bandIds("Diagram").size() - 2), (QStringList{"ID_FontColors", "ID_mnuAligments"}));
    EXPECT_TRUE(bandIds("Shape Format").contains(QStringLiteral("ID_Shape")));
    EXPECT_TRUE(bandIds("Shape Format").contains(QStringLiteral("ID_SizeEntities")));
    EXPECT_EQ(bandIds("Shape Format").last(), QStringLiteral("ID_ShapeDefaultSettings"));
    EXPECT_TRUE(bandIds("Line Format").contains(QStringLiteral("ID_LineStyle")));
}

TEST_F(ToolBarTest, EveryShippedDefinitionLoadsOnAPanelAndOnAMainWindow) {
    const QStringList files = QDir(SettingsBackend::shareFolder() + QStringLiteral("/toolbars"))
                                  .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 10);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // A definition is named after its form and control, as in frmMain.ssToolMain.xml.
        // Splitting at the dots must give three parts, the last being the extension, so neither
        // name may contain a dot.
        const QStringList parts = file.split(QLatin1Char('.'));
        ASSERT_EQ(parts.size(), 3);
        QWidget form;
        form.setObjectName(parts[0]);
        ToolBarControl c(&form, parts[1]);
        EXPECT_NO_THROW(c.loadDefinition(ToolBarControl::definitionPath(parts[0], parts[1])));
        // A file that loads without failing could still bring nothing, so at least one tool and
        // one band are asked for.
        EXPECT_GT(c.toolCount(), 0);
        EXPECT_FALSE(c.bands().isEmpty());
    }
    QWidget nav;
    ToolBarControl bws(&nav, QStringLiteral("ToolbarBws"));
    bws.loadDefinition(shared(QStringLiteral("frmTemplatesNavigator"), QStringLiteral("ToolbarBws")));
    EXPECT_EQ(bws.toolCount(), 14);  // 13 tools and one separator
    EXPECT_FALSE(bws.tool(QStringLiteral("ID_ZoomValue")).visible());
    EXPECT_EQ(bws.tool(QStringLiteral("ID_ZoomValue")).text(), QStringLiteral("50"));
    EXPECT_EQ(bws.tool(QStringLiteral("ID_Pages")).kind(), ToolKind::Text);
}

TEST_F(ToolBarTest, ADamagedDefinitionFailsWithItsPathAndBuildsNothing) {
    struct Case {
        const char* name;
        const char* xml;
    };
    // The duplicate row differs only in letter case. A definition is refused for that, although
    // add accepts such an ID later on. In the last but one row ID_M holds ID_N and ID_N holds
    // ID_M, so the circle runs through two menus and a check of a menu against itself alone would
    // miss it.
    const Case cases[] = {
        {"not XML", "<ToolbarDefinition><Tools>"},
        {"wrong root", "<Toolbar/>"},
        {"unknown kind",
         "<ToolbarDefinition><Tools><Tool><Id>ID_A</Id><Kind>Knob</Kind></Tool></Tools></ToolbarDefinition>"},
        {"duplicate ID",
         "<ToolbarDefinition><Tools><Tool><Id>ID_A</Id><Kind>Button</Kind></Tool><Tool><Id>id_a</Id><Kind>Button</"
         "Kind></Tool>"
         "</Tools></ToolbarDefinition>"},
        {"band names an unknown tool",
         "<ToolbarDefinition><Tools/><Bands><Band><Name>B</Name><Items><Item>ID_X</Item></Items></Band></Bands></"
         "ToolbarDefinition>"},
        {"menu holds itself",
         "<ToolbarDefinition><Tools><Tool><Id>ID_M</Id><Kind>Menu</Kind><Items><Item>ID_N</Item></Items></Tool>"
         "<Tool><Id>ID_N</Id><Kind>Menu</Kind><Items><Item>ID_M</Item></Items></Tool></Tools></ToolbarDefinition>"},
        {"empty ID", "<ToolbarDefinition><Tools><Tool><Id/><Kind>Button</Kind></Tool></Tools></ToolbarDefinition>"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The row's name becomes the file name with its spaces replaced, as in bad/not_XML.xml, so
        // each row has a file of its own.
        const QString path =
            writeFile(QStringLiteral("bad/%1.xml").arg(QString::fromLatin1(k.name).replace(' ', '_')), k.xml);
        QWidget form;
        auto c = std::make_unique<ToolBarControl>(&form, QStringLiteral("ssBad"));
        try {
            c->loadDefinition(path);
            ADD_FAILURE() << "loaded";
        } catch (const Failure& f) {
            // The failure must name the file, since a form loads its definition without the user
            // having chosen one.
            EXPECT_TRUE(f.description.contains(path)) << f.description.toStdString();
        }
    }
    QWidget form;
    ToolBarControl c(&form, QStringLiteral("ssNone"));
    // A file that does not exist fails in the same way and leaves the control without a single
    // tool.
    EXPECT_THROW(c.loadDefinition(root.filePath(QStringLiteral("missing.xml"))), Failure);
    EXPECT_EQ(c.toolCount(), 0);
}

// What the layout keeps comes back equal from the settings store, also after a restart.
TEST_F(ToolBarTest, SavedLayoutComesBackEqualThroughARecreatedSettingsStore) {
    ToolBarControl& c = mainToolbar();
    c.tool(QStringLiteral("ID_Note")).setState(1);  // releases ID_Mouse
    c.tool(QStringLiteral("ID_Grid")).setState(0);
    c.tool(QStringLiteral("ID_Bold")).setState(1);
    c.tool(QStringLiteral("ID_MSFrontPage")).setVisible(false);
    c.tool(QStringLiteral("ID_ZoomLevel")).setText(QStringLiteral("75"));  // texts are not kept
    // A window-list entry belongs to the windows open now. It is pressed like any other state
    // button, but it must not reach the saved layout, which is checked on the stored text.
    Tool& entry = c.add(QStringLiteral("C:/docs/a.qmf"), ToolKind::StateButton);
    entry.setGroup(QStringLiteral("WindowList"));
    entry.setState(1);
    // Taking a bar out of a main window also hides it, so the band is made visible again after it
    // has been added on the left.
    window->removeToolBar(c.band(QStringLiteral("Office")).toolBar());
    window->addToolBar(Qt::LeftToolBarArea, c.band(QStringLiteral("Office")).toolBar());
    c.band(QStringLiteral("Office")).setVisible(true);
    c.band(QStringLiteral("Server")).setVisible(false);
    c.saveLayout();
    const QString first = SettingsBackend::instance().xmlValue(c.settingsKey()).xml();
    EXPECT_FALSE(first.contains(QStringLiteral("a.qmf")));

    SettingsBackend::resetForTests(root.path());  // a new run reads the store from disk
    // The replaced window takes the first control's place in the test: c and entry belong to the
    // old one and are not used from here on.
    window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("frmMain"));
    window->resize(1600, 900);
    ToolBarControl& back = mainToolbar();
    // Right after loading, the state still comes from the definition. What differs after
    // restoreLayout can therefore only come from the store.
    EXPECT_EQ(back.tool(QStringLiteral("ID_Mouse")).state(), 1);
    back.restoreLayout();
    EXPECT_EQ(back.tool(QStringLiteral("ID_Note")).state(), 1);
    EXPECT_EQ(back.tool(QStringLiteral("ID_Mouse")).state(), 0);
    EXPECT_EQ(back.tool(QStringLiteral("ID_Grid")).state(), 0);
    EXPECT_EQ(back.tool(QStringLiteral("ID_Bold")).state(), 1);
    EXPECT_FALSE(back.tool(QStringLiteral("ID_MSFrontPage")).visible());
    // The text is back at the definition's 100, not the 75 set before saving.
    EXPECT_EQ(back.tool(QStringLiteral("ID_ZoomLevel")).text(), QStringLiteral("100"));
    EXPECT_EQ(window->toolBarArea(back.band(QStringLiteral("Office")).toolBar()), Qt::LeftToolBarArea);
    EXPECT_FALSE(back.band(QStringLiteral("Server")).visible());
    EXPECT_TRUE(back.band(QStringLiteral("Office")).visible());
    back.saveLayout();
    // Saving the restored layout must give the same text as the first time, so a layout does not
    // drift over repeated runs.
    EXPECT_EQ(SettingsBackend::instance().xmlValue(back.settingsKey()).xml(), first);
}

TEST_F(ToolBarTest, RestoreSkipsUnknownIdsAndADamagedEntryKeepsTheDefinition) {
    // ID_Gone matches no tool and is passed over. id_snaptogrid is found in spite of its letter
    // case and applied. ID_Grid carries values that cannot be read, so it keeps what the
    // definition gave it, pressed and visible. The Bands text is no valid base64 and must not make
    // the restore fail.
    XmlNode stored = parseXmlElement(
        QStringLiteral("<Toolbar><Name>ssToolMain</Name><Tools><Tool><Id>ID_Gone</Id><State>1</State></Tool>"
                       "<Tool><Id>id_snaptogrid</Id><State>0</State><Visible>0</Visible></Tool>"
                       "<Tool><Id>ID_Grid</Id><State>x</State><Visible>maybe</Visible></Tool></"
                       "Tools><Bands>!!notbase64</Bands></Toolbar>"));
    SettingsBackend::instance().setXmlValue(QStringLiteral("Toolbar.frmMain.ssToolMain"), stored);
    ToolBarControl& c = mainToolbar();
    EXPECT_NO_THROW(c.restoreLayout());
    EXPECT_EQ(c.tool(QStringLiteral("ID_SnapToGrid")).state(), 0);
    EXPECT_FALSE(c.tool(QStringLiteral("ID_SnapToGrid")).visible());
    EXPECT_EQ(c.tool(QStringLiteral("ID_Grid")).state(), 1);
    EXPECT_TRUE(c.tool(QStringLiteral("ID_Grid")).visible());
    // Here even the root element is a different one, and the restore still has to pass without a
    // failure.
    SettingsBackend::instance().setXmlValue(c.settingsKey(), parseXmlElement(QStringLiteral("<Other/>")));
    EXPECT_NO_THROW(c.restoreLayout());
}

TEST_F(ToolBarTest, SettingsStoreKeepsTheLayoutAndAppliesOnlyTheSkinColoursThatAreSet) {
    ToolBarControl& c = mainToolbar();
    c.tool(QStringLiteral("ID_Bold")).setState(1);
    cCustomize().SaveToolbar(c);
    // Changed back after saving, so that the 1 below can only come from the restored layout.
    c.tool(QStringLiteral("ID_Bold")).setState(0);
    cCustomize().RestoreToolbar(c);
    EXPECT_EQ(c.tool(QStringLiteral("ID_Bold")).state(), 1);

    const int before = c.foreColor();
    // A skin is a text file with one name and value a line. The -1 stands for a colour that is not
    // set, so the text colour must stay as it was, while 255 is applied as the background.
    writeFile(QStringLiteral("skins/Night.skin"), "ToolButtonBackColor=255\nToolbarForeColor=-1\n");
    cCustomize().SetSkinsFolder(root.filePath(QStringLiteral("skins")));
    cCustomize().SetCurrentSkin(QStringLiteral("Night"));
    cCustomize().ApplySkinToToolbar(c);
    EXPECT_EQ(c.backColor(), 255);
    EXPECT_EQ(c.foreColor(), before);
}
