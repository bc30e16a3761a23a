/*
 * Looks up extended-property entries in an XML catalogue and reads their fields straight from the
 * elements on each call. The catalogue object must be given its node before any query; it then
 * hands out entry objects that refer to elements inside that same catalogue. A search without a
 * match is an ordinary result, whereas a missing node or a missing field raises ObjectNotSet.
 */
#include "editors/extprops/cExtendedProperties.h"

#include "base/Failure.h"

namespace {
// One failure for both classes, raised when a query comes before the node has been set.
Failure notSet() { return Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set")); }
}  // namespace

// ---------------------------------------------------------------- one entry

XmlNode cExtendedProperty::entry(const char* name) const {
    // The field getters all pass through here, so an absent child raises a failure naming it,
    // while a child that is present but empty gives an empty text.
    if (!property_) throw notSet();
    const XmlNode child = property_.child(name);
    if (!child)
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("The extended property has no %1").arg(QLatin1String(name)));
    return child;
}

// An entry without any Entity elements is allowed nowhere. The comparison respects case and
// spaces, so "state" does not match "State".
bool cExtendedProperty::AllowEntity(const QString& entityKind) const {
    return traced("cExtendedProperty.AllowEntity", [&] {
        if (!property_) throw notSet();
        for (const XmlNode& entities : property_.children("Entities"))
            for (const XmlNode& entity : entities.children("Entity"))
                if (entity.text() == entityKind) return true;
        return false;
    });
}
QString cExtendedProperty::GetDescription() const {
    return traced("cExtendedProperty.GetDescription", [&] { return entry("Description").text(); });
}
QString cExtendedProperty::GetExeName() const {
    return traced("cExtendedProperty.GetExeName", [&] { return entry("ExeName").text(); });
}
QString cExtendedProperty::GetInterfaceType() const {
    return traced("cExtendedProperty.GetInterfaceType", [&] { return entry("InterfaceType").text(); });
}
QString cExtendedProperty::GetPath() const {
    return traced("cExtendedProperty.GetPath", [&] { return entry("Path").text(); });
}
QString cExtendedProperty::GetType() const {
    return traced("cExtendedProperty.GetType", [&] { return entry("Type").text(); });
}
XmlNode cExtendedProperty::GetXMLNode() const {
    return traced("cExtendedProperty.GetXMLNode", [&] {
        if (!property_) throw notSet();
        return property_;
    });
}
void cExtendedProperty::SetExtendedPropertyXML(const XmlNode& property) {
    traced("cExtendedProperty.SetExtendedPropertyXML", [&] { property_ = property; });
}

// ---------------------------------------------------------------- the catalogue

// The key is compared in code, exactly: a type or interface type with an apostrophe finds its
// entry like any other.
XmlNode cExtendedProperties::find(const QString& type, const QString& interfaceType) const {
    // A catalogue that was never set is a failure; an entry that is not found is only a null node.
    if (!catalogue_) throw notSet();
    for (const XmlNode& p : catalogue_.children("ExtendedProperty")) {
        const XmlNode t = p.child("Type");
        const XmlNode i = p.child("InterfaceType");
        // Entries lacking either key field are passed over without a failure. If two entries share
        // a key, the first in document order wins.
        if (t && i && t.text() == type && i.text() == interfaceType) return p;
    }
    return {};
}

bool cExtendedProperties::ExistExtendedProperty(const QString& type, const QString& interfaceType) const {
    return traced("cExtendedProperties.ExistExtendedProperty", [&] { return bool(find(type, interfaceType)); });
}

std::optional<cExtendedProperty> cExtendedProperties::GetExtendedProperty(const QString& type,
                                                                          const QString& interfaceType) const {
    return traced("cExtendedProperties.GetExtendedProperty", [&]() -> std::optional<cExtendedProperty> {
        const XmlNode found = find(type, interfaceType);
        if (!found) return std::nullopt;
        cExtendedProperty property;
        // The object refers to the catalogue's own element, so a change made through GetXMLNode
        // shows in the catalogue too.
        property.SetExtendedPropertyXML(found);
        return property;
    });
}

QList<cExtendedProperty> cExtendedProperties::GetExtendedPropertiesAsCollection() const {
    return traced("cExtendedProperties.GetExtendedPropertiesAsCollection", [&] {
        if (!catalogue_) throw notSet();
        QList<cExtendedProperty> all;
        // Entries are listed unchecked: an incomplete one is included and raises its failure only
        // when the missing field is read.
        for (const XmlNode& p : catalogue_.children("ExtendedProperty")) {
            cExtendedProperty property;
            property.SetExtendedPropertyXML(p);
            all.append(property);
        }
        return all;
    });
}

void cExtendedProperties::SetExtendedPropertiesXML(const XmlNode& catalogue) {
    traced("cExtendedProperties.SetExtendedPropertiesXML", [&] { catalogue_ = catalogue; });
}
