/*
 * Arranges content widgets as panes in nested QSplitters and keeps locked panes at their size.
 * Splitter owns the Pane records and a root split, and panes and further splits are added into
 * that root or into a nested one. A size set on a Pane climbs the parent chain to a split of the
 * right direction and is traded with a neighbouring child there. The lock flags live in the Pane
 * records; PaneSplit asks for them on a resize, and relock turns them into enabled or disabled
 * handles.
 */
#include "platform/controls/Splitter.h"

#include "platform/controls/ControlSupport.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <numeric>

namespace platform {

namespace {
// The child of split that holds w (w itself or one of its ancestors).
int childIndexHolding(QSplitter* split, QWidget* w) {
    // indexOf knows direct children only, so a widget deep inside a nested split resolves to the
    // index of that nested split.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->parentWidget() == split) return split->indexOf(p);
    }
    return -1;
}
}  // namespace

// A split that gives the growth and shrink of a resize to its unlocked children only.
class PaneSplit : public QSplitter {
public:
    PaneSplit(Qt::Orientation o, Splitter& owner) : QSplitter(o), owner_(owner) { setChildrenCollapsible(false); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // Taken before the base class spreads the new space, since these are the sizes the locked
        // children get back.
        const QList<int> before = sizes();
        QSplitter::resizeEvent(event);
        QList<int> after = sizes();
        if (before.size() != after.size() || after.size() < 2) return;
        int spare = 0;
        QList<int> open;
        for (int i = 0; i < after.size(); ++i) {
            if (owner_.holdsLockedPane(this, i)) {
                spare += after[i] - before[i];
                after[i] = before[i];
            } else {
                open.append(i);
            }
        }
        if (spare == 0 || open.isEmpty()) return;
        // The first unlocked child absorbs what the locked ones gave up. With 100, 200 (locked),
        // 100 spread by Qt to 110, 220, 110, the spare is 20 and the result is 130, 200, 110.
        after[open.first()] = qMax(0, after[open.first()] + spare);
        setSizes(after);
    }

private:
    Splitter& owner_;
};

// content_ is a QPointer, so a pane whose widget has been destroyed reads as 0.
int Pane::width() const { return content_ ? pxToTwips(content_->width()) : 0; }
int Pane::height() const { return content_ ? pxToTwips(content_->height()) : 0; }
void Pane::setWidth(int twips) { setSize(Qt::Horizontal, twips); }
void Pane::setHeight(int twips) { setSize(Qt::Vertical, twips); }

void Pane::setSize(Qt::Orientation orientation, int twips) {
    if (!content_) return;
    const int px = qMax(0, twipsToPx(twips));
    // The nearest split along that direction decides the size.
    for (QWidget* p = content_->parentWidget(); p; p = p->parentWidget()) {
        auto* split = qobject_cast<QSplitter*>(p);
        // Splits of the other direction are passed over, so a pane in a nested split may size that
        // whole nested split in the outer one. The search ends at the Splitter itself.
        if (!split || split->orientation() != orientation) {
            if (p == splitter_) break;
            continue;
        }
        const int i = childIndexHolding(split, content_);
        if (i < 0) return;
        QList<int> sizes = split->sizes();
        if (sizes.size() < 2) return;
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        const int want = qMin(px, total);
        const int delta = want - sizes[i];
        sizes[i] = want;
        // The neighbour after it (before it for the last) gives or takes the difference.
        int n = i + 1 < sizes.size() ? i + 1 : i - 1;
        // With sizes 100, 300, 200 and 150 wanted for the first, delta is 50 and the second drops
        // to 250, leaving the total at 600.
        sizes[n] = qMax(0, sizes[n] - delta);
        split->setSizes(sizes);
        return;
    }
}

void Pane::setLocked(bool locked) {
    locked_ = locked;
    if (content_)
        if (auto* split = qobject_cast<QSplitter*>(content_->parentWidget())) splitter_->relock(split);
}

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), root_(new PaneSplit(orientation, *this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root_);
}

Splitter::~Splitter() = default;

QSplitter* Splitter::addSplit(Qt::Orientation orientation, QSplitter* into) {
    QSplitter* parent = into ? into : root_;
    auto* split = new PaneSplit(orientation, *this);
    parent->addWidget(split);
    return split;
}

Pane& Splitter::addPane(QWidget* content, QSplitter* into) {
    QSplitter* parent = into ? into : root_;
    parent->addWidget(content);
    auto pane = std::make_unique<Pane>();
    pane->splitter_ = this;
    // Read before push_back, so the count so far is the new pane's 0-based index.
    pane->index_ = paneCount();
    pane->content_ = content;
    content->installEventFilter(this);
    panes_.push_back(std::move(pane));
    // The pane brings a new handle, which must start disabled when the child before it is locked.
    relock(parent);
    return *panes_.back();
}

Pane& Splitter::pane(int index) const {
    if (index < 0 || index >= paneCount()) throw indexOutOfRange(QStringLiteral("the panes of ") + objectName(), index);
    return *panes_[size_t(index)];
}

// A lock holds in the split that holds the pane itself.
bool Splitter::holdsLockedPane(QSplitter* split, int child) const {
    for (const auto& p : panes_)
        if (p->locked_ && p->content_ && p->content_->parentWidget() == split && split->indexOf(p->content_) == child)
            return true;
    return false;
}

// Handle i lies between children i - 1 and i; it cannot be dragged next to a locked child.
void Splitter::relock(QSplitter* split) {
    for (int i = 1; i < split->count(); ++i)
        split->handle(i)->setEnabled(!holdsLockedPane(split, i) && !holdsLockedPane(split, i - 1));
}

int Splitter::backColor() const { return backColorOf(this); }

void Splitter::setBackColor(qint64 bgr) { applyBackColor(this, bgr); }

bool Splitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        for (const auto& p : panes_)
            if (p->content_ == watched) {
                // The widget already has its new geometry when Qt sends Resize, so a handler reads
                // the new size from the pane.
                Pane* pane = p.get();
                deliverUserEvent("Splitter.PaneResize", [&] { Q_EMIT paneResize(pane); });
                break;
            }
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
