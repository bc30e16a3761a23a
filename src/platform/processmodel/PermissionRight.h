#pragma once
// Rights of a frame permission, and the rights catalogue of the settings: `Rights/Right` {Name},
// in the order of the rights list, keyed by the exact name.

#include "platform/processmodel/ModelCollection.h"

class PermissionRight : public ModelObject {
public:
    PermissionRight() : ModelObject("Right") {}
    explicit PermissionRight(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew() {
        PM_OP;
        XmlNode n = clearElement(w);
        n.appendElementCData(QStringLiteral("Name"), QString());
        keysChanged();
        return n;
    }
    QString GetName() const {
        PM_OP;
        return text("Name", w);
    }
    void SetName(const QString& v) {
        PM_OP;
        setText("Name", v, w);
        keysChanged();
    }
};

class PermissionRights : public ModelCollection<PermissionRight, QString> {
public:
    static const KeySpec Spec;
    PermissionRights() : ModelCollection(Spec) {}
    explicit PermissionRights(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // Twin of RemoveAll.
    void Clear() { RemoveAll(nullptr); }
};
