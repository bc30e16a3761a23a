#pragma once
// The one reader of numbers written in documents and definitions.

#include <QString>

#include <cmath>
#include <optional>

// The number a text writes in the C locale ("7", " -2.5 ", "1e3"); none for anything else,
// "nan" and "inf" included: a value that is not finite must never reach a rounding or a
// conversion to a whole number.
inline std::optional<double> finiteNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The whole number a text writes, rounded half to even, within the 32-bit range; none for
// anything else.
inline std::optional<qint32> wholeNumberOf(const QString& text) {
    const std::optional<double> value = finiteNumber(text);
    if (!value) return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
    return qint32(rounded);
}

#include "base/Failure.h"

// A stored whole number as the readers of settings and records take it: rounded half to even;
// a text that is no number fails with 13, one beyond 32 bits with 6.
inline qint32 storedInt32(const QString& text) {
    const std::optional<double> value = finiteNumber(text);
    if (!value) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(*value);
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        throw Failure(FailureNo::Overflow, QStringLiteral("Overflow"));
    return qint32(rounded);
}
