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
    XmlNode InitNew();
    qint32 GetId() const {
        PM_OP;
        return int32("SttId", 0, w);
    }
    void SetId(qint32 v) {
        PM_OP;
        setInt("SttId", v, w);
        keysChanged();
    }
    qint32 GetSubProId() const {
        PM_OP;
        return int32("SubProId", 0, w);
    }
    void SetSubProId(qint32 v) {
        PM_OP;
        setInt("SubProId", v, w);
    }
    // The entries become a copy of those of the given `Description` (or bare `Languages`) element.
    void SetDescription(const XmlNode& description);
    StateSimulation GetSimulation() const {
        PM_OP;
        return StateSimulation(part("Simulation", w));
    }
    QList<StateCondition> GetConditionList() const {
        PM_OP;
        return conditions(w).GetList();
    }
    // readOnly false: the state's own `Conditions` (a StateConditions loaded on it changes the
    // state); true: an element the caller only reads. See ModelObject::GetXml.
    XmlNode GetConditionsXml(bool readOnly = false) const {
        PM_OP;
        return conditions(w).GetXml(readOnly);
    }

private:
    StateConditions conditions(const Where& w) const { return StateConditions(part("Conditions", w)); }
};

class ProcessStates : public ModelCollection<ProcessState, qint32> {
public:
    static const KeySpec Spec;
    ProcessStates() : ModelCollection(Spec) {}
    explicit ProcessStates(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
