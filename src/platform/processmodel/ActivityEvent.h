#pragma once
// Events of an activity: `Events/Event` {Name, DispatchersConditions}, keyed by the exact name.
// A new activity has the events "OnStart", "OnEnd" and "OnDueTime"; files keep what they hold.

#include "platform/processmodel/DispatcherCondition.h"

class ActivityEvent : public ModelObject {
public:
    ActivityEvent() : ModelObject("Event") {}
    explicit ActivityEvent(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    QString GetName() const {
        PM_OP;
        return text("Name", w);
    }
    void SetName(const QString& v) {
        PM_OP;
        setText("Name", v, w);
        keysChanged();
    }
    // The event's dispatcher conditions, live.
    DispatcherConditions GetConditions() const {
        PM_OP;
        return DispatcherConditions(part("DispatchersConditions", w));
    }
};

class ActivityEvents : public ModelCollection<ActivityEvent, QString> {
public:
    static const KeySpec Spec;
    ActivityEvents() : ModelCollection(Spec) {}
    explicit ActivityEvents(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
