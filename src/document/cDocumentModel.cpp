// The document's process model and the model defaults of the upgrade.

#include "document/DocumentModelDefaults.h"
#include "document/cDocument.h"

namespace {
[[noreturn]] void modelMissing(const char* what) {
    throw Failure(FailureNo::InvalidArgument, QStringLiteral("%1 is not available yet").arg(QLatin1String(what)));
}
}  // namespace

namespace ModelDefaults {
struct ActivitySimulation::Impl {};
ActivitySimulation::ActivitySimulation() = default;
ActivitySimulation::~ActivitySimulation() = default;
XmlNode ActivitySimulation::xml() const { modelMissing("ActivitySimulation"); }

struct ActivityAnalysis::Impl {};
ActivityAnalysis::ActivityAnalysis() = default;
ActivityAnalysis::~ActivityAnalysis() = default;
XmlNode ActivityAnalysis::xml() const { modelMissing("ActivityAnalysis"); }

struct StateSimulation::Impl {};
StateSimulation::StateSimulation() = default;
StateSimulation::~StateSimulation() = default;
XmlNode StateSimulation::xml() const { modelMissing("StateSimulation"); }

struct StateConditionSimulation::Impl {};
StateConditionSimulation::StateConditionSimulation() = default;
StateConditionSimulation::~StateConditionSimulation() = default;
XmlNode StateConditionSimulation::xml() const { modelMissing("StateCondition"); }

void setExecutionPercentageZero(const XmlNode&) { modelMissing("StateCondition"); }
}  // namespace ModelDefaults

void cDocument::reloadModel() {
    // Bound once the process-model library is in the tree.
}

QString cDocument::modelProcessName() { return QString(); }

void cDocument::modelRemovePublications() {}
