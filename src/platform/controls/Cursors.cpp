/*
 * Turns pointer numbers into Qt cursors and applies them to one widget or to the whole program.
 * setScreenPointer keeps the last number set in screenSlot, which screenPointer reads back, while
 * Qt's override cursor does the showing. PointerGuard works on the override stack directly and
 * leaves that number alone.
 */
#include "platform/controls/Cursors.h"

#include "platform/controls/ControlSupport.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

namespace {
int& screenSlot() {
    static int pointer = Cursors::Default;
    return pointer;
}

// A plain core application (a tool, the fuzzer) has no pointer: QGuiApplication's pointer
// calls would treat it as a GUI one.
bool hasPointer() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

QCursor Cursors::cursorFor(int pointer, const QPixmap& icon) {
    switch (pointer) {
    case Default:
    case Arrow:
        return QCursor(Qt::ArrowCursor);
    case Cross:
        return QCursor(Qt::CrossCursor);
    case IBeam:
        return QCursor(Qt::IBeamCursor);
    case 4:
        return QCursor(Qt::ArrowCursor);  // the old "icon" pointer
    case 5:
    case SizeAll:
        return QCursor(Qt::SizeAllCursor);
    case SizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case SizeNS:
        return QCursor(Qt::SizeVerCursor);
    case SizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case SizeWE:
        return QCursor(Qt::SizeHorCursor);
    case UpArrow:
        return QCursor(Qt::UpArrowCursor);
    case Hourglass:
        return QCursor(Qt::WaitCursor);
    case NoDrop:
        return QCursor(Qt::ForbiddenCursor);
    case ArrowHourglass:
        return QCursor(Qt::BusyCursor);
    case ArrowQuestion:
        return QCursor(Qt::WhatsThisCursor);
    case Custom:
        return icon.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(icon);
    default:
        throw Failure(ControlFailure::InvalidPropertyValue,
                      QStringLiteral("Invalid property value: %1 is no mouse pointer").arg(pointer));
    }
}

void Cursors::setScreenPointer(int pointer, const QPixmap& icon) {
    traced("Cursors.setScreenPointer", [&] {
        if (!hasPointer()) {
            // Without a GUI only the number is kept, unchecked, so screenPointer still returns
            // what was set.
            screenSlot() = pointer;
            return;
        }
        // Default empties the whole override stack, since one restore takes off only the top
        // cursor.
        if (pointer == Default) {
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
            screenSlot() = Default;
            return;
        }
        // cursorFor throws for an unknown number before anything is changed, so the pointer and
        // the stored number stay as they were.
        const QCursor c = cursorFor(pointer, icon);
        // Changing the top cursor instead of pushing another keeps repeated calls from piling up.
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(c);
        else
            QGuiApplication::setOverrideCursor(c);
        screenSlot() = pointer;
    });
}

int Cursors::screenPointer() { return screenSlot(); }

// on_ keeps the answer from construction, so the destructor pops exactly when a cursor was pushed.
PointerGuard::PointerGuard(Qt::CursorShape shape) : on_(hasPointer()) {
    if (on_) QGuiApplication::setOverrideCursor(shape);
}

PointerGuard::~PointerGuard() {
    if (on_) QGuiApplication::restoreOverrideCursor();
}

void Cursors::setPointer(QWidget* widget, int pointer, const QPixmap& icon) {
    traced("Cursors.setPointer", [&] {
        if (!widget) return;
        // unsetCursor lets the widget take its parent's cursor again; Arrow would set an arrow of
        // its own.
        if (pointer == Default)
            widget->unsetCursor();
        else
            widget->setCursor(cursorFor(pointer, icon));
    });
}

}  // namespace platform
