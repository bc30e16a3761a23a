#pragma once
// Resource structures (a tree): `ResourceStructures/ResourceStructure` {Id, Key, Name, Resources,
// ResourceStructures}. Keys are "R" n at the root and the parent's key, "|I", n below it; they are
// set once. Item and Remove find a key at any depth below the collection.

#include "platform/processmodel/ProcessResource.h"

class ResourceStructures;

class ResourceStructure : public ModelObject {
public:
    ResourceStructure() : ModelObject("ResourceStructure") {}
    explicit ResourceStructure(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Called once, before anything else: id 0, empty key and name, no resources, no children.
    XmlNode Init();
    qint32 GetId() const {
        PM_OP;
        return int32("Id", 0, w);
    }
    void SetId(qint32 v) {
        PM_OP;
        setInt("Id", v, w);
    }
    QString GetKey() const {
        PM_OP;
        return text("Key", w);
    }
    void SetKey(const QString& v) {
        PM_OP;
        setText("Key", v, w);
        keysChanged();
    }
    QString GetName() const {
        PM_OP;
        return text("Name", w);
    }
    void SetName(const QString& v) {
        PM_OP;
        setText("Name", v, w);
    }
    // The structure's own resources (copies, independent of the catalogue), live.
    ProcessResources GetResources() const {
        PM_OP;
        return ProcessResources(part("Resources", w));
    }
    // The sub-structures, live.
    ResourceStructures GetChildren() const;
};

class ResourceStructures : public ModelCollection<ResourceStructure, QString> {
public:
    static const KeySpec Spec;
    ResourceStructures() : ModelCollection(Spec) {}
    explicit ResourceStructures(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // Whether a structure with that key stands at any depth below this collection.
    bool Exists(const QString& key, bool* found = nullptr) const {
        const bool r = !Item(key).isNull();
        if (found) *found = r;
        return r;
    }
    // The structure with that key at any depth below this collection; a null handle when none.
    ResourceStructure Item(const QString& key) const;
    // Removes the structure with that key at any depth, with its sub-structures and resources.
    bool Remove(const QString& key, bool* ok = nullptr);
    // One more than the highest Id of the members, so the key made from it is new among them.
    qint32 GetNewId() const {
        PM_OP;
        return nextId(w, "Id");
    }
};
