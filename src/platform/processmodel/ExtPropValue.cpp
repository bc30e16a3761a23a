/*
 * Defines the two-field key of extended-property values and the blank form of one value.
 */
#include "platform/processmodel/ExtPropValue.h"

const KeySpec ExtPropValues::Spec{
    "ExtPropValues", "ExtendedPropertyValues", "ExtendedPropertyValue", "Type", "InterfaceType", KeyKind::Exact, true};

XmlNode ExtPropValue::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementCData(QStringLiteral("Type"), QString());
    n.appendElementCData(QStringLiteral("InterfaceType"), QString());
    n.appendElementCData(QStringLiteral("Description"), QString());
    // Left empty: SetDataNode later puts its copy inside this wrapper.
    n.appendElement(QStringLiteral("DataNode"));
    return n;
}
