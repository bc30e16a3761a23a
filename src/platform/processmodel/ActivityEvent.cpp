/*
 * Defines the key specifications of three collections and the starting content of new dispatcher
 * conditions and dispatchers. Both InitNew methods clear the element, append its children in a
 * fixed order and return the node.
 */
#include "platform/processmodel/ActivityEvent.h"

const KeySpec ActivityEvents::Spec{"ActivityEvents", "Events", "Event", "Name", nullptr, KeyKind::Exact, true};
const KeySpec DispatcherConditions::Spec{
    "DispatcherConditions", "DispatchersConditions", "DispatcherCondition", "ConditionId", nullptr, KeyKind::Int, true};
const KeySpec ActivityDispatchers::Spec{"ActivityDispatchers", "Dispatchers", "Dispatcher", "DispatcherId", nullptr,
                                        KeyKind::Int,          true};

XmlNode DispatcherCondition::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("ConditionId"), QStringLiteral("0"));
    // appendElement returns the new child, so the chained call puts Languages inside Description.
    n.appendElement(QStringLiteral("Description")).appendElement(QStringLiteral("Languages"));
    n.appendElementCData(QStringLiteral("Script"), QString());
    n.appendElement(QStringLiteral("Dispatchers"));
    // Announced only after the id has been written as 0.
    keysChanged();
    return n;
}

XmlNode ActivityDispatcher::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("DispatcherId"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("Type"), QString());
    n.appendElementCData(QStringLiteral("InterfaceType"), QString());
    n.appendElementCData(QStringLiteral("Description"), QString());
    n.appendElement(QStringLiteral("DataNode"));
    n.appendElement(QStringLiteral("TemplateNode")).appendElement(QStringLiteral("Template"));
    n.appendElement(QStringLiteral("ExtraProperties")).appendElement(QStringLiteral("ExecutionEngine"));
    // The id is a key of the collection, so resetting it is announced just as SetId does.
    keysChanged();
    return n;
}
