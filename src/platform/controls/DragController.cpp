/*
 * A drag runs as a small state machine inside an application-wide event filter. beginDrag stores
 * the source, pushes an override cursor and installs the filter; mouse moves then go through
 * moveTo, which picks a target and emits its dragOver, until releaseAt, cancel or the source's
 * destruction leads to end. Weak pointers hold the source and the current target, so either widget
 * may be deleted mid-drag. Handlers run synchronously and may call back in, so state is settled
 * before the final signals go out.
 */
#include "platform/controls/DragController.h"

#include "platform/controls/EventGuard.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

DragController::DragController(QObject* parent) : QObject(parent) {}

DragController::~DragController() { end(); }

DropTarget* DragController::target(QWidget* control) {
    if (DropTarget* t = targets_.value(control)) return t;
    auto* t = new DropTarget(control, this);
    targets_.insert(control, t);
    // The hash is keyed by raw address, so the entry must go with its widget, or a later widget at
    // the same address would inherit the old target and icon.
    connect(control, &QObject::destroyed, this, [this, control] {
        if (DropTarget* gone = targets_.take(control)) gone->deleteLater();
        icons_.remove(control);
    });
    return t;
}

void DragController::setDragIcon(QWidget* control, const QPixmap& icon) {
    icons_.insert(control, icon);
    if (control == source_ && cursorSet_) setCurrentIcon(icon);
}

void DragController::beginDrag(QWidget* source) {
    // The previous drag ends first, so its target gets Leaving and its cursor is popped before a
    // new one is pushed. A null source therefore still cancels a running drag.
    if (dragging()) cancel();
    if (!source) return;
    source_ = source;
    over_ = nullptr;
    movedOntoTarget_ = false;
    withButton_ = QGuiApplication::mouseButtons() != Qt::NoButton;
    qApp->installEventFilter(this);
    const QPixmap icon = icons_.value(source);
    QGuiApplication::setOverrideCursor(icon.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(icon));
    cursorSet_ = true;
}

void DragController::setCurrentIcon(const QPixmap& icon) {
    if (cursorSet_) QGuiApplication::changeOverrideCursor(icon.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(icon));
}

void DragController::end() {
    // The flag pairs each pushed cursor with one restore, so calling this twice, or from the
    // destructor with no drag running, pops nobody else's cursor.
    if (cursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
    if (qApp) qApp->removeEventFilter(this);
    source_ = nullptr;
    over_ = nullptr;
}

void DragController::cancel() {
    if (!dragging()) return;
    QWidget* source = source_;
    // The target is copied first because end clears over_, and its handler then already sees the
    // drag as finished.
    if (DropTarget* t = over_) {
        end();
        const QPoint p = t->control() ? t->control()->mapFromGlobal(QCursor::pos()) : QPoint();
        Q_EMIT t->dragOver(source, p.x(), p.y(), Leaving);
        return;
    }
    end();
}

DropTarget* DragController::targetAt(const QPoint& globalPos) const {
    DropTarget* best = nullptr;
    qint64 bestArea = 0;
    for (auto it = targets_.begin(); it != targets_.end(); ++it) {
        QWidget* w = it.key();
        if (!w || !w->isVisible() || !w->isEnabled()) continue;
        if (!w->rect().contains(w->mapFromGlobal(globalPos))) continue;
        const qint64 area = qint64(w->width()) * w->height();
        // The smallest widget under the pointer wins, so a nested target beats its holder: a 50x20
        // list (1000) is chosen over the 200x100 panel (20000) around it.
        if (!best || area < bestArea) {
            best = it.value();
            bestArea = area;
        }
    }
    return best;
}

void DragController::moveTo(const QPoint& globalPos) {
    if (!dragging()) return;
    DropTarget* now = targetAt(globalPos);
    QWidget* source = source_;
    if (over_ && over_ != now) {
        DropTarget* left = over_;
        over_ = nullptr;
        const QPoint p = left->control()->mapFromGlobal(globalPos);
        Q_EMIT left->dragOver(source, p.x(), p.y(), Leaving);
    }
    // The Leaving handler may have cancelled the drag, hence the second check before anything is
    // entered.
    if (!now || !dragging()) return;
    const int state = over_ == now ? Over : Entering;
    over_ = now;
    movedOntoTarget_ = true;
    const QPoint p = now->control()->mapFromGlobal(globalPos);
    Q_EMIT now->dragOver(source, p.x(), p.y(), state);
}

void DragController::releaseAt(const QPoint& globalPos) {
    if (!dragging()) return;
    QWidget* source = source_;
    // The target is looked up afresh at the release point, and end runs before the signal so that
    // a drop handler can begin a new drag.
    DropTarget* t = movedOntoTarget_ ? targetAt(globalPos) : nullptr;
    end();
    if (!t) return;
    const QPoint p = t->control()->mapFromGlobal(globalPos);
    Q_EMIT t->dragDrop(source, p.x(), p.y());
}

bool DragController::eventFilter(QObject* watched, QEvent* event) {
    if (!dragging()) {
        if (cursorSet_) end();  // the source went away during the drag
        return false;
    }
    // Qt delivers a mouse event to the native window object before the widget; swallowing it there
    // would keep the widget's event from ever arriving.
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        ctl::guardEvent("DragController.DragOver", [&] {
            if (withButton_ && e->buttons() == Qt::NoButton)
                cancel();  // the button went up where we could not see it
            else
                moveTo(e->globalPosition().toPoint());
        });
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // With a button held from the start, a further press is swallowed and the drag goes on.
        if (!withButton_) ctl::guardEvent("DragController.Cancel", [&] { cancel(); });
        return true;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        ctl::guardEvent("DragController.DragDrop", [&] { releaseAt(e->globalPosition().toPoint()); });
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            ctl::guardEvent("DragController.Cancel", [&] { cancel(); });
            return true;
        }
        return false;
    default:
        return false;
    }
}

}  // namespace platform
