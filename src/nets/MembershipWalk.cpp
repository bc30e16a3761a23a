/*
 * Collects the entities that belong with one Subprocess entity by following links in both
 * directions and across net borders. run() takes the next pending item, marks it visited, hands it
 * to the caller, and lets forward() and backward() offer its neighbours to queue(). Only entities
 * whose mark is still 0 are accepted there, which is what ends the walk on nets whose links form a
 * cycle. Items carry ids rather than positions, so each one is looked up again in the graph when
 * its turn comes. A failure passes straight out and leaves the marks made so far standing.
 */
#include "nets/MembershipWalk.h"

namespace {
const QString Subprocess = QStringLiteral("Subprocess");
const QString InputEntity = QStringLiteral("InputEntity");
const QString OutputEntity = QStringLiteral("OutputEntity");
const QString InitialActivity = QStringLiteral("Initial_Activity");
const QString State = QStringLiteral("State");
}  // namespace

MembershipWalk::MembershipWalk(const NetGraph& graph, ParentKind parentKind, std::vector<quint8>& marks,
                               QList<int>& touched)
    : graph_(graph), parentKind_(parentKind), marks_(marks), touched_(touched) {
    // Entries the caller already holds keep their values, since resize fills only the added ones
    // with 0; an entity marked before the walk is therefore not queued by it.
    marks_.resize(size_t(graph.entityCount()), 0);
}

bool MembershipWalk::isMemberKind(const QString& type) { return NetGraph::isMemberKind(NetGraph::kindOf(type)); }

void MembershipWalk::setMark(int entity, quint8 value) {
    // Noted only on the step away from 0, so the later change from 1 to 2 does not list the entity
    // a second time.
    if (marks_[size_t(entity)] == 0 && value != 0) touched_.append(entity);
    marks_[size_t(entity)] = value;
}

void MembershipWalk::queueParent(int parent, qint32 parentNetId) {
    const NetGraph::Entity& e = graph_.entity(parent);
    if (e.kind != NetGraph::Kind::Subprocess)
        queue(parent, parentKind_ == ParentKind::OwnType ? e.type : State, parentNetId);
}

// The mark is set on queuing, not on visiting: an entity reached over two links before its turn
// comes is still queued once. The kind given here may differ from the entity's own type.
void MembershipWalk::queue(int entity, const QString& kind, qint32 netId) {
    if (marks_[size_t(entity)] != 0) return;
    setMark(entity, 1);
    auto item = std::make_shared<cDataEntity>();
    item->EntityId = graph_.number(entity, "EntityId");
    item->EntityType = kind;
    item->NetId = netId;
    pending_.Add(item);
}

std::shared_ptr<cQueue> MembershipWalk::run(int start, const OnStart& onStart, const OnVisit& onVisit) {
    // A run that failed midway can have left items here.
    pending_.Clear();
    auto visited = std::make_shared<cQueue>();
    visited->SetSubProId(graph_.number(start, "SubProId"));

    auto first = std::make_shared<cDataEntity>();
    first->EntityType = Subprocess;
    first->EntityId = graph_.number(start, "EntityId");
    first->NetId = graph_.netNumber(graph_.entity(start).net, "NetId");
    // The start's numbers are read above, so a start lacking one of them fails before any mark
    // changes.
    setMark(start, 1);
    pending_.Add(first);
    if (onStart) onStart(visited->SubProId());

    while (pending_.Count() > 0) {
        const std::shared_ptr<cDataEntity> item = pending_.Remove();
        visited->Add(item);
        const int net = graph_.findNet(item->NetId);
        const int entity = graph_.findEntity(net, item->EntityId);
        // A NetId that no net has ends here too, because findNet answers -1 and findEntity passes
        // it on.
        if (entity < 0)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The net %1 holds no entity %2").arg(item->NetId).arg(item->EntityId));
        setMark(entity, 2);
        if (onVisit) onVisit(*item, entity);
        forward(*item, net, entity);
        backward(*item, net, entity);
    }
    return visited;
}

// Both ids are needed: NetParentId of the border's net names the net above, and EntityParentId of
// the border names the entity there.
int MembershipWalk::parentEntity(int net, int border, qint32& parentNetId) const {
    parentNetId = graph_.netNumber(net, "NetParentId");
    const qint32 id = graph_.number(border, "EntityParentId");
    const int parentNet = graph_.findNet(parentNetId);
    if (parentNet < 0)
        throw Failure(
            FailureNo::ObjectNotSet,
            QStringLiteral("The parent net %1 of %2 does not exist").arg(parentNetId).arg(graph_.describe(border)));
    const int parent = graph_.findEntity(parentNet, id);
    if (parent < 0)
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The parent net %1 has no entity %2 for %3")
                                                   .arg(parentNetId)
                                                   .arg(id)
                                                   .arg(graph_.describe(border)));
    return parent;
}

int MembershipWalk::subnetEntity(int refined, qint32 entityId, qint32& subNetId) const {
    subNetId = graph_.number(refined, "SubNetId");
    const int subnet = graph_.findNet(subNetId);
    // A missing subnet gives -1 here as well, so one failure covers both cases.
    const int inner = graph_.findByParent(subnet, entityId);
    if (inner < 0)
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("The subnet %1 of %2 has no entity that stands for the entity %3")
                          .arg(subNetId)
                          .arg(graph_.describe(refined))
                          .arg(entityId));
    return inner;
}

void MembershipWalk::forward(const cDataEntity& item, int net, int entity) {
    for (const NetGraph::OutLink& link : graph_.outLinks(entity)) {
        switch (link.state) {
        case NetGraph::OutLink::NoDestination:
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("A link of %1 has no EntityDstId").arg(graph_.describe(entity)));
        case NetGraph::OutLink::NotANumber:
            throw Failure(FailureNo::TypeMismatch,
                          QStringLiteral("A link of %1 has an EntityDstId that is not a whole number")
                              .arg(graph_.describe(entity)));
        case NetGraph::OutLink::NotInNet:
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("A link of %1 leads to the entity %2, which the net does not hold")
                              .arg(graph_.describe(entity))
                              .arg(link.dstId));
        case NetGraph::OutLink::Found:
            break;
        }
        // The other states have thrown by now, so dst is a valid position.
        const int dst = link.dst;
        const NetGraph::Entity& target = graph_.entity(dst);
        if (NetGraph::isMemberKind(target.kind)) {
            queue(dst, target.type, item.NetId);
        } else if (target.kind == NetGraph::Kind::RefinedActivity) {
            // Going into a subnet: if the item is entity 7 and the refined activity has SubNetId
            // 4, the entity of net 4 whose EntityParentId is 7 is queued.
            qint32 sub = 0;
            const int input = subnetEntity(dst, item.EntityId, sub);
            queue(input, InputEntity, sub);
        } else if (target.kind == NetGraph::Kind::OutputEntity) {
            // Going out to the parent net: the parent is looked up before either entity is queued,
            // and the border comes before its parent in visit order.
            qint32 parentNetId = 0;
            const int parent = parentEntity(net, dst, parentNetId);
            queue(dst, OutputEntity, item.NetId);
            queueParent(parent, parentNetId);
        }
    }
}

void MembershipWalk::backward(const cDataEntity& item, int net, int entity) {
    // Decided by the kind the item was queued with, not by the type in the graph.
    const bool fromStart = item.EntityType == Subprocess;
    for (int source : graph_.linkSources(net, item.EntityId)) {
        const NetGraph::Entity& origin = graph_.entity(source);
        if (fromStart) {
            // From the Subprocess entity itself only an initial activity is followed back.
            if (origin.kind == NetGraph::Kind::InitialActivity) queue(source, InitialActivity, item.NetId);
        } else if (NetGraph::isMemberKind(origin.kind)) {
            queue(source, origin.type, item.NetId);
        } else if (origin.kind == NetGraph::Kind::RefinedActivity) {
            // A link coming out of a refined activity is followed to the border inside its subnet
            // that stands for this item's entity.
            qint32 sub = 0;
            const int output = subnetEntity(source, item.EntityId, sub);
            queue(output, OutputEntity, sub);
        } else if (origin.kind == NetGraph::Kind::InputEntity) {
            qint32 parentNetId = 0;
            const int parent = parentEntity(net, source, parentNetId);
            queue(source, InputEntity, item.NetId);
            queueParent(parent, parentNetId);
        }
    }
}
