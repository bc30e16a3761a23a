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

    XmlNode InitNew();
    QString GetKey() const {
        PM_OP;
        return text("Key", w);
    }
    void SetKey(const QString& v) {
        PM_OP;
        setText("Key", v, w);
        keysChanged();
    }
    // The use key (see above).
    QString GetResourceId() const { return GetKey(); }
    // The bare resource id.
    QString GetResId() const {
        PM_OP;
        return text("ResourceId", w);
    }
    void SetResourceId(const QString& v) {
        PM_OP;
        setText("ResourceId", v, w);
    }
    qint32 GetStructureId() const {
        PM_OP;
        return int32("StructureId", 0, w);
    }
    void SetStructureId(qint32 v) {
        PM_OP;
        setInt("StructureId", v, w);
    }
    double GetQuantity() const {
        PM_OP;
        return real("Quantity", 1, w);
    }
    void SetQuantity(double v) {
        PM_OP;
        setReal("Quantity", v, w);
    }
    double GetParticipation() const {
        PM_OP;
        return real("Participation", 100, w);
    }
    void SetParticipation(double v) {
        PM_OP;
        setReal("Participation", v, w);
    }
};

class SimulationResources : public ModelCollection<SimulationResource, QString> {
public:
    static const KeySpec Spec;
    SimulationResources() : ModelCollection(Spec) {}
    explicit SimulationResources(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
