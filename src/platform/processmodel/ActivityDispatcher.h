#pragma once
// Dispatchers started under a dispatcher condition: `Dispatchers/Dispatcher` {DispatcherId, Type,
// InterfaceType, Description, DataNode/<node>, TemplateNode/<node>, ExtraProperties/ExecutionEngine},
// keyed by DispatcherId.

#include "platform/processmodel/ModelCollection.h"

class ActivityDispatcher : public ModelObject {
public:
    ActivityDispatcher() : ModelObject("Dispatcher") {}
    explicit ActivityDispatcher(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Id 0, empty texts, no data, an empty `Template` element as template node, and the
    // `ExtraProperties` holding one empty `ExecutionEngine` that every dispatcher carries.
    XmlNode InitNew();
    qint32 GetId() const {
        PM_OP;
        return int32("DispatcherId", 0, w);
    }
    void SetId(qint32 v) {
        PM_OP;
        setInt("DispatcherId", v, w);
        keysChanged();
    }
    QString GetType() const {
        PM_OP;
        return text("Type", w);
    }
    void SetType(const QString& v) {
        PM_OP;
        setText("Type", v, w);
    }
    QString GetInterfaceType() const {
        PM_OP;
        return text("InterfaceType", w);
    }
    void SetInterfaceType(const QString& v) {
        PM_OP;
        setText("InterfaceType", v, w);
    }
    QString GetDescription() const {
        PM_OP;
        return text("Description", w);
    }
    void SetDescription(const QString& v) {
        PM_OP;
        setText("Description", v, w);
    }
    // Nodes handed back by the plug-in editor; each kept as a copy. Null when none.
    XmlNode GetDataNode() const {
        PM_OP;
        return wrappedNode("DataNode", w);
    }
    void SetDataNode(const XmlNode& node) {
        PM_OP;
        setWrappedNode("DataNode", node, w);
    }
    XmlNode GetTemplateNode() const {
        PM_OP;
        return wrappedNode("TemplateNode", w);
    }
    void SetTemplateNode(const XmlNode& node) {
        PM_OP;
        setWrappedNode("TemplateNode", node, w);
    }
};

class ActivityDispatchers : public ModelCollection<ActivityDispatcher, qint32> {
public:
    static const KeySpec Spec;
    ActivityDispatchers() : ModelCollection(Spec) {}
    explicit ActivityDispatchers(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // One more than the highest id in use; also handed out through id.
    qint32 GetNextId(qint32* id = nullptr) const {
        PM_OP;
        const qint32 n = nextId(w);
        if (id) *id = n;
        return n;
    }
};
