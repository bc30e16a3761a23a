/*
 * Converts distribution and schedule elements to plain values and back. Reading is lenient:
 * missing, malformed or out-of-range entries become defaults, so a damaged element can still be
 * opened. The refusal methods are the strict side; they return the key of a message, or an empty
 * string when the values may be written, and must be asked before write, which checks nothing
 * itself.
 */
#include "editors/simulation/SimulationValues.h"

#include "platform/cCustomize.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace {
const QString TimeFormat = QStringLiteral("HH:mm");

// The text of the child of that name; "" when there is none.
QString childText(const XmlNode& element, const char* name) {
    const XmlNode child = element.child(name);
    return child.isNull() ? QString() : child.text().trimmed();
}

double number(const XmlNode& element, const char* name) {
    bool ok = false;
    // The conversion expects a decimal point whatever the user's locale, so "2.5" is read and
    // "2,5" becomes 0.
    const double v = childText(element, name).toDouble(&ok);
    return ok ? v : 0;
}

qint32 whole(const XmlNode& element, const char* name, qint32 fallback) {
    bool ok = false;
    const qint32 v = childText(element, name).toInt(&ok);
    return ok ? v : fallback;
}

// Replaces the text of the child of that name, adding it at the end when missing.
void put(XmlNode element, const char* name, const QString& value) {
    XmlNode child = element.child(name);
    if (child.isNull()) child = element.appendElement(name);
    child.setText(value);
}

QString timeOf(const XmlNode& element, const char* name, const QString& fallback) {
    // A text that is no time of day, such as "25:00", gives the fallback.
    const QTime t = QTime::fromString(childText(element, name), TimeFormat);
    return t.isValid() ? t.toString(TimeFormat) : fallback;
}
}  // namespace

DistributionValues DistributionValues::read(const XmlNode& element) {
    DistributionValues v;
    if (element.isNull()) return v;
    v.method = whole(element, "Method", 0);
    if (v.method < 0 || v.method > 3) v.method = 0;
    v.mean = number(element, "Mean");
    v.stdDev = number(element, "StdDev");
    v.min = number(element, "Min");
    v.max = number(element, "Max");
    return v;
}

void DistributionValues::write(XmlNode element) const {
    put(element, "Method", QString::number(method));
    // Parameters that the method does not use are left as they are in the element, so their
    // earlier values survive a change of method.
    if (usesMean(method)) put(element, "Mean", QString::number(mean));
    if (usesStdDev(method)) put(element, "StdDev", QString::number(stdDev));
    if (usesRange(method)) {
        put(element, "Min", QString::number(min));
        put(element, "Max", QString::number(max));
    }
}

QString DistributionValues::refusal() const {
    // Equal bounds are accepted; only a minimum above the maximum is refused.
    if (usesRange(method) && min > max) return QStringLiteral("MsgMinAboveMax");
    return {};
}

ScheduleValues ScheduleValues::read(const XmlNode& element) {
    ScheduleValues v;
    cCustomize settings;
    // The configured working hours serve a null element as well as one whose times are missing or
    // invalid.
    v.startTime = settings.GetWorkStartTime();
    v.endTime = settings.GetWorkEndTime();
    if (element.isNull()) return v;
    v.kind = whole(element, "Kind", 0);
    if (v.kind < 0 || v.kind >= Kinds) v.kind = 0;
    v.startTime = timeOf(element, "StartTime", v.startTime);
    v.endTime = timeOf(element, "EndTime", v.endTime);
    // Keeps distinct whole numbers from 1 to 7 and sorts them afterwards: "5 2 9 x 2" becomes 2,
    // 5.
    for (const QString& d : childText(element, "Days").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 n = d.toInt(&ok);
        if (ok && n >= 1 && n <= 7 && !v.days.contains(n)) v.days.append(n);
    }
    std::sort(v.days.begin(), v.days.end());
    // Out-of-range numbers move to the nearest limit, so day 40 reads as 31; a missing or
    // unreadable one reads as 1.
    v.day = std::clamp(whole(element, "Day", 1), 1, 31);
    v.month = std::clamp(whole(element, "Month", 1), 1, 12);
    return v;
}

void ScheduleValues::write(XmlNode element) const {
    // The element is emptied first, so parameters of a previous kind do not linger. Kind 0 then
    // stores nothing but its number.
    element.removeAllChildren();
    element.appendElementText(QStringLiteral("Kind"), QString::number(kind));
    if (kind == 0) return;
    if (kind == 2) {
        QStringList numbers;
        for (qint32 d : days) numbers << QString::number(d);
        element.appendElementText(QStringLiteral("Days"), numbers.join(QLatin1Char(' ')));
    }
    if (kind == 4) element.appendElementText(QStringLiteral("Month"), QString::number(month));
    if (kind == 3 || kind == 4) element.appendElementText(QStringLiteral("Day"), QString::number(day));
    element.appendElementText(QStringLiteral("StartTime"), startTime);
    element.appendElementText(QStringLiteral("EndTime"), endTime);
}

QString ScheduleValues::refusal() const {
    if (kind == 0) return {};
    const QTime start = QTime::fromString(startTime, TimeFormat);
    const QTime end = QTime::fromString(endTime, TimeFormat);
    if (!start.isValid() || !end.isValid()) return QStringLiteral("MsgInvalidTime");
    // Both times belong to the same day, so 22:00 to 06:00 is refused, and so are equal times.
    if (end <= start) return QStringLiteral("MsgEndBeforeStart");
    if (kind == 2 && days.isEmpty()) return QStringLiteral("MsgNoDays");
    // Applies to every kind except 0, even those that do not store a day. For kind 4 it is only
    // the first test: 31 April passes here and is refused by the month's length below.
    if (day < 1 || day > 31) return QStringLiteral("MsgInvalidDate");
    // Any year: the 29th of February is a day of the leap years.
    if (kind == 4 && (month < 1 || month > 12 || day > QDate(2024, month, 1).daysInMonth()))
        return QStringLiteral("MsgInvalidDate");
    return {};
}
