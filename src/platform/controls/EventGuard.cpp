/*
 * Key events are turned into numeric codes, offered to handlers that may change them through a
 * pointer, and then swallowed, passed on or sent again as a new event. A per-thread depth counter
 * marks that resent event, so the same handlers are not raised for it twice. Failures caught by
 * the guard end in one process-wide sink, or in the general reporter when none is set.
 */
#include "platform/controls/EventGuard.h"

#include "platform/controls/ControlSupport.h"
#include "platform/KeyCodes.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform::ctl {

namespace {
FailureSink& sink() {
    // Built on first use, so it is ready even when a failure is reported during static
    // initialisation.
    static FailureSink s;
    return s;
}
thread_local int relayDepth = 0;

int keyForCode(int code) {
    switch (code) {
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    default:
        break;
    }
    const QChar c(code);
    // Qt names letter keys by their capitals: code 97 (a) gives 65, Qt::Key_A. Codes from 128 up
    // have no key here and travel only as the event's text.
    if (code < 128 && (c.isLetterOrNumber() || c.isSpace() || c.isPunct() || c.isSymbol()))
        return c.toUpper().unicode();
    return Qt::Key_unknown;
}
}  // namespace

void setFailureSink(FailureSink s) { sink() = std::move(s); }

void reportFailure(const Failure& failure, const QString& where) noexcept {
    try {
        if (sink()) {
            sink()(failure, where);
            return;
        }
        // Without a sink of its own the grid family reports like every other control.
        Failure f = failure;
        f.appendPiece(where);
        reportEventFailure(f);
    } catch (...) {
    }
}

int buttonMask(Qt::MouseButtons buttons) {
    int mask = 0;
    if (buttons & Qt::LeftButton) mask |= 1;
    if (buttons & Qt::RightButton) mask |= 2;
    if (buttons & Qt::MiddleButton) mask |= 4;
    return mask;
}

int shiftMask(Qt::KeyboardModifiers modifiers) {
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= 1;
    if (modifiers & Qt::ControlModifier) mask |= 2;
    if (modifiers & Qt::AltModifier) mask |= 4;
    return mask;
}

int keyCode(const QKeyEvent* event) {
    const int key = event->key();
    if (const int code = commonKeyCode(key)) return code;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (key) {
    // The keypad modifier tells these keys from their main-keyboard twins, which yield 0 here and
    // reach handlers only as characters.
    case Qt::Key_Asterisk:
        return keypad ? 106 : 0;
    case Qt::Key_Plus:
        return keypad ? 107 : 0;
    case Qt::Key_Minus:
        return keypad ? 109 : 0;
    default:
        return 0;
    }
}

int keyAscii(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return 13;
        if (event->key() == Qt::Key_Escape) return 27;
        return 0;
    }
    const int c = text.at(0).unicode();
    // Other control characters count as typing nothing: Ctrl+A arrives as 1 and gives 0.
    if (c >= 32 || c == 8 || c == 9 || c == 13 || c == 27) return c;
    return 0;
}

bool relayKeyPress(QObject* target, QKeyEvent* event, const std::function<void(int*)>& raise) {
    if (relayDepth > 0) return false;  // our own replacement travelling through
    const int code = keyAscii(event);
    if (code == 0) return false;
    int changed = code;
    raise(&changed);
    if (changed == code) return false;
    // Unchanged means the control handles the original event itself; zero consumes it with nothing
    // sent. Turning 97 into 65 sends a new press with the text "A" and consumes the original.
    if (changed == 0) return true;
    QKeyEvent replacement(QEvent::KeyPress, keyForCode(changed), event->modifiers(), QString(QChar(changed)));
    // sendEvent returns only after delivery, so the raised depth covers exactly the replacement's
    // journey.
    ++relayDepth;
    QCoreApplication::sendEvent(target, &replacement);
    --relayDepth;
    return true;
}

bool relayingKeyPress() { return relayDepth > 0; }

bool raiseKeyEvents(QObject* target, QKeyEvent* event, const std::function<void(int*, int)>& keyDown,
                    const std::function<void(int*)>& keyPress) {
    if (relayDepth > 0) return false;
    if (const int code = keyCode(event)) {
        int changed = code;
        keyDown(&changed, shiftMask(event->modifiers()));
        // Only zero has an effect here; another value written by keyDown is not carried into the
        // key-press step. Keys without a code skip keyDown but can still type a character.
        if (changed == 0) return true;
    }
    return relayKeyPress(target, event, keyPress);
}

QIcon requirePicture(const PictureLookup& lookup, const QString& key) {
    // An unset lookup is treated like a missing key, so the caller gets the same failure for both.
    QIcon icon = lookup ? lookup(key) : QIcon();
    if (icon.isNull()) throw Failure(KeyNotFound, QStringLiteral("Element not found: \"%1\"").arg(key));
    return icon;
}

}  // namespace platform::ctl
