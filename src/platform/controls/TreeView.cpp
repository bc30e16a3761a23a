/*
 * Adds label editing and node clicks to the shared tree. startLabelEdit makes one item editable
 * and opens the editor made by the delegate. On commit the delegate passes the text to
 * finishLabelEdit, which lets the afterLabelEdit handlers change or cancel it before the label is
 * set.
 */
#include "platform/controls/TreeView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace platform {

namespace {
// Hands the edited label to the tree (which asks the form) and commits on Enter at once.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(TreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // labelEditor() finds the editor by this name, so the two strings must stay the same.
        if (editor) editor->setObjectName(QStringLiteral("labelEditor"));
        return editor;
    }

    // Does not write to the model: finishLabelEdit decides whether the text is taken, so a
    // cancelled edit has nothing to undo.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) return;
        ctl::guardEvent("TreeView.AfterLabelEdit", [&] { tree_->finishLabelEdit(index, line->text()); });
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Commit must come before close, as the view answers it by calling setModelData,
                // which reads the text from the open editor.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
            if (key == Qt::Key_Escape) {
                // Closes without a commit, so Escape does not lead to afterLabelEdit.
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TreeView* tree_;
};
}  // namespace

// The view does not own its delegate; the tree is passed as parent so that the delegate is deleted
// with it.
TreeView::TreeView(QWidget* parent) : TreeControl(parent) { setItemDelegate(new LabelDelegate(this)); }

void TreeView::startLabelEdit(const TreeNode& node) {
    // Fails on an invalid node or one of another tree; the root is then ignored, having no label
    // to edit.
    QTreeWidgetItem* item = itemOf(node);
    if (node.isRoot()) return;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editItem(item, 0);
}

QWidget* TreeView::labelEditor() const {
    // A closed editor may remain a child until Qt deletes it later, so the view's state is tested
    // before the search.
    return state() == EditingState ? findChild<QWidget*>(QStringLiteral("labelEditor")) : nullptr;
}

void TreeView::finishLabelEdit(const QModelIndex& index, const QString& text) {
    QTreeWidgetItem* item = itemFromIndex(index);
    if (!item) return;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    QString newText = text;
    bool cancel = false;
    // The handlers work on newText and cancel in place. If the user types "abc" and a handler
    // writes "ABC", the label becomes "ABC"; with cancel set the old label stays. setText also
    // re-sorts sorted siblings.
    Q_EMIT afterLabelEdit(nodeOf(item), &newText, &cancel);
    if (!cancel) nodeOf(item).setText(newText);
}

// Tied to the button and not to the selection, so clicking the node already selected raises
// nodeClick again.
void TreeView::onMouseRelease(QMouseEvent* event, const TreeNode& hit) {
    if (event->button() == Qt::LeftButton && hit.isValid()) Q_EMIT nodeClick(hit);
}

}  // namespace platform
