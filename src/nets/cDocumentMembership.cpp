// Subprocess membership: every subprocess owns the activities and states that its Subprocess
// entity reaches along the links of the drawing. Worked out again at every save.

#include "document/cDocument.h"

#include "nets/MembershipWalk.h"
#include "nets/NetGraph.h"
#include "nets/PreparationKeep.h"
#include "platform/processmodel/ProcessModel.h"

#include <QSet>

#include <cstring>
#include <optional>
#include <string_view>

namespace {
ProcessSubprocess requireSubprocess(BusinessProcess& process, qint32 subProId, const QString& whose) {
    ProcessSubprocess p = process.GetSubprocesses().Item(subProId);
    if (p.isNull())
        throw Failure(
            FailureNo::ObjectNotSet,
            QStringLiteral("The subprocess %1 of %2 is not in the process definition").arg(subProId).arg(whose));
    return p;
}

// The member lists the last walk of a subprocess gave it, in the order the walk met them.
struct Members {
    ProcessSubprocess subprocess;
    QList<qint32> activities;
    QList<qint32> states;
};

// Writes what the walks found; a list that already holds it is not touched. dropCopies: the
// copies of the member states' conditions go, as emptying the state list drops them.
void writeMembers(const QList<qint32>& order, QHash<qint32, Members>& walked, bool dropCopies) {
    for (const qint32 id : order) {
        Members& m = walked[id];
        const pugi::xml_node element = m.subprocess.GetXml(true).raw();
        if (!memberListHolds(element.child("MemberActivities"), "ActId", m.activities))
            m.subprocess.SetActivities(m.activities);
        const bool copies = dropCopies && element.child("StateConditions").child("StateConditionsCopy");
        if (copies || !memberListHolds(element.child("MemberStates"), "SttId", m.states))
            m.subprocess.SetStates(m.states);
    }
}
}  // namespace

void cDocument::UpdateSubproIdByQueues(XmlNode& nets) {
    traced("cDocument.UpdateSubproIdByQueues", [&] { walkMembership(nets, nullptr, true); });
}

namespace {
// What a walk's visit of an entity adds to its subprocess's members: an activity or state, each
// once, in the order met; initial(actId) for an initial activity added (the walk gives it its
// subprocess).
template <class Initial>
void addMember(const NetGraph& graph, const cDataEntity& item, int entity, QList<qint32>& activityList,
               QSet<qint32>& activities, QList<qint32>& stateList, QSet<qint32>& states, const Initial& initial) {
    const QString& kind = item.EntityType;
    if (kind == QLatin1String("Activity") || kind == QLatin1String("External_Process") ||
        kind == QLatin1String("Initial_Activity")) {
        const qint32 actId = graph.number(entity, "ActId");
        if (activities.contains(actId)) return;
        activityList.append(actId);
        activities.insert(actId);
        if (kind == QLatin1String("Initial_Activity")) initial(actId);
    } else if (kind == QLatin1String("State")) {
        const qint32 sttId = graph.number(entity, "SttId");
        if (states.contains(sttId)) return;
        stateList.append(sttId);
        states.insert(sttId);
    }
}

ProcessActivity requireActivity(BusinessProcess& process, qint32 actId, const NetGraph& graph, int entity) {
    ProcessActivity activity = process.GetActivities().Item(actId);
    if (activity.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The activity %1 of %2 is not in the process definition")
                                                   .arg(actId)
                                                   .arg(graph.describe(entity)));
    return activity;
}
}  // namespace

WalkRecord recordWalk(const NetGraph& graph, int start, BusinessProcess& process, std::vector<quint8>& marks,
                      QList<int>& touched) {
    for (int e : touched) marks[size_t(e)] = 0;
    touched.clear();
    WalkRecord record;
    record.start = graph.entity(start).raw.internal_object();
    QSet<qint32> activities, states;
    const auto onStart = [&](qint32 id) {
        record.subProId = id;
        requireSubprocess(process, id, graph.describe(start));
    };
    const auto onVisit = [&](const cDataEntity& item, int entity) {
        addMember(graph, item, entity, record.activities, activities, record.states, states, [&](qint32 actId) {
            requireActivity(process, actId, graph, entity);
            record.initials.append(actId);
        });
    };
    MembershipWalk(graph, MembershipWalk::ParentKind::OwnType, marks, touched).run(start, onStart, onVisit);
    record.visited.reserve(size_t(touched.size()));
    for (const int e : touched) record.visited.push_back(graph.entity(e).raw.internal_object());
    return record;
}

QSet<qint32> cDocument::walkMembership(XmlNode& nets, const NetGraph* built, bool dropCopies) {
    // Every mark starts at "0"; an entity without one fails here, before the model changes. An
    // index of the document's nets already holds each entity's Mark.
    if (built && built->reads(mNets))
        traced("cDocument.ClearMarksInEntities", [&] { built->clearMarks(); });
    else
        ClearMarksInEntities();
    std::optional<NetGraph> own;
    const NetGraph& graph = built ? *built : [&]() -> const NetGraph& {
        try {
            return own.emplace(nets);
        } catch (...) {
            quietStep([&] { ClearMarksInEntities(); });
            throw;
        }
    }();
    return walkMembers(
        graph, GetBusinessProcess(), dropCopies, [&] { ClearMarksInEntities(); }, nullptr);
}

QSet<qint32> walkMembers(const NetGraph& graph, BusinessProcess& process, bool dropCopies,
                         const std::function<void()>& clearMarks, std::vector<WalkRecord>* records) {
    // The lists each walk empties and fills are kept here and written at the end, where a list
    // that comes out as it was is left alone; after a failure what the walks found so far is
    // written, as emptying and filling the lists as they go would have left it.
    QList<qint32> order;
    QHash<qint32, Members> walked;
    try {
        // The walks keep their marks in memory; each walk starts from clean marks, so only
        // the entities the previous walk touched are reset.
        std::vector<quint8> marks;
        QList<int> touched;
        for (int start = 0; start < graph.entityCount(); ++start) {
            if (graph.entity(start).kind != NetGraph::Kind::Subprocess) continue;
            for (int e : touched) marks[size_t(e)] = 0;
            touched.clear();

            Members* members = nullptr;
            qint32 subProId = 0;
            QList<qint32> initials;
            // The member lists are emptied when this walk begins and only this walk adds to
            // them, so these sets answer what ExistActivity and ExistState would.
            QSet<qint32> activities;
            QSet<qint32> states;
            const auto onStart = [&](qint32 id) {
                subProId = id;
                ProcessSubprocess subprocess = requireSubprocess(process, id, graph.describe(start));
                if (!walked.contains(id)) order.append(id);
                members = &walked[id];
                *members = Members{subprocess, {}, {}};
            };
            const auto onVisit = [&](const cDataEntity& item, int entity) {
                addMember(graph, item, entity, members->activities, activities, members->states, states,
                          [&](qint32 actId) {
                              requireActivity(process, actId, graph, entity).SetSubProId(subProId);
                              initials.append(actId);
                          });
            };
            MembershipWalk(graph, MembershipWalk::ParentKind::OwnType, marks, touched).run(start, onStart, onVisit);
            if (records) {
                WalkRecord& record = records->emplace_back();
                record.start = graph.entity(start).raw.internal_object();
                record.subProId = subProId;
                record.visited.reserve(size_t(touched.size()));
                for (const int e : touched) record.visited.push_back(graph.entity(e).raw.internal_object());
                record.activities = members->activities;
                record.states = members->states;
                record.initials = std::move(initials);
            }
        }
        writeMembers(order, walked, dropCopies);
    } catch (...) {
        quietStep([&] { writeMembers(order, walked, true); });
        quietStep(clearMarks);
        throw;
    }
    // The walks keep their marks in memory: every Mark is still the "0" set above.
    return QSet<qint32>(order.cbegin(), order.cend());
}

void cDocument::AddEntitiesToSubprocessByLinking(qint32 subProId) {
    traced("cDocument.AddEntitiesToSubprocessByLinking", [&] {
        if (mNets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no nets"));
        const QList<XmlNode> entities = mNets.selectNodes(QStringLiteral("Net/Entities/Entity[SubProId=$id]"),
                                                          {{QStringLiteral("id"), QString::number(subProId)}});
        ProcessSubprocess subprocess = GetBusinessProcess().GetSubprocesses().Item(subProId);
        const auto numberIn = [](const XmlNode& entity, const QString& child) {
            const XmlNode node = entity.child(child);
            if (node.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("An entity has no %1").arg(child));
            qint32 value = 0;
            if (!NetGraph::toNumber(node.text().toUtf8(), &value))
                throw Failure(FailureNo::TypeMismatch,
                              QStringLiteral("The %1 of an entity is not a whole number").arg(child));
            return value;
        };
        for (const XmlNode& entity : entities) {
            const QString type =
                entity.child(QStringLiteral("Type")).isNull() ? QString() : entity.child(QStringLiteral("Type")).text();
            if (type == QLatin1String("Initial_Activity") || type == QLatin1String("Activity") ||
                type == QLatin1String("External_Process")) {
                const qint32 actId = numberIn(entity, QStringLiteral("ActId"));
                if (!subprocess.ExistActivity(actId)) subprocess.AddActivity(actId);
            } else if (type == QLatin1String("State")) {
                const qint32 sttId = numberIn(entity, QStringLiteral("SttId"));
                if (!subprocess.ExistState(sttId)) subprocess.AddState(sttId);
            }
        }
    });
}
