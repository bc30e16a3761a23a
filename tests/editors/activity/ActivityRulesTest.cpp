/*
 * Holds the work-day grid's rule functions to worked cases: which row a day number falls in, how a
 * shown time turns into stored digits and back, which marked day is reported first, and where a
 * stored priority lands in its list. The table loops stream the case's own input or name into the
 * failure message, so a broken case can be told from its neighbours.
 */
#include "TestSupport.h"

#include "editors/activity/ActivityRules.h"

using namespace ActivityRules;

// A day's row is its number less two, so day 2 is row 0 and day 7 row 5; day 1 goes to the end,
// row 6.
TEST(ActivityRules, WorkDayRowsRunMondayToSundayAndRefuseNumbersThatAreNoDay) {
    const struct {
        qint32 day;
        std::optional<int> row;
    } cases[] = {{2, 0}, {3, 1}, {6, 4}, {7, 5}, {1, 6}, {0, std::nullopt}, {8, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(rowOfDay(c.day), c.row) << c.day;
}

// The stored digits are the decimals of the time as a fraction of a day: 18:00 is 18/24 = 0.75,
// held as 75, and 08:30 is 8.5/24, rounded to fifteen places.
TEST(ActivityRules, TimesOfDayGoToTheStoredDigitsAndBack) {
    const struct {
        const char* shown;
        const char* digits;
    } cases[] = {{"08:30", "354166666666667"}, {"00:00", ""}, {"12:00", "5"}, {"18:00", "75"}, {"23:59", nullptr}};
    for (const auto& c : cases) {
        const QString stored = storedTime(QString::fromLatin1(c.shown));
        // 23:59 lists no digits, so it is checked through the round trip alone.
        if (c.digits) {
            EXPECT_EQ(stored, QString::fromLatin1(c.digits)) << c.shown;
        }
        EXPECT_EQ(timeText(stored), QString::fromLatin1(c.shown)) << c.shown;
    }
    // Stored digits as older files hold them.
    EXPECT_EQ(timeText(QStringLiteral("375")), QStringLiteral("09:00"));
    EXPECT_EQ(timeText(QString()), QStringLiteral("00:00"));
    EXPECT_EQ(failureOf([] { timeText(QStringLiteral("abc")); }).number, FailureNo::TypeMismatch);
    EXPECT_EQ(failureOf([] { storedTime(QStringLiteral("25:00")); }).number, FailureNo::TypeMismatch);
    EXPECT_EQ(normalTime(QStringLiteral(" 7:05 ")), QStringLiteral("07:05"));
    EXPECT_EQ(normalTime(QStringLiteral("  ")), std::nullopt);
}

TEST(ActivityRules, MarkedWorkDaysAreCheckedInGridOrderAndTheFirstProblemCounts) {
    using P = WorkDayProblem;
    const struct {
        const char* what;
        QList<WorkDayRow> rows;
        P problem;
        int row;
    } cases[] = {
        {"no day marked", {}, P::NoDayMarked, -1},
        {"complete day", {{0, "08:00", "17:00"}}, P::None, -1},
        {"end equal to start", {{2, "09:00", "09:00"}}, P::None, -1},
        {"empty start", {{1, " ", "17:00"}}, P::NoStart, 1},
        {"empty end", {{3, "08:00", ""}}, P::NoEnd, 3},
        {"end before start", {{4, "10:00", "09:59"}}, P::EndBeforeStart, 4},
        {"unreadable start", {{0, "8h", "17:00"}}, P::NoStart, 0},
        {"only the first bad row", {{0, "08:00", "17:00"}, {2, "", "17:00"}, {5, "09:00", "08:00"}}, P::NoStart, 2},
        {"morning before afternoon", {{0, "09:30", "13:05"}}, P::None, -1},
    };
    for (const auto& c : cases) {
        const WorkDayCheck check = checkWorkDays(c.rows);
        EXPECT_EQ(check.problem, c.problem) << c.what;
        EXPECT_EQ(check.row, c.row) << c.what;
    }
}

// Halves round to the even neighbour: 2.5 gives priority 2, index 1, and 3.5 gives 4, index 3.
// Rounding just past an end stays on that end, so 5.5 is index 4, while 0, 6 and 6.01 fall to the
// middle, index 2.
TEST(ActivityRules, PrioritiesMapToListPositionsWithTheMiddleForAnythingElse) {
    const struct {
        const char* stored;
        int index;
    } cases[] = {{"1", 0},    {"2", 1},   {"3", 2},    {"4", 3},   {"5", 4},   {"0", 2},    {"6", 2},   {"", 2},
                 {"x", 2},    {" 5 ", 4}, {"2.5", 1},  {"3.5", 3}, {"1.5", 1}, {"4.49", 3}, {"0.4", 0}, {"5.5", 4},
                 {"5.99", 4}, {"-1", 2},  {"6.01", 2}, {"nan", 2}, {"inf", 2}, {"1e0", 0},  {"2,5", 2}};
    for (const auto& c : cases) EXPECT_EQ(priorityIndex(QString::fromLatin1(c.stored)), c.index) << c.stored;
    for (int i = 0; i < int(PriorityEntries.size()); ++i) EXPECT_EQ(PriorityEntries[i].value, i + 1);
}
