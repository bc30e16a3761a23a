#pragma once
// Simulation data of a state: its element `Simulation` (a fixed name) {Quantity (0 = unlimited),
// Load (%), Cost, UnitTime (list position; -1 when the dialog had none selected)}.

#include "platform/processmodel/ModelBase.h"

class StateSimulation : public ModelObject {
public:
    StateSimulation() : ModelObject("Simulation") {}
    explicit StateSimulation(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Quantity 0, load 100, cost 0, unit 0.
    XmlNode InitNew(PM_W);

    double GetQuantity(PM_W) const { return real("Quantity", 0, w); }
    void SetQuantity(double v, PM_W) { setReal("Quantity", v, w); }
    double GetLoad(PM_W) const { return real("Load", 100, w); }
    void SetLoad(double v, PM_W) { setReal("Load", v, w); }
    double GetCost(PM_W) const { return real("Cost", 0, w); }
    void SetCost(double v, PM_W) { setReal("Cost", v, w); }
    qint32 GetUnitTime(PM_W) const { return int32("UnitTime", 0, w); }
    void SetUnitTime(qint32 v, PM_W) { setInt("UnitTime", v, w); }
};
