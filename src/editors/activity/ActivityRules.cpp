/*
 * Converts and checks the values of the activity editor without touching a window. Times pass
 * through normalTime, whose zero-padded "HH:mm" result is what both storedTime and checkWorkDays
 * build on. Priorities are read by storedPriorityIndex, and priorityIndex adds the fallback for
 * display.
 */
#include "editors/activity/ActivityRules.h"

#include "base/Failure.h"
#include "core/General.h"
#include "platform/Numbers.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace ActivityRules {

std::optional<int> rowOfDay(qint32 day) {
    for (int row = 0; row < int(DayRows.size()); ++row)
        if (DayRows[row] == day) return row;
    return std::nullopt;
}

QString timeText(const QString& fractionDigits) {
    return traced("ActivityRules.timeText", [&] {
        const double fraction = General::MergeDateTime(QString(), fractionDigits);
        // Rounds to the nearest minute, since the stored digits rarely hit one exactly:
        // 0.3541666666666667 gives 510, or 08:30. The remainder turns 1440, reached from 0.9999,
        // into 00:00 instead of an invalid hour 24.
        const long long minutes = std::llround(fraction * 24.0 * 60.0) % (24 * 60);
        return QTime(int(minutes / 60), int(minutes % 60)).toString(QStringLiteral("HH:mm"));
    });
}

std::optional<QString> normalTime(const QString& time) {
    const QString t = time.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // The fixed formats come before the locale's, so "9:05" reads the same everywhere. Seconds are
    // accepted but dropped.
    for (const QString& format : {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
        const QTime read = QTime::fromString(t, format);
        if (read.isValid()) return read.toString(QStringLiteral("HH:mm"));
    }
    const QTime local = QLocale().toTime(t, QLocale::ShortFormat);
    if (local.isValid()) return local.toString(QStringLiteral("HH:mm"));
    return std::nullopt;
}

QString storedTime(const QString& time) {
    return traced("ActivityRules.storedTime", [&] {
        const std::optional<QString> t = normalTime(time);
        if (!t) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
        QString whole;
        QString digits;
        General::SplitDateTime(*t, whole, digits);
        return digits;
    });
}

// Stops at the first problem in list order. Since seconds are dropped, 08:30:50 to 08:30:10 counts
// as equal and passes.
WorkDayCheck checkWorkDays(const QList<WorkDayRow>& marked) {
    if (marked.isEmpty()) return {WorkDayProblem::NoDayMarked, -1};
    for (const WorkDayRow& r : marked) {
        const std::optional<QString> start = normalTime(r.start);
        if (!start) return {WorkDayProblem::NoStart, r.row};
        const std::optional<QString> end = normalTime(r.end);
        if (!end) return {WorkDayProblem::NoEnd, r.row};
        // "HH:mm" texts order as the times they show.
        if (*end < *start) return {WorkDayProblem::EndBeforeStart, r.row};
    }
    return {};
}

std::optional<int> storedPriorityIndex(const QString& stored) {
    // "0.4" rounds to 0 and is raised to entry 1, index 0; "5.5" rounds to 6 and is lowered to
    // entry 5, index 4.
    const std::optional<double> value = finiteNumber(stored);
    if (!value || *value <= 0 || *value >= 6) return std::nullopt;
    // Below 0.5 or from 5.5 on, rounding leaves the list: such a value takes the nearest entry.
    const int rounded = int(std::nearbyint(*value));
    return std::clamp(rounded, 1, int(PriorityEntries.size())) - 1;
}

int priorityIndex(const QString& stored) { return storedPriorityIndex(stored).value_or(2); }

}  // namespace ActivityRules
