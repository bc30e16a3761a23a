#pragma once
// Resources: `Resources/Resource` {Id, Type, UnitTime, Cost, Quantity, Consumable, Availability,
// Schedule, Documentation}, keyed by Id without regard to case or surrounding blanks. The same
// layout serves the application catalogue, the document's resources and a structure's own.

#include "platform/processmodel/ModelCollection.h"

class ProcessResource : public ModelObject {
public:
    ProcessResource() : ModelObject("Resource") {}
    explicit ProcessResource(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Called once, before any setter: quantity 1, availability 100 %, cost 0, unit 0, not
    // consumable, the default schedule and an empty documentation.
    XmlNode Init();
    QString GetId() const {
        PM_OP;
        return text("Id", w);
    }
    // Stored without surrounding blanks.
    void SetId(const QString& v) {
        PM_OP;
        setText("Id", v.trimmed(), w);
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
    qint32 GetUnitTime() const {
        PM_OP;
        return int32("UnitTime", 0, w);
    }
    void SetUnitTime(qint32 v) {
        PM_OP;
        setInt("UnitTime", v, w);
    }
    double GetCost() const {
        PM_OP;
        return real("Cost", 0, w);
    }
    void SetCost(double v) {
        PM_OP;
        setReal("Cost", v, w);
    }
    double GetQuantity() const {
        PM_OP;
        return real("Quantity", 1, w);
    }
    void SetQuantity(double v) {
        PM_OP;
        setReal("Quantity", v, w);
    }
    qint32 GetConsumable() const {
        PM_OP;
        return int32("Consumable", 0, w);
    }
    void SetConsumable(qint32 v) {
        PM_OP;
        setFlag("Consumable", v != 0, w);
    }
    double GetAvailability() const {
        PM_OP;
        return real("Availability", 100, w);
    }
    void SetAvailability(double v) {
        PM_OP;
        setReal("Availability", v, w);
    }
    // The schedule and documentation elements: live when present, else a detached default.
    // The setters keep a copy of the node.
    XmlNode GetSchedule() const;
    void SetSchedule(const XmlNode& schedule);
    XmlNode GetDocumentation() const;
    void SetDocumentation(const XmlNode& documentation);
};

class ProcessResources : public ModelCollection<ProcessResource, QString> {
public:
    static const KeySpec Spec;
    ProcessResources() : ModelCollection(Spec) {}
    explicit ProcessResources(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // Twin of Exists (the print preview's name for it).
    bool ExistResource(const QString& id) const { return Exists(id, nullptr); }
    // Twin of RemoveAll.
    void Clear() { RemoveAll(nullptr); }
};
