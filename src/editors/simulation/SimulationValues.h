#pragma once
// The values of the simulation's distribution and schedule elements as the editors show them,
// read from and written to the elements. Reading never fails on a garbled element: what cannot
// be read takes its default, so that a damaged document still opens its editor.
//
// Schedule parameters by kind (0 always, 1 daily, 2 weekly, 3 monthly, 4 yearly):
//   1: StartTime, EndTime ("HH:mm")          2: Days (day numbers 1 Sunday .. 7 Saturday,
//   3: Day (1..31), StartTime, EndTime          blank-separated), StartTime, EndTime
//   4: Month (1..12), Day, StartTime, EndTime
// Writing keeps only Kind and the parameters of that kind.

#include "platform/Xml.h"

#include <QList>
#include <QString>

struct DistributionValues {
    qint32 method = 0;  // 0 fixed, 1 normal, 2 uniform, 3 exponential
    double mean = 0;
    double stdDev = 0;
    double min = 0;
    double max = 0;

    // Unknown methods read as fixed; missing or garbled numbers as 0.
    static DistributionValues read(const XmlNode& element);
    // Writes the method and the parameters it uses; the others stay as they are.
    void write(XmlNode element) const;
    // The key of the message that refuses the values, or "" when they are sound.
    QString refusal() const;
    // Which parameters a method uses: Mean, StdDev, Min, Max.
    static bool usesMean(qint32 method) { return method == 0 || method == 1 || method == 3; }
    static bool usesStdDev(qint32 method) { return method == 1; }
    static bool usesRange(qint32 method) { return method == 2; }
};

struct ScheduleValues {
    qint32 kind = 0;
    QString startTime;  // "HH:mm"
    QString endTime;
    QList<qint32> days;  // weekly: sorted, each once
    qint32 day = 1;      // monthly, yearly
    qint32 month = 1;    // yearly

    // Times that are missing or not times of day read as the working day of the settings.
    static ScheduleValues read(const XmlNode& element);
    void write(XmlNode element) const;
    QString refusal() const;
    static constexpr qint32 Kinds = 5;
};
