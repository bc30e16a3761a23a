/*
 * Builds and edits resources and the tree of resource structures, and lists the resource types.
 * Init gives a resource or structure its default children and signals the key change last. The
 * schedule and documentation getters fall back to a default when the element is missing, and only
 * the matching setters store one. Structures nest through their own ResourceStructures element, so
 * Item and Remove share one recursive search by key instead of looking at the top level only.
 */
#include "platform/processmodel/ResourceStructure.h"
#include "platform/processmodel/ResourceTypes.h"
#include "platform/processmodel/SimulationSchedule.h"

using namespace modelxml;

const KeySpec ProcessResources::Spec{"ProcessResources", "Resources", "Resource", "Id", nullptr, KeyKind::Folded, true};
const KeySpec ResourceStructures::Spec{
    "ResourceStructures", "ResourceStructures", "ResourceStructure", "Key", nullptr, KeyKind::Exact, true};

XmlNode ProcessResource::Init() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementCData(QStringLiteral("Id"), QString());
    n.appendElementCData(QStringLiteral("Type"), QString());
    n.appendElementText(QStringLiteral("UnitTime"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("Cost"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("Quantity"), QStringLiteral("1"));
    n.appendElementText(QStringLiteral("Consumable"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("Availability"), QStringLiteral("100"));
    SimulationSchedule::FillDefault(n.appendElement(QStringLiteral("Schedule")));
    n.appendElement(QStringLiteral("Documentation")).appendElement(QStringLiteral("Languages"));
    keysChanged();
    return n;
}

XmlNode ProcessResource::GetSchedule() const {
    PM_OP;
    const XmlNode n = peek(w);
    const XmlNode s = n.isNull() ? XmlNode() : n.child(QStringLiteral("Schedule"));
    // A stored schedule is returned as the element itself, not as a clone. The default is not
    // attached here, so changes to it are kept only if passed to SetSchedule.
    return s.isNull() ? SimulationSchedule::DefaultXml() : s;
}

void ProcessResource::SetSchedule(const XmlNode& schedule) {
    PM_OP;
    if (schedule.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    replaceChildAs(node(w), "Schedule", schedule.cloneNode(true));
}

XmlNode ProcessResource::GetDocumentation() const {
    PM_OP;
    const XmlNode n = peek(w);
    const XmlNode d = n.isNull() ? XmlNode() : n.child(QStringLiteral("Documentation"));
    if (!d.isNull()) return d;
    XmlNode blank = newElement("Documentation");
    blank.appendElement(QStringLiteral("Languages"));
    // This blank belongs to no resource yet; it has to go through SetDocumentation to be stored.
    return blank;
}

void ProcessResource::SetDocumentation(const XmlNode& documentation) {
    PM_OP;
    if (documentation.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    replaceChildAs(node(w), "Documentation", documentation.cloneNode(true));
}

XmlNode ResourceStructure::Init() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("Id"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("Key"), QString());
    n.appendElementCData(QStringLiteral("Name"), QString());
    n.appendElement(QStringLiteral("Resources"));
    n.appendElement(QStringLiteral("ResourceStructures"));
    keysChanged();
    return n;
}

ResourceStructures ResourceStructure::GetChildren() const {
    PM_OP;
    return ResourceStructures(part("ResourceStructures", w));
}

namespace {
// The structure with that key at any depth below a ResourceStructures element.
XmlNode findStructure(const XmlNode& structures, const QString& key) {
    for (const XmlNode& s : structures.children(QStringLiteral("ResourceStructure"))) {
        // Checks a structure before its descendants and finishes its branch before the next
        // sibling, so with duplicate keys the first in document order wins. Case and blanks must
        // match exactly.
        if (textOf(s.raw().child("Key")) == key) return s;
        const XmlNode children = s.child(QStringLiteral("ResourceStructures"));
        if (!children.isNull()) {
            const XmlNode found = findStructure(children, key);
            if (!found.isNull()) return found;
        }
    }
    return XmlNode();
}
}  // namespace

ResourceStructure ResourceStructures::Item(const QString& key) const {
    PM_OP;
    try {
        const XmlNode c = container(false, w);
        // A missing ResourceStructures element is treated like an unknown key, and both give a
        // null handle.
        const XmlNode s = c.isNull() ? XmlNode() : findStructure(c, key);
        return s.isNull() ? ResourceStructure(ModelBinding::Ptr())
                          : ResourceStructure(ModelBinding::direct(s, "ResourceStructure"));
    } catch (Failure& f) {
        rethrow(f);
    }
}

bool ResourceStructures::Remove(const QString& key, bool* ok) {
    PM_OP;
    try {
        const XmlNode c = container(false, w);
        const XmlNode s = c.isNull() ? XmlNode() : findStructure(c, key);
        // The match may lie at any depth, so it is removed from its own parent rather than from c.
        // Its nested structures and resources go with it.
        if (!s.isNull()) s.parent().removeChild(s);
        if (ok) *ok = !s.isNull();
        return !s.isNull();
    } catch (Failure& f) {
        rethrow(f);
    }
}

QStringList ResourceTypes::GetList() const {
    PM_OP;
    QStringList out;
    // Takes direct children in document order and keeps repeated and empty entries. A null node
    // has no children in pugixml, so a missing element gives an empty list.
    for (pugi::xml_node t = raw(w).child("ResourceType"); t; t = t.next_sibling("ResourceType")) out.append(textOf(t));
    return out;
}
