#pragma once
// Simulation data of a state: its element `Simulation` (a fixed name) {Quantity (0 = unlimited),
// Load (%), Cost, UnitTime (list position; -1 when the dialog had none selected)}.

#include "platform/processmodel/ModelBase.h"

class StateSimulation : public ModelObject {
public:
    StateSimulation() : ModelObject("Simulation") {}
    explicit StateSimulation(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Quantity 0, load 100, cost 0, unit 0.
    XmlNode InitNew();

    double GetQuantity() const {
        PM_OP;
        return real("Quantity", 0, w);
    }
    void SetQuantity(double v) {
        PM_OP;
        setReal("Quantity", v, w);
    }
    double GetLoad() const {
        PM_OP;
        return real("Load", 100, w);
    }
    void SetLoad(double v) {
        PM_OP;
        setReal("Load", v, w);
    }
    double GetCost() const {
        PM_OP;
        return real("Cost", 0, w);
    }
    void SetCost(double v) {
        PM_OP;
        setReal("Cost", v, w);
    }
    qint32 GetUnitTime() const {
        PM_OP;
        return int32("UnitTime", 0, w);
    }
    void SetUnitTime(qint32 v) {
        PM_OP;
        setInt("UnitTime", v, w);
    }
};
