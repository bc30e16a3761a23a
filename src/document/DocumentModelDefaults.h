#pragma once
// Default parts of the process model that the version upgrade adds to older documents,
// each made by a new object of the model library and fetched afresh for every use.

#include "platform/Xml.h"

#include <memory>

namespace ModelDefaults {

// The element Simulation of a new activity simulation.
class ActivitySimulation {
public:
    ActivitySimulation();
    ~ActivitySimulation();
    XmlNode xml() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The element DeepView of a new activity analysis.
class ActivityAnalysis {
public:
    ActivityAnalysis();
    ~ActivityAnalysis();
    XmlNode xml() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The element Simulation of a new state simulation.
class StateSimulation {
public:
    StateSimulation();
    ~StateSimulation();
    XmlNode xml() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The child Simulation of a new state condition.
class StateConditionSimulation {
public:
    StateConditionSimulation();
    ~StateConditionSimulation();
    XmlNode xml() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The condition element, bound to a state condition of the library, gets the execution
// percentage 0.
void setExecutionPercentageZero(const XmlNode& condition);

}  // namespace ModelDefaults
