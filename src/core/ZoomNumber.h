#pragma once
// The zoom boxes' reading of their text.

#include <QString>

namespace General {
// A zoom box's text as a whole number: the locale's or a full stop's decimal form, rounded to
// the nearest (a half to the even one). Fails with 13 for no number, 6 beyond 32 bits.
qint32 ZoomNumber(const QString& text);
// Whether ZoomNumber finds a number in the text (one beyond 32 bits included).
bool HoldsZoomNumber(const QString& text);
}  // namespace General
