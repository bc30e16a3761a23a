#pragma once
// Shared plumbing of the grid, tree, list, combo and box controls: the guard that keeps a
// failure inside a Qt event handler, the translation of Qt's mouse and key values into the
// codes the forms test (button 1/2/4, shift 1/2/4, key codes 13, 45, 46 ...), and the
// look-up of pictures by image-list key.
//
// Events that hand a value back to the control ("by reference" in the forms' handlers) are
// signals with a pointer argument; connect them directly (the default within one thread) so
// the handler has run when the emission returns.

#include "base/Failure.h"

#include <QIcon>
#include <QString>

#include <functional>

class QKeyEvent;
class QObject;

namespace platform {

// Resolves an image-list key to its picture; an empty icon means "no such key".
using PictureLookup = std::function<QIcon(const QString& key)>;

namespace ctl {

// Where a failure that reaches a control's own event handler goes. The program installs
// its error reporter; the default writes a warning.
using FailureSink = std::function<void(const Failure& failure, const QString& where)>;
void setFailureSink(FailureSink sink);
void reportFailure(const Failure& failure, const QString& where) noexcept;

// Runs body inside a Qt event handler: nothing thrown may leave it.
template <class F>
void guardEvent(const char* where, F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (const Failure& f) {
        reportFailure(f, QString::fromLatin1(where));
    } catch (const std::exception& e) {
        reportFailure(Failure::fromStd(e), QString::fromLatin1(where));
    } catch (...) {
        reportFailure(Failure(FailureNo::InvalidArgument, QStringLiteral("Unknown failure")),
                      QString::fromLatin1(where));
    }
}

// Mouse buttons as a mask: 1 left, 2 right, 4 middle.
int buttonMask(Qt::MouseButtons buttons);
// Shift state as a mask: 1 shift, 2 control, 4 alt.
int shiftMask(Qt::KeyboardModifiers modifiers);
// The key code of a key event (13 Enter, 27 Escape, 32 space, 45 Insert, 46 Delete,
// 65..90 letters, 48..57 digits, 112.. function keys); 0 for keys without one.
int keyCode(const QKeyEvent* event);
// The character code of a typed key, 0 when the key types nothing.
int keyAscii(const QKeyEvent* event);

// Runs a key-press event through raise(&code): 0 swallows the key, another code replaces
// the character. Returns true when the event was consumed (swallowed or replaced by a new
// event sent to target).
bool relayKeyPress(QObject* target, QKeyEvent* event, const std::function<void(int*)>& raise);
// True while a replacement key event of relayKeyPress travels: its events were raised already.
bool relayingKeyPress();
// A control's two key events for one key press: keyDown(&code, shift) first, where 0 swallows
// the key, then the key-press event through relayKeyPress. Returns true when the key was
// consumed. Raises nothing while a replacement travels.
bool raiseKeyEvents(QObject* target, QKeyEvent* event, const std::function<void(int*, int)>& keyDown,
                    const std::function<void(int*)>& keyPress);

// The picture of key; a missing key is a failure (callers skip the cell or node).
QIcon requirePicture(const PictureLookup& lookup, const QString& key);

// Failure numbers of keyed collections.
constexpr int KeyNotFound = FailureNo::SubscriptOutOfRange;
constexpr int KeyNotUnique = 457;

}  // namespace ctl
}  // namespace platform
