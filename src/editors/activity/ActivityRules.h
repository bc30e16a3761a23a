#pragma once
// The rules of the activity editor that do not need its window: the fixed rows of the work-day
// grid, times of day between the grid's "Hh:Nn" and the model's stored fraction digits, the
// checks of the marked work days, and the priority entries.

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace ActivityRules {

// Day numbers of the grid's seven rows, Monday first (1 = Sunday ... 7 = Saturday).
constexpr std::array<qint32, 7> DayRows{2, 3, 4, 5, 6, 7, 1};
// The row of that day; nullopt for a number that is no day (such a stored day is left out).
std::optional<int> rowOfDay(qint32 day);

// Stored fraction digits of a day ("3541666666666667") as "Hh:Nn" ("08:30"); empty digits are
// midnight. A text that is not digits fails with 13.
QString timeText(const QString& fractionDigits);
// A "Hh:Nn" text (or any time of day the user's locale reads) as the fraction digits the model
// keeps; fails with 13 for a text that is no time.
QString storedTime(const QString& time);
// A time text as "Hh:Nn" (a settings time, a time typed in the pop-up); nullopt when it is none.
std::optional<QString> normalTime(const QString& time);

// One marked row of the work-day grid as OK reads it.
struct WorkDayRow {
    int row = 0;
    QString start;
    QString end;
};
enum class WorkDayProblem { None, NoDayMarked, NoStart, NoEnd, EndBeforeStart };
struct WorkDayCheck {
    WorkDayProblem problem = WorkDayProblem::None;
    int row = -1;  // the first offending row
};
// The checks made before marked work days are written: at least one marked day; each with a
// start, an end, and an end not before its start (equal passes). A time that cannot be read is
// reported as missing, so that nothing unreadable reaches the model.
WorkDayCheck checkWorkDays(const QList<WorkDayRow>& marked);

// The five priority entries: language key and stored value, highest first.
struct PriorityEntry {
    const char* key;
    const char* builtIn;  // shown when no language file can be used
    qint16 value;
};
constexpr std::array<PriorityEntry, 5> PriorityEntries{{{"MuyAlta", "Very High", 1},
                                                        {"Alta", "High", 2},
                                                        {"Media", "Medium", 3},
                                                        {"Baja", "Low", 4},
                                                        {"MuyBaja", "Very Low", 5}}};
// The list position a stored priority reads as: a number greater than 0 and less than 6,
// rounded half to even ("2.5" is 2, "3.5" is 4), minus one; none for anything else.
std::optional<int> storedPriorityIndex(const QString& stored);
// The list position to show: the stored one, or the middle entry when it reads as none.
int priorityIndex(const QString& stored);

}  // namespace ActivityRules
