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
    XmlNode Init(PM_W);
    QString GetId(PM_W) const { return text("Id", w); }
    // Stored without surrounding blanks.
    void SetId(const QString& v, PM_W) { setText("Id", v.trimmed(), w); keysChanged(); }
    QString GetType(PM_W) const { return text("Type", w); }
    void SetType(const QString& v, PM_W) { setText("Type", v, w); }
    qint32 GetUnitTime(PM_W) const { return int32("UnitTime", 0, w); }
    void SetUnitTime(qint32 v, PM_W) { setInt("UnitTime", v, w); }
    double GetCost(PM_W) const { return real("Cost", 0, w); }
    void SetCost(double v, PM_W) { setReal("Cost", v, w); }
    double GetQuantity(PM_W) const { return real("Quantity", 1, w); }
    void SetQuantity(double v, PM_W) { setReal("Quantity", v, w); }
    qint32 GetConsumable(PM_W) const { return int32("Consumable", 0, w); }
    void SetConsumable(qint32 v, PM_W) { setFlag("Consumable", v != 0, w); }
    double GetAvailability(PM_W) const { return real("Availability", 100, w); }
    void SetAvailability(double v, PM_W) { setReal("Availability", v, w); }
    // The schedule and documentation elements: live when present, else a detached default.
    // The setters keep a copy of the node.
    XmlNode GetSchedule(PM_W) const;
    void SetSchedule(const XmlNode& schedule, PM_W);
    XmlNode GetDocumentation(PM_W) const;
    void SetDocumentation(const XmlNode& documentation, PM_W);
};

class ProcessResources : public ModelCollection<ProcessResource, QString> {
public:
    static const KeySpec Spec;
    ProcessResources() : ModelCollection(Spec) {}
    explicit ProcessResources(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // Twin of Exists (the print preview's name for it).
    bool ExistResource(const QString& id, PM_W) const { return Exists(id, nullptr, w); }
    // Twin of RemoveAll.
    void Clear(PM_W) { RemoveAll(nullptr, w); }
};
