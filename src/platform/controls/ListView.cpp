/*
 * Shows one item model through two views in a stack: a tree view for the report and a list view
 * for the other three modes. ListItem is a light handle, a guarded pointer to the list and a
 * persistent index, that reads and writes the model directly. Keys, icons and ticks are stored in
 * column 0 of each row under private roles, and keys_ finds a row by its key. Code that changes
 * cells sets quiet_ first, so the itemChanged handler reports only the user's ticks. Positions
 * from 1 are turned into model rows and columns by rowOf() and columnOf().
 */
#include "platform/controls/ListView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace platform {

namespace {
// Private data of the cell in column 0. The two key roles hold the picture names as given and the
// two icon roles the pictures found for them; LastCheckRole holds the last known tick as 0 or 1,
// against which the itemChanged handler compares.
enum Role {
    KeyRole = Qt::UserRole + 1,
    TagRole,
    IconKeyRole,
    SmallIconKeyRole,
    IconRole,
    SmallIconRole,
    LastCheckRole,
};

// Item positions are 16-bit and count from 1.
constexpr int MaxItems = 32767;

// Builds the failure but leaves the throw to the caller; what names the member that was used on an
// invalid item.
Failure invalidItem(const char* what) {
    return Failure(FailureNo::ObjectNotSet, QStringLiteral("Invalid list item"),
                   QStringLiteral(" ListItem.%1 ").arg(QLatin1String(what)));
}
}  // namespace

// --- ListItem ----------------------------------------------------------------------------

bool ListItem::isValid() const { return list_ && index_.isValid(); }

QStandardItem* ListItem::item(int column) const {
    if (!isValid()) throw invalidItem("Item");
    QStandardItem* it = list_->model_->item(index_.row(), column);
    // Cells beyond column 0 do not exist until they are used. Even reading a sub-item creates its
    // cell, and setItem() widens the model if the column is past its last one.
    if (!it) {
        it = new QStandardItem;
        it->setEditable(false);
        ScopedFlag<bool> q(list_->quiet_, true);
        list_->model_->setItem(index_.row(), column, it);
    }
    return it;
}

int ListItem::index() const {
    if (!isValid()) throw invalidItem("Index");
    // The persistent index follows its row as others are inserted or removed before it, so the
    // position is always worked out afresh.
    return ListView::positionOf(index_.row());
}

QString ListItem::key() const { return item()->data(KeyRole).toString(); }
QString ListItem::text() const { return item()->text(); }
QString ListItem::subItem(int i) const {
    // Sub-item 0 would be the item's own text in column 0, so counting starts at 1 and i is used
    // directly as the model column.
    if (i < 1) throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Invalid sub-item %1").arg(i));
    return item(i)->text();
}
bool ListItem::checked() const { return item()->checkState() == Qt::Checked; }
bool ListItem::selected() const {
    if (!isValid()) throw invalidItem("Selected");
    return list_->report_->selectionModel()->isSelected(index_);
}
bool ListItem::bold() const { return item()->font().bold(); }
QVariant ListItem::tag() const { return item()->data(TagRole); }
QString ListItem::icon() const { return item()->data(IconKeyRole).toString(); }
QString ListItem::smallIcon() const { return item()->data(SmallIconKeyRole).toString(); }
QString ListItem::toolTipText() const { return item()->toolTip(); }

void ListItem::setText(const QString& text) {
    QStandardItem* it = item();
    ScopedFlag<bool> q(list_->quiet_, true);
    it->setText(text);
}

void ListItem::setSubItem(int i, const QString& text) {
    if (i < 1) throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Invalid sub-item %1").arg(i));
    QStandardItem* it = item(i);
    ScopedFlag<bool> q(list_->quiet_, true);
    it->setText(text);
}

void ListItem::setChecked(bool checked) {
    QStandardItem* it = item();
    ScopedFlag<bool> q(list_->quiet_, true);
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Keeps the remembered tick in step. If code ticked an item and this stayed 0, the user's next
    // untick would compare 0 with 0 and raise no itemCheck.
    it->setData(checked ? 1 : 0, LastCheckRole);
}

void ListItem::setSelected(bool selected) {
    if (!isValid()) throw invalidItem("Selected");
    ScopedFlag<bool> q(list_->quiet_, true);
    list_->report_->selectionModel()->select(
        index_,
        (selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
    // NoUpdate moves the current index, where the keyboard goes on from, without touching the
    // selection just made.
    if (selected) list_->report_->selectionModel()->setCurrentIndex(index_, QItemSelectionModel::NoUpdate);
}

void ListItem::setBold(bool bold) {
    QStandardItem* it = item();
    ScopedFlag<bool> q(list_->quiet_, true);
    QFont f = it->font();
    f.setBold(bold);
    it->setFont(f);
}

void ListItem::setTag(const QVariant& tag) {
    QStandardItem* it = item();
    ScopedFlag<bool> q(list_->quiet_, true);
    it->setData(tag, TagRole);
}

void ListItem::setIcon(const QString& key) {
    QStandardItem* it = item();
    // Looked up before anything is stored, so a lookup that throws leaves the item's key and
    // picture as they were.
    const QIcon icon = list_->iconFor(list_->icons_, key);
    ScopedFlag<bool> q(list_->quiet_, true);
    it->setData(key, IconKeyRole);
    it->setData(icon, IconRole);
    // The views draw the decoration role, not IconRole, so the shown picture has to be chosen
    // again.
    list_->refreshDecorations(index_.row());
}

void ListItem::setSmallIcon(const QString& key) {
    QStandardItem* it = item();
    const QIcon icon = list_->iconFor(list_->smallIcons_, key);
    ScopedFlag<bool> q(list_->quiet_, true);
    it->setData(key, SmallIconKeyRole);
    it->setData(icon, SmallIconRole);
    list_->refreshDecorations(index_.row());
}

void ListItem::setToolTipText(const QString& text) {
    QStandardItem* it = item();
    ScopedFlag<bool> q(list_->quiet_, true);
    it->setToolTip(text);
}

void ListItem::ensureVisible() {
    if (!isValid()) throw invalidItem("EnsureVisible");
    // Scrolls only the view in front; the other one keeps its own scroll position.
    list_->currentView()->scrollTo(index_);
}

// --- ListView ----------------------------------------------------------------------------

ListView::ListView(QWidget* parent)
    : QWidget(parent),
      model_(new QStandardItemModel(this)),
      stack_(new QStackedWidget(this)),
      report_(new QTreeView(stack_)),
      icons_view_(new QListView(stack_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    model_->setColumnCount(1);
    report_->setModel(model_);
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setSelectionMode(QAbstractItemView::SingleSelection);
    report_->setSelectionBehavior(QAbstractItemView::SelectRows);
    report_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    icons_view_->setModel(model_);
    // Must follow both setModel() calls: setModel() gives a view a selection model of its own, and
    // a shared one has to belong to the same model.
    icons_view_->setSelectionModel(report_->selectionModel());
    // One selection for every view: a click in the icon and list views selects the whole row,
    // as the details view does.
    icons_view_->setSelectionMode(QAbstractItemView::SingleSelection);
    icons_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    icons_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stack_->addWidget(icons_view_);
    stack_->addWidget(report_);
    setFocusProxy(icons_view_);
    setView(LargeIcons);

    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_view_)}) {
        // The views hold the keyboard focus, not this widget, so their key and focus events are
        // caught by a filter.
        v->installEventFilter(this);
        // The click may be on any column; only its row is used, so a click on a sub-item reports
        // the whole item.
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            ctl::guardEvent("ListView.ItemClick", [&] { Q_EMIT itemClick(itemAtRow(index.row())); });
        });
        connect(v, &QAbstractItemView::doubleClicked, this,
                [this] { ctl::guardEvent("ListView.DblClick", [&] { Q_EMIT dblClick(); }); });
    }
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* it) {
        // Any change to a cell arrives here, a new text or icon too, so changes by code, other
        // columns and items without a tick box are dropped first.
        if (quiet_ || it->column() != 0 || !it->isCheckable()) return;
        const int now = it->checkState() == Qt::Checked ? 1 : 0;
        // Only a real change of the tick goes on. An item last known as 0 that is now ticked gives
        // 1 and raises itemCheck; a new text on it gives 0 again and raises nothing.
        if (now == it->data(LastCheckRole).toInt()) return;
        {
            // Storing the new value fires itemChanged again, which quiet_ stops from running this
            // handler a second time.
            ScopedFlag<bool> q(quiet_, true);
            it->setData(now, LastCheckRole);
        }
        ctl::guardEvent("ListView.ItemCheck", [&] { Q_EMIT itemCheck(itemAtRow(it->row())); });
    });
}

ListView::~ListView() {
    quiet_ = true;
    // The model is a child and is deleted by the base class, after the members of this class are
    // gone; no signal of it may reach the handler by then.
    disconnect(model_, nullptr, this, nullptr);
}

QAbstractItemView* ListView::currentView() const {
    return view_ == Report ? static_cast<QAbstractItemView*>(report_) : icons_view_;
}

void ListView::setView(int view) {
    if (view < LargeIcons || view > Report)
        throw Failure(380, QStringLiteral("Invalid property value: %1").arg(view), QStringLiteral(" ListView.View "));
    // Set before the refresh at the end, because refreshDecorations() picks the picture by view_.
    view_ = view;
    if (view == Report) {
        stack_->setCurrentWidget(report_);
        setFocusProxy(report_);
    } else {
        // Large icons, small icons and list share one widget and differ only in mode, flow and
        // icon size.
        icons_view_->setViewMode(view == LargeIcons ? QListView::IconMode : QListView::ListMode);
        icons_view_->setFlow(view == List ? QListView::TopToBottom : QListView::LeftToRight);
        icons_view_->setWrapping(view != Report);
        icons_view_->setIconSize(view == LargeIcons ? QSize(32, 32) : QSize(16, 16));
        stack_->setCurrentWidget(icons_view_);
        setFocusProxy(icons_view_);
    }
    ScopedFlag<bool> q(quiet_, true);
    // Large and small pictures are kept under separate roles, so a change of view has to choose
    // again for every row.
    for (int r = 0; r < model_->rowCount(); ++r) refreshDecorations(r);
}

// Copies the picture that suits the view to the decoration role. Callers set quiet_ first, since
// this changes the cell.
void ListView::refreshDecorations(int row) {
    QStandardItem* it = model_->item(row, 0);
    if (!it) return;
    const int role = view_ == LargeIcons ? IconRole : SmallIconRole;
    QVariant icon = it->data(role);
    // Falls back to the other size: an item added with only a small icon shows that one among
    // large icons too. An empty key is stored as a null icon, so a valid variant alone does not
    // mean there is a picture.
    if (!icon.isValid() || icon.value<QIcon>().isNull())
        icon = it->data(view_ == LargeIcons ? SmallIconRole : IconRole);
    it->setData(icon, Qt::DecorationRole);
}

QIcon ListView::iconFor(const PictureLookup& lookup, const QString& key) const {
    // An empty key means no picture and never reaches the lookup; any other key must be resolved
    // by it.
    return key.isEmpty() ? QIcon() : ctl::requirePicture(lookup, key);
}

void ListView::setCheckboxes(bool on) {
    checkboxes_ = on;
    ScopedFlag<bool> q(quiet_, true);
    for (int r = 0; r < model_->rowCount(); ++r) {
        QStandardItem* it = model_->item(r, 0);
        it->setCheckable(on);
        // A tick set through setChecked() while the boxes were off is kept; only items without a
        // state start unticked.
        if (on && !it->data(Qt::CheckStateRole).isValid()) it->setCheckState(Qt::Unchecked);
        // A view draws a box for any item that has a check state, so making it uncheckable is not
        // enough; the state has to go too.
        if (!on) it->setData(QVariant(), Qt::CheckStateRole);
    }
}

// The one place where the forms' positions (from 1) become the model's rows and columns.
int ListView::rowOf(int position, int count, const char* what) {
    // For a count of 5, position 1 gives row 0 and 5 gives row 4, while 0 and 6 throw.
    if (position < 1 || position > count)
        throw Failure(FailureNo::SubscriptOutOfRange,
                      QStringLiteral("Index out of bounds: %1 is not a position from 1 to %2").arg(position).arg(count),
                      QStringLiteral(" ListView.%1 ").arg(QLatin1String(what)));
    return position - 1;
}

int ListView::positionOf(int row) { return row + 1; }

// Checks against the columns added by addColumn(), not the model's own count, which may be larger
// after clearColumns() or when sub-items have widened it.
int ListView::columnOf(int column, const char* what) const { return rowOf(column, columns_, what); }

int ListView::rowOf(int index, const char* what) const { return rowOf(index, count(), what); }

int ListView::columnCount() const { return columns_; }

int ListView::addColumn(const QString& text, int widthPx) {
    ScopedFlag<bool> q(quiet_, true);
    // Counted first, so that the check in columnOf() accepts the new column.
    ++columns_;
    // The model starts with one column and keeps its columns through clearColumns(), so it grows
    // only when it has too few. After three columns are cleared, the next one added reuses model
    // column 0.
    if (model_->columnCount() < columns_) model_->setColumnCount(columns_);
    const int column = columnOf(columns_, "ColumnHeaders.Add");
    model_->setHorizontalHeaderItem(column, new QStandardItem(text));
    // A negative width leaves the column at the width the header gives it.
    if (widthPx >= 0) report_->setColumnWidth(column, widthPx);
    return columns_;
}

void ListView::clearColumns() {
    ScopedFlag<bool> q(quiet_, true);
    // Only the headings are blanked. Removing the model's columns would delete the items with
    // them, as they live in column 0.
    for (int c = 0; c < columns_; ++c) model_->setHorizontalHeaderItem(c, new QStandardItem(QString()));
    columns_ = 0;
}

QString ListView::columnText(int column) const {
    QStandardItem* h = model_->horizontalHeaderItem(columnOf(column, "ColumnHeaders"));
    return h ? h->text() : QString();
}

void ListView::setColumnText(int column, const QString& text) {
    const int c = columnOf(column, "ColumnHeaders");
    ScopedFlag<bool> q(quiet_, true);
    model_->setHorizontalHeaderItem(c, new QStandardItem(text));
}

int ListView::columnWidth(int column) const { return report_->columnWidth(columnOf(column, "ColumnHeaders")); }

void ListView::setColumnWidth(int column, int widthPx) {
    report_->setColumnWidth(columnOf(column, "ColumnHeaders"), widthPx);
}

int ListView::count() const { return model_->rowCount(); }

ListItem ListView::itemAtRow(int row) const {
    ListItem i;
    // Lookups are const, but the handle they return may change the list, so the const is dropped
    // here.
    i.list_ = const_cast<ListView*>(this);
    i.index_ = QPersistentModelIndex(model_->index(row, 0));
    return i;
}

ListItem ListView::add(int index, const QString& key, const QString& text, const QString& icon,
                       const QString& smallIcon) {
    // The limit, position, key and both pictures are checked before the model is touched, so a
    // failed call adds nothing.
    if (count() >= MaxItems)
        throw Failure(FailureNo::Overflow,
                      QStringLiteral("The list is full: it holds %1 items, the most it can hold").arg(MaxItems),
                      QStringLiteral(" ListView.ListItems.Add "));
    // 0 or one past the last position appends.
    const int row = index == 0 ? count() : rowOf(index, count() + 1, "ListItems.Add");
    if (!key.isEmpty() && keys_.contains(key))
        throw Failure(ctl::KeyNotUnique, QStringLiteral("Key is not unique in collection: \"%1\"").arg(key),
                      QStringLiteral(" ListView.ListItems.Add "));
    const QIcon large = iconFor(icons_, icon);
    const QIcon small = iconFor(smallIcons_, smallIcon);
    ScopedFlag<bool> q(quiet_, true);
    auto* it = new QStandardItem(text);
    it->setEditable(false);
    it->setData(key, KeyRole);
    it->setData(icon, IconKeyRole);
    it->setData(smallIcon, SmallIconKeyRole);
    it->setData(large, IconRole);
    it->setData(small, SmallIconRole);
    // Set while the item is still outside the model, so it enters complete with its box and a
    // matching last tick.
    if (checkboxes_) {
        it->setCheckable(true);
        it->setCheckState(Qt::Unchecked);
        it->setData(0, LastCheckRole);
    }
    // The model takes ownership of the item. With 3 items, index 2 gives row 1, and the former
    // second item moves to position 3.
    model_->insertRow(row, QList<QStandardItem*>{it});
    // Works by row on the model, so it can run only after the insertion.
    refreshDecorations(row);
    // A persistent index can be made only for a row that exists; from then on it follows the row,
    // so keys_ needs no update when other items come or go.
    if (!key.isEmpty()) keys_.insert(key, QPersistentModelIndex(model_->index(row, 0)));
    return itemAtRow(row);
}

ListItem ListView::item(int index) const { return itemAtRow(rowOf(index, "ListItems")); }

ListItem ListView::findItem(const QString& key) const {
    // A key that is not there yields a default index, which is invalid, so one test covers the
    // miss.
    const QPersistentModelIndex i = keys_.value(key);
    return i.isValid() ? itemAtRow(i.row()) : ListItem();
}

ListItem ListView::item(const QString& key) const {
    ListItem i = findItem(key);
    if (!i.isValid())
        throw Failure(ctl::KeyNotFound, QStringLiteral("Element not found: \"%1\"").arg(key),
                      QStringLiteral(" ListView.ListItems "));
    return i;
}

void ListView::remove(int index) {
    const int row = rowOf(index, "ListItems.Remove");
    ScopedFlag<bool> q(quiet_, true);
    // Read before the row goes, because removeRow() deletes the item that holds the key.
    const QString key = model_->item(row, 0)->data(KeyRole).toString();
    // Without this the key would stay in keys_ with a dead index, and add() would refuse it as not
    // unique.
    if (!key.isEmpty()) keys_.remove(key);
    model_->removeRow(row);
}

void ListView::clear() {
    ScopedFlag<bool> q(quiet_, true);
    // Removes the rows only; columns, headings and widths stay.
    model_->removeRows(0, model_->rowCount());
    keys_.clear();
}

ListItem ListView::selectedItem() const {
    // Any selected cell names its row, whichever view made the selection.
    const QModelIndexList cells = report_->selectionModel()->selectedIndexes();
    return cells.isEmpty() ? ListItem() : itemAtRow(cells.first().row());
}

void ListView::setSelectedItem(const ListItem& item) {
    // An invalid item, such as findItem() returns for a missing key, means no selection.
    if (!item.isValid()) {
        ScopedFlag<bool> q(quiet_, true);
        report_->selectionModel()->clearSelection();
        return;
    }
    // setSelected() is not const, so it is called on a copy of the handle, which refers to the
    // same row.
    ListItem(item).setSelected(true);
}

bool ListView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        ctl::guardEvent("ListView.GotFocus", [&] { Q_EMIT gotFocus(); });
        // Only reported, not consumed, so the view still gets its focus event.
        return false;
    }
    // A key press that arrives while ctl::relayingKeyPress() holds goes straight to the view and
    // raises no events here.
    if (event->type() != QEvent::KeyPress || ctl::relayingKeyPress()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Starts as false, so the view handles the key unless raiseKeyEvents() returns true. Handlers
    // get a pointer to the code and can change it.
    bool consumed = false;
    ctl::guardEvent("ListView.KeyDown", [&] {
        consumed = ctl::raiseKeyEvents(
            watched, key, [this](int* c, int shift) { Q_EMIT keyDown(c, shift); },
            [this](int* c) { Q_EMIT keyPress(c); });
    });
    return consumed;
}

}  // namespace platform
