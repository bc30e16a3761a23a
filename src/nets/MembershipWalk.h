#pragma once
// The breadth-first walk from one Subprocess entity along the links of the nets, forwards and
// backwards, into and out of the subnets of refined activities, that decides which activities
// and states belong to a subprocess. The document's membership update and the query twin of
// cGraphicRestriction run it with their own marks policy.
//
// Marks are kept in memory, one per entity of the graph (0 not met, 1 queued, 2 visited); the
// caller decides when they reach the tree. Every entity whose mark changes is listed in
// touched, so a caller can reset exactly those.

#include "nets/NetGraph.h"
#include "nets/cQueue.h"

#include <functional>
#include <vector>

class MembershipWalk {
public:
    // How an entity of the parent net reached through a border entity is queued.
    enum class ParentKind { OwnType, State };
    // Called once per visited item, in visit order, before its links are followed.
    using OnVisit = std::function<void(const cDataEntity& item, int entity)>;
    // Called after the start item is queued and before the first visit.
    using OnStart = std::function<void(qint32 subProId)>;

    MembershipWalk(const NetGraph& graph, ParentKind parentKind, std::vector<quint8>& marks, QList<int>& touched);

    // Walks from the Subprocess entity start; returns the visited queue (SubProId and the items
    // in visit order, the start item first).
    std::shared_ptr<cQueue> run(int start, const OnStart& onStart, const OnVisit& onVisit);

    static bool isMemberKind(const QString& type);

private:
    void queue(int entity, const QString& kind, qint32 netId);
    // The entity of the parent net that a border entity stands for, unless it is a Subprocess.
    void queueParent(int parent, qint32 parentNetId);
    void forward(const cDataEntity& item, int net, int entity);
    void backward(const cDataEntity& item, int net, int entity);
    // The entity that a border entity of the net stands for, in the parent net; fails when
    // the parent net or that entity is missing.
    int parentEntity(int net, int border, qint32& parentNetId) const;
    // The entity of the refined activity's subnet that stands for the entity of that id.
    int subnetEntity(int refined, qint32 entityId, qint32& subNetId) const;
    void setMark(int entity, quint8 value);

    const NetGraph& graph_;
    ParentKind parentKind_;
    std::vector<quint8>& marks_;
    QList<int>& touched_;
    cQueue pending_;
};
