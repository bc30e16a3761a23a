/*
 * Wraps QListWidget as a single-selection list whose entries each carry a number, and turns its
 * row changes into click(). The signal handler in the constructor is the one place that decides
 * whether a row change is reported. addItem() and clear() set clearing_ around their changes to
 * keep it silent. Methods that take an index go through entry(), which throws for one out of
 * range.
 */
#include "platform/controls/ListBox.h"

#include "base/Failure.h"

namespace platform {

namespace {
constexpr int DataRole = Qt::UserRole + 1;
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!clearing_ && row >= 0) Q_EMIT click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { Q_EMIT dblClick(); });
}

QListWidgetItem* ListBox::entry(int index) const {
    QListWidgetItem* e = index >= 0 && index < count() ? item(index) : nullptr;
    if (!e) throw Failure(FailureNo::InvalidArgument, QStringLiteral("Invalid list index"));
    return e;
}

void ListBox::setSorted(bool sorted) {
    sorted_ = sorted;
    if (sorted) sortItems();
}

int ListBox::addItem(const QString& text, qint32 itemData) {
    int row = count();
    // With "apple" and "Pear" in the list, adding "pear" passes both, since the second compares
    // equal, and lands in row 2.
    if (sorted_) {
        // The first entry that sorts after the new one, so that equal texts keep their order.
        row = 0;
        while (row < count() && QString::compare(item(row)->text(), text, Qt::CaseInsensitive) <= 0) ++row;
    }
    auto* e = new QListWidgetItem(text);
    e->setData(DataRole, itemData);
    {
        // Inserting before the selected entry moves it; that is no new selection.
        const bool old = clearing_;
        clearing_ = true;
        insertItem(row, e);
        clearing_ = old;
    }
    newIndex_ = row;
    return row;
}

// takeItem() hands the entry over to the caller, hence the delete; entry() has already thrown for
// a bad index.
void ListBox::removeItem(int index) { delete takeItem(row(entry(index))); }

void ListBox::clear() {
    const bool old = clearing_;
    clearing_ = true;
    QListWidget::clear();
    clearing_ = old;
    newIndex_ = -1;
}

QString ListBox::list(int index) const { return entry(index)->text(); }
qint32 ListBox::itemData(int index) const { return entry(index)->data(DataRole).toInt(); }
void ListBox::setItemData(int index, qint32 data) { entry(index)->setData(DataRole, data); }

void ListBox::setListIndex(int index) {
    if (index < 0) {
        setCurrentRow(-1);
        return;
    }
    // Called only for its range check.
    entry(index);
    // Qt reports no row change when the row stays the same, so click() is raised by hand here and
    // by the constructor's handler otherwise.
    if (currentRow() == index)
        Q_EMIT click();  // selecting the selected entry again still tells
    else
        setCurrentRow(index);
}

}  // namespace platform
