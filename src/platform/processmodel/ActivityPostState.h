/*
 * Binds the `PostStates` entries to typed objects; each holds just a state id, which is also its
 * key in the collection.
 */
#pragma once
// The states following an activity: `PostStates/PostState` {SttId}, keyed by state.

#include "platform/processmodel/ModelCollection.h"

class ActivityPostState : public ModelObject {
public:
    ActivityPostState() : ModelObject("PostState") {}
    explicit ActivityPostState(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    qint32 GetSttId() const {
        PM_OP;
        // A missing `SttId` reads as 0.
        return int32("SttId", 0, w);
    }
    void SetSttId(qint32 v) {
        PM_OP;
        setInt("SttId", v, w);
        // The id is the collection's key, so a change to it must be announced.
        keysChanged();
    }
};

class ActivityPostStates : public ModelCollection<ActivityPostState, qint32> {
public:
    static const KeySpec Spec;
    ActivityPostStates() : ModelCollection(Spec) {}
    explicit ActivityPostStates(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
