#pragma once
// The tree with node handles of the dialogs (profile menus, events, resources, server
// processes). Events, the contract the forms rely on:
//   selecting a node, by the user or by code  -> beforeSelChange(node), afterSelChange(node),
//                                                when the selected node changes
//   the user ticks or unticks a check box      -> afterCheckBoxStateChanged(node);
//   (mouse or the space key)                      setChecked by code raises nothing
//   a node expands / collapses (user or code)  -> beforeExpand(node), afterExpand(node) /
//                                                beforeCollapse(node)
//   the right button goes up                   -> rButtonUp(node, x, y); node may be invalid
//   keys                                       -> keyDown(&code, shift), keyPress(&code)

#include "platform/controls/TreeControl.h"

namespace platform {

class TreeViewX : public TreeControl {
    Q_OBJECT
public:
    explicit TreeViewX(QWidget* parent = nullptr) : TreeControl(parent) {}

Q_SIGNALS:
    void beforeSelChange(platform::TreeNode node);
    void afterSelChange(platform::TreeNode node);
    void beforeExpand(platform::TreeNode node);
    void afterExpand(platform::TreeNode node);
    void beforeCollapse(platform::TreeNode node);
    void afterCheckBoxStateChanged(platform::TreeNode node);
    void rButtonUp(platform::TreeNode node, int x, int y);

protected:
    void onSelectionChanged(const TreeNode& node) override {
        Q_EMIT beforeSelChange(node);
        Q_EMIT afterSelChange(node);
    }
    void onExpansionChanged(const TreeNode& node, bool expanded) override {
        if (expanded) {
            Q_EMIT beforeExpand(node);
            Q_EMIT afterExpand(node);
        } else {
            Q_EMIT beforeCollapse(node);
        }
    }
    void onUserCheck(const TreeNode& node) override { Q_EMIT afterCheckBoxStateChanged(node); }
    void onMouseRelease(QMouseEvent* event, const TreeNode& hit) override;
};

}  // namespace platform
