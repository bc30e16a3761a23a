#pragma once
// The read-only view of the extended-property catalogue that the settings store keeps: the
// entries (ExtendedProperty elements: Type, InterfaceType, Description, ExeName, Path,
// Entities/Entity), found by their key (type and interface type) or listed in document order.
// Both classes hold a node they were given and never copy it; callers give them a deep copy of
// the store's catalogue.

#include "platform/Xml.h"

#include <QList>

#include <optional>

class cExtendedProperty {
public:
    // Whether the property may be used on entities of that kind ("BusinessProcess", "State",
    // "Subprocess", "Activity", "Initial_Activity", "External_Process", "Attribute"); exact.
    bool AllowEntity(const QString& entityKind) const;
    QString GetDescription() const;
    QString GetExeName() const;
    QString GetInterfaceType() const;
    QString GetPath() const;
    QString GetType() const;
    XmlNode GetXMLNode() const;  // the element itself
    void SetExtendedPropertyXML(const XmlNode& property);

private:
    XmlNode entry(const char* name) const;
    XmlNode property_;
};

class cExtendedProperties {
public:
    bool ExistExtendedProperty(const QString& type, const QString& interfaceType) const;
    std::optional<cExtendedProperty> GetExtendedProperty(const QString& type, const QString& interfaceType) const;
    QList<cExtendedProperty> GetExtendedPropertiesAsCollection() const;  // document order
    void SetExtendedPropertiesXML(const XmlNode& catalogue);

private:
    XmlNode find(const QString& type, const QString& interfaceType) const;
    XmlNode catalogue_;
};
