#include "platform/processmodel/BusinessProcess.h"

#include "platform/processmodel/MultiLanguageText.h"

using namespace modelxml;

namespace {
qint64 highestId(pugi::xml_node container, const char* item, const char* field) {
    qint64 max = 0;
    for (pugi::xml_node i = container.child(item); i; i = i.next_sibling(item)) {
        qint32 v = 0;
        if (tryInt32(textOf(i.child(field)), &v) && v > max) max = v;
    }
    return max;
}

XmlNode requireNode(const XmlNode& n, const Where& w) {
    if (n.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    return n;
}
}  // namespace

qint32 BusinessProcess::GetLastId() const {
    PM_OP;
    const pugi::xml_node bp = raw(w);
    qint64 last = int32("LastId", 0, w);
    last = qMax(last, highestId(bp.child("Activities"), "Activity", "ActId"));
    last = qMax(last, highestId(bp.child("States"), "State", "SttId"));
    last = qMax(last, highestId(bp.child("Subprocesses"), "Subprocess", "SubProId"));
    return qint32(last);
}

QString BusinessProcess::GetName() const {
    PM_OP;
    return MultiLanguageText::defaultText(child(child(raw(w), "Properties"), "Description"));
}

void BusinessProcess::SetDescription(const XmlNode& description) {
    PM_OP;
    requireNode(description, w);
    MultiLanguageText::replaceFrom(ensureChild(ensureChild(node(w), "Properties"), "Description"), description);
}

QString BusinessProcess::text2(const char* property, const Where& w) const {
    return childText(child(raw(w), "Properties"), property);
}

void BusinessProcess::setText2(const char* property, const QString& v, const Where& w) {
    setCData(ensureChild(node(w), "Properties"), property, v);
}

void BusinessProcess::SetDocumentation(const XmlNode& documentation) {
    PM_OP;
    replaceChildAs(node(w), "Documentation", requireNode(documentation, w));
}

void BusinessProcess::SetExtendedDocumentation(const XmlNode& documentation) {
    PM_OP;
    replaceChildAs(node(w), "ExtendedDocumentation", requireNode(documentation, w));
}

void BusinessProcess::SetProfiles(const XmlNode& profiles) {
    PM_OP;
    replaceChildAs(node(w), "Profiles", requireNode(profiles, w));
}

void BusinessProcess::SetExtPropValuesXml(const XmlNode& values) {
    PM_OP;
    replaceChildAs(node(w), "ExtendedPropertyValues", requireNode(values, w));
}

void BusinessProcess::SetResourcesXml(const ProcessResources& resources) {
    PM_OP;
    replaceChildAs(node(w), "Resources", requireNode(resources.GetXml(false), w));
}

void BusinessProcess::SetStructuresXml(const ResourceStructures& structures) {
    PM_OP;
    replaceChildAs(node(w), "ResourceStructures", requireNode(structures.GetXml(false), w));
}
