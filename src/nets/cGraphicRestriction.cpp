#include "nets/cGraphicRestriction.h"

#include "nets/MembershipWalk.h"
#include "nets/NetGraph.h"
#include "platform/diagram/NetManager.h"

namespace {
const QString Subprocess = QStringLiteral("Subprocess");
const QString RefinedActivity = QStringLiteral("Refined_Activity");
const QString InputEntity = QStringLiteral("InputEntity");
const QString OutputEntity = QStringLiteral("OutputEntity");
}  // namespace

// The search reads and writes the marks in the tree itself, as two flags in one number.
struct cGraphicRestriction::Search {
    explicit Search(const XmlNode& nets) : graph(nets) {}
    NetGraph graph;

    qint32 mark(int entity) const {
        const pugi::xml_node m = graph.entity(entity).raw.child("Mark");
        if (!m) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 has no Mark").arg(graph.describe(entity)));
        qint32 value = 0;
        return NetGraph::toNumber(NetGraph::textOf(m), &value) ? value : 0;
    }
    void addMark(int entity, qint32 flag) {
        const qint32 value = mark(entity) + flag;
        graph.entity(entity).node.child(QStringLiteral("Mark")).setText(QString::number(value));
    }
    int entity(int net, qint32 id) const {
        const int e = graph.findEntity(net, id);
        if (e < 0) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The net holds no entity %1").arg(id));
        return e;
    }
    int netOrFail(qint32 id) const {
        const int n = graph.findNet(id);
        if (n < 0) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The net %1 does not exist").arg(id));
        return n;
    }
    // The entity of the parent net that the border entity stands for.
    int parentOf(int net, int border, int& parentNet) const {
        parentNet = netOrFail(graph.netNumber(net, "NetParentId"));
        return entity(parentNet, graph.number(border, "EntityParentId"));
    }
    // The entity of the refined activity's subnet that stands for the entity of that id.
    int inSubnet(int refined, qint32 entityId, int& subnet) const {
        subnet = netOrFail(graph.number(refined, "SubNetId"));
        const int e = graph.findByParent(subnet, entityId);
        if (e < 0)
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The subnet of %1 has no entity for the entity %2")
                                                       .arg(graph.describe(refined)).arg(entityId));
        return e;
    }
    qint32 idOf(int entity) const { return graph.number(entity, "EntityId"); }
};

qint32 cGraphicRestriction::GetSubProIdAssigned(XmlNode& net, XmlNode& nets, qint32 entityId) {
    return traced("cGraphicRestriction.GetSubProIdAssigned", [&] {
        Search search(nets);
        const int n = search.graph.netOf(net);
        if (n < 0) throw Failure(FailureNo::InvalidArgument, QStringLiteral("The net is not one of the nets given"));
        return assigned(search, n, entityId);
    });
}

qint32 cGraphicRestriction::GetSubProIdAssignedFromOutPut(XmlNode& net, XmlNode& nets, qint32 entityId) {
    return traced("cGraphicRestriction.GetSubProIdAssignedFromOutPut", [&] {
        Search search(nets);
        const int n = search.graph.netOf(net);
        if (n < 0) throw Failure(FailureNo::InvalidArgument, QStringLiteral("The net is not one of the nets given"));
        return assignedFromOutput(search, n, entityId);
    });
}

qint32 cGraphicRestriction::assigned(Search& s, int net, qint32 entityId) {
    return traced("cGraphicRestriction.GetSubProIdAssigned", [&]() -> qint32 {
        if (const qint32 r = assignedFromOutput(s, net, entityId)) return r;
        const int e = s.entity(net, entityId);
        const QString type = s.graph.entity(e).type;
        if (type == Subprocess) return s.graph.number(e, "SubProId");

        const QList<int> sources = s.graph.sourcesOf(net, entityId);
        if (sources.isEmpty()) {
            if (type != OutputEntity && type != InputEntity) return 0;
            s.addMark(e, 1);
            int parentNet = -1;
            const int q = s.parentOf(net, e, parentNet);
            const qint32 m = s.mark(q);
            if (m != 0 && m != 2) return 0;
            s.addMark(q, 1);
            return assigned(s, parentNet, s.idOf(q));
        }
        for (int b : sources) {
            const qint32 m = s.mark(b);
            if (m != 0 && m != 2) continue;
            const QString& bType = s.graph.entity(b).type;
            if (MembershipWalk::isMemberKind(bType)) {
                s.addMark(b, 1);
                if (const qint32 r = assigned(s, net, s.idOf(b))) return r;
            } else if (bType == Subprocess) {
                return s.graph.number(b, "SubProId");
            } else if (bType == RefinedActivity) {
                int subnet = -1;
                const int inner = s.inSubnet(b, entityId, subnet);
                const qint32 im = s.mark(inner);
                if (im == 0 || im == 2) {
                    s.addMark(inner, 1);
                    if (const qint32 r = assigned(s, subnet, s.idOf(inner))) return r;
                }
            } else if (bType == InputEntity) {
                s.addMark(b, 1);
                int parentNet = -1;
                const int q = s.parentOf(net, b, parentNet);
                const qint32 qm = s.mark(q);
                if (qm == 0 || qm == 2) {
                    s.addMark(q, 1);
                    if (const qint32 r = assigned(s, parentNet, s.idOf(q))) return r;
                }
            }
        }
        return 0;
    });
}

qint32 cGraphicRestriction::assignedFromOutput(Search& s, int net, qint32 entityId) {
    return traced("cGraphicRestriction.GetSubProIdAssignedFromOutPut", [&]() -> qint32 {
        const int e = s.entity(net, entityId);
        const QList<XmlNode> links = s.graph.links(e);
        for (const XmlNode& link : links) {
            const XmlNode dstNode = link.child(QStringLiteral("EntityDstId"));
            qint32 dstId = 0;
            if (dstNode.isNull() || !NetGraph::toNumber(NetGraph::textOf(dstNode.raw()), &dstId))
                throw Failure(FailureNo::TypeMismatch,
                              QStringLiteral("A link of %1 has no whole-number EntityDstId").arg(s.graph.describe(e)));
            const int d = s.entity(net, dstId);
            const qint32 m = s.mark(d);
            if (m != 0 && m != 1) continue;
            const QString& type = s.graph.entity(d).type;
            if (MembershipWalk::isMemberKind(type)) {
                s.addMark(d, 2);
                if (const qint32 r = assigned(s, net, s.idOf(d))) return r;
            } else if (type == Subprocess) {
                return 0;
            } else if (type == RefinedActivity) {
                int subnet = -1;
                const int inner = s.inSubnet(d, entityId, subnet);
                const qint32 im = s.mark(inner);
                if (im == 0 || im == 1) {
                    s.addMark(inner, 2);
                    if (const qint32 r = assigned(s, subnet, s.idOf(inner))) return r;
                }
            } else if (type == OutputEntity) {
                s.addMark(d, 2);
                int parentNet = -1;
                const int q = s.parentOf(net, d, parentNet);
                if (s.graph.entity(q).type == Subprocess) return 0;
                const qint32 qm = s.mark(q);
                if (qm == 0 || qm == 1) {
                    s.addMark(q, 2);
                    if (const qint32 r = assigned(s, parentNet, s.idOf(q))) return r;
                }
            }
        }
        return 0;
    });
}

qint32 cGraphicRestriction::GetSubProIdFromEntity(XmlNode& net, qint32 entityId, const QString& entityType) {
    return traced("cGraphicRestriction.GetSubProIdFromEntity",
                  [&] { return NetManager().GetEntitySubProId(net, entityId, entityType); });
}

void cGraphicRestriction::ClearMarksInEntities(XmlNode& nets) {
    traced("cGraphicRestriction.ClearMarksInEntities", [&] { NetGraph::ClearMarks(nets); });
}

std::shared_ptr<cQueues> cGraphicRestriction::GetQueryQueues(XmlNode& nets) {
    return traced("cGraphicRestriction.GetQueryQueues", [&] {
        ClearMarksInEntities(nets);
        const NetGraph graph(nets);
        std::vector<quint8> marks;
        QList<int> touched;
        // The marks reach the tree as the walks left them, also when a walk fails.
        const auto writeMarks = [&] {
            for (int e : touched)
                graph.entity(e).node.child(QStringLiteral("Mark")).setText(QString::number(marks[size_t(e)]));
        };
        auto result = std::make_shared<cQueues>();
        try {
            MembershipWalk walk(graph, MembershipWalk::ParentKind::State, marks, touched);
            for (int e = 0; e < graph.entityCount(); ++e) {
                if (graph.entity(e).type != Subprocess) continue;
                result->Add(walk.run(e, {}, {}));
            }
        } catch (...) {
            writeMarks();
            throw;
        }
        writeMarks();
        return result;
    });
}
