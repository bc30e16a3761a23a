#pragma once
// Conditions of a state: `Conditions/Condition` {ConditionId, TargetType ("L" an activity, "R"
// another kind), ActId, Script, Description, MonoInstanceAttributes/AtrId*,
// Simulation{ExecutionPercentage}}, keyed by ConditionId, numbered per state. The child
// `Simulation` is a fixed name: the document upgrade appends it to conditions of older files.

#include "platform/processmodel/ModelCollection.h"
#include "platform/processmodel/MultiLanguageText.h"

class StateCondition : public DescribedObject {
public:
    StateCondition() : DescribedObject("Condition") {}
    explicit StateCondition(ModelBinding::Ptr b) : DescribedObject(std::move(b)) {}

    // Id 0, no target, an empty script, no descriptions, execution percentage 0.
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
    // The activity the condition leads to, and its kind code.
    void SetTargetActivity(const QString& kind, qint32 actId);
    // One empty description per language of the document's `Languages` element.
    void InitDescriptions(const XmlNode& documentLanguages) { SetLanguages(documentLanguages); }
    qint32 GetExecutionPercentage() const;
    void SetExecutionPercentage(qint32 v);
    QStringList GetMonoInstanceAttributes() const {
        PM_OP;
        return textList("MonoInstanceAttributes", "AtrId", w);
    }
    void ClearMonoInstanceAttributes() {
        PM_OP;
        clearList("MonoInstanceAttributes", "AtrId", w);
    }
    // Appends the id; an id already listed is refused (ok false).
    bool AddMonoInstanceAttribute(const QString& atrId, bool* ok = nullptr);
};

class StateConditions : public ModelCollection<StateCondition, qint32> {
public:
    static const KeySpec Spec;
    StateConditions() : ModelCollection(Spec) {}
    explicit StateConditions(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // One more than the highest id of this state's conditions.
    qint32 GetNextId() const {
        PM_OP;
        return nextId(w);
    }
};
