#pragma once
// Extended-property values of a process, activity, state, subprocess or attribute:
// `ExtendedPropertyValues/ExtendedPropertyValue` {Type, InterfaceType, Description, DataNode/<node>},
// keyed by (Type, InterfaceType), both compared exactly.

#include "platform/processmodel/ModelCollection.h"

class ExtPropValue : public ModelObject {
public:
    ExtPropValue() : ModelObject("ExtendedPropertyValue") {}
    explicit ExtPropValue(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew();
    QString GetType() const {
        PM_OP;
        return text("Type", w);
    }
    void SetType(const QString& v) {
        PM_OP;
        setText("Type", v, w);
        keysChanged();
    }
    QString GetInterfaceType() const {
        PM_OP;
        return text("InterfaceType", w);
    }
    void SetInterfaceType(const QString& v) {
        PM_OP;
        setText("InterfaceType", v, w);
        keysChanged();
    }
    QString GetDescription() const {
        PM_OP;
        return text("Description", w);
    }
    void SetDescription(const QString& v) {
        PM_OP;
        setText("Description", v, w);
    }
    // The plug-in's data node (an XML node, not text); null when none was set.
    XmlNode GetDataNode() const {
        PM_OP;
        return wrappedNode("DataNode", w);
    }
    // Keeps a copy of the node.
    void SetDataNode(const XmlNode& node) {
        PM_OP;
        setWrappedNode("DataNode", node, w);
    }
    // The whole value: its own live element.
    XmlNode GetNode() const { return GetXml(false); }
};

class ExtPropValues : public ModelCollection<ExtPropValue, TextPair> {
public:
    static const KeySpec Spec;
    ExtPropValues() : ModelCollection(Spec) {}
    explicit ExtPropValues(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    using ModelCollection::Exists;
    using ModelCollection::Item;
    using ModelCollection::Remove;
    bool Exists(const QString& type, const QString& interfaceType) const {
        return Exists(TextPair(type, interfaceType), nullptr);
    }
    ExtPropValue Item(const QString& type, const QString& interfaceType) const {
        return Item(TextPair(type, interfaceType));
    }
    // ok tells whether a value was removed: callers drop their row only then.
    bool Remove(const QString& type, const QString& interfaceType, bool* ok = nullptr) {
        return Remove(TextPair(type, interfaceType), ok);
    }
};

// The extended-property operations of a host element (its `ExtendedPropertyValues` child).
template <class Base>
class ExtPropHost : public Base {
public:
    using Base::Base;
    // The host's own values, live.
    ExtPropValues GetExtPropValues() const {
        PM_OP;
        return ExtPropValues(this->part("ExtendedPropertyValues", w));
    }
    QList<ExtPropValue> GetExtPropValueList() const { return GetExtPropValues().GetList(); }
    // readOnly false: the live container, created when missing; true: never creates.
    XmlNode GetExtPropValuesXml(bool readOnly = false) const { return GetExtPropValues().GetXml(readOnly); }
};
