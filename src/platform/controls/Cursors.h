#pragma once
// Mouse pointers by their numbers: 0 default, 1 arrow, 2 cross, 3 I-beam, 6..9 sizing arrows
// (NE-SW, N-S, NW-SE, W-E), 10 up arrow, 11 hourglass, 12 no drop, 13 arrow and hourglass,
// 14 arrow and question mark, 15 size all, 99 custom (the picture given).
//
// The screen pointer is one value for the whole program, not a stack: setting it replaces the
// one in force, and 0 takes every override away, so an hourglass cannot stay behind.

#include <QCursor>
#include <QPixmap>

class QWidget;

namespace platform {

class Cursors {
public:
    enum : int {
        Default = 0,
        Arrow = 1,
        Cross = 2,
        IBeam = 3,
        SizeNESW = 6,
        SizeNS = 7,
        SizeNWSE = 8,
        SizeWE = 9,
        UpArrow = 10,
        Hourglass = 11,
        NoDrop = 12,
        ArrowHourglass = 13,
        ArrowQuestion = 14,
        SizeAll = 15,
        Custom = 99
    };
    // The pointer of a number; a Failure for a number that names none. A custom pointer
    // without a picture is the arrow.
    static QCursor cursorFor(int pointer, const QPixmap& icon = {});
    static void setScreenPointer(int pointer, const QPixmap& icon = {});
    static int screenPointer();
    // The pointer of one control; 0 gives it back its own.
    static void setPointer(QWidget* widget, int pointer, const QPixmap& icon = {});
};

// A pointer shape over the whole program for the life of the guard (the hourglass while a
// document is saved or restored). Without a GUI application (a tool, the fuzzer) there is no
// pointer and the guard does nothing.
class PointerGuard {
public:
    explicit PointerGuard(Qt::CursorShape shape);
    ~PointerGuard();
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

private:
    bool on_;
};

}  // namespace platform
