#pragma once
// What the two trees share: node handles with keys over a tree widget.
//
// A TreeNode is a handle, never an owner: it stays safe to hold after its node is removed,
// and then reads as invalid (a walk ends at an invalid node). The invisible root is a node
// of its own (level -1); its children are level 0. Keys are compared exactly; a node may have
// no key. Adding a key that exists is a failure (the tree is unchanged); looking up a missing
// key with node() is a failure, findNode() answers an invalid node instead.
//
// Changes made by code (text, pictures, check state, keys, removal) raise no event. Removing
// the selected node leaves nothing selected. Expanding and collapsing raise the tree's
// expansion events whether the user or code does it.

#include "platform/controls/EventGuard.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

namespace platform {

class TreeControl;

// Where a node goes beside another: first or last of its siblings, right after or before it,
// or as its last child. The numbers are those the forms pass.
enum class NodeRelation { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

class TreeNode {
public:
    TreeNode() = default;

    bool isValid() const;
    bool isRoot() const { return root_ && isValid(); }
    TreeControl* tree() const { return tree_.data(); }

    QString key() const;
    QString text() const;
    void setText(const QString& text);
    QString tag() const;
    void setTag(const QString& tag);
    QVariant data() const;
    void setData(const QVariant& data);
    // Pictures by image-list key: a missing key is a failure; "" clears the picture.
    QString picture() const;
    void setPicture(const QString& key);
    QString selectedPicture() const;
    void setSelectedPicture(const QString& key);

    int level() const;  // 0 for a child of the root, -1 for the root
    TreeNode parent() const;
    TreeNode firstChild() const;
    TreeNode lastChild() const;
    TreeNode nextSibling() const;
    TreeNode previousSibling() const;
    // Pre-order: the first child, else the next sibling of the node or of its nearest
    // ancestor that has one; expansion does not matter. Invalid after the last node.
    TreeNode nextInTreeOrder() const;
    int childCount() const;
    QList<TreeNode> children() const;

    bool expanded() const;
    void setExpanded(bool expanded);
    void ensureVisible();  // expands the ancestors and scrolls to the node
    bool isSelected() const;
    void select();                  // the tree's selectNode
    TreeNode selectedNode() const;  // the root's (the tree's) selected node

    bool bold() const;
    void setBold(bool bold);
    QFont font() const;
    void setFont(const QFont& font);
    QColor foreColor() const;
    void setForeColor(const QColor& color);

    // Check box (only on nodes made checkable); 1 ticked, 0 not. Setting it raises nothing.
    bool checkable() const;
    void setCheckable(bool checkable);
    int checked() const;
    void setChecked(int state);
    // A flag of the node's own ("locked": a tick that a check-all keeps).
    bool locked() const;
    void setLocked(bool locked);
    // An integer mark of the node's own ("loaded").
    int loadedMark() const;
    void setLoadedMark(int mark);
    // Children kept in alphabetical order (letter case ignored).
    bool sorted() const;
    void setSorted(bool sorted);

    bool operator==(const TreeNode& other) const;
    bool operator!=(const TreeNode& other) const { return !(*this == other); }

private:
    friend class TreeControl;
    QTreeWidgetItem* item() const;  // the item, or a failure for an invalid handle

    QPointer<TreeControl> tree_;
    QPersistentModelIndex index_;
    bool root_ = false;
};

class TreeControl : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeControl(QWidget* parent = nullptr);
    ~TreeControl() override;

    void setPictureLookup(PictureLookup lookup) { pictures_ = std::move(lookup); }

    TreeNode root() const;
    // Appends a node as the last child of parent (the root for top-level nodes), or at its
    // place among sorted children. An empty key gives a node without key.
    TreeNode addNode(const TreeNode& parent, const QString& key, const QString& text, const QString& picture = {},
                     const QString& selectedPicture = {});
    // Adds a node placed by relation to the node keyed relativeKey (a missing key is a
    // failure); an empty relativeKey appends a top-level node. Sorted children still take
    // their alphabetical place.
    TreeNode addNode(const QString& relativeKey, NodeRelation relation, const QString& key, const QString& text,
                     const QString& picture = {}, const QString& selectedPicture = {});
    TreeNode node(const QString& key) const;
    TreeNode findNode(const QString& key) const;
    bool exists(const QString& key) const { return keys_.contains(key); }
    void removeNode(const TreeNode& node);  // with its children
    void removeChildren(const TreeNode& node);
    void clearNodes();
    int nodeCount() const { return count_; }

    TreeNode selectedNode() const;
    // Selects node (an invalid node clears the selection); the tree's selection events
    // follow when the selection changes.
    void selectNode(const TreeNode& node);
    TreeNode nodeAt(const QPoint& viewportPos) const;  // hit test; invalid on empty space
    void setAllExpanded(bool expanded);

    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

Q_SIGNALS:
    void keyDown(int* keyCode, int shift);
    void keyPress(int* keyAscii);
    void dblClick();
    void mouseUp(int button, int shift, int x, int y);

protected:
    // What each tree raises.
    virtual void onSelectionChanged(const TreeNode& node) = 0;
    virtual void onExpansionChanged(const TreeNode& node, bool expanded) = 0;
    virtual void onUserCheck(const TreeNode& node) { Q_UNUSED(node); }
    virtual void onMouseRelease(QMouseEvent* event, const TreeNode& hit) {
        Q_UNUSED(event);
        Q_UNUSED(hit);
    }

    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    TreeNode nodeOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemOf(const TreeNode& node) const;
    bool quiet() const { return quiet_; }

private:
    friend class TreeNode;
    void forgetKeys(QTreeWidgetItem* item);
    void afterRemoval();
    void placeSorted(QTreeWidgetItem* parent, QTreeWidgetItem* item);
    // position -1 appends.
    TreeNode insertNode(QTreeWidgetItem* parent, int position, const QString& key, const QString& text,
                        const QString& picture, const QString& selectedPicture);
    QIcon pictureFor(const QString& key) const;

    PictureLookup pictures_;
    QHash<QString, QTreeWidgetItem*> keys_;
    QTreeWidgetItem* lastSelected_ = nullptr;
    int count_ = 0;
    bool quiet_ = false;
    bool redraw_ = true;
};

}  // namespace platform
