#pragma once
// Drag and drop between the controls of one window, driven by our own mouse handling (a
// blocking platform drag loop cannot run in a test).
//
// A form calls beginDrag(source) from the source's mouse-move handler (left button held);
// from then on the controller takes the mouse: every move over a registered target raises
// that target's dragOver(source, x, y, state) (state 0 entering, 2 moving over, 1 leaving),
// and releasing the button over a target raises its dragDrop(source, x, y); x and y are
// pixels of the target. Releasing anywhere else, Escape, or a new beginDrag ends the drag
// without a drop. A drag that never moved onto a target ends at the next release without a
// drop: forms that begin a drag and then call their drop handler themselves (double click,
// an add button) get no second drop. A drag begun with no button held ends at the next press.
//
// Handlers read source->objectName() as the dragged control's name. While the drag lasts the
// pointer shows the source's drag icon; setCurrentIcon changes it for the rest of the drag.

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace platform {

class DropTarget : public QObject {
    Q_OBJECT
public:
    explicit DropTarget(QWidget* control, QObject* parent) : QObject(parent), control_(control) {}
    QWidget* control() const { return control_; }

Q_SIGNALS:
    void dragOver(QWidget* source, int x, int y, int state);
    void dragDrop(QWidget* source, int x, int y);

private:
    QPointer<QWidget> control_;
};

class DragController : public QObject {
    Q_OBJECT
public:
    enum OverState { Entering = 0, Leaving = 1, Over = 2 };

    explicit DragController(QObject* parent = nullptr);
    ~DragController() override;

    // Registers control as a drop target (once) and returns its events.
    DropTarget* target(QWidget* control);
    void setDragIcon(QWidget* control, const QPixmap& icon);
    QPixmap dragIcon(QWidget* control) const { return icons_.value(control); }

    void beginDrag(QWidget* source);
    void cancel();
    bool dragging() const { return !source_.isNull(); }
    QWidget* source() const { return source_.data(); }
    void setCurrentIcon(const QPixmap& icon);

    // What the mouse handling does with a move and a release (global pixels).
    void moveTo(const QPoint& globalPos);
    void releaseAt(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DropTarget* targetAt(const QPoint& globalPos) const;
    void end();

    QHash<QWidget*, DropTarget*> targets_;
    QHash<QWidget*, QPixmap> icons_;
    QPointer<QWidget> source_;
    QPointer<DropTarget> over_;
    bool movedOntoTarget_ = false;
    bool withButton_ = false;
    bool cursorSet_ = false;
};

}  // namespace platform
