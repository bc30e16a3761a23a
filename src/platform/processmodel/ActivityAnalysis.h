/*
 * Gives typed access to the thresholds of an activity's time analysis and instance analysis. The
 * class holds no data members of its own: a getter and its setter go through ModelObject's helpers
 * under the same name. The two groups mirror each other, except that only time has a unit. Setters
 * do not compare or adjust one another's values, so they can be called in any order, and
 * consistency between thresholds is up to the caller.
 */
#pragma once
// Analysis thresholds of an activity: its element `DeepView` (a fixed name). Time values carry a
// unit (list position 0..6); the instance analysis has none. Switches read back 1 or 0; an
// analysis is on when its number is above 0, a percentage switch when it is not 0.

#include "platform/processmodel/ModelBase.h"

class ActivityAnalysis : public ModelObject {
public:
    // Names the element itself, while the other constructor takes over a binding the caller
    // supplies.
    ActivityAnalysis() : ModelObject("DeepView") {}
    explicit ActivityAnalysis(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Both analyses off, every value, unit and switch 0.
    XmlNode InitNew();

    qint32 GetTimeEnabled() const {
        PM_OP;
        return int32("TimeEnabled", 0, w);
    }
    // Only positive numbers switch the analysis on: 3 is stored as on, 0 and -1 as off. The
    // threshold values stay as they are, so switching off and on again does not lose them.
    void SetTimeEnabled(qint32 v) {
        PM_OP;
        setFlag("TimeEnabled", v > 0, w);
    }
    double GetTimeValue() const {
        PM_OP;
        return real("TimeValue", 0, w);
    }
    void SetTimeValue(double v) {
        PM_OP;
        setReal("TimeValue", v, w);
    }
    qint32 GetTimeUnit() const {
        PM_OP;
        return int32("TimeUnit", 0, w);
    }
    // Passed on as given; keeping to the positions 0 to 6 is the caller's part.
    void SetTimeUnit(qint32 v) {
        PM_OP;
        setInt("TimeUnit", v, w);
    }
    double GetTimeNormalValue() const {
        PM_OP;
        return real("TimeNormalValue", 0, w);
    }
    void SetTimeNormalValue(double v) {
        PM_OP;
        setReal("TimeNormalValue", v, w);
    }
    qint32 GetTimeNormalPercent() const {
        PM_OP;
        return int32("TimeNormalPercent", 0, w);
    }
    // Any number but 0 counts as on, so -1 means on here but off in SetTimeEnabled. The normal
    // value is not converted, so a caller who changes its meaning must also set the number.
    void SetTimeNormalPercent(qint32 v) {
        PM_OP;
        setFlag("TimeNormalPercent", v != 0, w);
    }
    double GetTimeWarningValue() const {
        PM_OP;
        return real("TimeWarningValue", 0, w);
    }
    void SetTimeWarningValue(double v) {
        PM_OP;
        setReal("TimeWarningValue", v, w);
    }
    qint32 GetTimeWarningPercent() const {
        PM_OP;
        return int32("TimeWarningPercent", 0, w);
    }
    void SetTimeWarningPercent(qint32 v) {
        PM_OP;
        setFlag("TimeWarningPercent", v != 0, w);
    }
    double GetTimeDangerValue() const {
        PM_OP;
        return real("TimeDangerValue", 0, w);
    }
    void SetTimeDangerValue(double v) {
        PM_OP;
        setReal("TimeDangerValue", v, w);
    }
    qint32 GetTimeDangerPercent() const {
        PM_OP;
        return int32("TimeDangerPercent", 0, w);
    }
    void SetTimeDangerPercent(qint32 v) {
        PM_OP;
        setFlag("TimeDangerPercent", v != 0, w);
    }

    qint32 GetInstancesEnabled() const {
        PM_OP;
        return int32("InstancesEnabled", 0, w);
    }
    // Uses the same test as SetTimeEnabled, above 0, and is independent of it: either analysis can
    // be on alone.
    void SetInstancesEnabled(qint32 v) {
        PM_OP;
        setFlag("InstancesEnabled", v > 0, w);
    }
    double GetInstancesValue() const {
        PM_OP;
        return real("InstancesValue", 0, w);
    }
    void SetInstancesValue(double v) {
        PM_OP;
        setReal("InstancesValue", v, w);
    }
    double GetInstancesNormalValue() const {
        PM_OP;
        return real("InstancesNormalValue", 0, w);
    }
    void SetInstancesNormalValue(double v) {
        PM_OP;
        setReal("InstancesNormalValue", v, w);
    }
    qint32 GetInstancesNormalPercent() const {
        PM_OP;
        return int32("InstancesNormalPercent", 0, w);
    }
    // Tests for nonzero, like the percentage switches of the time group, and leaves
    // InstancesNormalValue unconverted.
    void SetInstancesNormalPercent(qint32 v) {
        PM_OP;
        setFlag("InstancesNormalPercent", v != 0, w);
    }
    double GetInstancesWarningValue() const {
        PM_OP;
        return real("InstancesWarningValue", 0, w);
    }
    void SetInstancesWarningValue(double v) {
        PM_OP;
        setReal("InstancesWarningValue", v, w);
    }
    qint32 GetInstancesWarningPercent() const {
        PM_OP;
        return int32("InstancesWarningPercent", 0, w);
    }
    void SetInstancesWarningPercent(qint32 v) {
        PM_OP;
        setFlag("InstancesWarningPercent", v != 0, w);
    }
    double GetInstancesDangerValue() const {
        PM_OP;
        return real("InstancesDangerValue", 0, w);
    }
    void SetInstancesDangerValue(double v) {
        PM_OP;
        setReal("InstancesDangerValue", v, w);
    }
    qint32 GetInstancesDangerPercent() const {
        PM_OP;
        return int32("InstancesDangerPercent", 0, w);
    }
    // Each threshold has its own switch, so the danger value can be a percentage while the warning
    // value is not.
    void SetInstancesDangerPercent(qint32 v) {
        PM_OP;
        setFlag("InstancesDangerPercent", v != 0, w);
    }
};
