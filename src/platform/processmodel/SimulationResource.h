#pragma once
// Resources used by an activity in the simulation: `Resources/SimulationResource` inside the
// activity's `Simulation`, keyed by the use key ("R3|I1|Printer": structure key, "|", resource id).
//
// Mind the two ids: SetResourceId stores the bare resource id, which GetResId returns, while
// GetResourceId returns the use key, which is what matching uses.

#include "platform/processmodel/ModelCollection.h"

class SimulationResource : public ModelObject {
public:
    SimulationResource() : ModelObject("SimulationResource") {}
    explicit SimulationResource(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew(PM_W);
    QString GetKey(PM_W) const { return text("Key", w); }
    void SetKey(const QString& v, PM_W) { setText("Key", v, w); keysChanged(); }
    // The use key (see above).
    QString GetResourceId(PM_W) const { return GetKey(w); }
    // The bare resource id.
    QString GetResId(PM_W) const { return text("ResourceId", w); }
    void SetResourceId(const QString& v, PM_W) { setText("ResourceId", v, w); }
    qint32 GetStructureId(PM_W) const { return int32("StructureId", 0, w); }
    void SetStructureId(qint32 v, PM_W) { setInt("StructureId", v, w); }
    double GetQuantity(PM_W) const { return real("Quantity", 1, w); }
    void SetQuantity(double v, PM_W) { setReal("Quantity", v, w); }
    double GetParticipation(PM_W) const { return real("Participation", 100, w); }
    void SetParticipation(double v, PM_W) { setReal("Participation", v, w); }
};

class SimulationResources : public ModelCollection<SimulationResource, QString> {
public:
    static const KeySpec Spec;
    SimulationResources() : ModelCollection(Spec) {}
    explicit SimulationResources(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
