/*
 * Checks the events, editing, selection, searching, pictures and colours of DataTable through real
 * key and mouse events as well as direct calls. Most tests use the Grid fixture, which turns the
 * grid's signals into one ordered text log, so a single string comparison covers which events
 * came, with which arguments and in which order. An edit passes through beforeBeginEdit, whose
 * answer can stop it, then the cell editor, and ends in change only if the value differs.
 * Selection events come from selection calls and from the user's clicks, with rows left reported
 * before the row entered.
 */
#include "platform/controls/DataTable.h"

#include "EventLog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <cstdlib>
#include <functional>

using platform::CellEditor;
using platform::DataKind;
using platform::DataTable;

namespace {

// Gives the picture lookup something that is not a null icon; a null icon is how a lookup says
// that it does not know the key.
QIcon solidIcon() {
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

// A shown 3 x 3 grid whose events all land in one log.
struct Grid {
    // The log's entries take the form Name(row,col) and are joined by blanks in the order they
    // were raised, which is the format of the expected strings below. The signal handlers capture
    // this, so a Grid has to stay where it was built.
    DataTable grid;
    EventLog log;
    // What the beforeBeginEdit handler answers: 0 lets the edit go on, while 1 and 2 both refuse
    // it. It is read at the time of the event, so a test may set it after construction.
    int beforeEditAnswer = 0;

    Grid() {
        grid.setColumnCount(3);
        for (int i = 0; i < 3; ++i) grid.addRow();
        grid.resize(400, 300);
        // Shown at a fixed size so that the cells have real positions for the clicks and grabs.
        grid.show();
        // Only the key "Net" is known; other keys get a null icon.
        grid.setPictureLookup([](const QString& key) { return key == QLatin1String("Net") ? solidIcon() : QIcon(); });
        QObject::connect(&grid, &DataTable::rowSel, [this](int r) { log.add("RowSel", {r}); });
        QObject::connect(&grid, &DataTable::rowUnSel, [this](int r) { log.add("RowUnSel", {r}); });
        QObject::connect(&grid, &DataTable::change, [this](int r, int c) { log.add("Change", {r, c}); });
        // The event is logged before the answer is given, so a refused edit still leaves a
        // BeforeBeginEdit entry.
        QObject::connect(&grid, &DataTable::beforeBeginEdit, [this](int r, int c, int* answer) {
            log.add("BeforeBeginEdit", {r, c});
            *answer = beforeEditAnswer;
        });
        QObject::connect(&grid, &DataTable::clickCellButton, [this](int r, int c) {
            log.add("ClickCellButton", {r, c});
        });
    }

    // The rectangle is in viewport coordinates, which is why clicks go to the viewport and not to
    // the grid widget itself.
    QPoint center(int row, int col) { return grid.cellRect(row, col).center(); }
    void click(int row, int col) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(row, col)); }
    // Opens the editor of a cell with F2 and types text into it; Enter commits.
    void typeInto(int row, int col, const QString& text, bool commit = true) {
        // F2 acts on the current cell, so the cell is made current first. That alone raises no
        // selection event.
        grid.setCurrentCell(row, col);
        QTest::keyClick(&grid, Qt::Key_F2);
        QWidget* editor = grid.activeEditor();
        // A failed assertion returns from this helper only; the calling test carries on.
        ASSERT_NE(editor, nullptr);
        QWidget* keys = editor;
        // An editable combo box takes its text in the inner line edit, so the keys have to go
        // there. A choice-only combo has no line edit and gets the keys itself.
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) keys = combo->lineEdit();
        QTest::keyClicks(keys, text);
        if (commit) QTest::keyClick(keys, Qt::Key_Return);
    }
};

}  // namespace

// The event contract of the grid, one case per change.
TEST(DataTable, RaisesItsEventsExactlyAsTheFormsExpect) {
    // prepare brings the grid into the starting state and act is the one step under test; expected
    // lists only the events of act. An empty string means that the step must stay silent.
    struct Case {
        const char* name;
        std::function<void(Grid&)> prepare;
        std::function<void(Grid&)> act;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"selecting another row by code reports the left row first", [](Grid& g) { g.grid.selectRow(0); },
         [](Grid& g) { g.grid.selectRow(2); }, "RowUnSel(0) RowSel(2)"},
        {"selecting the first row of an unselected grid", [](Grid&) {}, [](Grid& g) { g.grid.selectRow(0); },
         "RowSel(0)"},
        {"selecting the selected row again is no change", [](Grid& g) { g.grid.selectRow(1); },
         [](Grid& g) { g.grid.selectRow(1); }, ""},
        {"the user's click on a row", [](Grid& g) { g.grid.selectRow(0); }, [](Grid& g) { g.click(1, 0); },
         "RowUnSel(0) RowSel(1)"},
        {"a cell written by code", [](Grid&) {}, [](Grid& g) { g.grid.setValue(1, 1, QStringLiteral("x")); }, ""},
        {"moving the current cell by code selects nothing", [](Grid& g) { g.grid.selectRow(0); },
         [](Grid& g) { g.grid.setCurrentCell(2, 1); }, ""},
        {"removing the selected row", [](Grid& g) { g.grid.selectRow(0); }, [](Grid& g) { g.grid.removeRow(0); }, ""},
        {"removing every row", [](Grid& g) { g.grid.selectRow(2); }, [](Grid& g) { g.grid.removeAllRows(); }, ""},
        {"the user's edit committed through the cell editor", [](Grid&) {},
         [](Grid& g) { g.typeInto(1, 1, QStringLiteral("abc")); }, "BeforeBeginEdit(1,1) Change(1,1)"},
        {"an edit that leaves the value as it was", [](Grid& g) { g.grid.setValue(1, 1, QStringLiteral("abc")); },
         [](Grid& g) {
             // Enter right after F2 commits "abc" over "abc": the edit was announced, but no value
             // changed, so Change must not follow.
             g.grid.setCurrentCell(1, 1);
             QTest::keyClick(&g.grid, Qt::Key_F2);
             QTest::keyClick(g.grid.activeEditor(), Qt::Key_Return);
         },
         "BeforeBeginEdit(1,1)"},
        {"opening another cell while editing commits the first edit", [](Grid&) {},
         [](Grid& g) {
             // The false leaves the editor open with "ab" in it. Opening (1,0) has to store that
             // text first, so Change(0,0) comes before the second BeforeBeginEdit.
             g.typeInto(0, 0, QStringLiteral("ab"), false);
             g.grid.editCell(1, 0);
         },
         "BeforeBeginEdit(0,0) Change(0,0) BeforeBeginEdit(1,0)"},
        {"a click on the cell button of a selected row is the button's click alone",
         [](Grid& g) {
             // Row 2 is selected in advance, so the click brings no row events and any extra entry
             // would come from the button handling.
             g.grid.setColumnButtonText(1, QStringLiteral("..."));
             g.grid.selectRow(2);
             g.grid.setCurrentCell(2, 1);
         },
         [](Grid& g) {
             // The button sits at the right end of the cell, so the click goes 3 pixels inside the
             // right edge instead of to the centre.
             const QRect cell = g.grid.cellRect(2, 1);
             QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
         },
         "ClickCellButton(2,1)"},
        {"a check cell ticked by code", [](Grid& g) { g.grid.setColumnCheck(2, true); },
         [](Grid& g) { g.grid.setValue(1, 2, 1); }, ""},
        {"a check cell clicked by the user",
         [](Grid& g) {
             // With row 1 already selected, the click only toggles the cell; on an unselected row
             // a RowSel would join the log.
             g.grid.setColumnCheck(2, true);
             g.grid.selectRow(1);
         },
         [](Grid& g) { g.click(1, 2); }, "BeforeBeginEdit(1,2) Change(1,2)"},
        {"a check cell toggled with the space key",
         [](Grid& g) {
             // The space key works on the current cell, so no row needs to be selected, and
             // toggling selects none.
             g.grid.setColumnCheck(2, true);
             g.grid.setCurrentCell(0, 2);
         },
         [](Grid& g) { QTest::keyClick(&g.grid, Qt::Key_Space); }, "BeforeBeginEdit(0,2) Change(0,2)"},
        {"a check click refused by the before-edit answer",
         [](Grid& g) {
             // An answer of 2 stops the toggle after the question, so no Change follows. A check
             // cell obeys the same answer as a cell with an editor.
             g.grid.setColumnCheck(2, true);
             g.grid.selectRow(1);
             g.beforeEditAnswer = 2;
         },
         [](Grid& g) { g.click(1, 2); }, "BeforeBeginEdit(1,2)"},
        {"multi-select: adding a row",
         [](Grid& g) {
             // In this mode setRowSelected adds a row and leaves the others selected, so row 0
             // gets no RowUnSel.
             g.grid.setMultiSelect(true);
             g.grid.selectRow(0);
         },
         [](Grid& g) { g.grid.setRowSelected(2, true); }, "RowSel(2)"},
        {"multi-select: taking a row away",
         [](Grid& g) {
             g.grid.setMultiSelect(true);
             g.grid.selectRow(0);
             g.grid.setRowSelected(2, true);
         },
         [](Grid& g) { g.grid.setRowSelected(0, false); }, "RowUnSel(0)"},
        {"multi-select: selecting one row alone",
         [](Grid& g) {
             // selectRow still means this row alone in multi-select mode: both selected rows are
             // reported as left, in ascending order, before row 2 is reported as selected.
             g.grid.setMultiSelect(true);
             g.grid.selectRow(0);
             g.grid.setRowSelected(1, true);
         },
         [](Grid& g) { g.grid.selectRow(2); }, "RowUnSel(0) RowUnSel(1) RowSel(2)"},
    };
    for (const Case& c : cases) {
        Grid g;
        c.prepare(g);
        // Drops what prepare raised, such as the RowSel of its own selectRow, so that only the
        // step under test is compared.
        g.log.clear();
        c.act(g);
        EXPECT_EQ(g.log.str(), c.expected) << c.name;
    }
}

TEST(DataTable, CheckCellsReadZeroUntilSetAndFlipBetweenOneAndZero) {
    Grid g;
    g.grid.setColumnCheck(0, true);
    // A check cell that was never written has to read as 0, or the first toggle would have no
    // defined starting point.
    EXPECT_EQ(g.grid.value(2, 0).toInt(), 0);
    g.grid.setCurrentCell(2, 0);
    QTest::keyClick(&g.grid, Qt::Key_Space);
    EXPECT_EQ(g.grid.value(2, 0).toInt(), 1);
    QTest::keyClick(&g.grid, Qt::Key_Space);
    EXPECT_EQ(g.grid.value(2, 0).toInt(), 0);
}

TEST(DataTable, BeforeEditAnswerDecidesWhetherTheEditorOpens) {
    // A new grid per answer keeps an editor opened under answer 0 from reaching the next round.
    for (int answer : {0, 1, 2}) {
        Grid g;
        g.beforeEditAnswer = answer;
        g.grid.setCurrentCell(0, 1);
        QTest::keyClick(&g.grid, Qt::Key_F2);
        EXPECT_EQ(g.grid.activeEditor() != nullptr, answer == 0) << "answer " << answer;
        g.grid.setCurrentCell(1, 1);
        QTest::keyClick(&g.grid, Qt::Key_X);  // typing starts an edit the same way
        if (answer != 0) {
            // A refused edit must also lose the character that was meant to start it, so the cell
            // stays empty.
            EXPECT_EQ(g.grid.value(1, 1).toString(), QString()) << "answer " << answer;
        }
    }
}

TEST(DataTable, TypingIntoACellStartsTheEditWithThatCharacter) {
    Grid g;
    g.grid.setCurrentCell(2, 0);
    // The grid itself receives this key, opens the editor and hands it the "q". The later keys go
    // to the editor and must append to that character, not replace it, to give "qrs".
    QTest::keyClick(&g.grid, Qt::Key_Q, Qt::NoModifier);
    ASSERT_NE(g.grid.activeEditor(), nullptr);
    QTest::keyClicks(g.grid.activeEditor(), QStringLiteral("rs"));
    QTest::keyClick(g.grid.activeEditor(), Qt::Key_Return);
    EXPECT_EQ(g.grid.value(2, 0).toString(), QStringLiteral("qrs"));
    EXPECT_EQ(g.log.str(), "BeforeBeginEdit(2,0) Change(2,0)");
}

TEST(DataTable, EscapeDropsTheEditWithoutAChange) {
    Grid g;
    // Leaves the editor open with "zz" typed, so that Escape has something to discard.
    g.typeInto(0, 0, QStringLiteral("zz"), false);
    QTest::keyClick(g.grid.activeEditor(), Qt::Key_Escape);
    EXPECT_EQ(g.grid.value(0, 0).toString(), QString());
    EXPECT_EQ(g.log.str(), "BeforeBeginEdit(0,0)");
}

TEST(DataTable, ChoiceOnlyPickListOffersExactlyItsEntriesAndRefusesTypedText) {
    Grid g;
    // Entries are separated by tabs, and the last argument set to true limits the cell to those
    // entries, which shows as a combo box that cannot be edited.
    g.grid.setColumnPickList(2, QStringLiteral("=\t>\t<\t>=\t<=\t<>"), true);
    g.grid.setCurrentCell(0, 2);
    QTest::keyClick(&g.grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(g.grid.activeEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries.append(combo->itemText(i));
    EXPECT_EQ(entries, (QStringList{"=", ">", "<", ">=", "<=", "<>"}));
    QTest::keyClick(combo, Qt::Key_X);
    QTest::keyClick(combo, Qt::Key_Return);
    // Checks only that the typed letter was not stored; which entry the cell holds after Enter is
    // left open.
    EXPECT_NE(g.grid.value(0, 2).toString(), QStringLiteral("x"));

    g.grid.setCurrentCell(1, 2);
    QTest::keyClick(&g.grid, Qt::Key_F2);
    // Fetched again because Enter ended the first edit; the pointer from cell (0,2) must not be
    // used for the new one.
    combo = qobject_cast<QComboBox*>(g.grid.activeEditor());
    ASSERT_NE(combo, nullptr);
    // Positions count from 0, so 3 is the fourth entry, ">=".
    combo->setCurrentIndex(3);  // the user's choice in the open list
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(g.grid.value(1, 2).toString(), QStringLiteral(">="));
    EXPECT_TRUE(g.log.events.contains(QStringLiteral("Change(1,2)")));
}

TEST(DataTable, PickListThatTakesTypedTextAndPerCellChoices) {
    Grid g;
    // With false the entries are mere suggestions: "usrid" is not among them and is stored all the
    // same.
    g.grid.setColumnPickList(1, QStringLiteral("ACTID\tDATE\tNOW"), false);
    g.typeInto(0, 1, QStringLiteral("usrid"));
    EXPECT_EQ(g.grid.value(0, 1).toString(), QStringLiteral("usrid"));

    // One setter serves two purposes, decided by the text: a tab-separated text becomes the cell's
    // choice list, while "..." becomes its button text and leaves the choice list empty.
    g.grid.setChoice(2, 0, QStringLiteral("a\tb"));
    g.grid.setChoice(1, 0, QStringLiteral("..."));
    EXPECT_EQ(g.grid.choiceList(2, 0), QStringLiteral("a\tb"));
    EXPECT_EQ(g.grid.buttonText(1, 0), QStringLiteral("..."));
    EXPECT_EQ(g.grid.choiceList(1, 0), QString());
    g.grid.setCurrentCell(2, 0);
    QTest::keyClick(&g.grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(g.grid.activeEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
}

TEST(DataTable, CellKeyPressHandlerDropsOrReplacesTypedCharacters) {
    // The handler gets a pointer to the character code and may change it in place: 0 drops the
    // character, another code replaces it, and leaving it alone lets it through.
    struct Case {
        const char* name;
        std::function<void(int*)> handler;
        QString typed;
        QString stored;
    };
    const std::vector<Case> cases = {
        {"double quotes dropped",
         [](int* c) {
             // 34 is the code of the double quote.
             if (*c == 34) *c = 0;
         },
         QStringLiteral("a\"b"), QStringLiteral("ab")},
        {"letters upper-cased",
         [](int* c) {
             // Lower and upper case ASCII letters lie 32 apart, so 'a' (97) becomes 'A' (65); the
             // range check keeps the digit 1 as it is.
             if (*c >= 'a' && *c <= 'z') *c -= 32;
         },
         QStringLiteral("ab1"), QStringLiteral("AB1")},
        {"nothing changed", [](int*) {}, QStringLiteral("x y"), QStringLiteral("x y")},
    };
    for (const Case& c : cases) {
        Grid g;
        // Connected before the first key, because the character that opens the editor has to pass
        // through the handler as well: "ab1" must be stored as "AB1", not "aB1".
        QObject::connect(&g.grid, &DataTable::cellKeyPress, c.handler);
        g.grid.setCurrentCell(0, 0);
        // The first character opens the editor, the rest go to the editor.
        QTest::keyClick(&g.grid, c.typed.at(0).toLatin1());
        ASSERT_NE(g.grid.activeEditor(), nullptr) << c.name;
        QTest::keyClicks(g.grid.activeEditor(), c.typed.mid(1));
        QTest::keyClick(g.grid.activeEditor(), Qt::Key_Return);
        EXPECT_EQ(g.grid.value(0, 0).toString(), c.stored) << c.name;
    }
}

TEST(DataTable, NumericColumnOpensTheNumericEditorThatHonoursItsMinimum) {
    Grid g;
    g.grid.setColumnKind(2, DataKind::Number);
    QList<int> kinds;
    // Raised while the editor is being set up, before it takes any keys. A handler can therefore
    // still set limits on it, and the minimum of 0 makes it refuse the minus sign: "-12" ends as
    // 12.
    QObject::connect(&g.grid, &DataTable::prepareEditor, [&](int kind, CellEditor* editor) {
        kinds.append(kind);
        if (kind == platform::EditorKind::Numeric) editor->valueMin = 0;
    });
    g.typeInto(1, 2, QStringLiteral("-12"));
    // One edit so far must mean exactly one call, with the numeric kind.
    EXPECT_EQ(kinds, QList<int>{platform::EditorKind::Numeric});
    EXPECT_EQ(g.grid.value(1, 2).toDouble(), 12.0);
    EXPECT_EQ(g.grid.text(1, 2), QStringLiteral("12"));
    // Zero is a value here and must show as "0", not as a blank cell.
    g.typeInto(2, 2, QStringLiteral("0"));
    EXPECT_EQ(g.grid.text(2, 2), QStringLiteral("0"));
}

TEST(DataTable, TextColumnLengthLimitsTheEditor) {
    Grid g;
    // The 3 is the longest text the column takes, so the editor stops after "abc".
    g.grid.setColumnKind(0, DataKind::Text, 3);
    g.typeInto(0, 0, QStringLiteral("abcdef"));
    EXPECT_EQ(g.grid.value(0, 0).toString(), QStringLiteral("abc"));
}

TEST(DataTable, GridKeysRaiseKeyDownThenKeyPressAndEnterStartsNoEdit) {
    Grid g;
    // The second argument is the state of the modifier keys, 1 while Shift is held and 0 without
    // any.
    QObject::connect(&g.grid, &DataTable::keyDown, [&](int* code, int shift) { g.log.add("KeyDown", {*code, shift}); });
    QObject::connect(&g.grid, &DataTable::keyPress, [&](int* code) {
        g.log.add("KeyPress", {*code});
        // Setting the code to 0 in KeyPress swallows the key, so the k never opens an editor.
        if (*code == 'k') *code = 0;  // swallowed: no edit starts
    });
    g.grid.setCurrentCell(1, 1);
    QTest::keyClick(&g.grid, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(&g.grid, Qt::Key_Insert);
    QTest::keyClick(&g.grid, Qt::Key_Return);
    QTest::keyClick(&g.grid, Qt::Key_K);
    // Shift+Delete gives two KeyDown entries, since pressing Shift (16) is a key of its own.
    // Delete and Insert carry no character and raise no KeyPress; Enter raises both. For k the
    // first event carries the key code 75, the second the character code 107.
    EXPECT_EQ(g.log.str(),
              "KeyDown(16,1) KeyDown(46,1) KeyDown(45,0) KeyDown(13,0) KeyPress(13) KeyDown(75,0) KeyPress(107)");
    EXPECT_EQ(g.grid.activeEditor(), nullptr);
}

TEST(DataTable, CellButtonClickAndDoubleClickReportRowAndColumn) {
    Grid g;
    g.grid.setColumnButtonText(1, QStringLiteral("..."));
    QList<int> dbl;
    // Only row and column are kept; the other arguments play no part here.
    QObject::connect(&g.grid, &DataTable::lfDblClick, [&](int, int row, int col, int, int) { dbl << row << col; });
    const QRect cell = g.grid.cellRect(2, 1);
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_TRUE(g.log.events.contains(QStringLiteral("ClickCellButton(2,1)"))) << g.log.str();
    QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, g.center(0, 2));
    // This point lies near the bottom of the viewport, below the three rows, so it hits no cell
    // and both row and column are reported as -1.
    QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(5, g.grid.viewport()->height() - 5));
    EXPECT_EQ(dbl, (QList<int>{0, 2, -1, -1}));
}

TEST(DataTable, RowsAndColumnsCountFromZeroAndMissesAreMinusOneOrFailures) {
    // Uses a bare grid, never shown: the calls here need neither events nor a picture lookup set
    // up beforehand.
    DataTable grid;
    grid.setColumnCount(4);
    EXPECT_EQ(grid.addRow(), 0);
    EXPECT_EQ(grid.addRow(), 1);
    EXPECT_EQ(grid.currentRow(), -1);
    EXPECT_EQ(grid.nextSelectedRow(-1), -1);
    // One cell holds a number and the other a string, but both display "42". The search compares
    // the displayed text, so it finds row 0 first, and row 1 when told to start there.
    grid.setValue(1, 3, 42.0);
    grid.setValue(0, 3, QStringLiteral("42"));
    EXPECT_EQ(grid.search(3, 42), 0);  // display text equality
    EXPECT_EQ(grid.search(3, 42, 1), 1);
    EXPECT_EQ(grid.search(3, QStringLiteral("7")), -1);
    EXPECT_EQ(grid.text(1, 3), QStringLiteral("42"));  // whole numbers written without decimals
    // Two rows and four columns make 1 and 3 the last valid indexes. Going past them, or below 0,
    // throws, unlike a search without a match, which answers -1.
    EXPECT_THROW(grid.value(2, 0), Failure);
    EXPECT_THROW(grid.setValue(0, 4, 1), Failure);
    EXPECT_THROW(grid.selectRow(-1), Failure);
    grid.setPictureLookup([](const QString&) { return QIcon(); });
    // A lookup that returns a null icon makes setPicture fail, and the key must not be kept in the
    // cell.
    EXPECT_THROW(grid.setPicture(0, 0, QStringLiteral("Missing")), Failure);
    EXPECT_EQ(grid.picture(0, 0), QString());
}

TEST(DataTable, SelectedRowsAreWalkedWithNextSelectedRow) {
    Grid g;
    g.grid.setMultiSelect(true);
    g.grid.addRow();
    // Selected in the order 3, 1 on purpose: the walk must give ascending rows, whatever the order
    // of selection.
    g.grid.setRowSelected(3, true);
    g.grid.setRowSelected(1, true);
    QList<int> walked;
    // Each call looks after the row it is given, so -1 starts at the top and a result of -1 ends
    // the walk.
    for (int r = g.grid.nextSelectedRow(-1); r >= 0; r = g.grid.nextSelectedRow(r)) walked << r;
    EXPECT_EQ(walked, (QList<int>{1, 3}));
    // Removing the first selected row repeatedly empties the selection.
    while (g.grid.nextSelectedRow(-1) >= 0) g.grid.removeRow(g.grid.nextSelectedRow(-1));
    // Of four rows, 1 and 3 were selected. Removing row 1 moves the other selected row up to 2,
    // and the loop finds it there only because the selection moves along with the rows.
    EXPECT_EQ(g.grid.rowCount(), 2);
}

TEST(DataTable, HiddenCellsKeepTheirXmlNodeAcrossRowRemovals) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(QStringLiteral("<Props><P><Id>1</Id></P><P><Id>2</Id></P></Props>")));
    const QList<XmlNode> props = doc.documentElement().children(QStringLiteral("P"));
    Grid g;
    // Hiding a column must not stop it from carrying data; here it holds the XML node behind each
    // row.
    g.grid.setColumnHidden(2, true);
    g.grid.setNode(1, 2, props[0]);
    g.grid.setNode(2, 2, props[1]);
    // Both nodes move up one row with their cells: the one set on row 1 is now on row 0, and the
    // one from row 2 is on row 1.
    g.grid.removeRow(0);
    EXPECT_EQ(g.grid.node(0, 2), props[0]);
    EXPECT_EQ(g.grid.node(1, 2).text(), QStringLiteral("2"));
    EXPECT_TRUE(g.grid.node(0, 0).isNull());
}

TEST(DataTable, PicturesAndGroupHeadings) {
    Grid g;
    g.grid.setColumnCheck(0, true);
    g.grid.setPicture(0, 0, QStringLiteral("Net"), platform::PicturePlacement::BesideValue);
    EXPECT_EQ(g.grid.picture(0, 0), QStringLiteral("Net"));
    // Compares with the plain number, which ties BesideValue to the value 3.
    EXPECT_EQ(g.grid.picturePlacement(0, 0), 3);
    // Measured before any group exists, since the first group adds a second heading row and
    // doubles the height.
    const int single = g.grid.horizontalHeader()->sizeHint().height();
    g.grid.setColumnGroup(0, QStringLiteral("Conditions"));
    g.grid.setColumnGroup(1, QStringLiteral("Conditions"));
    g.grid.setColumnGroup(2, QStringLiteral("Dispatchers"));
    EXPECT_EQ(g.grid.horizontalHeader()->sizeHint().height(), single * 2);
    EXPECT_EQ(g.grid.columnGroup(1), QStringLiteral("Conditions"));
    g.grid.grab();  // paints both heading rows
}

TEST(DataTable, AFailingHandlerStaysInsideTheControl) {
    Grid g;
    // The exception is thrown inside a Qt event handler and must not travel out through Qt's event
    // loop. The control catches it and passes it to the sink together with the control and event
    // name, giving "DataTable.KeyDown".
    QStringList reported;
    platform::ctl::setFailureSink(
        [&](const Failure& f, const QString& where) { reported << where + ":" + f.description; });
    QObject::connect(&g.grid, &DataTable::keyDown, [](int*, int) { throw Failure(5, QStringLiteral("boom")); });
    QTest::keyClick(&g.grid, Qt::Key_Delete);
    // The sink is set for all controls and captures the local list by reference, so it has to be
    // removed before this test returns.
    platform::ctl::setFailureSink({});
    EXPECT_EQ(reported, QStringList{QStringLiteral("DataTable.KeyDown:boom")});
}

namespace {
// Whether a drawn pixel has the hue of a colour (the style lightens headings with a gradient).
bool near(const QColor& drawn, const QColor& wanted) {
    // Grey has no hue in Qt (it is reported as -1), so a minimum saturation is asked for before
    // the hues are compared; less than 10 degrees apart counts as the same colour.
    return drawn.hsvSaturation() > 60 && std::abs(drawn.hsvHue() - wanted.hsvHue()) < 10;
}
}  // namespace

// The skin reaches the grid through its colour object (BGR, negative = unchanged) and gives a
// column a cell and a heading colour of its own.
TEST(DataTable, ColourObjectPaintsCellsAndHeadingsAndColumnsHaveTheirOwnColours) {
    Grid g;
    // This is a handle rather than a snapshot: setColor on it changes the grid, as the checks on
    // backColor and foreColor show.
    platform::DataTableColors colors = g.grid.colors();
    const QColor panel(0x66, 0x99, 0xCC);
    // In BGR order the red part is the lowest byte: 0xCC9966 is blue CC, green 99, red 66, the
    // same colour as panel, and 255 is pure red.
    colors.setColor(3, 0xCC9966);
    colors.setColor(4, 255);
    EXPECT_EQ(g.grid.backColor(), panel);
    EXPECT_EQ(g.grid.foreColor(), QColor(Qt::red));
    // The cast through int matters: 0x80000002 becomes a negative number that way, while widened
    // directly to 64 bits it would be positive and would no longer test the rule for negative
    // values.
    for (qint64 unchanged : {qint64(-1), qint64(int(0x80000002))}) {
        colors.setColor(3, unchanged);
        colors.setColor(4, unchanged);
    }
    EXPECT_EQ(colors.color(3), 0xCC9966);
    EXPECT_EQ(colors.color(4), 255);
    // Only entries 3 (back colour) and 4 (text colour) are used here; the numbers next to them
    // must fail for reading and writing alike.
    for (int entry : {0, 1, 5}) {
        EXPECT_THROW(colors.setColor(entry, 0), Failure) << entry;
        EXPECT_THROW(colors.color(entry), Failure) << entry;
    }
    EXPECT_EQ(g.grid.backColor(), panel);

    const QColor white(Qt::white), green(Qt::green);
    g.grid.setColumnBackColor(1, white);
    g.grid.setColumnHeadingColor(1, green);
    EXPECT_EQ(g.grid.columnHeadingColor(1), green);
    // An invalid colour means that the column has no heading colour of its own.
    EXPECT_FALSE(g.grid.columnHeadingColor(0).isValid());
    EXPECT_THROW(g.grid.setColumnHeadingColor(3, green), Failure);

    // Cells without a colour of their own show the back colour, headings too.
    const QImage cells = g.grid.viewport()->grab().toImage();
    // The cells are empty, so the pixel in the middle shows the background and no text.
    EXPECT_EQ(cells.pixelColor(g.grid.cellRect(0, 0).center()), panel);
    EXPECT_EQ(cells.pixelColor(g.grid.cellRect(0, 1).center()), white);
    QHeaderView* header = g.grid.horizontalHeader();
    const QImage headings = header->grab().toImage();
    const int y = header->height() / 2;
    auto middleOf = [&](int col) {
        // Takes the middle of a section in the header's own coordinates, the ones the grabbed
        // image uses.
        return QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, y);
    };
    EXPECT_TRUE(near(headings.pixelColor(middleOf(0)), panel)) << headings.pixelColor(middleOf(0)).name().toStdString();
    EXPECT_TRUE(near(headings.pixelColor(middleOf(1)), green)) << headings.pixelColor(middleOf(1)).name().toStdString();
    EXPECT_EQ(header->palette().color(QPalette::ButtonText), QColor(Qt::red));
}
