// Interface texts: the shared lookup and the name tables that start-up loads once.
#include "core/General.h"

#include "core/TextLoader.h"

namespace General {

std::array<QString, 8> gDayNames;
std::array<QString, 4> gUnitNames;
std::array<QString, 4> gDistributionNames;
std::array<QString, 5> gScheduleNames;
std::array<QString, 7> gUnitTimeNames;

namespace {
// ReportError treats this number specially: its box shows the text Err60009 of frmMain instead of
// the description.
Failure outOfRange() { return Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range")); }
}  // namespace

QString GetTextLanguage(const QString& section, const QString& key) {
    return traced("General.GetTextLanguage", [&] {
        // Each call constructs its own loader, so the text follows the language at that moment;
        // the name tables below keep what start-up read.
        TextLoader texts;
        // A catalogue that is not open is treated like an empty text, so both end in the same
        // placeholder.
        const QString t = texts.isOpen() ? texts.get(section.trimmed(), key.trimmed()) : QString();
        if (!t.isEmpty()) return t;
        return texts.language() == QLatin1String("Spanish") ? QStringLiteral("No Definido")
                                                            : QStringLiteral("No Tag Define");
    });
}

void ChangeLanguageMain(QString& text) {
    traced("General.ChangeLanguageMain", [&] {
        TextLoader texts;
        if (!texts.isOpen()) return;
        // Both lookups finish before the assignment, so a failure in either leaves the caller's
        // text as it was.
        text = texts.get(QStringLiteral("Application"), QStringLiteral("Title")) + QStringLiteral("|||") +
               texts.get(QStringLiteral("Main"), QStringLiteral("MsgPrevInstances"));
    });
}

void ChangeLanguageMainUnitTimes(std::array<QString, 8>& dayNames, std::array<QString, 4>& unitNames) {
    // Each entry is read in its own quietStep: one that fails keeps its previous value and the
    // others still load. The first two tables are the caller's arrays, while the other three are
    // written straight to the globals.
    traced("General.ChangeLanguageMainUnitTimes", [&] {
        TextLoader texts;
        if (!texts.isOpen()) return;
        const QString main = QStringLiteral("Main");
        const QString common = QStringLiteral("CommonControls");
        static const char* const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
        // The shift by one makes the day number the index: i = 0 reads "Sunday" into dayNames[1],
        // and dayNames[0] is not touched.
        for (int i = 0; i < 7; ++i) quietStep([&] { dayNames[i + 1] = texts.get(main, QString::fromLatin1(days[i])); });
        static const char* const units[] = {"Minute", "Hour", "Day", "Month"};
        for (int i = 0; i < 4; ++i) quietStep([&] { unitNames[i] = texts.get(main, QString::fromLatin1(units[i])); });
        // The table's size sets the keys, here Distribution0 to Distribution3; enlarging the array
        // asks the catalogue for more keys.
        for (size_t i = 0; i < gDistributionNames.size(); ++i)
            quietStep([&] { gDistributionNames[i] = texts.get(common, QStringLiteral("Distribution%1").arg(i)); });
        for (size_t i = 0; i < gScheduleNames.size(); ++i)
            quietStep([&] { gScheduleNames[i] = texts.get(common, QStringLiteral("Schedule%1").arg(i)); });
        for (size_t i = 0; i < gUnitTimeNames.size(); ++i)
            quietStep([&] { gUnitTimeNames[i] = texts.get(common, QStringLiteral("UnitTime%1").arg(i)); });
    });
}

QString GetDayDescription(qint32 day) {
    return traced("General.GetDayDescription", [&] {
        // Day 0 has to be refused here, since it is a valid index and would return the unused
        // entry. The check also makes the cast to size_t below lossless.
        if (day < 1 || day > 7) throw outOfRange();
        return gDayNames[size_t(day)];
    });
}

QString GetUnitTimeDescription(qint32 unit) {
    return traced("General.GetUnitTimeDescription", [&] {
        // Units count from 0, unlike days. A unit in range still gives an empty name if start-up
        // could not load the table.
        if (unit < 0 || unit > 3) throw outOfRange();
        return gUnitNames[size_t(unit)];
    });
}

}  // namespace General
