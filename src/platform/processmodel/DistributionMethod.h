#pragma once
// A probability distribution of the simulation data: an element (`GenerationMethod`,
// `DurationMethod`) holding {Method (0 Fixed, 1 Normal, 2 Uniform, 3 Exponential), Mean, StdDev,
// Min, Max}. Fixed and Exponential use Mean, Normal Mean and StdDev, Uniform Min and Max.

#include "platform/processmodel/ModelBase.h"

class DistributionMethod : public ModelObject {
public:
    DistributionMethod() : ModelObject("DistributionMethod") {}
    explicit DistributionMethod(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // The default distribution (Fixed, every parameter 0) as a new element of that name.
    static XmlNode DefaultXml(const char* elementName = "DistributionMethod");
    // Fills the element with the default distribution's content.
    static void FillDefault(XmlNode element);

    qint32 GetMethod() const {
        PM_OP;
        return int32("Method", 0, w);
    }
    void SetMethod(qint32 v) {
        PM_OP;
        setInt("Method", v, w);
    }
    double GetMean() const {
        PM_OP;
        return real("Mean", 0, w);
    }
    void SetMean(double v) {
        PM_OP;
        setReal("Mean", v, w);
    }
    double GetStdDev() const {
        PM_OP;
        return real("StdDev", 0, w);
    }
    void SetStdDev(double v) {
        PM_OP;
        setReal("StdDev", v, w);
    }
    double GetMin() const {
        PM_OP;
        return real("Min", 0, w);
    }
    void SetMin(double v) {
        PM_OP;
        setReal("Min", v, w);
    }
    double GetMax() const {
        PM_OP;
        return real("Max", 0, w);
    }
    void SetMax(double v) {
        PM_OP;
        setReal("Max", v, w);
    }
};
