/*
 * Builds a keyed tree on QTreeWidget: each node's state sits in data roles of its item, and
 * TreeNode handles reach it through a persistent index that itemOf resolves. Both addNode forms
 * end in insertNode, which records the item in keys_ and count_. Because keys_ and lastSelected_
 * hold plain item pointers, every removal must also drop them there. The quiet_ flag is shared by
 * the handles and the tree: while it is set, the selection and item-change handlers return at
 * once. Selection by the user and by code both pass through selectNode, which swaps the pictures
 * and then calls onSelectionChanged.
 */
#include "platform/controls/TreeControl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

namespace {
// Per-node state, stored in column 0 of the item so that it moves and dies with the item and needs
// no table of its own.
enum Role {
    KeyRole = Qt::UserRole + 1,
    TagRole,
    DataRole,
    PictureRole,
    SelectedPictureRole,
    LockedRole,
    LoadedRole,
    // The check state last seen or set by code, 1 or 0. The itemChanged handler compares against
    // it to tell a real tick from other data changes.
    LastCheckRole,
    // Set on a parent and speaks of its children; the invisible root can carry it too, for the top
    // level.
    SortedRole,
};

// Orders sorted children by text, letter case ignored.
class NodeItem : public QTreeWidgetItem {
public:
    NodeItem() : QTreeWidgetItem(UserType) {}
    // sortChildren compares through this operator while placeSorted compares texts itself. Both
    // must follow the same rule, or a new node would be placed by one order and re-sorted by
    // another.
    bool operator<(const QTreeWidgetItem& other) const override {
        return QString::compare(text(0), other.text(0), Qt::CaseInsensitive) < 0;
    }
};

Failure invalidNode(const char* what) {
    return Failure(FailureNo::ObjectNotSet, QStringLiteral("Invalid node"),
                   QStringLiteral(" TreeNode.%1 ").arg(QLatin1String(what)));
}
}  // namespace

// --- TreeNode ---------------------------------------------------------------------------

bool TreeNode::isValid() const { return tree_ && (root_ || index_.isValid()); }

// Resolves the handle afresh on each call and keeps no item pointer. The check comes first because
// tree_ is null for an empty handle and after the tree is destroyed.
QTreeWidgetItem* TreeNode::item() const {
    if (!isValid()) throw invalidNode("Item");
    return tree_->itemOf(*this);
}

// Two invalid handles are equal whatever they once pointed to, and a valid one never equals an
// invalid one. Root handles carry no index, so for them the same tree is enough.
bool TreeNode::operator==(const TreeNode& other) const {
    if (!isValid() || !other.isValid()) return isValid() == other.isValid();
    return tree_ == other.tree_ && root_ == other.root_ && (root_ || index_ == other.index_);
}

QString TreeNode::key() const { return item()->data(0, KeyRole).toString(); }
QString TreeNode::text() const { return item()->text(0); }
QString TreeNode::tag() const { return item()->data(0, TagRole).toString(); }
QVariant TreeNode::data() const { return item()->data(0, DataRole); }
QString TreeNode::picture() const { return item()->data(0, PictureRole).toString(); }
QString TreeNode::selectedPicture() const { return item()->data(0, SelectedPictureRole).toString(); }
bool TreeNode::locked() const { return item()->data(0, LockedRole).toBool(); }
int TreeNode::loadedMark() const { return item()->data(0, LoadedRole).toInt(); }
bool TreeNode::sorted() const { return item()->data(0, SortedRole).toBool(); }
bool TreeNode::bold() const { return item()->font(0).bold(); }
QFont TreeNode::font() const { return item()->font(0); }
QColor TreeNode::foreColor() const { return item()->foreground(0).color(); }
bool TreeNode::expanded() const { return item()->isExpanded(); }
bool TreeNode::checkable() const { return item()->flags() & Qt::ItemIsUserCheckable; }
// Answers 1 only for a full tick; a node without a check box, or one partially checked, gives 0.
int TreeNode::checked() const {
    QTreeWidgetItem* it = item();
    return checkable() && it->checkState(0) == Qt::Checked ? 1 : 0;
}
bool TreeNode::isSelected() const { return !root_ && item()->isSelected(); }
int TreeNode::childCount() const { return item()->childCount(); }

// Declares a local that holds quiet_ for the rest of the enclosing scope, so use it once per
// scope. The setters call item() before it: an invalid handle then fails before tree_ is
// dereferenced.
#define PROCYRA_QUIET(tree) ScopedFlag<bool> quietScope((tree)->quiet_, true)

void TreeNode::setText(const QString& text) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    it->setText(0, text);
    // Top-level items have no parent(), so the invisible root stands in. A new text can break the
    // order of a sorted parent, hence the re-sort here; handles survive it because persistent
    // indexes follow their rows.
    if (QTreeWidgetItem* p = it->parent() ? it->parent() : tree_->invisibleRootItem(); p->data(0, SortedRole).toBool())
        p->sortChildren(0, Qt::AscendingOrder);
}

void TreeNode::setTag(const QString& tag) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    it->setData(0, TagRole, tag);
}

void TreeNode::setData(const QVariant& data) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    it->setData(0, DataRole, data);
}

void TreeNode::setPicture(const QString& key) {
    QTreeWidgetItem* it = item();
    // Looked up before anything is stored, so a failing key leaves the node as it was.
    const QIcon icon = key.isEmpty() ? QIcon() : tree_->pictureFor(key);
    PROCYRA_QUIET(tree_);
    it->setData(0, PictureRole, key);
    // A selected node with a selected picture goes on showing that one; the new picture appears
    // when selectNode moves the selection away.
    if (!(it->isSelected() && !selectedPicture().isEmpty())) it->setIcon(0, icon);
}

void TreeNode::setSelectedPicture(const QString& key) {
    QTreeWidgetItem* it = item();
    if (!key.isEmpty()) tree_->pictureFor(key);  // fails on a missing key
    PROCYRA_QUIET(tree_);
    it->setData(0, SelectedPictureRole, key);
    // Clearing the selected picture of the selected node falls back to its normal picture at once.
    if (it->isSelected()) it->setIcon(0, tree_->pictureFor(key.isEmpty() ? picture() : key));
}

int TreeNode::level() const {
    // This branch does not call item(), so it tests validity itself: a root handle whose tree is
    // gone fails instead of answering -1.
    if (root_) {
        if (!isValid()) throw invalidNode("Level");
        return -1;
    }
    int level = 0;
    for (QTreeWidgetItem* p = item()->parent(); p; p = p->parent()) ++level;
    return level;
}

// A top-level item has no parent() in Qt and answers the root handle; the root answers an invalid
// one, which ends an upward walk.
TreeNode TreeNode::parent() const {
    if (root_) return {};
    QTreeWidgetItem* p = item()->parent();
    return p ? tree_->nodeOf(p) : tree_->root();
}

TreeNode TreeNode::firstChild() const {
    QTreeWidgetItem* it = item();
    return it->childCount() ? tree_->nodeOf(it->child(0)) : TreeNode();
}

TreeNode TreeNode::lastChild() const {
    QTreeWidgetItem* it = item();
    return it->childCount() ? tree_->nodeOf(it->child(it->childCount() - 1)) : TreeNode();
}

TreeNode TreeNode::nextSibling() const {
    if (root_) return {};
    QTreeWidgetItem* it = item();
    QTreeWidgetItem* p = it->parent() ? it->parent() : tree_->invisibleRootItem();
    const int i = p->indexOfChild(it);
    return i + 1 < p->childCount() ? tree_->nodeOf(p->child(i + 1)) : TreeNode();
}

TreeNode TreeNode::previousSibling() const {
    if (root_) return {};
    QTreeWidgetItem* it = item();
    QTreeWidgetItem* p = it->parent() ? it->parent() : tree_->invisibleRootItem();
    const int i = p->indexOfChild(it);
    return i > 0 ? tree_->nodeOf(p->child(i - 1)) : TreeNode();
}

TreeNode TreeNode::nextInTreeOrder() const {
    QTreeWidgetItem* it = item();
    if (it->childCount()) return tree_->nodeOf(it->child(0));
    if (root_) return {};
    QTreeWidgetItem* rootItem = tree_->invisibleRootItem();
    // Climbs until an ancestor has a next sibling. With A holding A1 and A2, followed by B: from
    // A2 there is no next sibling, so cur becomes A and B is returned. From B the climb reaches
    // the invisible root and the walk ends.
    for (QTreeWidgetItem* cur = it; cur && cur != rootItem;) {
        QTreeWidgetItem* p = cur->parent() ? cur->parent() : rootItem;
        const int i = p->indexOfChild(cur);
        if (i + 1 < p->childCount()) return tree_->nodeOf(p->child(i + 1));
        cur = p;
    }
    return {};
}

// Returns a snapshot of handles, so the caller can add or remove nodes while going through the
// list.
QList<TreeNode> TreeNode::children() const {
    QList<TreeNode> list;
    QTreeWidgetItem* it = item();
    for (int i = 0; i < it->childCount(); ++i) list.append(tree_->nodeOf(it->child(i)));
    return list;
}

void TreeNode::setExpanded(bool expanded) {
    QTreeWidgetItem* it = item();
    // Tested after item(), so an invalid handle still fails while the root is quietly ignored.
    if (root_) return;
    it->setExpanded(expanded);  // the expansion events follow from the tree's signals
}

// Opens only the collapsed ancestors, and each one opened raises its expansion event, as quiet_ is
// not set here. The node itself is not expanded.
void TreeNode::ensureVisible() {
    QTreeWidgetItem* it = item();
    if (root_) return;
    for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
        if (!p->isExpanded()) p->setExpanded(true);
    tree_->scrollToItem(it);
}

void TreeNode::select() {
    if (!isValid()) throw invalidNode("Select");
    tree_->selectNode(*this);
}

TreeNode TreeNode::selectedNode() const {
    if (!isValid()) throw invalidNode("SelectedNode");
    return tree_->selectedNode();
}

void TreeNode::setBold(bool bold) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    QFont f = it->font(0);
    f.setBold(bold);
    it->setFont(0, f);
}

void TreeNode::setFont(const QFont& font) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    it->setFont(0, font);
}

void TreeNode::setForeColor(const QColor& color) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    it->setForeground(0, color);
}

void TreeNode::setCheckable(bool checkable) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    if (checkable) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a box only when a check state is stored, so the flag alone would show nothing.
        // A state that is already there is kept.
        if (!it->data(0, Qt::CheckStateRole).isValid()) it->setCheckState(0, Qt::Unchecked);
        it->setData(0, LastCheckRole, it->checkState(0) == Qt::Checked ? 1 : 0);
    } else {
        it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
        // Removing the stored state is what takes the box off the screen; clearing the flag only
        // stops the user from changing it.
        it->setData(0, Qt::CheckStateRole, QVariant());
        it->setData(0, LastCheckRole, 0);
    }
}

void TreeNode::setChecked(int state) {
    QTreeWidgetItem* it = item();
    if (!checkable())
        throw Failure(FailureNo::InvalidArgument, QStringLiteral("The node has no check box"),
                      QStringLiteral(" TreeNode.Checked "));
    PROCYRA_QUIET(tree_);
    // Only 1 ticks the box; any other value, such as 2 or -1, clears it.
    it->setCheckState(0, state == 1 ? Qt::Checked : Qt::Unchecked);
    // The mark must follow the state. If code ticked the box and the mark stayed 0, the user's
    // next untick would give 0, match the mark and go unreported.
    it->setData(0, LastCheckRole, state == 1 ? 1 : 0);
}

void TreeNode::setLocked(bool locked) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    it->setData(0, LockedRole, locked);
}

void TreeNode::setLoadedMark(int mark) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    it->setData(0, LoadedRole, mark);
}

void TreeNode::setSorted(bool sorted) {
    QTreeWidgetItem* it = item();
    PROCYRA_QUIET(tree_);
    it->setData(0, SortedRole, sorted);
    // Sorts the present children once; insertNode and setText keep the order from then on. Turning
    // sorting off leaves the children where they are.
    if (sorted) it->sortChildren(0, Qt::AscendingOrder);
}

// --- TreeControl -------------------------------------------------------------------------

TreeControl::TreeControl(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Keeps clicks and keys from opening an editor; editing starts only when code asks for it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    // Carries the user's selection into selectNode. That call sets the current item under quiet_,
    // so the signal does not come back in here, and a selection equal to lastSelected_ raises
    // nothing.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (quiet_) return;
        ctl::guardEvent("Tree.SelChange", [this] {
            const QList<QTreeWidgetItem*> sel = selectedItems();
            QTreeWidgetItem* now = sel.isEmpty() ? nullptr : sel.first();
            if (!now || now == lastSelected_) return;
            selectNode(nodeOf(now));
        });
    });
    // Unlike the selection and check handlers, the two expansion handlers do not test quiet_, so
    // expansion by code is reported as well.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        ctl::guardEvent("Tree.Expand", [&] { onExpansionChanged(nodeOf(item), true); });
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        ctl::guardEvent("Tree.Collapse", [&] { onExpansionChanged(nodeOf(item), false); });
    });
    // itemChanged fires for any data change, such as text or icon. If the user ticks a box, now is
    // 1 against a mark of 0, so the mark becomes 1 and onUserCheck runs; a later change of other
    // data finds 1 and 1 and returns.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (quiet_ || column != 0 || !(item->flags() & Qt::ItemIsUserCheckable)) return;
        const int now = item->checkState(0) == Qt::Checked ? 1 : 0;
        if (now == item->data(0, LastCheckRole).toInt()) return;
        {
            // Writing the mark emits itemChanged itself, so it is done quietly.
            ScopedFlag<bool> q(quiet_, true);
            item->setData(0, LastCheckRole, now);
        }
        ctl::guardEvent("Tree.AfterCheckBoxStateChanged", [&] { onUserCheck(nodeOf(item)); });
    });
}

TreeControl::~TreeControl() {
    // The hooks are gone with the derived tree: nothing may reach them while items go.
    quiet_ = true;
    // The expansion handlers ignore quiet_, so only this disconnect keeps them from calling the
    // pure virtual hooks during teardown.
    disconnect(this, nullptr, this, nullptr);
}

// Null means the root here, not "no node". Callers for which a null item means nothing found must
// test it first, as findNode and nodeAt do. The persistent index follows the row through inserts
// and sorts and turns invalid when the row is removed.
TreeNode TreeControl::nodeOf(QTreeWidgetItem* item) const {
    TreeNode n;
    n.tree_ = const_cast<TreeControl*>(this);
    if (!item || item == invisibleRootItem()) {
        n.root_ = true;
        return n;
    }
    n.index_ = QPersistentModelIndex(indexFromItem(item));
    return n;
}

// Refuses a handle of another tree, and an empty handle too, since its tree_ is null.
QTreeWidgetItem* TreeControl::itemOf(const TreeNode& node) const {
    if (node.tree_ != this) throw invalidNode("Tree");
    if (node.root_) return invisibleRootItem();
    QTreeWidgetItem* it = itemFromIndex(node.index_);
    if (!it) throw invalidNode("Item");
    return it;
}

TreeNode TreeControl::root() const { return nodeOf(nullptr); }

QIcon TreeControl::pictureFor(const QString& key) const { return ctl::requirePicture(pictures_, key); }

// Relies on the children being in order already and on the item having its text. Equal texts are
// passed over, so a newcomer goes after them: "banana" added to "apple", "Banana" stops at 2 and
// becomes the last child.
void TreeControl::placeSorted(QTreeWidgetItem* parent, QTreeWidgetItem* item) {
    int at = 0;
    while (at < parent->childCount() &&
           QString::compare(parent->child(at)->text(0), item->text(0), Qt::CaseInsensitive) <= 0)
        ++at;
    parent->insertChild(at, item);
}

TreeNode TreeControl::addNode(const TreeNode& parent, const QString& key, const QString& text, const QString& picture,
                              const QString& selectedPicture) {
    // An invalid parent counts as the root, but a valid handle of another tree fails in itemOf.
    QTreeWidgetItem* parentItem = parent.isValid() ? itemOf(parent) : invisibleRootItem();
    return insertNode(parentItem, -1, key, text, picture, selectedPicture);
}

TreeNode TreeControl::addNode(const QString& relativeKey, NodeRelation relation, const QString& key,
                              const QString& text, const QString& picture, const QString& selectedPicture) {
    if (relativeKey.isEmpty()) return insertNode(invisibleRootItem(), -1, key, text, picture, selectedPicture);
    QTreeWidgetItem* relative = keys_.value(relativeKey);
    if (!relative)
        throw Failure(ctl::KeyNotFound,
                      QStringLiteral("Element not found: no node \"%1\" to add beside").arg(relativeKey),
                      QStringLiteral(" Tree.AddNode "));
    QTreeWidgetItem* siblings = relative->parent() ? relative->parent() : invisibleRootItem();
    const int at = siblings->indexOfChild(relative);
    // For siblings A, B, C and relative B, at is 1: Next inserts at 2, giving A, B, X, C, and
    // Previous inserts at 1, giving A, X, B, C. First and Last do not use at.
    switch (relation) {
    case NodeRelation::First:
        return insertNode(siblings, 0, key, text, picture, selectedPicture);
    case NodeRelation::Last:
        return insertNode(siblings, -1, key, text, picture, selectedPicture);
    case NodeRelation::Next:
        return insertNode(siblings, at + 1, key, text, picture, selectedPicture);
    case NodeRelation::Previous:
        return insertNode(siblings, at, key, text, picture, selectedPicture);
    case NodeRelation::Child:
        return insertNode(relative, -1, key, text, picture, selectedPicture);
    }
    // Reached when the enum holds a number outside the five relations, as a cast from an integer
    // can give.
    throw Failure(380, QStringLiteral("Invalid property value: relationship %1").arg(int(relation)),
                  QStringLiteral(" Tree.AddNode "));
}

TreeNode TreeControl::insertNode(QTreeWidgetItem* parentItem, int position, const QString& key, const QString& text,
                                 const QString& picture, const QString& selectedPicture) {
    // The key and both pictures are checked before an item exists, so a failure leaves the tree,
    // keys_ and count_ untouched.
    if (!key.isEmpty() && keys_.contains(key))
        throw Failure(ctl::KeyNotUnique, QStringLiteral("Key is not unique in collection: \"%1\"").arg(key),
                      QStringLiteral(" Tree.AddNode "));
    const QIcon icon = picture.isEmpty() ? QIcon() : pictureFor(picture);
    if (!selectedPicture.isEmpty()) pictureFor(selectedPicture);
    ScopedFlag<bool> q(quiet_, true);
    auto* item = new NodeItem;
    // Leaves out the check box and editing flags; setCheckable adds the first when a node needs
    // it.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setText(0, text);
    item->setIcon(0, icon);
    item->setData(0, KeyRole, key);
    item->setData(0, PictureRole, picture);
    item->setData(0, SelectedPictureRole, selectedPicture);
    // A sorted parent overrides the position asked for. The text is already set by now, as
    // placeSorted compares it.
    if (parentItem->data(0, SortedRole).toBool())
        placeSorted(parentItem, item);
    else if (position < 0)
        parentItem->addChild(item);
    else
        parentItem->insertChild(position, item);
    // Nodes without a key are counted but not filed, so looking up an empty key finds nothing.
    if (!key.isEmpty()) keys_.insert(key, item);
    ++count_;
    return nodeOf(item);
}

TreeNode TreeControl::findNode(const QString& key) const {
    QTreeWidgetItem* item = keys_.value(key);
    return item ? nodeOf(item) : TreeNode();
}

TreeNode TreeControl::node(const QString& key) const {
    QTreeWidgetItem* item = keys_.value(key);
    if (!item)
        throw Failure(ctl::KeyNotFound, QStringLiteral("Element not found: \"%1\"").arg(key),
                      QStringLiteral(" Tree.Nodes "));
    return nodeOf(item);
}

// Must run while the item and its children still exist, because it reads their keys. It takes the
// whole subtree off the books: a node with two leaf children lowers count_ by 3. If the selected
// node is among them, lastSelected_ is cleared, which afterRemoval then acts on.
void TreeControl::forgetKeys(QTreeWidgetItem* item) {
    const QString key = item->data(0, KeyRole).toString();
    if (!key.isEmpty()) keys_.remove(key);
    if (item == lastSelected_) lastSelected_ = nullptr;
    --count_;
    for (int i = 0; i < item->childCount(); ++i) forgetKeys(item->child(i));
}

void TreeControl::afterRemoval() {
    if (lastSelected_) return;
    // The selected node went: nothing is selected now, and no event says so.
    ScopedFlag<bool> q(quiet_, true);
    // When the current row is removed Qt moves on to a neighbour by itself; this undoes that
    // choice so the view agrees with lastSelected_.
    clearSelection();
    setCurrentItem(nullptr);
}

void TreeControl::removeNode(const TreeNode& node) {
    QTreeWidgetItem* item = itemOf(node);
    if (node.root_) {
        clearNodes();
        return;
    }
    {
        // Deleting an item can change Qt's selection, and the flag keeps that from being reported
        // as a choice of the user.
        ScopedFlag<bool> q(quiet_, true);
        forgetKeys(item);
        delete item;
    }
    afterRemoval();
}

void TreeControl::removeChildren(const TreeNode& node) {
    QTreeWidgetItem* item = itemOf(node);
    {
        ScopedFlag<bool> q(quiet_, true);
        // Takes the first child each time because the list shrinks with every delete. Given the
        // root handle, this empties the tree.
        while (item->childCount()) {
            QTreeWidgetItem* child = item->child(0);
            forgetKeys(child);
            delete child;
        }
    }
    afterRemoval();
}

void TreeControl::clearNodes() {
    {
        // Everything goes at once, so the books are reset whole instead of walking forgetKeys
        // through each item.
        ScopedFlag<bool> q(quiet_, true);
        clear();
        keys_.clear();
        count_ = 0;
        lastSelected_ = nullptr;
    }
    afterRemoval();
}

// Answers from lastSelected_, not from Qt's selection, so it changes only through selectNode and
// removals.
TreeNode TreeControl::selectedNode() const { return lastSelected_ ? nodeOf(lastSelected_) : TreeNode(); }

void TreeControl::selectNode(const TreeNode& node) {
    // Both an invalid node and the root give null here, which clears the selection.
    QTreeWidgetItem* item = node.isValid() && !node.root_ ? itemOf(node) : nullptr;
    QTreeWidgetItem* old = lastSelected_;
    {
        ScopedFlag<bool> q(quiet_, true);
        // Selecting does not expand or scroll: ensureVisible does that when a form asks.
        const bool scroll = hasAutoScroll();
        // With auto scroll on, setCurrentItem would bring the item into view; the previous setting
        // is put back right after.
        setAutoScroll(false);
        if (item)
            setCurrentItem(item);
        else
            clearSelection();
        setAutoScroll(scroll);
        if (old && old != item) {
            const QString key = old->data(0, PictureRole).toString();
            // Only nodes with a selected picture ever had their icon swapped, so only they need
            // the normal one back. Without a picture key or a lookup the icon becomes empty.
            if (!old->data(0, SelectedPictureRole).toString().isEmpty())
                old->setIcon(0, key.isEmpty() || !pictures_ ? QIcon() : pictures_(key));
        }
        if (item && pictures_ && !item->data(0, SelectedPictureRole).toString().isEmpty())
            item->setIcon(0, pictures_(item->data(0, SelectedPictureRole).toString()));
    }
    // Set before the hook runs, so a handler that asks for selectedNode() gets the new node.
    // Selecting the same node again or clearing the selection raises nothing.
    lastSelected_ = item;
    if (item && item != old) onSelectionChanged(nodeOf(item));
}

TreeNode TreeControl::nodeAt(const QPoint& viewportPos) const {
    QTreeWidgetItem* item = itemAt(viewportPos);
    return item ? nodeOf(item) : TreeNode();
}

// Walks with its own stack, not by recursion. Leaves and nodes already in the wanted state are
// skipped, so expansion events come only for real changes.
void TreeControl::setAllExpanded(bool expanded) {
    QList<QTreeWidgetItem*> stack;
    for (int i = 0; i < topLevelItemCount(); ++i) stack.append(topLevelItem(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem* item = stack.takeLast();
        if (item->childCount() && item->isExpanded() != expanded) item->setExpanded(expanded);
        for (int i = 0; i < item->childCount(); ++i) stack.append(item->child(i));
    }
}

void TreeControl::setRedraw(bool on) {
    redraw_ = on;
    setUpdatesEnabled(on);
    if (on) viewport()->update();
}

void TreeControl::keyPressEvent(QKeyEvent* event) {
    ctl::guardEvent("Tree.KeyDown", [&] {
        // The handlers get the key code by pointer. When raiseKeyEvents answers true the key is
        // used up and the tree does not act on it.
        if (ctl::raiseKeyEvents(
                this, event, [this](int* c, int shift) { Q_EMIT keyDown(c, shift); },
                [this](int* c) { Q_EMIT keyPress(c); })) {
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    });
}

void TreeControl::mouseReleaseEvent(QMouseEvent* event) {
    ctl::guardEvent("Tree.MouseUp", [&] {
        // Qt goes first: a click on a check box changes its state in this call, so onUserCheck
        // comes before onMouseRelease, and mouseUp comes last.
        QTreeWidget::mouseReleaseEvent(event);
        const QPoint p = event->position().toPoint();
        onMouseRelease(event, nodeAt(p));
        Q_EMIT mouseUp(ctl::buttonMask(event->button()), ctl::shiftMask(event->modifiers()), p.x(), p.y());
    });
}

void TreeControl::mouseDoubleClickEvent(QMouseEvent* event) {
    ctl::guardEvent("Tree.DblClick", [&] {
        QTreeWidget::mouseDoubleClickEvent(event);
        // Raised for the left button only, and also over empty space, since no hit test is made.
        if (event->button() == Qt::LeftButton) Q_EMIT dblClick();
    });
}

}  // namespace platform
