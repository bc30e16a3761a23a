#pragma once
// The states leading to an activity: `PreStates/PreState` {SttId, ConditionId}, keyed by state.

#include "platform/processmodel/ModelCollection.h"

class ActivityPreState : public ModelObject {
public:
    ActivityPreState() : ModelObject("PreState") {}
    explicit ActivityPreState(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    qint32 GetSttId() const {
        PM_OP;
        return int32("SttId", 0, w);
    }
    void SetSttId(qint32 v) {
        PM_OP;
        setInt("SttId", v, w);
        keysChanged();
    }
    // The state condition under which the activity follows.
    qint32 GetConditionId() const {
        PM_OP;
        return int32("ConditionId", 0, w);
    }
    void SetConditionId(qint32 v) {
        PM_OP;
        setInt("ConditionId", v, w);
    }
};

class ActivityPreStates : public ModelCollection<ActivityPreState, qint32> {
public:
    static const KeySpec Spec;
    ActivityPreStates() : ModelCollection(Spec) {}
    explicit ActivityPreStates(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
