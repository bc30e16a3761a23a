#pragma once
// Small helpers shared by the controls: the safety net for failures that would otherwise
// leave a Qt event handler, twips, BGR colours and the failure numbers of keyed collections.

#include "base/Failure.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// Failure numbers of the controls' keyed collections.
namespace ControlFailure {
constexpr int InvalidPropertyValue = 380;
constexpr int ElementNotFound = 35601;
constexpr int KeyNotUnique = 35602;
}  // namespace ControlFailure

Failure elementNotFound(const QString& collection, const QString& key);
Failure keyNotUnique(const QString& collection, const QString& key);
Failure indexOutOfRange(const QString& collection, int index);

// Form handlers are expected to catch their own failures. When a failure still escapes a
// handler that a user action raised (a click, a key), the control hands it here instead of
// letting it cross Qt's event delivery. The program installs a sink that reports it; the
// default one writes a warning.
using EventFailureSink = std::function<void(const Failure& failure)>;
void setEventFailureSink(EventFailureSink sink);
// Hands a failure that escaped a user-event handler to the sink.
void reportEventFailure(const Failure& failure) noexcept;

// Runs one event delivery that started in Qt (user input); failures go to the sink with
// " where() " appended to their source.
void deliverUserEvent(const char* where, const std::function<void()>& raise) noexcept;

// 15 twips = 1 pixel at 96 dpi.
constexpr int twipsPerPixel = 15;
inline int twipsToPx(double twips) { return int(twips / twipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
inline int pxToTwips(int px) { return px * twipsPerPixel; }

// Colour properties take BGR integers; a negative one leaves the colour unchanged.
// Sets the background role of widget (and fills it); returns whether anything changed.
bool applyBackColor(QWidget* widget, qint64 bgr);
bool applyForeColor(QWidget* widget, qint64 bgr);
// The BGR integer of the widget's background / text colour as it is now drawn.
int backColorOf(const QWidget* widget);
int foreColorOf(const QWidget* widget);

}  // namespace platform
