#pragma once
// Analysis thresholds of an activity: its element `DeepView` (a fixed name). Time values carry a
// unit (list position 0..6); the instance analysis has none. Switches read back 1 or 0.

#include "platform/processmodel/ModelBase.h"

class ActivityAnalysis : public ModelObject {
public:
    ActivityAnalysis() : ModelObject("DeepView") {}
    explicit ActivityAnalysis(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Both analyses off, every value, unit and switch 0.
    XmlNode InitNew(PM_W);

    qint32 GetTimeEnabled(PM_W) const { return int32("TimeEnabled", 0, w); }
    void SetTimeEnabled(qint32 v, PM_W) { setFlag("TimeEnabled", v != 0, w); }
    double GetTimeValue(PM_W) const { return real("TimeValue", 0, w); }
    void SetTimeValue(double v, PM_W) { setReal("TimeValue", v, w); }
    qint32 GetTimeUnit(PM_W) const { return int32("TimeUnit", 0, w); }
    void SetTimeUnit(qint32 v, PM_W) { setInt("TimeUnit", v, w); }
    double GetTimeNormalValue(PM_W) const { return real("TimeNormalValue", 0, w); }
    void SetTimeNormalValue(double v, PM_W) { setReal("TimeNormalValue", v, w); }
    qint32 GetTimeNormalPercent(PM_W) const { return int32("TimeNormalPercent", 0, w); }
    void SetTimeNormalPercent(qint32 v, PM_W) { setFlag("TimeNormalPercent", v != 0, w); }
    double GetTimeWarningValue(PM_W) const { return real("TimeWarningValue", 0, w); }
    void SetTimeWarningValue(double v, PM_W) { setReal("TimeWarningValue", v, w); }
    qint32 GetTimeWarningPercent(PM_W) const { return int32("TimeWarningPercent", 0, w); }
    void SetTimeWarningPercent(qint32 v, PM_W) { setFlag("TimeWarningPercent", v != 0, w); }
    double GetTimeDangerValue(PM_W) const { return real("TimeDangerValue", 0, w); }
    void SetTimeDangerValue(double v, PM_W) { setReal("TimeDangerValue", v, w); }
    qint32 GetTimeDangerPercent(PM_W) const { return int32("TimeDangerPercent", 0, w); }
    void SetTimeDangerPercent(qint32 v, PM_W) { setFlag("TimeDangerPercent", v != 0, w); }

    qint32 GetInstancesEnabled(PM_W) const { return int32("InstancesEnabled", 0, w); }
    void SetInstancesEnabled(qint32 v, PM_W) { setFlag("InstancesEnabled", v != 0, w); }
    double GetInstancesValue(PM_W) const { return real("InstancesValue", 0, w); }
    void SetInstancesValue(double v, PM_W) { setReal("InstancesValue", v, w); }
    double GetInstancesNormalValue(PM_W) const { return real("InstancesNormalValue", 0, w); }
    void SetInstancesNormalValue(double v, PM_W) { setReal("InstancesNormalValue", v, w); }
    qint32 GetInstancesNormalPercent(PM_W) const { return int32("InstancesNormalPercent", 0, w); }
    void SetInstancesNormalPercent(qint32 v, PM_W) { setFlag("InstancesNormalPercent", v != 0, w); }
    double GetInstancesWarningValue(PM_W) const { return real("InstancesWarningValue", 0, w); }
    void SetInstancesWarningValue(double v, PM_W) { setReal("InstancesWarningValue", v, w); }
    qint32 GetInstancesWarningPercent(PM_W) const { return int32("InstancesWarningPercent", 0, w); }
    void SetInstancesWarningPercent(qint32 v, PM_W) { setFlag("InstancesWarningPercent", v != 0, w); }
    double GetInstancesDangerValue(PM_W) const { return real("InstancesDangerValue", 0, w); }
    void SetInstancesDangerValue(double v, PM_W) { setReal("InstancesDangerValue", v, w); }
    qint32 GetInstancesDangerPercent(PM_W) const { return int32("InstancesDangerPercent", 0, w); }
    void SetInstancesDangerPercent(qint32 v, PM_W) { setFlag("InstancesDangerPercent", v != 0, w); }
};
