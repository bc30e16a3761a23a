#pragma once
// Working hours of an activity: `WorkDays/WorkDay` {Day (1..7, 1 = Sunday), StartTime, EndTime}.
// Times are the fraction digits of a day ("375" = 09:00), kept as given. Days may repeat: a
// later entry for a day is the one the dialog shows.

#include "platform/processmodel/ModelCollection.h"

class WorkDay : public ModelObject {
public:
    WorkDay() : ModelObject("WorkDay") {}
    explicit WorkDay(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    qint32 GetDay() const {
        PM_OP;
        return int32("Day", 0, w);
    }
    void SetDay(qint32 v) {
        PM_OP;
        setInt("Day", v, w);
        keysChanged();
    }
    QString GetStartTime() const {
        PM_OP;
        return text("StartTime", w);
    }
    void SetStartTime(const QString& v) {
        PM_OP;
        setPlain("StartTime", v, w);
    }
    QString GetEndTime() const {
        PM_OP;
        return text("EndTime", w);
    }
    void SetEndTime(const QString& v) {
        PM_OP;
        setPlain("EndTime", v, w);
    }
};

// Keyed by day for Item; Add never refuses a repeated day.
class WorkDays : public ModelCollection<WorkDay, qint32> {
public:
    static const KeySpec Spec;
    WorkDays() : ModelCollection(Spec) {}
    explicit WorkDays(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
