#pragma once
// The splitter: panes arranged by nested splits, counted from 0 in the order they are added.
// A pane's size is read and set in twips along its nearest split of that direction. A locked
// pane keeps its size in the split that holds it when the splitter grows or shrinks, and the
// handles beside it cannot be dragged (the usual sequence is: unlock, set the size, lock
// again). Negative sizes count as 0.
//
// Events: paneResize(pane) whenever a pane's size changes, by the user, by code or by the
// splitter's own resize.

#include "base/Failure.h"

#include <QPointer>
#include <QSplitter>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform {

class Splitter;
class PaneSplit;

class Pane {
public:
    int index() const { return index_; }
    QWidget* widget() const { return content_; }
    int width() const;  // twips
    void setWidth(int twips);
    int height() const;  // twips
    void setHeight(int twips);
    bool locked() const { return locked_; }
    void setLocked(bool locked);

private:
    friend class Splitter;
    class PaneSplit;
    void setSize(Qt::Orientation orientation, int twips);
    Splitter* splitter_ = nullptr;
    int index_ = 0;
    QPointer<QWidget> content_;
    bool locked_ = false;
};

class Splitter : public QWidget {
    Q_OBJECT
public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~Splitter() override;

    QSplitter* root() const { return root_; }
    // A nested split as the next child of into (the root when none).
    QSplitter* addSplit(Qt::Orientation orientation, QSplitter* into = nullptr);
    // A pane holding content as the next child of into (the root when none).
    Pane& addPane(QWidget* content, QSplitter* into = nullptr);

    int paneCount() const { return int(panes_.size()); }
    Pane& pane(int index) const;  // 0-based

    int backColor() const;
    void setBackColor(qint64 bgr);  // negative: unchanged

Q_SIGNALS:
    void paneResize(platform::Pane* pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Pane;
    friend class PaneSplit;
    bool holdsLockedPane(QSplitter* split, int child) const;
    void relock(QSplitter* split);

    QSplitter* root_;
    std::vector<std::unique_ptr<Pane>> panes_;
};

}  // namespace platform
