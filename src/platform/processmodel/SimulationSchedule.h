#pragma once
// When a resource or an activity's generation is available in the simulation: an element
// `Schedule` holding {Kind (0..4)} and the parameters of that kind, which belong to the schedule
// editor. Kind 0 is "always available" and has no parameters.

#include "platform/processmodel/ModelBase.h"

class SimulationSchedule : public ModelObject {
public:
    SimulationSchedule() : ModelObject("Schedule") {}
    explicit SimulationSchedule(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // The default schedule (kind 0) as a new element of that name.
    static XmlNode DefaultXml(const char* elementName = "Schedule");
    static void FillDefault(XmlNode element);

    qint32 GetKind() const {
        PM_OP;
        return int32("Kind", 0, w);
    }
    void SetKind(qint32 v) {
        PM_OP;
        setInt("Kind", v, w);
    }
};
