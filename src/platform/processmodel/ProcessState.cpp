/*
 * Resets state and condition elements to their empty layout and holds the writes that go deeper
 * than one field. Both InitNew methods clear the bound element, append the children in a fixed
 * order and then call keysChanged, because the id that keys the element has been rewritten. The
 * values live in the XML node behind the handle, so setters and getters meet there.
 */
#include "platform/processmodel/ProcessState.h"

using namespace modelxml;

const KeySpec ProcessStates::Spec{"ProcessStates", "States", "State", "SttId", nullptr, KeyKind::Int, true};
const KeySpec StateConditions::Spec{"StateConditions", "Conditions", "Condition", "ConditionId",
                                    nullptr,           KeyKind::Int, true};

XmlNode ProcessState::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("SttId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("SubProId"), QStringLiteral("0"));
    n.appendElement(QStringLiteral("Description")).appendElement(QStringLiteral("Languages"));
    // The element is appended first and then bound, so that StateSimulation fills in its own
    // defaults inside this state.
    StateSimulation(ModelBinding::direct(n.appendElement(QStringLiteral("Simulation")))).InitNew();
    n.appendElement(QStringLiteral("Conditions"));
    n.appendElement(QStringLiteral("ExtendedPropertyValues"));
    keysChanged();
    return n;
}

void ProcessState::SetDescription(const XmlNode& description) {
    PM_OP;
    // Checked before ensureChild, so a null description is reported before the state is touched.
    if (description.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    MultiLanguageText::replaceFrom(ensureChild(node(w), "Description"), description);
}

XmlNode StateCondition::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("ConditionId"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("TargetType"), QString());
    n.appendElementText(QStringLiteral("ActId"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("Script"), QString());
    n.appendElement(QStringLiteral("Description")).appendElement(QStringLiteral("Languages"));
    n.appendElement(QStringLiteral("MonoInstanceAttributes"));
    n.appendElement(QStringLiteral("Simulation"))
        .appendElementText(QStringLiteral("ExecutionPercentage"), QStringLiteral("0"));
    keysChanged();
    return n;
}

void StateCondition::SetTargetActivity(const QString& kind, qint32 actId) {
    PM_OP;
    setText("TargetType", kind, w);
    setInt("ActId", actId, w);
}

qint32 StateCondition::GetExecutionPercentage() const {
    PM_OP;
    // Reads without ensureChild; a missing `Simulation` or field gives 0, the value InitNew
    // writes.
    const pugi::xml_node p = child(child(raw(w), "Simulation"), "ExecutionPercentage");
    return p ? toInt32(textOf(p), 0, w) : 0;
}

void StateCondition::SetExecutionPercentage(qint32 v) {
    PM_OP;
    // No range is applied: 150 is stored as 150.
    modelxml::setPlain(ensureChild(node(w), "Simulation"), "ExecutionPercentage", QString::number(v));
}

bool StateCondition::AddMonoInstanceAttribute(const QString& atrId, bool* ok) {
    PM_OP;
    // Cleared first and set only after the append, so a duplicate or an early exit leaves it
    // false.
    if (ok) *ok = false;
    if (GetMonoInstanceAttributes().contains(atrId)) return false;
    appendToList("MonoInstanceAttributes", "AtrId", atrId, w);
    if (ok) *ok = true;
    return true;
}
