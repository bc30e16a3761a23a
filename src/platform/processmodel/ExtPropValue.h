#pragma once
// Extended-property values of a process, activity, state, subprocess or attribute:
// `ExtendedPropertyValues/ExtendedPropertyValue` {Type, InterfaceType, Description, DataNode/<node>},
// keyed by (Type, InterfaceType), both compared exactly.

#include "platform/processmodel/ModelCollection.h"

class ExtPropValue : public ModelObject {
public:
    ExtPropValue() : ModelObject("ExtendedPropertyValue") {}
    explicit ExtPropValue(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew(PM_W);
    QString GetType(PM_W) const { return text("Type", w); }
    void SetType(const QString& v, PM_W) { setText("Type", v, w); keysChanged(); }
    QString GetInterfaceType(PM_W) const { return text("InterfaceType", w); }
    void SetInterfaceType(const QString& v, PM_W) { setText("InterfaceType", v, w); keysChanged(); }
    QString GetDescription(PM_W) const { return text("Description", w); }
    void SetDescription(const QString& v, PM_W) { setText("Description", v, w); }
    // The plug-in's data node (an XML node, not text); null when none was set.
    XmlNode GetDataNode(PM_W) const { return wrappedNode("DataNode", w); }
    // Keeps a copy of the node.
    void SetDataNode(const XmlNode& node, PM_W) { setWrappedNode("DataNode", node, w); }
    // The whole value: its own live element.
    XmlNode GetNode(PM_W) const { return GetXml(false, w); }
};

class ExtPropValues : public ModelCollection<ExtPropValue, TextPair> {
public:
    static const KeySpec Spec;
    ExtPropValues() : ModelCollection(Spec) {}
    explicit ExtPropValues(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    using ModelCollection::Exists;
    using ModelCollection::Item;
    using ModelCollection::Remove;
    bool Exists(const QString& type, const QString& interfaceType, PM_W) const {
        return Exists(TextPair(type, interfaceType), nullptr, w);
    }
    ExtPropValue Item(const QString& type, const QString& interfaceType, PM_W) const {
        return Item(TextPair(type, interfaceType), w);
    }
    // ok tells whether a value was removed: callers drop their row only then.
    bool Remove(const QString& type, const QString& interfaceType, bool* ok = nullptr, PM_W) {
        return Remove(TextPair(type, interfaceType), ok, w);
    }
};

// The extended-property operations of a host element (its `ExtendedPropertyValues` child).
template <class Base>
class ExtPropHost : public Base {
public:
    using Base::Base;
    // The host's own values, live.
    ExtPropValues GetExtPropValues(PM_W) const { return ExtPropValues(this->part("ExtendedPropertyValues", w)); }
    QList<ExtPropValue> GetExtPropValueList(PM_W) const { return GetExtPropValues(w).GetList(w); }
    // readOnly false: the live container, created when missing; true: never creates.
    XmlNode GetExtPropValuesXml(bool readOnly = false, PM_W) const { return GetExtPropValues(w).GetXml(readOnly, w); }
};
