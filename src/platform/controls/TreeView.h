#pragma once
// The plain tree of the dialogs (nets, languages, paths, servers, structures). Events:
//   the user clicks a node                 -> nodeClick(node); selecting by code raises nothing
//   a node expands / collapses (user/code) -> expand(node) / collapse(node)
//   startLabelEdit(node) by code, then the user's edit ends
//                                          -> afterLabelEdit(node, &newText, &cancel); cancel
//                                             keeps the old text
//   keys, mouse                            -> keyDown(&code, shift), keyPress(&code),
//                                             dblClick(), mouseUp(button, shift, x, y)

#include "platform/controls/TreeControl.h"

namespace platform {

class TreeView : public TreeControl {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    // Opens the label editor on node (the only way a label is edited).
    void startLabelEdit(const TreeNode& node);
    // The open label editor, or none.
    QWidget* labelEditor() const;

    // Used by the label delegate.
    void finishLabelEdit(const QModelIndex& index, const QString& text);

Q_SIGNALS:
    void nodeClick(platform::TreeNode node);
    void expand(platform::TreeNode node);
    void collapse(platform::TreeNode node);
    void afterLabelEdit(platform::TreeNode node, QString* newText, bool* cancel);

protected:
    void onSelectionChanged(const TreeNode&) override {}
    void onExpansionChanged(const TreeNode& node, bool expanded) override {
        if (expanded)
            Q_EMIT expand(node);
        else
            Q_EMIT collapse(node);
    }
    void onMouseRelease(QMouseEvent* event, const TreeNode& hit) override;
};

}  // namespace platform
