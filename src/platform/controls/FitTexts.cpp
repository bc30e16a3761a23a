#include "platform/controls/FitTexts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

constexpr int Gap = 4;  // what a moved control keeps from the one that pushed it

// The width a one-line caption needs, or 0 for what is none. A wrapping label counts when its
// box (its holder's, inside a laid-out holder) has room for one line only: a caption panel.
int captionWidth(QWidget* w, int boxHeight) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return 0;
        if (!label->wordWrap()) return label->sizeHint().width();
        if (label->text().contains(QLatin1Char('\n')) || boxHeight >= 2 * label->fontMetrics().lineSpacing()) return 0;
        label->setWordWrap(false);
        const int width = label->sizeHint().width();
        label->setWordWrap(true);
        return width;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return w->sizeHint().width();
    return 0;
}

bool isTextControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// The box whose height decides whether a wrapping label is a one-line caption.
int boxHeight(const QWidget* w) {
    const QWidget* holder = w->parentWidget();
    return holder && holder->layout() ? holder->height() : w->height();
}

// Widgets that hold other controls; the controls of the toolkit keep their insides to themselves.
bool isContainer(const QWidget* w) {
    if (w->isWindow()) return false;
    return !(qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
             qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
             qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
             qobject_cast<const QTabBar*>(w) || qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenu*>(w) ||
             qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractSlider*>(w));
}

// Whose children something else places: a layout, or a widget that arranges its own.
bool isManaged(const QWidget* w) {
    return w->layout() || qobject_cast<const QTabWidget*>(w) || qobject_cast<const QSplitter*>(w) ||
           qobject_cast<const QStackedWidget*>(w);
}

QList<QWidget*> childWidgets(QWidget* w) {
    QList<QWidget*> kids;
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow()) kids.append(c);
    return kids;
}

// Placed children that take part: explicitly hidden ones are left where they are.
QList<QWidget*> placedChildren(QWidget* w) {
    QList<QWidget*> kids;
    for (QWidget* c : childWidgets(w))
        if (!c->isHidden()) kids.append(c);
    return kids;
}

bool overlapsRows(const QRect& a, const QRect& b) { return a.top() < b.bottom() && b.top() < a.bottom(); }
bool overlapsColumns(const QRect& a, const QRect& b) { return a.left() < b.right() && b.left() < a.right(); }

// Grows one placed child by dx and dy; the siblings beside it (to the right for dx, below for
// dy) and, in turn, those beside them, move along just enough to keep their distance.
void grow(const QList<QWidget*>& siblings, QWidget* grown, int dx, int dy) {
    const QRect before = grown->geometry();
    grown->resize(grown->width() + dx, grown->height() + dy);
    for (int axis = 0; axis < 2; ++axis) {
        const int delta = axis == 0 ? dx : dy;
        if (delta <= 0) continue;
        const auto beside = [axis](const QRect& of, const QRect& r) {
            return axis == 0 ? (r.left() > of.center().x() && overlapsRows(of, r))
                             : (r.top() > of.center().y() && overlapsColumns(of, r));
        };
        QList<QWidget*> moving;
        QList<QRect> sources{before};
        for (int i = 0; i < sources.size(); ++i)
            for (QWidget* s : siblings)
                if (s != grown && !moving.contains(s) && beside(sources[i], s->geometry())) {
                    moving.append(s);
                    sources.append(s->geometry());
                }
        if (moving.isEmpty()) continue;
        const int oldEnd = axis == 0 ? before.right() : before.bottom();
        int nearest = INT_MAX;
        for (QWidget* s : moving) nearest = std::min(nearest, axis == 0 ? s->x() : s->y());
        const int keep = std::clamp(nearest - oldEnd - 1, 0, Gap);
        const int shift = oldEnd + delta + 1 + keep - nearest;
        if (shift <= 0) continue;
        for (QWidget* s : moving) s->move(s->pos() + (axis == 0 ? QPoint(shift, 0) : QPoint(0, shift)));
    }
}

// Fits the insides of w and answers the size w needs for them.
QSize fit(QWidget* w) {
    if (isManaged(w)) {
        for (QWidget* c : childWidgets(w)) {
            // The layout gives a caption at least the width of its text.
            if (const int need = captionWidth(c, boxHeight(c)); need > c->minimumWidth()) c->setMinimumWidth(need);
            if (isContainer(c)) {
                const QSize need = fit(c);
                c->setMinimumSize(c->minimumSize().expandedTo(need));
            }
        }
        return w->minimumSizeHint().expandedTo(w->minimumSize());
    }
    QList<QWidget*> kids = placedChildren(w);
    if (kids.isEmpty()) return w->minimumSize();
    QRect bounds;
    for (QWidget* c : kids) bounds |= c->geometry();
    // The margin the design leaves at the left and top, kept at the right and bottom too. The
    // holder's own size says nothing yet: a page that was never shown has a size of its own.
    const QPoint margin(std::max(0, bounds.left()), std::max(0, bounds.top()));

    std::sort(kids.begin(), kids.end(),
              [](QWidget* a, QWidget* b) { return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y(); });
    for (QWidget* c : kids) {
        if (isTextControl(c)) {
            const int need = captionWidth(c, c->height());
            if (need > c->width()) grow(kids, c, need - c->width(), 0);
        } else if (isContainer(c)) {
            const QSize need = fit(c);
            grow(kids, c, std::max(0, need.width() - c->width()), std::max(0, need.height() - c->height()));
        }
    }
    bounds = QRect();
    for (QWidget* c : kids) bounds |= c->geometry();
    return QSize(bounds.right() + 1 + margin.x(), bounds.bottom() + 1 + margin.y()).expandedTo(w->minimumSize());
}

bool cutOff(QWidget* w, QWidget* root) {
    const auto* label = qobject_cast<const QLabel*>(w);
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (label ? label->text().isEmpty() : (!button || button->text().isEmpty())) return false;
    if (captionWidth(w, boxHeight(w)) > w->width()) return true;
    // Every holder up to root shows the whole control.
    QRect r = w->rect();
    for (QWidget* at = w; at != root && at->parentWidget(); at = at->parentWidget()) {
        r.translate(at->pos());
        if (!at->parentWidget()->rect().contains(r)) return true;
    }
    return false;
}

}  // namespace

void fitTexts(QWidget& root) {
    const QSize need = fit(&root);
    if (!isManaged(&root)) root.resize(root.size().expandedTo(need));
    // A window grows through its layout to what its fitted insides need.
    if (QLayout* layout = root.layout()) layout->activate();
    if (root.isWindow()) root.resize(root.size().expandedTo(root.minimumSizeHint()));
}

QWidget* firstClippedText(QWidget& root) {
    QList<QWidget*> all{&root};
    all += root.findChildren<QWidget*>();
    for (QWidget* w : all)
        if (isTextControl(w) && (w == &root || w->isVisibleTo(&root)) && cutOff(w, &root)) return w;
    return nullptr;
}

}  // namespace platform
