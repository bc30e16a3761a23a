#pragma once
// The data grid: a table view with its own model and delegates. Rows and columns count
// from 0; -1 is "no row" / "no column". Cells hold a value (text, number, date), and may
// also hold an XML node (hidden payload columns), a picture (image-list key) beside or
// instead of the value, a cell button, a choice list, a font and a fore colour.
//
// Events, the contract the forms rely on:
//   setValue by code                    -> nothing; change(row, col) comes only from the user
//                                          (an edit committed through a cell editor, a click
//                                          or the space key on a check cell)
//   selectRow / setRowSelected by code  -> rowUnSel(left row) for every row that leaves the
//   and the user's selection changes       selection, then rowSel(row) for every row that
//                                          enters it; nothing when the selection stays as it
//                                          was; nothing when rows are removed
//   an edit or a check toggle starts    -> beforeBeginEdit(row, col, &answer); a non-zero
//                                          answer refuses it (the handler may open its own
//                                          editor instead, starting with typedStart())
//   an editor is made                   -> prepareEditor(kind, &editor) (kind 4 = numeric)
//   a character typed into an editor    -> cellKeyPress(&code): 0 drops it, another code
//                                          replaces it
//   keys in the grid                    -> keyDown(&keyCode, shift), then keyPress(&code) for
//                                          characters; Enter (13) starts no edit of its own
//   double click                        -> lfDblClick(button, row, col, x, y), row -1 outside
//   cell button click                   -> clickCellButton(row, col)
//   mouse                               -> mouseDown/Move/Up(button, shift, x, y), x and y in
//                                          pixels of the cell area; contextMenu()
// The current cell is kept apart from the selected rows: setCurrentCell moves it without
// selecting; the user's click and selectRow move both.

#include "platform/Xml.h"
#include "platform/controls/EventGuard.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>

#include <optional>

namespace platform {

// Data kinds of a column: text (with a length limit), memo, number.
enum class DataKind { Text = 135, Memo = 40, Number = 131 };

// Kinds of cell editor, as prepareEditor reports them.
namespace EditorKind {
constexpr int Text = 1;
constexpr int List = 2;
constexpr int Numeric = 4;
}  // namespace EditorKind

// Picture placement of a cell: beside the value (or check), or the picture alone.
namespace PicturePlacement {
constexpr int BesideValue = 3;
constexpr int Alone = 4;
}  // namespace PicturePlacement

// What a prepareEditor handler may adjust before the editor opens.
struct CellEditor {
    int kind = EditorKind::Text;
    std::optional<double> valueMin;
    std::optional<double> valueMax;
    int maxLength = 0;  // 0 = no limit
};

class DataTable;
class DataTableModel;
class DataTableDelegate;
class GroupHeaderView;

// The grid's colour object, a handle the grid hands out: entry 3 is the back (panel) colour,
// entry 4 the fore (text) colour, in the stored BGR form. A negative colour leaves the grid
// as it is. It is a face over the grid's own setBackColor / setForeColor.
class DataTableColors {
public:
    static constexpr int Back = 3;
    static constexpr int Fore = 4;

    int color(int entry) const;
    void setColor(int entry, qint64 bgr);

private:
    friend class DataTable;
    explicit DataTableColors(DataTable* grid) : grid_(grid) {}
    DataTable* grid_;
};

class DataTable : public QTableView {
    Q_OBJECT
public:
    explicit DataTable(QWidget* parent = nullptr);
    ~DataTable() override;

    void setPictureLookup(PictureLookup lookup);

    // Columns.
    int columnCount() const;
    void setColumnCount(int count);
    QString heading(int col) const;
    void setHeading(int col, const QString& text);
    // Group heading: adjacent columns with one group text share one caption above their
    // headings; a grid without group texts shows one heading row.
    QString columnGroup(int col) const;
    void setColumnGroup(int col, const QString& text);
    void setColumnKind(int col, DataKind kind, int length = 0);
    DataKind columnKind(int col) const;
    int columnLength(int col) const;
    // Choices separated by TAB; listOnly refuses typed text.
    void setColumnPickList(int col, const QString& choices, bool listOnly = true);
    QString columnPickList(int col) const;
    void setColumnCheck(int col, bool check);
    bool columnCheck(int col) const;
    void setColumnButtonText(int col, const QString& text);
    // A column's own cell colour and heading colour; an invalid colour gives the grid's back.
    void setColumnBackColor(int col, const QColor& color);
    QColor columnBackColor(int col) const;
    void setColumnHeadingColor(int col, const QColor& color);
    QColor columnHeadingColor(int col) const;
    void fitColumnsToContents();

    // Rows.
    int rowCount() const;
    int addRow();  // at the end; returns the new row's index
    void removeRow(int row);
    void removeAllRows();

    // Cells (written by code: no change event).
    QVariant value(int row, int col) const;  // a check cell never set reads 0
    void setValue(int row, int col, const QVariant& value);
    QString text(int row, int col) const;  // the text shown (dates formatted)
    XmlNode node(int row, int col) const;
    void setNode(int row, int col, const XmlNode& node);
    QString picture(int row, int col) const;
    int picturePlacement(int row, int col) const;
    // A missing image-list key is a failure; an empty key removes the picture.
    void setPicture(int row, int col, const QString& key, int placement = PicturePlacement::BesideValue);
    QString buttonText(int row, int col) const;  // the cell's, else the column's
    void setButtonText(int row, int col, const QString& text);
    // Per-cell choice text: "..." gives the cell a button; TAB-separated choices a list.
    void setChoice(int row, int col, const QString& choice);
    QString choiceList(int row, int col) const;  // the cell's list, else the column's
    QFont cellFont(int row, int col) const;      // the grid's font unless the cell has its own
    void setCellFont(int row, int col, const QFont& font);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);

    // Current cell and selection.
    int currentRow() const;
    int currentCol() const;
    void setCurrentCell(int row, int col);  // -1 clears; selects nothing
    QVariant currentValue() const;
    void setCurrentValue(const QVariant& value);
    bool multiSelect() const;
    void setMultiSelect(bool multi);
    // Selects row alone and makes it the current row (keeping the current column).
    void selectRow(int row);
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // The first selected row after `after` (-1 asks from the first row), or -1.
    int nextSelectedRow(int after) const;
    // The first row from startRow whose cell in col shows the same text as value, or -1.
    int search(int col, const QVariant& value, int startRow = 0) const;

    // Where a cell lies, in pixels of the cell area (viewport()); map with viewport().
    QRect cellRect(int row, int col) const;

    // Redraw switch (also the "column switch" of the fills): off holds painting back.
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    // The back colour paints the cells and the headings, the fore colour their text.
    void setBackColor(const QColor& color);
    QColor backColor() const;
    void setForeColor(const QColor& color);
    QColor foreColor() const;
    DataTableColors colors() { return DataTableColors(this); }

    using QTableView::edit;
    // Opens the cell editor by code, through beforeBeginEdit like the user's edit.
    void editCell(int row, int col);
    // The open cell editor, or none.
    QWidget* activeEditor() const;
    // While beforeBeginEdit runs for an edit started by typing: the characters of that key. A
    // refused edit drops the key, so an editor of the handler's own starts with them. Empty
    // for an edit started otherwise (a click, F2, by code) and outside beforeBeginEdit.
    QString typedStart() const { return typedStart_; }
    // Type-ahead to the next row whose cell starts with the keys, but not with a key dropped by a
    // refused edit: the cell it was typed on stays the current one.
    void keyboardSearch(const QString& search) override;

    // Used by the delegate.
    QString displayText(const QVariant& value) const;
    void commitUserEdit(int row, int col, const QString& text);
    QRect cellButtonRect(const QRect& cell, const QString& text) const;

Q_SIGNALS:
    void keyDown(int* keyCode, int shift);
    void keyPress(int* keyAscii);
    void lfDblClick(int button, int row, int col, int x, int y);
    void rowSel(int row);
    void rowUnSel(int row);
    void clickCellButton(int row, int col);
    void beforeBeginEdit(int row, int col, int* answer);
    void prepareEditor(int kind, platform::CellEditor* editor);
    void change(int row, int col);
    void cellKeyPress(int* keyAscii);
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);
    void mouseUp(int button, int shift, int x, int y);
    void contextMenu();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class DataTableDelegate;
    void requireRow(int row, const char* what) const;
    void requireCol(int col, const char* what) const;
    void syncSelection(bool raise);
    std::vector<int> rowsInSelection() const;
    void userToggleCheck(int row, int col);
    bool askBeginEdit(int row, int col);
    QWidget* createCellEditor(QWidget* parent, int row, int col);

    DataTableModel* model_;
    DataTableDelegate* delegate_;
    GroupHeaderView* header_;
    PictureLookup pictures_;
    std::vector<int> selectedRows_;  // sorted; what the row events last reported
    bool quietSelection_ = false;
    bool redraw_ = true;
    bool afterDoubleClick_ = false;
    QPersistentModelIndex pressed_;
    QPointer<QWidget> editor_;
    QPersistentModelIndex editorIndex_;
    QString typedStart_;
    bool keyDropped_ = false;  // while a key is handled: beforeBeginEdit refused the edit it started
};

}  // namespace platform
