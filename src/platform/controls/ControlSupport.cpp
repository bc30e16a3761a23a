/*
 * Builds the failures of keyed collections, reads and sets widget colours as BGR integers, and
 * stops failures from leaving Qt event delivery. deliverUserEvent runs a handler, turns whatever
 * it throws into a Failure and passes that to reportEventFailure, which hands it to the one sink
 * kept in sinkSlot or writes a warning.
 */
#include "platform/controls/ControlSupport.h"

#include "platform/SkinColors.h"

#include <QPalette>
#include <QWidget>

namespace platform {

namespace {
EventFailureSink& sinkSlot() {
    static EventFailureSink sink;
    return sink;
}
}  // namespace

Failure elementNotFound(const QString& collection, const QString& key) {
    return Failure(ControlFailure::ElementNotFound,
                   QStringLiteral("Element not found: '%1' is not in %2").arg(key, collection));
}

Failure keyNotUnique(const QString& collection, const QString& key) {
    return Failure(ControlFailure::KeyNotUnique,
                   QStringLiteral("Key is not unique in collection: '%1' is already in %2").arg(key, collection));
}

Failure indexOutOfRange(const QString& collection, int index) {
    return Failure(FailureNo::SubscriptOutOfRange,
                   QStringLiteral("Index out of bounds: %1 is not a position of %2").arg(index).arg(collection));
}

// An empty function brings the default warning back, because reportEventFailure tests the sink
// before calling it.
void setEventFailureSink(EventFailureSink sink) { sinkSlot() = std::move(sink); }

void reportEventFailure(const Failure& f) noexcept {
    try {
        if (sinkSlot())
            sinkSlot()(f);
        else
            qWarning("unhandled failure: %s (%s)", qPrintable(f.description), qPrintable(f.source));
    } catch (...) {
        // A throw leaving this noexcept function would end the program, so a sink that fails costs
        // only its own report.
        qWarning("the failure sink failed");
    }
}

void deliverUserEvent(const char* where, const std::function<void()>& raise) noexcept {
    auto report = [&](Failure f) {
        f.appendPiece(QString::fromLatin1(where));
        reportEventFailure(f);
    };
    try {
        raise();
    } catch (const Failure& f) {
        // A Failure keeps its own number and text; the handlers below have to convert everything
        // else first.
        report(f);
    } catch (const std::exception& e) {
        report(Failure::fromStd(e));
    } catch (...) {
        report(Failure(FailureNo::InvalidArgument, QStringLiteral("Unknown failure")));
    }
}

bool applyBackColor(QWidget* widget, qint64 bgr) {
    const std::optional<QColor> c = BgrToQColor(bgr);
    if (!c || !widget) return false;
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, *c);
    p.setColor(QPalette::Button, *c);
    widget->setPalette(p);
    // Qt does not paint a plain child widget's Window colour unless this is set.
    widget->setAutoFillBackground(true);
    return true;
}

bool applyForeColor(QWidget* widget, qint64 bgr) {
    const std::optional<QColor> c = BgrToQColor(bgr);
    if (!c || !widget) return false;
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, *c);
    p.setColor(QPalette::ButtonText, *c);
    p.setColor(QPalette::Text, *c);
    widget->setPalette(p);
    return true;
}

// The widget must not be null: it is read without a test.
int backColorOf(const QWidget* widget) { return QColorToBgr(widget->palette().color(QPalette::Window)); }
int foreColorOf(const QWidget* widget) { return QColorToBgr(widget->palette().color(QPalette::WindowText)); }

}  // namespace platform
