#pragma once
// What a profile may do with an organisational frame or a refined activity: the profile's
// `Entities/Entity` {EntityId, NetId, SubNetId, EntityType, Rights}, at most one per
// (NetId, EntityId). `Entities`, `Entity`, `EntityId` and `NetId` are fixed names, and the two ids
// stay plain whole numbers: the save reads them directly.

#include "platform/processmodel/PermissionRight.h"

class FramePermission : public ModelObject {
public:
    FramePermission() : ModelObject("Entity") {}
    explicit FramePermission(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew();
    qint32 GetEntityId() const {
        PM_OP;
        return int32("EntityId", 0, w);
    }
    void SetEntityId(qint32 v) {
        PM_OP;
        setInt("EntityId", v, w);
        keysChanged();
    }
    qint32 GetNetId() const {
        PM_OP;
        return int32("NetId", 0, w);
    }
    void SetNetId(qint32 v) {
        PM_OP;
        setInt("NetId", v, w);
        keysChanged();
    }
    qint32 GetSubNetId() const {
        PM_OP;
        return int32("SubNetId", 0, w);
    }
    void SetSubNetId(qint32 v) {
        PM_OP;
        setInt("SubNetId", v, w);
    }
    // "Organizational_Frame" or "Refined_Activity".
    QString GetEntityType() const {
        PM_OP;
        return text("EntityType", w);
    }
    void SetEntityType(const QString& v) {
        PM_OP;
        setText("EntityType", v, w);
    }
    PermissionRights GetRights() const {
        PM_OP;
        return PermissionRights(part("Rights", w));
    }
};

class FramePermissions : public ModelCollection<FramePermission, IntPair> {
public:
    static const KeySpec Spec;
    FramePermissions() : ModelCollection(Spec) {}
    explicit FramePermissions(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    using ModelCollection::Exists;
    using ModelCollection::Item;
    using ModelCollection::Remove;
    bool Exists(qint32 netId, qint32 entityId) const { return Exists(IntPair(netId, entityId), nullptr); }
    FramePermission Item(qint32 netId, qint32 entityId) const { return Item(IntPair(netId, entityId)); }
    bool Remove(qint32 netId, qint32 entityId, bool* ok = nullptr) { return Remove(IntPair(netId, entityId), ok); }
};
