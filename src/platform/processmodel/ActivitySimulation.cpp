/*
 * Builds the default XML of simulation and analysis data, and reads or replaces the nested
 * distribution and schedule elements. Each InitNew clears its own element first and then appends
 * fields in a fixed order, so whatever was stored before is lost. The two static FillDefault
 * helpers serve both InitNew, which fills elements already in the tree, and DefaultXml, which
 * fills a new detached one.
 */
#include "platform/processmodel/ActivityAnalysis.h"
#include "platform/processmodel/ActivitySimulation.h"
#include "platform/processmodel/DistributionMethod.h"
#include "platform/processmodel/SimulationResource.h"
#include "platform/processmodel/SimulationSchedule.h"
#include "platform/processmodel/StateSimulation.h"

using namespace modelxml;

// Resources are keyed by `Key` alone, compared exactly; no second key field is named.
const KeySpec SimulationResources::Spec{"SimulationResources", "Resources", "SimulationResource", "Key", nullptr,
                                        KeyKind::Exact,        true};

XmlNode SimulationResource::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementCData(QStringLiteral("Key"), QString());
    n.appendElementCData(QStringLiteral("ResourceId"), QString());
    n.appendElementText(QStringLiteral("StructureId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("Quantity"), QStringLiteral("1"));
    n.appendElementText(QStringLiteral("Participation"), QStringLiteral("100"));
    // `Key` has just been reset to empty, so the key change is announced as a setter would do.
    keysChanged();
    return n;
}

// Appends without clearing: the element must come in empty, or each of the five fields would be
// there twice.
void DistributionMethod::FillDefault(XmlNode e) {
    for (const char* f : {"Method", "Mean", "StdDev", "Min", "Max"})
        e.appendElementText(QLatin1String(f), QStringLiteral("0"));
}

XmlNode DistributionMethod::DefaultXml(const char* elementName) {
    XmlNode e = newElement(elementName);
    FillDefault(e);
    return e;
}

void SimulationSchedule::FillDefault(XmlNode e) { e.appendElementText(QStringLiteral("Kind"), QStringLiteral("0")); }

XmlNode SimulationSchedule::DefaultXml(const char* elementName) {
    XmlNode e = newElement(elementName);
    FillDefault(e);
    return e;
}

// ---------------------------------------------------------------- ActivitySimulation

XmlNode ActivitySimulation::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    const auto plain = [&](const char* name, const char* value) {
        n.appendElementText(QLatin1String(name), QLatin1String(value));
    };
    // Priority and Queue start at 1, the same values their getters fall back to when the field is
    // missing.
    plain("Priority", "1");
    plain("ErrorLevel", "0");
    plain("Queue", "1");
    DistributionMethod::FillDefault(n.appendElement(QStringLiteral("GenerationMethod")));
    plain("GenerationUnit", "0");
    SimulationSchedule::FillDefault(n.appendElement(QStringLiteral("Schedule")));
    DistributionMethod::FillDefault(n.appendElement(QStringLiteral("DurationMethod")));
    for (const char* f : {"StartUpDuration", "StartUpDurationUnit", "StartUpCost", "ProcessingDurationUnit",
                          "ProcessingCost", "OthersDuration", "OthersDurationUnit", "OthersCost", "MaterialsCost"})
        plain(f, "0");
    n.appendElement(QStringLiteral("Resources"));
    return n;
}

// Reading never adds the element to the model: when it is missing, the caller gets a detached
// default, and edits to that reach the model only through the matching setter.
XmlNode ActivitySimulation::wrapper(const char* name, bool schedule, const Where& w) const {
    const XmlNode n = peek(w);
    const XmlNode c = n.isNull() ? XmlNode() : n.child(QLatin1String(name));
    if (!c.isNull()) return c;
    return schedule ? SimulationSchedule::DefaultXml(name) : DistributionMethod::DefaultXml(name);
}

// The element keeps its name and place; only its children change. A null value leaves it present
// but empty, so a later wrapper() returns that empty element and not the default.
void ActivitySimulation::setWrapper(const char* name, const XmlNode& value, const Where& w) {
    XmlNode c = ensureChild(node(w), name);
    // A caller may hand back the live element it got from the getter; its edits are already in
    // place.
    if (!value.isNull() && value == c) return;
    // The copy is taken before the children are removed, since the value may lie inside this very
    // element and would go with them.
    const XmlNode copy = value.isNull() ? XmlNode() : value.cloneNode(true);
    c.removeAllChildren();
    if (copy.isNull()) return;
    for (XmlNode k : copy.childNodes()) adoptInto(c, k.cloneNode(true));
}

// ---------------------------------------------------------------- ActivityAnalysis

XmlNode ActivityAnalysis::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    for (const char* f :
         {"TimeEnabled", "TimeValue", "TimeUnit", "TimeNormalValue", "TimeNormalPercent", "TimeWarningValue",
          "TimeWarningPercent", "TimeDangerValue", "TimeDangerPercent", "InstancesEnabled", "InstancesValue",
          "InstancesNormalValue", "InstancesNormalPercent", "InstancesWarningValue", "InstancesWarningPercent",
          "InstancesDangerValue", "InstancesDangerPercent"})
        n.appendElementText(QLatin1String(f), QStringLiteral("0"));
    return n;
}

// ---------------------------------------------------------------- StateSimulation

XmlNode StateSimulation::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("Quantity"), QStringLiteral("0"));
    // Load is the one field here that does not start at 0.
    n.appendElementText(QStringLiteral("Load"), QStringLiteral("100"));
    n.appendElementText(QStringLiteral("Cost"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("UnitTime"), QStringLiteral("0"));
    return n;
}
