// Subprocess membership: every subprocess owns the activities and states that its Subprocess
// entity reaches along the links of the drawing. Worked out again at every save.

#include "document/cDocument.h"

#include "nets/MembershipWalk.h"
#include "nets/NetGraph.h"
#include "platform/processmodel/ProcessModel.h"

#include <QSet>

namespace {
ProcessSubprocess requireSubprocess(BusinessProcess& process, qint32 subProId, const QString& whose) {
    ProcessSubprocess p = process.GetSubprocesses().Item(subProId);
    if (p.isNull())
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("The subprocess %1 of %2 is not in the process definition").arg(subProId).arg(whose));
    return p;
}
}  // namespace

void cDocument::UpdateSubproIdByQueues(XmlNode& nets) {
    traced("cDocument.UpdateSubproIdByQueues", [&] {
        // Every mark starts at "0"; an entity without one fails here, before the model changes.
        ClearMarksInEntities();
        try {
            BusinessProcess& process = GetBusinessProcess();
            const NetGraph graph(nets);
            // The walks keep their marks in memory; each walk starts from clean marks, so only
            // the entities the previous walk touched are reset.
            std::vector<quint8> marks;
            QList<int> touched;
            for (int start = 0; start < graph.entityCount(); ++start) {
                if (graph.entity(start).type != QLatin1String("Subprocess")) continue;
                for (int e : touched) marks[size_t(e)] = 0;
                touched.clear();

                ProcessSubprocess subprocess;
                qint32 subProId = 0;
                // The member lists were emptied when this walk began and only this walk adds
                // to them, so these sets answer what ExistActivity and ExistState would.
                QSet<qint32> activities;
                QSet<qint32> states;
                const auto onStart = [&](qint32 id) {
                    subProId = id;
                    subprocess = requireSubprocess(process, id, graph.describe(start));
                    subprocess.ClearActivities();
                    subprocess.ClearStates();
                };
                const auto onVisit = [&](const cDataEntity& item, int entity) {
                    const QString& kind = item.EntityType;
                    if (kind == QLatin1String("Activity") || kind == QLatin1String("External_Process") ||
                        kind == QLatin1String("Initial_Activity")) {
                        const qint32 actId = graph.number(entity, "ActId");
                        if (activities.contains(actId)) return;
                        subprocess.AddActivity(actId);
                        activities.insert(actId);
                        if (kind == QLatin1String("Initial_Activity")) {
                            ProcessActivity activity = process.GetActivities().Item(actId);
                            if (activity.isNull())
                                throw Failure(FailureNo::ObjectNotSet,
                                              QStringLiteral("The activity %1 of %2 is not in the process definition")
                                                  .arg(actId).arg(graph.describe(entity)));
                            activity.SetSubProId(subProId);
                        }
                    } else if (kind == QLatin1String("State")) {
                        const qint32 sttId = graph.number(entity, "SttId");
                        if (states.contains(sttId)) return;
                        subprocess.AddState(sttId);
                        states.insert(sttId);
                    }
                };
                MembershipWalk(graph, MembershipWalk::ParentKind::OwnType, marks, touched).run(start, onStart, onVisit);
            }
        } catch (...) {
            quietStep([&] { ClearMarksInEntities(); });
            throw;
        }
        ClearMarksInEntities();
    });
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
                throw Failure(FailureNo::TypeMismatch, QStringLiteral("The %1 of an entity is not a whole number").arg(child));
            return value;
        };
        for (const XmlNode& entity : entities) {
            const QString type = entity.child(QStringLiteral("Type")).isNull() ? QString()
                                                                               : entity.child(QStringLiteral("Type")).text();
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
