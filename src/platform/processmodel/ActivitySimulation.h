#pragma once
// Simulation data of an activity: its element `Simulation` (a fixed name: the document upgrade
// finds it again by it). Units are list positions, costs and durations doubles.

#include "platform/processmodel/SimulationResource.h"

class ActivitySimulation : public ModelObject {
public:
    ActivitySimulation() : ModelObject("Simulation") {}
    explicit ActivitySimulation(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // The default data: priority 1, error level 0, queue FIFO, fixed distributions of 0,
    // schedule kind 0, every unit, cost and duration 0, no resources.
    XmlNode InitNew(PM_W);

    qint32 GetPriority(PM_W) const { return int32("Priority", 1, w); }
    void SetPriority(qint32 v, PM_W) { setInt("Priority", v, w); }
    qint32 GetErrorLevel(PM_W) const { return int32("ErrorLevel", 0, w); }
    void SetErrorLevel(qint32 v, PM_W) { setInt("ErrorLevel", v, w); }
    // 1 FIFO, 2 LIFO, 3 random; a stored 0 reads as 0.
    qint32 GetQueue(PM_W) const { return int32("Queue", 1, w); }
    void SetQueue(qint32 v, PM_W) { setInt("Queue", v, w); }

    // The distribution and schedule elements: the live element when present, else a detached
    // default. Set replaces the content of the fixed element with the node's children,
    // whatever the node's own name.
    XmlNode GetGenerationMethodXml(PM_W) const { return wrapper("GenerationMethod", false, w); }
    void SetGenerationMethodXml(const XmlNode& node, PM_W) { setWrapper("GenerationMethod", node, w); }
    XmlNode GetDurationMethodXml(PM_W) const { return wrapper("DurationMethod", false, w); }
    void SetDurationMethodXml(const XmlNode& node, PM_W) { setWrapper("DurationMethod", node, w); }
    XmlNode GetScheduleXml(PM_W) const { return wrapper("Schedule", true, w); }
    void SetScheduleXml(const XmlNode& node, PM_W) { setWrapper("Schedule", node, w); }

    qint32 GetGenerationUnit(PM_W) const { return int32("GenerationUnit", 0, w); }
    void SetGenerationUnit(qint32 v, PM_W) { setInt("GenerationUnit", v, w); }
    double GetStartUpDuration(PM_W) const { return real("StartUpDuration", 0, w); }
    void SetStartUpDuration(double v, PM_W) { setReal("StartUpDuration", v, w); }
    qint32 GetStartUpDurationUnit(PM_W) const { return int32("StartUpDurationUnit", 0, w); }
    void SetStartUpDurationUnit(qint32 v, PM_W) { setInt("StartUpDurationUnit", v, w); }
    double GetStartUpCost(PM_W) const { return real("StartUpCost", 0, w); }
    void SetStartUpCost(double v, PM_W) { setReal("StartUpCost", v, w); }
    qint32 GetProcessingDurationUnit(PM_W) const { return int32("ProcessingDurationUnit", 0, w); }
    void SetProcessingDurationUnit(qint32 v, PM_W) { setInt("ProcessingDurationUnit", v, w); }
    double GetProcessingCost(PM_W) const { return real("ProcessingCost", 0, w); }
    void SetProcessingCost(double v, PM_W) { setReal("ProcessingCost", v, w); }
    double GetOthersDuration(PM_W) const { return real("OthersDuration", 0, w); }
    void SetOthersDuration(double v, PM_W) { setReal("OthersDuration", v, w); }
    qint32 GetOthersDurationUnit(PM_W) const { return int32("OthersDurationUnit", 0, w); }
    void SetOthersDurationUnit(qint32 v, PM_W) { setInt("OthersDurationUnit", v, w); }
    double GetOthersCost(PM_W) const { return real("OthersCost", 0, w); }
    void SetOthersCost(double v, PM_W) { setReal("OthersCost", v, w); }
    double GetMaterialsCost(PM_W) const { return real("MaterialsCost", 0, w); }
    void SetMaterialsCost(double v, PM_W) { setReal("MaterialsCost", v, w); }

    // The resources used, live.
    SimulationResources GetResources(PM_W) const { return SimulationResources(part("Resources", w)); }

private:
    XmlNode wrapper(const char* name, bool schedule, const Where& w) const;
    void setWrapper(const char* name, const XmlNode& node, const Where& w);
};
