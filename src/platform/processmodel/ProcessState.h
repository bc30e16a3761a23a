#pragma once
// States of the process: `States/State` {SttId, SubProId, Description, Simulation, Conditions,
// ExtendedPropertyValues}, keyed by SttId. `Simulation` and `Conditions` are fixed names.

#include "platform/processmodel/ExtPropValue.h"
#include "platform/processmodel/StateCondition.h"
#include "platform/processmodel/StateSimulation.h"

class ProcessState : public ExtPropHost<ModelObject> {
public:
    ProcessState() : ExtPropHost("State") {}
    explicit ProcessState(ModelBinding::Ptr b) : ExtPropHost(std::move(b)) {}

    // Id 0, default simulation data, no conditions.
    XmlNode InitNew(PM_W);
    qint32 GetId(PM_W) const { return int32("SttId", 0, w); }
    void SetId(qint32 v, PM_W) { setInt("SttId", v, w); keysChanged(); }
    qint32 GetSubProId(PM_W) const { return int32("SubProId", 0, w); }
    void SetSubProId(qint32 v, PM_W) { setInt("SubProId", v, w); }
    // The entries become a copy of those of the given `Description` (or bare `Languages`) element.
    void SetDescription(const XmlNode& description, PM_W);
    StateSimulation GetSimulation(PM_W) const { return StateSimulation(part("Simulation", w)); }
    QList<StateCondition> GetConditionList(PM_W) const { return conditions(w).GetList(w); }
    // readOnly false: the state's own `Conditions` (a StateConditions loaded on it changes the
    // state); true: an element the caller only reads. See ModelObject::GetXml.
    XmlNode GetConditionsXml(bool readOnly = false, PM_W) const { return conditions(w).GetXml(readOnly, w); }

private:
    StateConditions conditions(const Where& w) const { return StateConditions(part("Conditions", w)); }
};

class ProcessStates : public ModelCollection<ProcessState, qint32> {
public:
    static const KeySpec Spec;
    ProcessStates() : ModelCollection(Spec) {}
    explicit ProcessStates(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
