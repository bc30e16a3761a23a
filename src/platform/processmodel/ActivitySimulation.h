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
    XmlNode InitNew();

    qint32 GetPriority() const {
        PM_OP;
        return int32("Priority", 1, w);
    }
    void SetPriority(qint32 v) {
        PM_OP;
        setInt("Priority", v, w);
    }
    qint32 GetErrorLevel() const {
        PM_OP;
        return int32("ErrorLevel", 0, w);
    }
    void SetErrorLevel(qint32 v) {
        PM_OP;
        setInt("ErrorLevel", v, w);
    }
    // 1 FIFO, 2 LIFO, 3 random; a stored 0 reads as 0.
    qint32 GetQueue() const {
        PM_OP;
        return int32("Queue", 1, w);
    }
    void SetQueue(qint32 v) {
        PM_OP;
        setInt("Queue", v, w);
    }

    // The distribution and schedule elements: the live element when present, else a detached
    // default. Set replaces the content of the fixed element with the node's children,
    // whatever the node's own name.
    XmlNode GetGenerationMethodXml() const {
        PM_OP;
        return wrapper("GenerationMethod", false, w);
    }
    void SetGenerationMethodXml(const XmlNode& node) {
        PM_OP;
        setWrapper("GenerationMethod", node, w);
    }
    XmlNode GetDurationMethodXml() const {
        PM_OP;
        return wrapper("DurationMethod", false, w);
    }
    void SetDurationMethodXml(const XmlNode& node) {
        PM_OP;
        setWrapper("DurationMethod", node, w);
    }
    XmlNode GetScheduleXml() const {
        PM_OP;
        return wrapper("Schedule", true, w);
    }
    void SetScheduleXml(const XmlNode& node) {
        PM_OP;
        setWrapper("Schedule", node, w);
    }

    qint32 GetGenerationUnit() const {
        PM_OP;
        return int32("GenerationUnit", 0, w);
    }
    void SetGenerationUnit(qint32 v) {
        PM_OP;
        setInt("GenerationUnit", v, w);
    }
    double GetStartUpDuration() const {
        PM_OP;
        return real("StartUpDuration", 0, w);
    }
    void SetStartUpDuration(double v) {
        PM_OP;
        setReal("StartUpDuration", v, w);
    }
    qint32 GetStartUpDurationUnit() const {
        PM_OP;
        return int32("StartUpDurationUnit", 0, w);
    }
    void SetStartUpDurationUnit(qint32 v) {
        PM_OP;
        setInt("StartUpDurationUnit", v, w);
    }
    double GetStartUpCost() const {
        PM_OP;
        return real("StartUpCost", 0, w);
    }
    void SetStartUpCost(double v) {
        PM_OP;
        setReal("StartUpCost", v, w);
    }
    qint32 GetProcessingDurationUnit() const {
        PM_OP;
        return int32("ProcessingDurationUnit", 0, w);
    }
    void SetProcessingDurationUnit(qint32 v) {
        PM_OP;
        setInt("ProcessingDurationUnit", v, w);
    }
    double GetProcessingCost() const {
        PM_OP;
        return real("ProcessingCost", 0, w);
    }
    void SetProcessingCost(double v) {
        PM_OP;
        setReal("ProcessingCost", v, w);
    }
    double GetOthersDuration() const {
        PM_OP;
        return real("OthersDuration", 0, w);
    }
    void SetOthersDuration(double v) {
        PM_OP;
        setReal("OthersDuration", v, w);
    }
    qint32 GetOthersDurationUnit() const {
        PM_OP;
        return int32("OthersDurationUnit", 0, w);
    }
    void SetOthersDurationUnit(qint32 v) {
        PM_OP;
        setInt("OthersDurationUnit", v, w);
    }
    double GetOthersCost() const {
        PM_OP;
        return real("OthersCost", 0, w);
    }
    void SetOthersCost(double v) {
        PM_OP;
        setReal("OthersCost", v, w);
    }
    double GetMaterialsCost() const {
        PM_OP;
        return real("MaterialsCost", 0, w);
    }
    void SetMaterialsCost(double v) {
        PM_OP;
        setReal("MaterialsCost", v, w);
    }

    // The resources used, live.
    SimulationResources GetResources() const {
        PM_OP;
        return SimulationResources(part("Resources", w));
    }

private:
    XmlNode wrapper(const char* name, bool schedule, const Where& w) const;
    void setWrapper(const char* name, const XmlNode& node, const Where& w);
};
