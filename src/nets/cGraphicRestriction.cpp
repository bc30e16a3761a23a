/*
 * Checks whether a drawn link may stay, searches the nets for the subprocess an entity belongs to,
 * and gathers one membership queue per Subprocess entity. The link checks only read, the first
 * from a table and the second from the links stored in the net. For the search, run keeps a stack
 * of frames and lets two step functions advance the top one; each step returns either a further
 * call to push or a result. Those steps share the Mark elements of the tree as their record of
 * visits, so marks must be cleared before a search. GetQueryQueues clears them itself and leaves
 * the walking to MembershipWalk.
 */
#include "nets/cGraphicRestriction.h"

#include "nets/MembershipWalk.h"
#include "nets/NetGraph.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

namespace {
const QString Subprocess = QStringLiteral("Subprocess");
const QString RefinedActivity = QStringLiteral("Refined_Activity");
const QString InputEntity = QStringLiteral("InputEntity");
const QString OutputEntity = QStringLiteral("OutputEntity");

// The entity of the net whose EntityId is that number (compared as the document's queries
// compare it: in its decimal form); null when none.
pugi::xml_node entityIn(const XmlNode& net, qint32 entityId) {
    const QByteArray wanted = QByteArray::number(entityId);
    for (pugi::xml_node list = net.raw().child("Entities"); list; list = list.next_sibling("Entities"))
        for (pugi::xml_node e = list.child("Entity"); e; e = e.next_sibling("Entity"))
            if (NetGraph::textOf(e.child("EntityId")) == wanted) return e;
    return {};
}

// A null entity has no lists, so nothing is visited and nothing fails. The visitor cannot stop the
// loop: callers collect a flag, and a faulty link still raises its failure after the flag is set.
template <class Visit>
void forEachLink(pugi::xml_node entity, const Visit& visit) {
    for (pugi::xml_node list = entity.child("OutLinks"); list; list = list.next_sibling("OutLinks"))
        for (pugi::xml_node link = list.child("Link"); link; link = link.next_sibling("Link")) visit(link);
}
}  // namespace

bool cGraphicRestriction::ValidateLink(const QString& originType, const QString& destinationType) {
    return traced("cGraphicRestriction.ValidateLink", [&] {
        namespace F = NetFormat;
        // Origin types and the destinations each may reach; every other pair is refused.
        static const QList<std::pair<QStringList, QStringList>> allowed = {
            {{F::Activity, F::RefinedActivity, F::ExternalProcess}, {F::State, F::Subprocess, F::OutputEntity}},
            {{F::State, F::Subprocess, F::InputEntity},
             {F::Activity, F::FinalActivity, F::RefinedActivity, F::ExternalProcess}},
            {{F::InitialActivity}, {F::Subprocess}},
        };
        // The first row that lists the origin decides, which works because an origin type stands
        // in one row only. State to State finds the second row, whose destinations lack State, and
        // is refused.
        for (const auto& [origins, destinations] : allowed)
            if (origins.contains(originType)) return destinations.contains(destinationType);
        // An origin in no row, such as a final activity, may not start a link.
        return false;
    });
}

bool cGraphicRestriction::ValidateLinkInOut(const XmlNode& net, const QString& originKey, const QString& destinationKey,
                                            const QString& originType, const QString& destinationType) {
    return traced("cGraphicRestriction.ValidateLinkInOut", [&] {
        namespace F = NetFormat;
        if (net.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("There is no net to check the link in"));
        // Both keys are read before any rule is applied, so a malformed key fails even for a pair
        // of types that neither rule concerns.
        const qint32 a = F::keyId(originKey);
        const qint32 b = F::keyId(destinationKey);
        const QByteArray aText = QByteArray::number(a);

        // No link back along a link already drawn between these kinds.
        const QStringList reversible = {F::Subprocess, F::State, F::RefinedActivity};
        // For a new link from state 5 to subprocess 8, the stored links of 8 are searched for the
        // destination "5". An activity and a state are not such a pair, so they may be linked in
        // both directions.
        if (reversible.contains(originType) && reversible.contains(destinationType)) {
            bool reverse = false;
            forEachLink(entityIn(net, b), [&](pugi::xml_node link) {
                if (NetGraph::textOf(link.child("EntityDstId")) == aText) reverse = true;
            });
            if (reverse) return false;
        }

        // An initial activity starts one subprocess at most.
        if (originType == F::InitialActivity && destinationType == F::Subprocess) {
            // A stored link counts even when it leads to the same subprocess as the new one.
            bool another = false;
            forEachLink(entityIn(net, a), [&](pugi::xml_node link) {
                const QByteArray dstText = NetGraph::textOf(link.child("EntityDstId"));
                qint32 dst = 0;
                if (!NetGraph::toNumber(dstText, &dst))
                    throw Failure(FailureNo::TypeMismatch,
                                  QStringLiteral("A link of the entity %1 has no whole-number EntityDstId: '%2'")
                                      .arg(a)
                                      .arg(QString::fromUtf8(dstText)));
                const pugi::xml_node target = entityIn(net, dst);
                // A stored link to nowhere is a failure, whereas an origin the net does not hold
                // simply has no links and passes.
                if (!target)
                    throw Failure(
                        FailureNo::ObjectNotSet,
                        QStringLiteral("A link of the entity %1 leads to the entity %2, which the net does not hold")
                            .arg(a)
                            .arg(dst));
                if (QString::fromUtf8(NetGraph::textOf(target.child("Type"))) == F::Subprocess) another = true;
            });
            if (another) return false;
        }
        return true;
    });
}

// The search reads and writes the marks in the tree itself, as two flags in one number.
struct cGraphicRestriction::Search {
    // Nets and entities are handled below as indices into this graph, while ids are the numbers
    // written in the document; the helpers turn one into the other and fail when there is no
    // match.
    explicit Search(const XmlNode& nets) : graph(nets) {}
    NetGraph graph;

    qint32 mark(int entity) const {
        const pugi::xml_node m = graph.entity(entity).raw.child("Mark");
        if (!m) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 has no Mark").arg(graph.describe(entity)));
        qint32 value = 0;
        // A Mark whose text is no number counts as 0, but a missing Mark element fails.
        return NetGraph::toNumber(NetGraph::textOf(m), &value) ? value : 0;
    }
    void addMark(int entity, qint32 flag) {
        // The flag is added, not or-ed: 2 plus 1 makes 3, seen from both sides, but 1 plus 1 would
        // make 2 and read as the downstream flag.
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
        // If the refined activity is linked with entity 5, this looks in its subnet for the entity
        // that names 5 as its parent.
        const int e = graph.findByParent(subnet, entityId);
        if (e < 0)
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The subnet of %1 has no entity for the entity %2")
                                                       .arg(graph.describe(refined))
                                                       .arg(entityId));
        return e;
    }
    qint32 idOf(int entity) const { return graph.number(entity, "EntityId"); }
};

// The search walks the links upstream (assigned) and downstream (from the output) of an entity,
// into subnets and out through border entities, as one depth-first search. A chain of entities
// can be as long as the document, so the search keeps its own stack instead of the program's.
struct cGraphicRestriction::Frame {
    explicit Frame(Call c) : call(c) {}
    Call call;
    // Where the step function resumes when the frame is on top again; 0 is a fresh frame.
    int stage = 0;
    QList<int> sources;
    QList<XmlNode> links;
    // Position in sources or links, kept so that a resumed frame goes on with the neighbour after
    // the one it asked about.
    qsizetype next = 0;
};

qint32 cGraphicRestriction::GetSubProIdAssigned(XmlNode& net, XmlNode& nets, qint32 entityId) {
    return traced("cGraphicRestriction.GetSubProIdAssigned", [&] {
        Search search(nets);
        const int n = search.graph.netOf(net);
        if (n < 0) throw Failure(FailureNo::InvalidArgument, QStringLiteral("The net is not one of the nets given"));
        // Marks are not reset here, so entities marked by an earlier search over the same nets
        // would be skipped.
        return run(search, {false, n, entityId});
    });
}

qint32 cGraphicRestriction::GetSubProIdAssignedFromOutPut(XmlNode& net, XmlNode& nets, qint32 entityId) {
    return traced("cGraphicRestriction.GetSubProIdAssignedFromOutPut", [&] {
        Search search(nets);
        const int n = search.graph.netOf(net);
        if (n < 0) throw Failure(FailureNo::InvalidArgument, QStringLiteral("The net is not one of the nets given"));
        // Only the first frame is limited to the downstream half; each entity it reaches is
        // searched in both directions, so a subprocess can still be found.
        return run(search, {true, n, entityId});
    });
}

// A found subprocess ends the whole search; a search that found none lets its caller go on.
qint32 cGraphicRestriction::run(Search& s, Call first) {
    std::vector<Frame> stack;
    stack.emplace_back(first);
    while (!stack.empty()) {
        Step step;
        try {
            // The step is returned by value because pushing a frame may move the whole stack,
            // after which references to frames no longer hold.
            step = stack.back().call.fromOutput ? stepFromOutput(s, stack.back()) : stepAssigned(s, stack.back());
        } catch (Failure& f) {
            // The trace names every level of the search, innermost first.
            for (auto frame = stack.rbegin(); frame != stack.rend(); ++frame)
                f.appendPiece(frame->call.fromOutput
                                  ? QStringLiteral("cGraphicRestriction.GetSubProIdAssignedFromOutPut")
                                  : QStringLiteral("cGraphicRestriction.GetSubProIdAssigned"));
            throw;
        }
        if (step.calls) {
            stack.emplace_back(step.call);
            continue;
        }
        // A Subprocess entity whose SubProId is 0 looks the same as none found, and the search
        // goes on.
        if (step.value != 0) return step.value;
        stack.pop_back();
    }
    return 0;
}

// Say subprocess 3 with SubProId 40 links to 4, and 4 to 5, both member kinds. Asked for 5, which
// has no links, the downstream half gives 0; source 4 gets mark 1 and a frame. Its downstream half
// marks 5 with 2 and asks it, but 5 now finds 4 already marked and gives 0. Frame 4 then turns to
// its source 3 and returns 40.
cGraphicRestriction::Step cGraphicRestriction::stepAssigned(Search& s, Frame& f) {
    const int net = f.call.net;
    const qint32 entityId = f.call.id;
    const auto calls = [](bool fromOutput, int n, qint32 id) { return Step{true, 0, {fromOutput, n, id}}; };
    const auto value = [](qint32 v) { return Step{false, v, {}}; };
    switch (f.stage) {
    case 0:
        // The stage is set before the call is returned, otherwise the resumed frame would ask the
        // same question forever.
        f.stage = 1;
        return calls(true, net, entityId);  // downstream first
    case 1: {
        const int e = s.entity(net, entityId);
        const QString type = s.graph.entity(e).type;
        if (type == Subprocess) return value(s.graph.number(e, "SubProId"));
        f.sources = s.graph.sourcesOf(net, entityId);
        // With nothing linked into it, a border entity is left through the parent net, where the
        // search goes on from the entity it stands for. Other types end here with 0.
        if (f.sources.isEmpty()) {
            if (type != OutputEntity && type != InputEntity) return value(0);
            s.addMark(e, 1);
            int parentNet = -1;
            const int q = s.parentOf(net, e, parentNet);
            const qint32 m = s.mark(q);
            if (m != 0 && m != 2) return value(0);
            s.addMark(q, 1);
            f.stage = 3;
            return calls(false, parentNet, s.idOf(q));
        }
        // Stage 2 has no case of its own: a resumed frame skips the switch and continues the loop,
        // without reading the sources again.
        f.stage = 2;
        break;
    }
    case 3:
        return value(0);
    }
    while (f.next < f.sources.size()) {
        const int b = f.sources[f.next++];
        const qint32 m = s.mark(b);
        // 0 and 2 mean not yet seen upstream; 1 and 3 have been.
        if (m != 0 && m != 2) continue;
        const QString& bType = s.graph.entity(b).type;
        if (MembershipWalk::isMemberKind(bType)) {
            // Marked before the call, so that a cycle of links cannot lead back into this entity
            // upstream.
            s.addMark(b, 1);
            return calls(false, net, s.idOf(b));
        } else if (bType == Subprocess) {
            return value(s.graph.number(b, "SubProId"));
        } else if (bType == RefinedActivity) {
            int subnet = -1;
            // The subnet is entered at the counterpart of the current entity, not of the refined
            // activity. The mark goes on that counterpart, and the refined activity itself stays
            // unmarked.
            const int inner = s.inSubnet(b, entityId, subnet);
            const qint32 im = s.mark(inner);
            if (im == 0 || im == 2) {
                s.addMark(inner, 1);
                return calls(false, subnet, s.idOf(inner));
            }
        } else if (bType == InputEntity) {
            s.addMark(b, 1);
            int parentNet = -1;
            const int q = s.parentOf(net, b, parentNet);
            const qint32 qm = s.mark(q);
            if (qm == 0 || qm == 2) {
                s.addMark(q, 1);
                return calls(false, parentNet, s.idOf(q));
            }
        }
    }
    return value(0);
}

cGraphicRestriction::Step cGraphicRestriction::stepFromOutput(Search& s, Frame& f) {
    const int net = f.call.net;
    const qint32 entityId = f.call.id;
    // Calls from here always ask for the full search of the neighbour, which begins with its own
    // downstream half.
    const auto calls = [](int n, qint32 id) { return Step{true, 0, {false, n, id}}; };
    const Step none{false, 0, {}};
    if (f.stage == 0) {
        f.links = s.graph.links(s.entity(net, entityId));
        f.stage = 1;
    }
    while (f.next < f.links.size()) {
        const XmlNode dstNode = f.links[f.next++].child(QStringLiteral("EntityDstId"));
        qint32 dstId = 0;
        if (dstNode.isNull() || !NetGraph::toNumber(NetGraph::textOf(dstNode.raw()), &dstId))
            throw Failure(FailureNo::TypeMismatch, QStringLiteral("A link of %1 has no whole-number EntityDstId")
                                                       .arg(s.graph.describe(s.entity(net, entityId))));
        const int d = s.entity(net, dstId);
        const qint32 m = s.mark(d);
        // The mirror of the upstream test: 0 and 1 mean not yet seen downstream.
        if (m != 0 && m != 1) continue;
        const QString& type = s.graph.entity(d).type;
        if (MembershipWalk::isMemberKind(type)) {
            s.addMark(d, 2);
            return calls(net, s.idOf(d));
        } else if (type == Subprocess) {
            // A subprocess met downstream is not the answer. It ends this half with 0, leaving the
            // remaining links unread, and the caller turns upstream.
            return none;
        } else if (type == RefinedActivity) {
            int subnet = -1;
            const int inner = s.inSubnet(d, entityId, subnet);
            const qint32 im = s.mark(inner);
            if (im == 0 || im == 1) {
                s.addMark(inner, 2);
                return calls(subnet, s.idOf(inner));
            }
        } else if (type == OutputEntity) {
            s.addMark(d, 2);
            int parentNet = -1;
            const int q = s.parentOf(net, d, parentNet);
            // Leaving the subnet into a subprocess ends this half in the same way as a direct link
            // to one.
            if (s.graph.entity(q).type == Subprocess) return none;
            const qint32 qm = s.mark(q);
            if (qm == 0 || qm == 1) {
                s.addMark(q, 2);
                return calls(parentNet, s.idOf(q));
            }
        }
    }
    return none;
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
        // Indexed by entity. The walks work on this array and the tree is written once at the end,
        // for the touched entities only.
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
