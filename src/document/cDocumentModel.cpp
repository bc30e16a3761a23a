// The document's process model and the model defaults of the upgrade.

#include "document/DocumentModelDefaults.h"
#include "document/cDocument.h"

#include "platform/processmodel/ProcessModel.h"

namespace ModelDefaults {
// One object of the library per step; its XML is fetched afresh for every element.
struct ActivitySimulation::Impl {
    ::ActivitySimulation object;
};
ActivitySimulation::ActivitySimulation() : d_(std::make_unique<Impl>()) { d_->object.InitNew(); }
ActivitySimulation::~ActivitySimulation() = default;
XmlNode ActivitySimulation::xml() const { return d_->object.GetXml(); }

struct ActivityAnalysis::Impl {
    ::ActivityAnalysis object;
};
ActivityAnalysis::ActivityAnalysis() : d_(std::make_unique<Impl>()) { d_->object.InitNew(); }
ActivityAnalysis::~ActivityAnalysis() = default;
XmlNode ActivityAnalysis::xml() const { return d_->object.GetXml(); }

struct StateSimulation::Impl {
    ::StateSimulation object;
};
StateSimulation::StateSimulation() : d_(std::make_unique<Impl>()) { d_->object.InitNew(); }
StateSimulation::~StateSimulation() = default;
XmlNode StateSimulation::xml() const { return d_->object.GetXml(); }

struct StateConditionSimulation::Impl {
    ::StateCondition object;
};
StateConditionSimulation::StateConditionSimulation() : d_(std::make_unique<Impl>()) { d_->object.InitNew(); }
StateConditionSimulation::~StateConditionSimulation() = default;
XmlNode StateConditionSimulation::xml() const {
    const XmlNode simulation = d_->object.GetXml().child(QStringLiteral("Simulation"));
    if (!simulation) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("A new state condition has no Simulation"));
    return simulation;
}

void setExecutionPercentageZero(const XmlNode& condition) {
    ::StateCondition object;
    object.LoadXml(condition);
    object.SetExecutionPercentage(0);
}
}  // namespace ModelDefaults

void cDocument::reloadModel() {
    const XmlNode process =
        mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess"));
    if (!process)
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("The element /BPDefinition/DazuvaBPEngine/BusinessProcess is missing"));
    // One object for the document's life: what panels hold of it follows the new tree.
    if (!mBusinessProcess) mBusinessProcess = std::make_shared<BusinessProcess>();
    // Bound to that element already (after an edit's snapshot): its collections' key indexes stay.
    if (!mBusinessProcess->isNull() && mBusinessProcess->GetXml(true) == process) return;
    mBusinessProcess->LoadXml(process);
}

QString cDocument::modelProcessName() { return mBusinessProcess ? mBusinessProcess->GetName() : QString(); }

std::function<void()> cDocument::modelRemovePublications() {
    if (!mBusinessProcess) return [] {};
    // Each record with the node that followed it: put back in reverse order, every one finds
    // its follower in place again, and the tree reads as before, blanks between them included.
    std::vector<std::pair<XmlNode, XmlNode>> records;
    const XmlNode container =
        mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Publications"));
    if (container)
        for (const XmlNode& record : container.children("Publication"))
            records.emplace_back(record, record.nextSibling());
    bool ok = true;
    mBusinessProcess->GetPublications().RemoveAll(&ok);
    return [container, records = std::move(records)]() mutable {
        XmlNode parent = container;
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (!it->first.parent().isNull()) continue;  // still in the tree
            if (it->second && it->second.parent() == parent)
                parent.insertBefore(it->first, it->second);
            else
                parent.appendChild(it->first);
        }
    };
}
