/*
 * Implements an editable table on QTableView whose cells hold a value plus an optional picture,
 * button, choice list, font and colour. DataTableModel stores the cells, GroupHeaderView draws the
 * headings, and DataTableDelegate opens editors and draws cell buttons. An edit passes from
 * edit(), which asks the form through beforeBeginEdit, to createCellEditor, and its text comes
 * back through setModelData to commitUserEdit, which stores it and raises change. selectedRows_
 * mirrors Qt's selection, and quietSelection_ silences the selection handler while the table
 * itself is changing rows or selection.
 */
#include "platform/controls/DataTable.h"

#include "platform/SkinColors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/DropDownPlacement.h"
#include "platform/controls/NumericBox.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace platform {

namespace {
constexpr int GroupRole = Qt::UserRole + 40;

// What a cell may carry besides its value. An empty button or choices, an unset font or an invalid
// fore falls back to the column's or the table's setting.
struct CellExtra {
    XmlNode node;
    QString picture;
    QIcon icon;
    int placement = PicturePlacement::BesideValue;
    QString button;
    QString choices;
    std::optional<QFont> font;
    QColor fore;
};

struct Cell {
    QVariant value;
    std::unique_ptr<CellExtra> extra;
    // For writing only: it creates the extra part on first use. Readers go through
    // DataTableModel::extra and treat null as nothing set, so looking at a cell allocates nothing.
    CellExtra& more() {
        if (!extra) extra = std::make_unique<CellExtra>();
        return *extra;
    }
};

// Settings shared by a whole column. pickList and button are defaults that a cell's own non-empty
// text overrides; an invalid back or headingColor means no colour of its own.
struct Column {
    QString heading;
    QString group;
    QString pickList;
    bool listOnly = true;
    bool check = false;
    DataKind kind = DataKind::Text;
    int length = 0;
    QString button;
    QColor back;
    QColor headingColor;
};
}  // namespace

// The grid's storage: one flat vector of cells, row by row.
class DataTableModel : public QAbstractTableModel {
public:
    DataTableModel(DataTable* table) : QAbstractTableModel(table), table_(table) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns.size());
    }

    // Rows lie end to end: with 3 columns, cell (2, 1) is element 7. Nothing is range-checked
    // here, so callers test row and column first. The reference is void once cells_ changes its
    // size.
    Cell& cell(int row, int col) { return cells_[size_t(row) * columns.size() + size_t(col)]; }
    const Cell& cell(int row, int col) const { return cells_[size_t(row) * columns.size() + size_t(col)]; }
    const CellExtra* extra(int row, int col) const { return cell(row, col).extra.get(); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int row = index.row(), col = index.column();
        const Column& column = columns[size_t(col)];
        const Cell& c = cell(row, col);
        const CellExtra* x = c.extra.get();
        switch (role) {
        case Qt::DisplayRole:
            // A check column shows its box instead of the number, and a picture placed Alone hides
            // the text. The value itself stays and still reaches EditRole.
            if (column.check || (x && !x->picture.isEmpty() && x->placement == PicturePlacement::Alone)) return {};
            return table_->displayText(c.value);
        case Qt::EditRole:
            return c.value;
        case Qt::DecorationRole:
            if (x && !x->icon.isNull()) return x->icon;
            return {};
        case Qt::CheckStateRole:
            if (!column.check) return {};
            // Only 1 counts as checked: an unset value, 0 and 2 all give an empty box.
            // userToggleCheck uses the same test.
            return c.value.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        case Qt::FontRole:
            if (x && x->font) return *x->font;
            return {};
        case Qt::ForegroundRole:
            if (x && x->fore.isValid()) return x->fore;
            return {};
        case Qt::BackgroundRole:
            if (column.back.isValid()) return column.back;
            return {};
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Check cells are not editable, so Qt opens no editor on them, and they get no
        // ItemIsUserCheckable either: click and space key go to userToggleCheck, which asks the
        // form first.
        if (!columns[size_t(index.column())].check) f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size())) return {};
        if (role == Qt::DisplayRole) return columns[size_t(section)].heading;
        if (role == GroupRole) return columns[size_t(section)].group;
        if (role == Qt::BackgroundRole && columns[size_t(section)].headingColor.isValid())
            return columns[size_t(section)].headingColor;
        return {};
    }

    // A new width shifts the later rows: from 2 to 3 columns, cell (1, 0) goes from element 2 to
    // element 3. Cells of dropped columns are lost, and new ones start empty. The cells are moved
    // because their unique_ptr cannot be copied. An unchanged count returns before the reset.
    void setColumnCount(int count) {
        const int old = int(columns.size());
        if (count == old) return;
        beginResetModel();
        std::vector<Cell> cells(size_t(rows_) * size_t(count));
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < std::min(old, count); ++c)
                cells[size_t(r) * size_t(count) + size_t(c)] = std::move(cells_[size_t(r) * size_t(old) + size_t(c)]);
        cells_ = std::move(cells);
        columns.resize(size_t(count));
        endResetModel();
    }

    // beginInsertRows has to come while rowCount still gives the old number, and endInsertRows
    // after the new cells exist, since views may read them at once.
    int addRow() {
        beginInsertRows({}, rows_, rows_);
        cells_.resize(cells_.size() + columns.size());
        ++rows_;
        endInsertRows();
        return rows_ - 1;
    }

    // Erases one stretch of cells: with 3 columns, row 2 is elements 6 to 8. Later rows move up by
    // one, so row numbers kept by a caller shift too. The row must exist; DataTable::removeRow
    // checks it.
    void removeRow(int row) {
        beginRemoveRows({}, row, row);
        auto first = cells_.begin() + std::ptrdiff_t(size_t(row) * columns.size());
        cells_.erase(first, first + std::ptrdiff_t(columns.size()));
        --rows_;
        endRemoveRows();
    }

    void removeAll() {
        beginResetModel();
        cells_.clear();
        rows_ = 0;
        endResetModel();
    }

    void cellChanged(int row, int col) {
        const QModelIndex i = index(row, col);
        Q_EMIT dataChanged(i, i);
    }
    void headerChanged(int col) { Q_EMIT headerDataChanged(Qt::Horizontal, col, col); }

    std::vector<Column> columns;

private:
    DataTable* table_;
    std::vector<Cell> cells_;
    int rows_ = 0;
};

// Two heading rows when any column carries a group text: the group caption spans the
// adjacent columns of one group.
class GroupHeaderView : public QHeaderView {
public:
    explicit GroupHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(false);
        setHighlightSections(false);
    }

    bool hasGroups() const {
        if (!model()) return false;
        for (int i = 0; i < count(); ++i)
            if (!model()->headerData(i, Qt::Horizontal, GroupRole).toString().isEmpty()) return true;
        return false;
    }

    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        if (hasGroups()) s.setHeight(s.height() * 2);
        return s;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        if (!hasGroups()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        // The lower part takes the odd pixel: a height of 41 splits into 20 for the caption and 21
        // for the heading.
        const int half = rect.height() / 2;
        const QRect lower(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        QHeaderView::paintSection(painter, lower, logical);

        const QString group = model()->headerData(logical, Qt::Horizontal, GroupRole).toString();
        // The walk goes by visual position, so a caption fits the columns as they are shown; a
        // hidden column or another text ends it. A column without group text keeps first and last
        // on itself and gets a blank caption.
        int first = visualIndex(logical), last = first;
        auto sameGroup = [&](int visual) {
            const int l = logicalIndex(visual);
            return l >= 0 && !isSectionHidden(l) &&
                   model()->headerData(l, Qt::Horizontal, GroupRole).toString() == group;
        };
        if (!group.isEmpty()) {
            while (first > 0 && sameGroup(first - 1)) --first;
            while (last < count() - 1 && sameGroup(last + 1)) ++last;
        }
        const int left = sectionViewportPosition(logicalIndex(first));
        const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
        // Each section of a group draws the caption over the full span but clipped to its own
        // width. With three columns of 50 pixels the text is centred over 150, and each section
        // paints its 50 of it. Sections can be repainted singly, so none may rely on a neighbour
        // for the caption.
        const QRect span(left, rect.top(), right - left, half);
        painter->save();
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = span;
        opt.section = logical;
        opt.text = group;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }
};

// Cell editors (text, numeric, choice list), cell buttons, and a synchronous commit.
class DataTableDelegate : public QStyledItemDelegate {
public:
    explicit DataTableDelegate(DataTable* table) : QStyledItemDelegate(table), table_(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        QWidget* editor = nullptr;
        ctl::guardEvent("DataTable.PrepareEditor",
                        [&] { editor = table_->createCellEditor(parent, index.row(), index.column()); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = table_->text(index.row(), index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A text that is not in the list gives -1, which selects no entry. setCurrentIndex
            // rewrites the line of an editable box, so the cell's text has to be put in after it.
            const int i = combo->findText(text, Qt::MatchExactly);
            combo->setCurrentIndex(i);
            if (combo->isEditable()) combo->setEditText(text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
        }
    }

    // Hands the text to commitUserEdit rather than writing into the model passed in, so that
    // numbers are parsed, unchanged text is dropped and change is raised.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        else
            return;
        ctl::guardEvent("DataTable.Change", [&] { table_->commitUserEdit(index.row(), index.column(), text); });
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString button = table_->buttonText(index.row(), index.column());
        if (button.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect buttonRect = table_->cellButtonRect(option.rect, button);
        QStyleOptionViewItem rest = option;
        // The value is painted in what the button leaves free. right() is the last pixel inside: a
        // button starting at x 72 leaves the value up to 71.
        rest.rect.setRight(buttonRect.left() - 1);
        QStyledItemDelegate::paint(painter, rest, index);
        QStyleOptionButton opt;
        opt.rect = buttonRect;
        opt.text = button;
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        table_->style()->drawControl(QStyle::CE_PushButton, &opt, painter, table_);
    }

protected:
    // Enter and Tab commit at once (Qt would queue the commit), Escape drops the edit.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // commitData reads the editor, so it comes before closing. NoHint keeps the
                // current cell where it is, whereas Qt's own handling of Tab would go on to edit
                // the next cell.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            case Qt::Key_Escape:
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return true;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataTable* table_;
};

namespace {
// Raises cellKeyPress for each character typed into a cell editor.
class CellKeyFilter : public QObject {
public:
    CellKeyFilter(DataTable* table, QObject* parent) : QObject(parent), table_(table) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = ctl::keyAscii(key);
        if (code < 32) return false;  // Enter, Escape and the like belong to the delegate
        bool consumed = false;
        ctl::guardEvent("DataTable.CellKeyPress", [&] {
            consumed = ctl::relayKeyPress(watched, key, [this](int* c) { Q_EMIT table_->cellKeyPress(c); });
        });
        return consumed;
    }

private:
    DataTable* table_;
};
}  // namespace

DataTable::DataTable(QWidget* parent)
    : QTableView(parent),
      model_(new DataTableModel(this)),
      delegate_(new DataTableDelegate(this)),
      header_(new GroupHeaderView(this)) {
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // setModel has just put the selection model in place, so this connection has to follow it. The
    // flag keeps out changes the table makes itself, such as selectRow, which calls syncSelection
    // once when it is finished.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quietSelection_) ctl::guardEvent("DataTable.RowSel", [this] { syncSelection(true); });
    });
}

// Qt tears down the model and the selection model only after this body, when the members of this
// class are already gone. Flag and disconnect keep a late selectionChanged from running the lambda
// on them.
DataTable::~DataTable() {
    quietSelection_ = true;
    disconnect(selectionModel(), nullptr, this, nullptr);
}

void DataTable::setPictureLookup(PictureLookup lookup) { pictures_ = std::move(lookup); }

// Valid rows are 0 to rowCount() - 1, so an empty table refuses row 0 as well. what names the
// property asked for and becomes part of the failure.
void DataTable::requireRow(int row, const char* what) const {
    if (row < 0 || row >= model_->rowCount())
        throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Row %1 out of range").arg(row),
                      QStringLiteral(" DataTable.%1 ").arg(QLatin1String(what)));
}

void DataTable::requireCol(int col, const char* what) const {
    if (col < 0 || col >= model_->columnCount())
        throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Column %1 out of range").arg(col),
                      QStringLiteral(" DataTable.%1 ").arg(QLatin1String(what)));
}

// --- columns ---------------------------------------------------------------------------

int DataTable::columnCount() const { return model_->columnCount(); }

void DataTable::setColumnCount(int count) {
    if (count < 0) throw Failure(FailureNo::InvalidArgument, QStringLiteral("Invalid column count"));
    ScopedFlag<bool> q(quietSelection_, true);
    model_->setColumnCount(count);
    selectedRows_.clear();
}

QString DataTable::heading(int col) const {
    requireCol(col, "Heading");
    return model_->columns[size_t(col)].heading;
}

void DataTable::setHeading(int col, const QString& text) {
    requireCol(col, "Heading");
    model_->columns[size_t(col)].heading = text;
    model_->headerChanged(col);
}

QString DataTable::columnGroup(int col) const {
    requireCol(col, "Group");
    return model_->columns[size_t(col)].group;
}

void DataTable::setColumnGroup(int col, const QString& text) {
    requireCol(col, "Group");
    model_->columns[size_t(col)].group = text;
    model_->headerChanged(col);
    // The first group text doubles the header's height and removing the last one halves it, so the
    // view has to lay itself out again. The whole header is repainted because a caption's span may
    // change over neighbouring columns too.
    header_->updateGeometry();
    updateGeometries();
    header_->viewport()->update();
}

// Affects later edits only: stored values are not converted. createCellEditor applies length to
// Text columns and ignores it for other kinds.
void DataTable::setColumnKind(int col, DataKind kind, int length) {
    requireCol(col, "DataKind");
    model_->columns[size_t(col)].kind = kind;
    model_->columns[size_t(col)].length = length;
}

DataKind DataTable::columnKind(int col) const {
    requireCol(col, "DataKind");
    return model_->columns[size_t(col)].kind;
}

int DataTable::columnLength(int col) const {
    requireCol(col, "DataLength");
    return model_->columns[size_t(col)].length;
}

// The entries in choices are separated by tabs. With listOnly false the box can also be typed
// into. An empty string takes the list away, except in cells that have their own.
void DataTable::setColumnPickList(int col, const QString& choices, bool listOnly) {
    requireCol(col, "PickList");
    model_->columns[size_t(col)].pickList = choices;
    model_->columns[size_t(col)].listOnly = listOnly;
}

QString DataTable::columnPickList(int col) const {
    requireCol(col, "PickList");
    return model_->columns[size_t(col)].pickList;
}

void DataTable::setColumnCheck(int col, bool check) {
    requireCol(col, "CheckBox");
    model_->columns[size_t(col)].check = check;
    viewport()->update();
}

bool DataTable::columnCheck(int col) const {
    requireCol(col, "CheckBox");
    return model_->columns[size_t(col)].check;
}

void DataTable::setColumnButtonText(int col, const QString& text) {
    requireCol(col, "ButtonText");
    model_->columns[size_t(col)].button = text;
    viewport()->update();
}

void DataTable::setColumnBackColor(int col, const QColor& color) {
    requireCol(col, "BackColor");
    model_->columns[size_t(col)].back = color;
    viewport()->update();
}

QColor DataTable::columnBackColor(int col) const {
    requireCol(col, "BackColor");
    return model_->columns[size_t(col)].back;
}

void DataTable::setColumnHeadingColor(int col, const QColor& color) {
    requireCol(col, "HeadingColor");
    model_->columns[size_t(col)].headingColor = color;
    header_->viewport()->update();
}

QColor DataTable::columnHeadingColor(int col) const {
    requireCol(col, "HeadingColor");
    return model_->columns[size_t(col)].headingColor;
}

void DataTable::fitColumnsToContents() {
    for (int c = 0; c < columnCount(); ++c) resizeColumnToContents(c);
}

// --- rows ------------------------------------------------------------------------------

int DataTable::rowCount() const { return model_->rowCount(); }

int DataTable::addRow() {
    ScopedFlag<bool> q(quietSelection_, true);
    return model_->addRow();
}

void DataTable::removeRow(int row) {
    requireRow(row, "RemoveRow");
    {
        // Removing a row makes Qt alter its selection, so the handler stays quiet.
        // syncSelection(false) then takes over the shifted numbers without events: with rows 1 and
        // 3 selected, removing row 0 leaves 0 and 2.
        ScopedFlag<bool> q(quietSelection_, true);
        model_->removeRow(row);
    }
    syncSelection(false);
}

void DataTable::removeAllRows() {
    {
        ScopedFlag<bool> q(quietSelection_, true);
        model_->removeAll();
    }
    syncSelection(false);
}

// --- cells -----------------------------------------------------------------------------

QVariant DataTable::value(int row, int col) const {
    requireRow(row, "Value");
    requireCol(col, "Value");
    const QVariant& v = model_->cell(row, col).value;
    // An unset check cell reads as 0, so callers get a number whether or not the box was ever
    // touched.
    if (model_->columns[size_t(col)].check && (!v.isValid() || v.toString().isEmpty())) return 0;
    return v;
}

// For program code: the value is stored with the type it comes in, without asking beforeBeginEdit
// and without raising change. A handler of change can therefore correct the cell through it
// without being called again.
void DataTable::setValue(int row, int col, const QVariant& value) {
    requireRow(row, "Value");
    requireCol(col, "Value");
    model_->cell(row, col).value = value;
    model_->cellChanged(row, col);
}

QString DataTable::text(int row, int col) const {
    requireRow(row, "Text");
    requireCol(col, "Text");
    return displayText(model_->cell(row, col).value);
}

// One text for showing, editing and comparing: search and commitUserEdit go by these texts, so a
// new format here also changes what matches.
QString DataTable::displayText(const QVariant& value) const {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole numbers print without decimals or group separators: 1200.0 gives 1200. The finite
        // test and the limit of 1e15 keep the cast within qint64; other numbers go to the locale's
        // shortest form.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
        return QLocale().toString(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        // Seconds are left out, so 14:05:10 and 14:05:50 both give 14:05 and search treats them as
        // the same.
        return value.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken to mean a date alone.
        if (dt.time() == QTime(0, 0)) return QLocale().toString(dt.date(), QLocale::ShortFormat);
        return QLocale().toString(dt, QLocale::ShortFormat);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

XmlNode DataTable::node(int row, int col) const {
    requireRow(row, "Node");
    requireCol(col, "Node");
    const CellExtra* x = model_->extra(row, col);
    return x ? x->node : XmlNode();
}

void DataTable::setNode(int row, int col, const XmlNode& node) {
    requireRow(row, "Node");
    requireCol(col, "Node");
    // No cellChanged here: data() gives the node to no role, so there is nothing to repaint.
    model_->cell(row, col).more().node = node;
}

QString DataTable::picture(int row, int col) const {
    requireRow(row, "Picture");
    requireCol(col, "Picture");
    const CellExtra* x = model_->extra(row, col);
    return x ? x->picture : QString();
}

int DataTable::picturePlacement(int row, int col) const {
    requireRow(row, "Picture");
    requireCol(col, "Picture");
    const CellExtra* x = model_->extra(row, col);
    return x ? x->placement : PicturePlacement::BesideValue;
}

void DataTable::setPicture(int row, int col, const QString& key, int placement) {
    requireRow(row, "Picture");
    requireCol(col, "Picture");
    QIcon icon;
    // The lookup comes before the cell is touched, so if it throws, the old picture stays. An
    // empty key skips it and takes the picture away.
    if (!key.isEmpty()) icon = ctl::requirePicture(pictures_, key);
    CellExtra& x = model_->cell(row, col).more();
    x.picture = key;
    x.icon = icon;
    x.placement = placement;
    model_->cellChanged(row, col);
}

QString DataTable::buttonText(int row, int col) const {
    requireRow(row, "ButtonText");
    requireCol(col, "ButtonText");
    const CellExtra* x = model_->extra(row, col);
    // The cell's own text wins over the column's. Setting an empty one therefore does not hide the
    // column's button but brings it back.
    if (x && !x->button.isEmpty()) return x->button;
    return model_->columns[size_t(col)].button;
}

void DataTable::setButtonText(int row, int col, const QString& text) {
    requireRow(row, "ButtonText");
    requireCol(col, "ButtonText");
    model_->cell(row, col).more().button = text;
    model_->cellChanged(row, col);
}

void DataTable::setChoice(int row, int col, const QString& choice) {
    requireRow(row, "Choice");
    requireCol(col, "Choice");
    CellExtra& x = model_->cell(row, col).more();
    // Three dots are no list but ask for a button: they become the button's text, and the cell's
    // own list is emptied, so choiceList falls back to the column's.
    if (choice == QLatin1String("...")) {
        x.button = choice;
        x.choices.clear();
    } else {
        x.choices = choice;
    }
    model_->cellChanged(row, col);
}

QString DataTable::choiceList(int row, int col) const {
    requireRow(row, "Choice");
    requireCol(col, "Choice");
    const CellExtra* x = model_->extra(row, col);
    if (x && !x->choices.isEmpty()) return x->choices;
    return model_->columns[size_t(col)].pickList;
}

QFont DataTable::cellFont(int row, int col) const {
    requireRow(row, "Font");
    requireCol(col, "Font");
    const CellExtra* x = model_->extra(row, col);
    return x && x->font ? *x->font : font();
}

void DataTable::setCellFont(int row, int col, const QFont& f) {
    requireRow(row, "Font");
    requireCol(col, "Font");
    model_->cell(row, col).more().font = f;
    model_->cellChanged(row, col);
}

QColor DataTable::cellForeColor(int row, int col) const {
    requireRow(row, "ForeColor");
    requireCol(col, "ForeColor");
    const CellExtra* x = model_->extra(row, col);
    return x && x->fore.isValid() ? x->fore : foreColor();
}

void DataTable::setCellForeColor(int row, int col, const QColor& color) {
    requireRow(row, "ForeColor");
    requireCol(col, "ForeColor");
    model_->cell(row, col).more().fore = color;
    model_->cellChanged(row, col);
}

// --- current cell and selection --------------------------------------------------------

int DataTable::currentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int DataTable::currentCol() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

// A negative row or column clears the current cell instead of failing; a number past the end
// throws. NoUpdate moves the current cell only: the selected rows stay, so the current row need
// not be a selected one.
void DataTable::setCurrentCell(int row, int col) {
    ScopedFlag<bool> q(quietSelection_, true);
    if (row < 0 || col < 0) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    requireRow(row, "CurrentCell");
    requireCol(col, "CurrentCell");
    selectionModel()->setCurrentIndex(model_->index(row, col), QItemSelectionModel::NoUpdate);
}

QVariant DataTable::currentValue() const {
    if (currentRow() < 0) throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("No current cell"));
    return value(currentRow(), currentCol());
}

void DataTable::setCurrentValue(const QVariant& v) {
    if (currentRow() < 0) throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("No current cell"));
    setValue(currentRow(), currentCol(), v);
}

bool DataTable::multiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void DataTable::setMultiSelect(bool multi) {
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Ranges come in no set order and can share rows, for instance when they cover different columns.
// syncSelection, isRowSelected and nextSelectedRow need the list sorted, and without duplicates
// each row is reported once.
std::vector<int> DataTable::rowsInSelection() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Reports the rows that left the selection, then those that entered it.
void DataTable::syncSelection(bool raise) {
    // With row 2 selected before and row 5 now, left is 2 and entered is 5, so the form gets
    // rowUnSel(2) and then rowSel(5). Rows in both lists raise nothing.
    std::vector<int> now = rowsInSelection();
    std::vector<int> left, entered;
    std::set_difference(selectedRows_.begin(), selectedRows_.end(), now.begin(), now.end(), std::back_inserter(left));
    std::set_difference(now.begin(), now.end(), selectedRows_.begin(), selectedRows_.end(),
                        std::back_inserter(entered));
    // Stored before the signals go out, so a handler that calls isRowSelected sees the new state.
    // left and entered are locals, so a handler may also change the selection while the loops run.
    selectedRows_ = std::move(now);
    if (!raise) return;
    for (int r : left) Q_EMIT rowUnSel(r);
    for (int r : entered) Q_EMIT rowSel(r);
}

// Makes row the one selected row, also in multi-select mode, and keeps the current column, or
// takes column 0 if there is no current cell. The handler stays quiet during both steps, so the
// form gets one set of events from syncSelection, and none if nothing changed.
void DataTable::selectRow(int row) {
    requireRow(row, "SelectRow");
    {
        ScopedFlag<bool> q(quietSelection_, true);
        const QModelIndex index = model_->index(row, std::max(currentCol(), 0));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    syncSelection(true);
}

bool DataTable::isRowSelected(int row) const {
    requireRow(row, "Selected");
    return std::binary_search(selectedRows_.begin(), selectedRows_.end(), row);
}

// Leaves the current cell where it is. In single selection, selecting a row replaces the one
// before, which is then reported as left.
void DataTable::setRowSelected(int row, bool selected) {
    requireRow(row, "Selected");
    {
        ScopedFlag<bool> q(quietSelection_, true);
        const QModelIndex index = model_->index(row, 0);
        if (!selected)
            selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        else if (multiSelect())
            selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        else
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    syncSelection(true);
}

// Strictly after, so a loop starts at -1 and passes in each result: with rows 1 and 4 selected it
// gets 1, 4 and then -1.
int DataTable::nextSelectedRow(int after) const {
    auto it = std::upper_bound(selectedRows_.begin(), selectedRows_.end(), after);
    return it == selectedRows_.end() ? -1 : *it;
}

// Compares by displayed text, so the text 5 finds a cell holding 5.0. startRow itself is included,
// a negative one means the first row, and -1 means not found.
int DataTable::search(int col, const QVariant& value, int startRow) const {
    requireCol(col, "Search");
    const QString wanted = displayText(value);
    for (int r = std::max(startRow, 0); r < rowCount(); ++r)
        if (displayText(model_->cell(r, col).value) == wanted) return r;
    return -1;
}

QRect DataTable::cellRect(int row, int col) const {
    requireRow(row, "CellRect");
    requireCol(col, "CellRect");
    return visualRect(model_->index(row, col));
}

// --- look ------------------------------------------------------------------------------

void DataTable::setRedraw(bool on) {
    redraw_ = on;
    setUpdatesEnabled(on);
    if (on) viewport()->update();
}

namespace {
void setRoles(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& color) {
    QPalette p = widget->palette();
    for (QPalette::ColorRole role : roles) p.setColor(role, color);
    widget->setPalette(p);
}
}  // namespace

// The headings draw as buttons: they take the colours in the button roles of their own.
void DataTable::setBackColor(const QColor& color) {
    setRoles(this, {QPalette::Base}, color);
    setRoles(header_, {QPalette::Button, QPalette::Window}, color);
}

QColor DataTable::backColor() const { return palette().color(QPalette::Base); }

void DataTable::setForeColor(const QColor& color) {
    setRoles(this, {QPalette::Text}, color);
    setRoles(header_, {QPalette::ButtonText, QPalette::WindowText}, color);
}

QColor DataTable::foreColor() const { return palette().color(QPalette::Text); }

int DataTableColors::color(int entry) const {
    if (entry == Back) return QColorToBgr(grid_->backColor());
    if (entry == Fore) return QColorToBgr(grid_->foreColor());
    throw indexOutOfRange(QStringLiteral("the grid's colour object"), entry);
}

void DataTableColors::setColor(int entry, qint64 bgr) {
    // The entry is checked before the colour, so a wrong entry fails even when bgr gives no
    // colour.
    if (entry != Back && entry != Fore) throw indexOutOfRange(QStringLiteral("the grid's colour object"), entry);
    const std::optional<QColor> c = BgrToQColor(bgr);
    if (!c) return;
    if (entry == Back)
        grid_->setBackColor(*c);
    else
        grid_->setForeColor(*c);
}

QRect DataTable::cellButtonRect(const QRect& cell, const QString& text) const {
    // Text width plus 8, at least 18, but no wider than the cell. A text 20 wide in a cell from x
    // 0 to 99 gives 28, so the button covers 72 to 99. Painting and hit-testing both use this
    // rectangle, so clicks match what is drawn.
    const int width = std::min(cell.width(), std::max(18, fontMetrics().horizontalAdvance(text) + 8));
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

// --- editing ---------------------------------------------------------------------------

namespace {
// What a key that starts an edit types: its characters when it types only printable ones.
QString typedText(const QEvent* event) {
    if (!event || event->type() != QEvent::KeyPress) return {};
    const QString text = static_cast<const QKeyEvent*>(event)->text();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }) ? text : QString();
}
}  // namespace

bool DataTable::askBeginEdit(int row, int col) {
    // Handlers write into answer through the pointer, and anything but 0 refuses the edit. With no
    // handler it stays 0 and the edit goes on. It is read right after the signal, so handlers must
    // be connected directly.
    int answer = 0;
    Q_EMIT beforeBeginEdit(row, col, &answer);
    return answer == 0;
}

// Qt calls this for keys and clicks, editCell for program code. A new edit can be refused by the
// cell's button, a check column, a trigger that is not enabled and last by the form. If it passes,
// Qt opens the editor through the delegate's createEditor.
bool DataTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool editing = trigger == SelectedClicked || trigger == EditKeyPressed || trigger == AnyKeyPressed ||
                         trigger == DoubleClicked || trigger == AllEditTriggers;
    // For a cell whose editor is open the form was asked already; asking again would raise
    // beforeBeginEdit twice for one edit.
    const bool alreadyOpen = state() == EditingState && editor_ && editorIndex_ == index;
    // A click on the cell's button is the button's click alone, also in a selected cell: no edit
    // starts, so the form does not hear of one click twice.
    if (trigger == SelectedClicked && index.isValid() && event &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress)) {
        const QString button = buttonText(index.row(), index.column());
        if (!button.isEmpty() &&
            cellButtonRect(visualRect(index), button).contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return false;
    }
    if (editing && index.isValid() && !alreadyOpen) {
        if (model_->columns[size_t(index.column())].check) return false;
        // Tested before the form is asked, so beforeBeginEdit is not raised for a trigger Qt would
        // turn down anyway. AllEditTriggers comes from editCell and works whatever triggers are
        // set.
        if (!(editTriggers() & trigger) && trigger != AllEditTriggers) return false;
        // typedStart_ carries the typed characters while beforeBeginEdit is raised; for triggers
        // other than a typed key it is empty.
        ScopedFlag<QString> typed(typedStart_, trigger == AnyKeyPressed ? typedText(event) : QString());
        if (!askBeginEdit(index.row(), index.column())) {
            // After a false result for a typed key, Qt goes on to keyboardSearch with it; this
            // flag makes keyboardSearch leave it. keyPressEvent starts each key with false.
            keyDropped_ = trigger == AnyKeyPressed;
            return false;
        }
    }
    return QTableView::edit(index, trigger, event);
}

void DataTable::keyboardSearch(const QString& search) {
    // The form's own editor took the key (or the form refused it): searching with it too would
    // move the current cell away from the cell the user typed on, so the next key edits another row.
    if (!keyDropped_) QTableView::keyboardSearch(search);
}

void DataTable::editCell(int row, int col) {
    requireRow(row, "EditCell");
    requireCol(col, "EditCell");
    setCurrentCell(row, col);
    edit(model_->index(row, col), AllEditTriggers, nullptr);
}

QWidget* DataTable::activeEditor() const { return state() == EditingState ? editor_.data() : nullptr; }

// Works in three steps: a default kind from the choice list and the column, then the form's
// changes through prepareEditor, then the widget from what settings holds by now. A choice list
// wins over a Number column.
QWidget* DataTable::createCellEditor(QWidget* parent, int row, int col) {
    const Column& column = model_->columns[size_t(col)];
    const QString choices = choiceList(row, col);
    CellEditor settings;
    if (!choices.isEmpty())
        settings.kind = EditorKind::List;
    else if (column.kind == DataKind::Number)
        settings.kind = EditorKind::Numeric;
    if (column.kind == DataKind::Text && column.length > 0) settings.maxLength = column.length;
    // Raised before any widget exists, so a handler that throws leaves none behind.
    Q_EMIT prepareEditor(settings.kind, &settings);

    QWidget* editor = nullptr;
    QLineEdit* line = nullptr;
    if (settings.kind == EditorKind::List) {
        auto* combo = new QComboBox(parent);
        placeListUnderBox(*combo);
        combo->addItems(choices.split(QLatin1Char('\t')));
        combo->setEditable(!column.listOnly);
        if (combo->isEditable()) {
            combo->setInsertPolicy(QComboBox::NoInsert);
            // The line edit exists only once the box is editable. For a fixed list line stays
            // null, which skips the length limit and the second filter.
            line = combo->lineEdit();
        }
        editor = combo;
    } else {
        line = new QLineEdit(parent);
        if (settings.kind == EditorKind::Numeric) {
            auto* validator = new NumberValidator(line);
            validator->setMin(settings.valueMin);
            validator->setMax(settings.valueMax);
            validator->setDecimals(6);
            line->setValidator(validator);
        }
        editor = line;
    }
    if (line && settings.maxLength > 0) line->setMaxLength(settings.maxLength);
    editor->setObjectName(QStringLiteral("cellEditor"));
    // edit() and activeEditor() use the recorded editor to tell whether one is open, and edit()
    // also compares the cell.
    editor_ = editor;
    editorIndex_ = model_->index(row, col);
    auto* keys = new CellKeyFilter(this, editor);
    editor->installEventFilter(keys);
    if (line && line != editor) line->installEventFilter(keys);
    return editor;
}

void DataTable::commitUserEdit(int row, int col, const QString& text) {
    // The row may have been removed while the editor was open, so a cell that is gone is passed
    // over without a failure.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return;
    QVariant v = text;
    if (model_->columns[size_t(col)].kind == DataKind::Number) {
        if (text.trimmed().isEmpty()) {
            // Emptying a Number cell stores no value rather than 0.
            v = QVariant();
        } else if (auto number = NumberValidator::parse(text)) {
            v = *number;
        } else {
            return;  // the validator let through no number: keep the old value
        }
    }
    const QVariant old = model_->cell(row, col).value;
    // Compares displayed texts, so leaving an editor untouched keeps the stored type: a QDate is
    // not replaced by the string that showed it. The validity test tells an unset cell from one
    // holding an empty text.
    if (displayText(old) == displayText(v) && old.isValid() == v.isValid()) return;
    model_->cell(row, col).value = v;
    model_->cellChanged(row, col);
    Q_EMIT change(row, col);
}

// Asks the form as for any edit, then turns 1 into 0 and everything else into 1: an unset cell
// reads as 0 and becomes 1, and a 2 becomes 1 too.
void DataTable::userToggleCheck(int row, int col) {
    if (!askBeginEdit(row, col)) return;
    const int next = value(row, col).toInt() == 1 ? 0 : 1;
    model_->cell(row, col).value = next;
    model_->cellChanged(row, col);
    Q_EMIT change(row, col);
}

// --- keys and mouse ----------------------------------------------------------------------

void DataTable::keyPressEvent(QKeyEvent* event) {
    ctl::guardEvent("DataTable.KeyDown", [&] {
        // The form's keyDown and keyPress come first; when raiseKeyEvents returns true the table
        // does nothing more with the key.
        if (ctl::raiseKeyEvents(
                this, event, [this](int* c, int shift) { Q_EMIT keyDown(c, shift); },
                [this](int* c) { Q_EMIT keyPress(c); })) {
            event->accept();
            return;
        }
        // Read after the signals, since a handler may have moved the current cell. Testing row
        // below also keeps a column of -1 from indexing columns.
        const int row = currentRow(), col = currentCol();
        if (event->key() == Qt::Key_Space && row >= 0 && model_->columns[size_t(col)].check &&
            state() != EditingState) {
            userToggleCheck(row, col);
            event->accept();
            return;
        }
        // Enter stops here once the form has heard of it: accepting it keeps it from the parent
        // widget, where it could press a dialog's default button.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        ScopedFlag<bool> dropped(keyDropped_, false);
        QTableView::keyPressEvent(event);
    });
}

void DataTable::mousePressEvent(QMouseEvent* event) {
    ctl::guardEvent("DataTable.MouseDown", [&] {
        // Remembered so that the release can tell a click from a drag that ends in another cell.
        pressed_ = indexAt(event->position().toPoint());
        QTableView::mousePressEvent(event);
        const QPoint p = event->position().toPoint();
        // Raised after Qt's handling, so the form already sees the new current cell and selection.
        Q_EMIT mouseDown(ctl::buttonMask(event->button()), ctl::shiftMask(event->modifiers()), p.x(), p.y());
    });
}

void DataTable::mouseMoveEvent(QMouseEvent* event) {
    ctl::guardEvent("DataTable.MouseMove", [&] {
        const QPoint p = event->position().toPoint();
        // A move is caused by no button, so buttons() is needed here to give the ones held down.
        Q_EMIT mouseMove(ctl::buttonMask(event->buttons()), ctl::shiftMask(event->modifiers()), p.x(), p.y());
        QTableView::mouseMoveEvent(event);
    });
}

void DataTable::mouseReleaseEvent(QMouseEvent* event) {
    ctl::guardEvent("DataTable.MouseUp", [&] {
        const QPoint p = event->position().toPoint();
        const QModelIndex index = indexAt(p);
        // A click is a left press and release in one cell. A double click arrives as press,
        // release, double click, release, so its second release must not toggle a box or press a
        // cell button again.
        const bool click =
            event->button() == Qt::LeftButton && index.isValid() && index == pressed_ && !afterDoubleClick_;
        afterDoubleClick_ = false;
        QTableView::mouseReleaseEvent(event);
        if (click) {
            // The button goes before the check box, so one click does not do both. edit() refuses
            // to start an edit for the same click on a button.
            const QString button = buttonText(index.row(), index.column());
            if (!button.isEmpty() && cellButtonRect(visualRect(index), button).contains(p))
                Q_EMIT clickCellButton(index.row(), index.column());
            else if (model_->columns[size_t(index.column())].check)
                userToggleCheck(index.row(), index.column());
        }
        Q_EMIT mouseUp(ctl::buttonMask(event->button()), ctl::shiftMask(event->modifiers()), p.x(), p.y());
    });
}

void DataTable::mouseDoubleClickEvent(QMouseEvent* event) {
    ctl::guardEvent("DataTable.LfDblClick", [&] {
        QTableView::mouseDoubleClickEvent(event);
        if (event->button() != Qt::LeftButton) return;
        afterDoubleClick_ = true;
        const QPoint p = event->position().toPoint();
        const QModelIndex index = indexAt(p);
        // A double click outside the cells is reported too, with row and column -1.
        Q_EMIT lfDblClick(1, index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1, p.x(), p.y());
    });
}

void DataTable::contextMenuEvent(QContextMenuEvent* event) {
    ctl::guardEvent("DataTable.ContextMenu", [&] {
        // Accepted before the signal, so the acceptance stands even if a handler fails, and the
        // event does not go on to the parent widget.
        event->accept();
        Q_EMIT contextMenu();
    });
}

}  // namespace platform
