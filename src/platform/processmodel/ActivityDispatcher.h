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
    XmlNode InitNew(PM_W);
    qint32 GetId(PM_W) const { return int32("DispatcherId", 0, w); }
    void SetId(qint32 v, PM_W) { setInt("DispatcherId", v, w); keysChanged(); }
    QString GetType(PM_W) const { return text("Type", w); }
    void SetType(const QString& v, PM_W) { setText("Type", v, w); }
    QString GetInterfaceType(PM_W) const { return text("InterfaceType", w); }
    void SetInterfaceType(const QString& v, PM_W) { setText("InterfaceType", v, w); }
    QString GetDescription(PM_W) const { return text("Description", w); }
    void SetDescription(const QString& v, PM_W) { setText("Description", v, w); }
    // Nodes handed back by the plug-in editor; each kept as a copy. Null when none.
    XmlNode GetDataNode(PM_W) const { return wrappedNode("DataNode", w); }
    void SetDataNode(const XmlNode& node, PM_W) { setWrappedNode("DataNode", node, w); }
    XmlNode GetTemplateNode(PM_W) const { return wrappedNode("TemplateNode", w); }
    void SetTemplateNode(const XmlNode& node, PM_W) { setWrappedNode("TemplateNode", node, w); }
};

class ActivityDispatchers : public ModelCollection<ActivityDispatcher, qint32> {
public:
    static const KeySpec Spec;
    ActivityDispatchers() : ModelCollection(Spec) {}
    explicit ActivityDispatchers(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // One more than the highest id in use; also handed out through id.
    qint32 GetNextId(qint32* id = nullptr, PM_W) const {
        const qint32 n = nextId(w);
        if (id) *id = n;
        return n;
    }
};
