#pragma once
// Conditions of an activity event under which its dispatchers start:
// `DispatchersConditions/DispatcherCondition` {ConditionId, Description, Script, Dispatchers},
// keyed by ConditionId. The container's spelling is fixed.

#include "platform/processmodel/ActivityDispatcher.h"
#include "platform/processmodel/MultiLanguageText.h"

class DispatcherCondition : public DescribedObject {
public:
    DispatcherCondition() : DescribedObject("DispatcherCondition") {}
    explicit DispatcherCondition(ModelBinding::Ptr b) : DescribedObject(std::move(b)) {}

    // Id 0, no description entries, an empty script, no dispatchers.
    XmlNode InitNew();
    qint32 GetId() const {
        PM_OP;
        return int32("ConditionId", 0, w);
    }
    void SetId(qint32 v) {
        PM_OP;
        setInt("ConditionId", v, w);
        keysChanged();
    }
    QString GetScript() const {
        PM_OP;
        return text("Script", w);
    }
    void SetScript(const QString& v) {
        PM_OP;
        setText("Script", v, w);
    }
    // The condition's own dispatchers, live; they go with the condition.
    ActivityDispatchers GetDispatchers() const {
        PM_OP;
        return ActivityDispatchers(part("Dispatchers", w));
    }
};

class DispatcherConditions : public ModelCollection<DispatcherCondition, qint32> {
public:
    static const KeySpec Spec;
    DispatcherConditions() : ModelCollection(Spec) {}
    explicit DispatcherConditions(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // One more than the highest id in use.
    qint32 GetNextId() const {
        PM_OP;
        return nextId(w);
    }
};
