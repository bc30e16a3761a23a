/*
 * Takes out of the process definition what the nets no longer draw: subprocesses, activities,
 * states, the pre- and post-states that link them, and frame permissions. Questions about the nets
 * go through a Lookup, either an index of the whole document or one that reads just the ids asked
 * about. After a removal the pass first tries to judge only the objects that removal touched, and
 * otherwise judges the whole definition. The order of steps matters: subprocesses go first, then
 * the map from state to subprocess is read again, because the steps for activities, states and
 * links rely on it.
 */
#include "nets/DeletionPass.h"

#include "nets/ModelTransaction.h"
#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetFormat.h"
#include "platform/processmodel/ProcessModel.h"

#include <array>
#include <cstring>
#include <unordered_map>

using namespace NetFormat;

// What the pass asks of the nets. Entities and nets are named by int indexes that mean something
// only to the lookup that gave them, so an index must not be kept across a change of lookup.
// Answers are cached and not refreshed; this holds during a pass because its own edits to the nets
// touch only the SttId and ConditionId of links, not the ids of entities.
class DeletionPass::Lookup {
public:
    virtual ~Lookup() = default;
    // The first entity of all nets, in document order, whose child holds that number, and (when
    // type is given) whose Type is type; -1 when none.
    virtual int firstWith(const char* child, qint32 value, const QString& type = QString()) const = 0;
    // Entities of one net whose child holds that number, in document order.
    virtual const QList<int>& inNet(int net, const char* child, qint32 value) const = 0;
    virtual int netOf(int entity) const = 0;
    virtual pugi::xml_node raw(int entity) const = 0;
    virtual QString type(int entity) const = 0;
    // The number in a child of the entity; fails as NetGraph::number does.
    virtual qint32 number(int entity, const char* child) const = 0;
    virtual qint32 netId(int net) const = 0;
    // The links of all nets whose SttId and ConditionId read so.
    virtual const QList<XmlNode>& linksCarrying(const QByteArray& stt, const QByteArray& condition) const = 0;
    // Does the first net of that NetId hold an entity of that EntityId.
    virtual bool holds(qint32 netId, qint32 entityId) const = 0;
};

namespace {
// The place of an id child in the arrays of three sets: 0 for ActId, 1 for SttId, 2 for SubProId.
// Any other name gives a negative number, which must be tested before it is used as an index.
int slotOf(const char* child) { return NetGraph::idSlot(child); }

// The separator keeps different pairs apart: state 12 with condition 3 gives "12|3" and state 1
// with condition 23 gives "1|23", where plain joining would give "123" for both. The parts are
// compared as text, not as numbers.
QByteArray conditionKey(const QByteArray& stt, const QByteArray& condition) { return stt + '|' + condition; }

// Every Link of every OutLinks of the entity.
template <class F>
void forLinks(pugi::xml_node entity, F&& f) {
    for (pugi::xml_node list = entity.child("OutLinks"); list; list = list.next_sibling("OutLinks"))
        for (pugi::xml_node link = list.child("Link"); link; link = link.next_sibling("Link")) f(link);
}

// Every Entity of every Entities of the net.
template <class F>
void forEntities(pugi::xml_node net, F&& f) {
    for (pugi::xml_node list = net.child("Entities"); list; list = list.next_sibling("Entities"))
        for (pugi::xml_node e = list.child("Entity"); e; e = e.next_sibling("Entity")) f(e);
}

qint32 numberIn(pugi::xml_node owner, const char* child, const QString& what) {
    return NetGraph::requireNumber(owner, child, what);
}

// The whole-document index.
class GraphLookup : public DeletionPass::Lookup {
public:
    // Builds and owns a graph of its own, while the other constructor borrows one that must
    // outlive the lookup. owned_ is declared before graph_ because members are initialised in that
    // order and graph_ refers to what owned_ holds.
    explicit GraphLookup(const XmlNode& nets) : owned_(std::make_unique<NetGraph>(nets)), graph_(*owned_) {}
    explicit GraphLookup(const NetGraph& graph) : graph_(graph) {}
    int firstWith(const char* child, qint32 value, const QString& type) const override {
        return graph_.firstWith(child, value, type);
    }
    const QList<int>& inNet(int net, const char* child, qint32 value) const override {
        static const QList<int> none;
        // Built at the first question, in one walk over the entities, so each list is in the
        // graph's entity order. Only SttId and SubProId are entered; asking here for an ActId
        // would find an empty list.
        if (!inNetBuilt_) {
            // A value matches a text that is exactly its decimal form, as the document's queries
            // compare them.
            qint32 v = 0;
            for (int e = 0; e < graph_.entityCount(); ++e) {
                const NetGraph::Entity& entity = graph_.entity(e);
                for (const char* c : {"SttId", "SubProId"})
                    for (pugi::xml_node n = entity.raw.child(c); n; n = n.next_sibling(c))
                        if (EntityIndex::decimalIn(n, &v)) inNet_[netKey(entity.net, slotOf(c), v)].append(e);
            }
            inNetBuilt_ = true;
        }
        const auto it = inNet_.find(netKey(net, slotOf(child), value));
        return it == inNet_.end() ? none : it->second;
    }
    int netOf(int entity) const override { return graph_.entity(entity).net; }
    pugi::xml_node raw(int entity) const override { return graph_.entity(entity).raw; }
    QString type(int entity) const override { return graph_.entity(entity).type; }
    qint32 number(int entity, const char* child) const override { return graph_.number(entity, child); }
    qint32 netId(int net) const override { return graph_.netNumber(net, "NetId"); }
    const QList<XmlNode>& linksCarrying(const QByteArray& stt, const QByteArray& condition) const override {
        static const QList<XmlNode> none;
        if (!linksBuilt_) {
            for (int e = 0; e < graph_.entityCount(); ++e)
                for (const XmlNode& link : graph_.links(e))
                    linksByCondition_[conditionKey(NetGraph::textOf(link.raw().child("SttId")),
                                                   NetGraph::textOf(link.raw().child("ConditionId")))]
                        .append(link);
            linksBuilt_ = true;
        }
        const auto it = linksByCondition_.constFind(conditionKey(stt, condition));
        return it == linksByCondition_.constEnd() ? none : *it;
    }
    bool holds(qint32 netId, qint32 entityId) const override {
        return graph_.findEntity(graph_.findNet(netId), entityId) >= 0;
    }

private:
    // Packs three numbers into one key: the value in the low 32 bits, the slot in the next two,
    // the net above them. Net 1, slot 2, value 5 gives 1<<34 | 2<<32 | 5. Two bits are enough for
    // slots 0 to 2; a fourth id would still fit, a fifth would run into the net. The cast to
    // quint32 keeps a negative value from spreading into the upper bits.
    static quint64 netKey(int net, int slot, qint32 value) {
        return quint64(quint32(net)) << 34 | quint64(quint32(slot)) << 32 | quint32(value);
    }
    std::unique_ptr<NetGraph> owned_;
    const NetGraph& graph_;
    mutable std::unordered_map<quint64, QList<int>> inNet_;
    mutable bool inNetBuilt_ = false;
    mutable QHash<QByteArray, QList<XmlNode>> linksByCondition_;
    mutable bool linksBuilt_ = false;
};

// The entities that carry some ids, from the kept index of each net's entities (EntityIndex):
// no walk of the nets.
class ScanLookup : public DeletionPass::Lookup {
public:
    // ids holds one set per slot, in slot order. Its carriers are looked up at once, which needs
    // nets_ to be filled first; an id outside the sets is looked up when it is first asked for.
    ScanLookup(const XmlNode& nets, const std::array<QSet<qint32>, 3>& ids) : root_(nets) {
        if (nets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no Nets element"));
        for (pugi::xml_node n = nets.raw().child("Net"); n; n = n.next_sibling("Net")) nets_.push_back(n);
        for (size_t i = 0; i < 3; ++i)
            for (const qint32 v : ids[i]) carriers(int(i), v);
    }
    int firstWith(const char* child, qint32 value, const QString& type) const override {
        // A null type means any type. An empty string that is not null is still compared, and then
        // matches only entities whose Type reads as empty.
        for (int e : carriers(slotOf(child), value))
            if (type.isNull() || this->type(e) == type) return e;
        return -1;
    }
    const QList<int>& inNet(int net, const char* child, qint32 value) const override {
        // The list is filled anew at each call from the cached carriers. The reference is good
        // only until the next call, since another key may make the QHash move its values.
        QList<int>& found = inNet_[{net, key(slotOf(child), value)}];
        found.clear();
        for (int e : carriers(slotOf(child), value))
            if (entities_[size_t(e)].net == net) found.append(e);
        return found;
    }
    int netOf(int entity) const override { return entities_[size_t(entity)].net; }
    pugi::xml_node raw(int entity) const override { return entities_[size_t(entity)].raw; }
    QString type(int entity) const override {
        return QString::fromUtf8(NetGraph::textOf(entities_[size_t(entity)].raw.child("Type")));
    }
    qint32 number(int entity, const char* child) const override {
        const pugi::xml_node e = entities_[size_t(entity)].raw;
        return numberIn(e, child, [&] {
            return QStringLiteral("the entity %1 (%2) of the net %3")
                .arg(QString::fromUtf8(NetGraph::textOf(e.child("EntityId"))), type(entity),
                     QString::fromUtf8(NetGraph::textOf(nets_[size_t(netOf(entity))].child("NetId"))));
        }());
    }
    qint32 netId(int net) const override {
        const pugi::xml_node n = nets_[size_t(net)];
        return numberIn(n, "NetId",
                        QStringLiteral("the net %1").arg(QString::fromUtf8(NetGraph::textOf(n.child("NetId")))));
    }
    const QList<XmlNode>& linksCarrying(const QByteArray& stt, const QByteArray& condition) const override {
        static const QList<XmlNode> none;
        // Only this question walks all the nets, so the walk is put off until a condition is
        // really dropped. A link stays listed under the texts it had at that moment, even after
        // dropCondition has set them to 0.
        if (!linksRead_) {
            for (pugi::xml_node net : nets_)
                forEntities(net, [&](pugi::xml_node e) {
                    forLinks(e, [&](pugi::xml_node link) {
                        links_[conditionKey(NetGraph::textOf(link.child("SttId")),
                                            NetGraph::textOf(link.child("ConditionId")))]
                            .append(root_.handleOf(link));
                    });
                });
            linksRead_ = true;
        }
        const auto it = links_.constFind(conditionKey(stt, condition));
        return it == links_.constEnd() ? none : *it;
    }
    bool holds(qint32 netId, qint32 entityId) const override {
        for (pugi::xml_node net : nets_) {
            qint32 id = 0;
            // Only the first net with this NetId counts: if it lacks the entity the answer is
            // false, even when a later net with the same id holds it. A NetId that is not in plain
            // decimal form matches nothing.
            if (!EntityIndex::decimalIn(net.child("NetId"), &id) || id != netId) continue;
            for (pugi::xml_node list = net.child("Entities"); list; list = list.next_sibling("Entities"))
                if (EntityIndex::of(root_.handleOf(list)).holdsDecimal(entityId)) return true;
            return false;
        }
        return false;
    }

private:
    struct Entity {
        pugi::xml_node raw;
        int net;
    };
    static quint64 key(int slot, qint32 value) { return quint64(slot) << 32 | quint32(value); }

    // The carriers of one id in document order (nets, their Entities, the entities), asked of
    // the index of every Entities element once per id.
    const QList<int>& carriers(int slot, qint32 value) const {
        // try_emplace tells a first question from a repeated one, so an id that nobody carries is
        // remembered too, as an empty list. The references handed out stay valid while more ids
        // are added, because unordered_map does not move its elements.
        const auto [it, fresh] = carriers_.try_emplace(key(slot, value));
        if (!fresh) return it->second;
        QList<int>& found = it->second;
        for (int n = 0; n < int(nets_.size()); ++n)
            for (pugi::xml_node list = nets_[size_t(n)].child("Entities"); list; list = list.next_sibling("Entities"))
                for (const EntityIndex::Entity* e : EntityIndex::of(root_.handleOf(list)).carrying(slot, value)) {
                    // An entity found under two ids, say its ActId and its SttId, keeps one index.
                    // Indexes follow the order of discovery, so comparing them does not tell
                    // document order; only the order within a carriers list does.
                    const auto [place, added] = byNode_.try_emplace(e->node.internal_object(), int(entities_.size()));
                    if (added) entities_.push_back({e->node, n});
                    found.append(place->second);
                }
        return found;
    }

    XmlNode root_;
    std::vector<pugi::xml_node> nets_;
    mutable std::vector<Entity> entities_;
    mutable std::unordered_map<const void*, int> byNode_;
    mutable std::unordered_map<quint64, QList<int>> carriers_;
    mutable QHash<std::pair<int, quint64>, QList<int>> inNet_;
    mutable QHash<QByteArray, QList<XmlNode>> links_;
    mutable bool linksRead_ = false;
};
}  // namespace

DeletionPass::DeletionPass(BusinessProcess& process, const XmlNode& nets, const NetGraph* graph)
    : process_(process), nets_(nets), graph_(graph) {}

DeletionPass::~DeletionPass() = default;

// Made at the first question, from the graph given to the constructor or else from a fresh read of
// the nets. incremental() puts a ScanLookup in its place, and the other methods use whichever is
// set.
const DeletionPass::Lookup& DeletionPass::lookup() const {
    if (!lookup_) lookup_ = graph_ ? std::make_unique<GraphLookup>(*graph_) : std::make_unique<GraphLookup>(nets_);
    return *lookup_;
}

// Must run before isSubprocessState is asked, which reads through the pointer set here, and again
// after a subprocess goes, or its state would still count as taken. subprocesses_ shares ownership
// of the index, so the pointer into it stays good.
void DeletionPass::readSubprocessStates() {
    subprocesses_ = SubprocessesByState::of(process_.GetSubprocesses().GetXml(true));
    if (subprocesses_->plain()) {
        subprocessOfState_ = &subprocesses_->firstOfState();
        return;
    }
    // An id written otherwise is read as the model reads it, which may fail on it.
    readSubprocesses_.clear();
    // The first subprocess on a state wins, as in the kept index: with subprocesses 20 and 25 both
    // on state 12, the map holds 12 -> 20.
    for (const ProcessSubprocess& s : process_.GetSubprocesses().GetList())
        if (!readSubprocesses_.contains(s.GetSttId())) readSubprocesses_.insert(s.GetSttId(), s.GetId());
    subprocessOfState_ = &readSubprocesses_;
}

bool DeletionPass::isSubprocessState(qint32 sttId) const { return subprocessOfState_->contains(sttId); }

// Callers give one id and -1 for the other two, because a later answer replaces an earlier one.
// States and subprocesses are asked for with their type, since input and output entities carry
// such ids too without being the drawn object. An ActId counts on an entity of any type.
bool DeletionPass::drawn(qint32 subProId, qint32 actId, qint32 sttId) const {
    bool found = false;
    if (actId >= 0) found = lookup().firstWith("ActId", actId) >= 0;
    if (sttId >= 0) found = lookup().firstWith("SttId", sttId, State) >= 0;
    // Every id from 0 up is asked about, the subprocess's too.
    if (subProId >= 0) found = lookup().firstWith("SubProId", subProId, Subprocess) >= 0;
    return found;
}

// Compares texts: the EntityId of the target in decimal form against each link's EntityDstId.
// EntityDstId names no net, so the caller has to make sure that both entities belong together.
// Reading the EntityId of the target can fail.
bool DeletionPass::linksTo(int from, int to) const {
    const QByteArray target = QByteArray::number(lookup().number(to, "EntityId"));
    bool found = false;
    forLinks(lookup().raw(from),
             [&](pugi::xml_node link) { found = found || NetGraph::textOf(link.child("EntityDstId")) == target; });
    return found;
}

// Tells whether a link between two objects of the definition is still drawn, in the direction from
// origin to destination. Only activity to state or subprocess, and state or subprocess to
// activity, can give true.
bool DeletionPass::linkDrawn(qint32 originId, const QString& originType, qint32 destinationId,
                             const QString& destinationType) const {
    const Lookup& graph = lookup();
    int origin = -1;
    if (originType == Activity)
        origin = graph.firstWith("ActId", originId);
    else if (originType == State)
        origin = graph.firstWith("SttId", originId, State);
    else if (originType == Subprocess)
        origin = graph.firstWith("SubProId", originId, Subprocess);
    if (origin < 0) return false;
    // The first test is a shortcut for the usual case; a first OutLinks without links may be
    // followed by one that has some, so the full walk decides. An origin without links ends here,
    // before any number is read that could fail.
    if (!graph.raw(origin).child("OutLinks").child("Link")) {
        bool any = false;
        forLinks(graph.raw(origin), [&](pugi::xml_node) { any = true; });
        if (!any) return false;
    }
    const int originNet = graph.netOf(origin);

    if (originType == Activity && (destinationType == State || destinationType == Subprocess)) {
        // Every entity of the origin's net that stands for the destination counts: an output
        // entity for a state of the parent net, and a second one for the same state.
        const char* child = destinationType == State ? "SttId" : "SubProId";
        for (int d : graph.inNet(originNet, child, destinationId)) {
            if (destinationType == Subprocess && graph.type(d) != Subprocess) continue;
            if (linksTo(origin, d)) return true;
        }
        return false;
    }
    if ((originType == State || originType == Subprocess) && destinationType == Activity) {
        const int activity = graph.firstWith("ActId", destinationId);
        if (activity < 0) return false;
        const int activityNet = graph.netOf(activity);
        // The same index settles it without reading a NetId, which can fail. Two nets with equal
        // NetId count as one net.
        if (activityNet == originNet || graph.netId(activityNet) == graph.netId(originNet))
            return linksTo(origin, activity);
        // In another net the origin is reached through the input entities that stand for it.
        for (int in : graph.inNet(activityNet, originType == State ? "SttId" : "SubProId", originId)) {
            if (graph.type(in) != InputEntity) continue;
            // An input entity with a SubProId stands for the subprocess itself only when its SttId
            // is 0; with another SttId it is passed over.
            if (originType == Subprocess && graph.number(in, "SttId") != 0) continue;
            if (linksTo(in, activity)) return true;
        }
        return false;
    }
    return false;
}

// Judges the whole definition. Ids are gathered before anything is removed, so no list is changed
// while it is walked. States are judged after the subprocesses and activities, whose removal may
// already have taken some along. Links come after that, so that pre- and post-states pointing at
// removed states are found gone.
void DeletionPass::run() {
    QList<qint32> gone;
    for (const ProcessSubprocess& s : process_.GetSubprocesses().GetList())
        if (!drawn(s.GetId(), -1, -1)) gone.append(s.GetId());
    for (qint32 id : std::as_const(gone)) removeSubprocess(id);
    readSubprocessStates();

    gone.clear();
    for (const ProcessActivity& a : process_.GetActivities().GetList())
        if (!drawn(-1, a.GetId(), -1)) gone.append(a.GetId());
    for (qint32 id : std::as_const(gone)) removeActivity(id);

    gone.clear();
    for (const ProcessState& s : process_.GetStates().GetList())
        if (!drawn(-1, -1, s.GetId()) && !isSubprocessState(s.GetId())) gone.append(s.GetId());
    for (qint32 id : std::as_const(gone)) removeState(id);

    for (ProcessActivity activity : process_.GetActivities().GetList()) dropGoneLinks(activity);
    dropGonePermissions(nullptr);
}

// Answers whether run() would find nothing to take out, and stops at the first object that it
// would.
bool DeletionPass::agrees() {
    // run()'s questions in its order; with nothing taken out, each answer is the one run() meets.
    for (const ProcessSubprocess& s : process_.GetSubprocesses().GetList())
        if (!drawn(s.GetId(), -1, -1)) return false;
    readSubprocessStates();
    const QList<ProcessActivity> activities = process_.GetActivities().GetList();
    for (const ProcessActivity& a : activities)
        if (!drawn(-1, a.GetId(), -1)) return false;
    for (const ProcessState& s : process_.GetStates().GetList())
        if (!drawn(-1, -1, s.GetId()) && !isSubprocessState(s.GetId())) return false;
    for (const ProcessActivity& a : activities)
        if (!goneLinks(a).none()) return false;
    return gonePermissions(nullptr).isEmpty();
}

// The fallback drops the lookup and the given graph, so that run() reads the nets as they are now
// rather than as they were when the graph was made.
void DeletionPass::runAfter(const NetManager::Removal& removal) {
    if (!incremental(removal)) {
        lookup_.reset();
        graph_ = nullptr;
        run();
    }
}

// Judges only what the removal can have affected. It returns false only before the first object is
// taken out, so run() can then start on a definition this pass has not cut into. Example:
// subprocess 20 on state 12 was erased, and activity 15 has pre-state 12. Then states is {12} and
// checked gains 15; 20 is removed with its state, and dropGoneLinks finds pre-state 12 undrawn and
// removes it from 15.
bool DeletionPass::incremental(const NetManager::Removal& removal) {
    // The ids of what the removed entities and the entities that lost a link stand for.
    std::array<QSet<qint32>, 3> touched;  // ActId, SttId, SubProId
    QSet<qint32> entityIds;               // of the removed entities, for the permissions
    bool readable = true;
    // Gathers the ids an entity carries, by slot. EntityId is taken only from removed entities,
    // since one that merely lost a link still exists and keeps its permissions. One unreadable
    // number hands the decision to the whole pass.
    const auto collect = [&](pugi::xml_node e, bool removed) {
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const int slot = slotOf(c.name());
            const bool entityId = removed && std::strcmp(c.name(), "EntityId") == 0;
            if (slot < 0 && !entityId) continue;
            qint32 v = 0;
            // An id read leniently: asking about one object more changes nothing.
            if (!NetGraph::numberOf(c, &v)) {
                readable = false;
                continue;
            }
            (slot >= 0 ? touched[size_t(slot)] : entityIds).insert(v);
        }
    };
    for (const XmlNode& e : removal.entities) collect(e.raw(), true);
    for (const XmlNode& net : removal.nets) forEntities(net.raw(), [&](pugi::xml_node e) { collect(e, true); });
    for (const XmlNode& e : removal.linkOwners) collect(e.raw(), false);
    if (!readable) return false;

    // The states of the subprocesses asked about, before any goes.
    readSubprocessStates();
    ProcessSubprocesses subprocesses = process_.GetSubprocesses();
    QSet<qint32> states = touched[1];
    for (qint32 p : std::as_const(touched[2])) {
        const ProcessSubprocess s = subprocesses.Item(p);
        if (!s.isNull()) states.insert(s.GetSttId());
    }

    // The activities with a pre- or post-state among those states, or one whose SttId cannot be
    // read; an activity whose ActId cannot be read there makes the whole pass decide.
    ProcessActivities activities = process_.GetActivities();
    QSet<qint32> checked = touched[0];
    if (!ActivitiesByState::of(activities.GetXml(false))->concerned(states, checked)) return false;

    // Every id the questions below ask about, read from the nets in one walk.
    // Only ids of objects the definition holds are asked about at first (most entities carry a
    // 0 for the ids they do not stand for); anything else asked later is read for then.
    std::array<QSet<qint32>, 3> asked;
    const ProcessStates allStates = process_.GetStates();
    for (qint32 s : std::as_const(touched[1]))
        if (!allStates.Item(s).isNull()) asked[1].insert(s);
    for (qint32 p : std::as_const(touched[2]))
        if (!subprocesses.Item(p).isNull()) asked[2].insert(p);
    for (qint32 a : std::as_const(checked)) {
        const ProcessActivity activity = activities.Item(a);
        if (activity.isNull()) continue;
        asked[0].insert(a);
        for (const ActivityPreState& pre : activity.GetPreStates()) asked[1].insert(pre.GetSttId());
        for (const ActivityPostState& post : activity.GetPostStates()) asked[1].insert(post.GetSttId());
    }
    // goneLinks asks about the subprocess in place of a state it stands on, so those ids are added
    // to the sets read up front.
    for (qint32 s : std::as_const(asked[1]))
        if (subprocessOfState_->contains(s)) asked[2].insert(subprocessOfState_->value(s));
    lookup_ = std::make_unique<ScanLookup>(nets_, asked);

    // The whole pass's steps, in its order, for these objects alone.
    bool subprocessGone = false;
    for (qint32 p : std::as_const(touched[2]))
        if (!subprocesses.Item(p).isNull() && !drawn(p, -1, -1)) {
            removeSubprocess(p);
            subprocessGone = true;
        }
    // The state of a removed subprocess must stop counting as a subprocess state before the
    // activities and states are judged.
    if (subprocessGone) readSubprocessStates();
    for (qint32 a : std::as_const(touched[0]))
        if (!activities.Item(a).isNull() && !drawn(-1, a, -1)) removeActivity(a);
    for (qint32 s : std::as_const(touched[1]))
        if (!allStates.Item(s).isNull() && !drawn(-1, -1, s) && !isSubprocessState(s)) removeState(s);
    for (qint32 a : std::as_const(checked)) {
        ProcessActivity activity = activities.Item(a);
        if (!activity.isNull()) dropGoneLinks(activity);
    }
    // The pointer limits the check to permissions for these entity ids. An empty set lets none
    // through, whereas a null pointer, as run() passes, means every permission.
    dropGonePermissions(&entityIds);
    return true;
}

// The state it stands on goes with it, and first, while the subprocess can still tell its SttId.
// If that state is already missing, the subprocess is removed alone.
void DeletionPass::removeSubprocess(qint32 id) {
    ProcessSubprocesses subprocesses = process_.GetSubprocesses();
    ProcessSubprocess subprocess = subprocesses.Item(id);
    if (subprocess.isNull()) return;
    ProcessStates states = process_.GetStates();
    const ProcessState state = states.Item(subprocess.GetSttId());
    if (!state.isNull()) {
        ModelTransaction::removing(state.GetXml());
        states.Remove(state.GetId());
    }
    ModelTransaction::removing(subprocess.GetXml());
    subprocesses.Remove(id);
}

void DeletionPass::removeActivity(qint32 id) {
    ProcessActivities activities = process_.GetActivities();
    ProcessActivity activity = activities.Item(id);
    if (activity.isNull()) return;
    ProcessStates states = process_.GetStates();
    ModelTransaction::keep(activity.GetXml());
    // Pre-states are sorted before any is removed. A state that is still drawn or belongs to a
    // subprocess stays and loses only the condition for this activity; any other state is removed
    // along with the activity. With pre-states 3, drawn, and 4, not drawn, state 3 survives and
    // state 4 goes. The activity itself goes last because dropCondition looks it up by id.
    QList<qint32> conditions, alone;
    for (const ActivityPreState& pre : activity.GetPreStates()) {
        const qint32 s = pre.GetSttId();
        (isSubprocessState(s) || drawn(-1, -1, s) ? conditions : alone).append(s);
    }
    for (qint32 s : conditions) dropCondition(id, s);
    for (qint32 s : alone) {
        activity.GetActivityPreStates().Remove(s);
        const ProcessState state = states.Item(s);
        if (state.isNull()) continue;
        ModelTransaction::removing(state.GetXml());
        states.Remove(s);
    }
    ModelTransaction::removing(activity.GetXml());
    activities.Remove(id);
}

void DeletionPass::removeState(qint32 id) {
    ProcessStates states = process_.GetStates();
    const ProcessState state = states.Item(id);
    if (state.isNull()) return;
    ModelTransaction::removing(state.GetXml());
    states.Remove(id);
}

// Only sorts, without editing, so agrees() can use it too. A pre-state whose state still exists in
// the nets but has lost its link goes to conditions, as the state's own condition must go as well;
// one whose state is not drawn goes to preStates. For post-states both cases end in one list, as
// no condition is dropped for them.
DeletionPass::GoneLinks DeletionPass::goneLinks(const ProcessActivity& activity) const {
    const qint32 a = activity.GetId();
    GoneLinks gone;
    QList<qint32>& conditions = gone.conditions;
    QList<qint32>& preStates = gone.preStates;
    QList<qint32>& postStates = gone.postStates;
    for (const ActivityPreState& pre : activity.GetPreStates()) {
        const qint32 s = pre.GetSttId();
        // Asked first, because the state under a subprocess may have no State entity of its own;
        // drawn() would then report it gone although the subprocess is there.
        if (isSubprocessState(s)) {
            if (!linkDrawn(subprocessOfState_->value(s), Subprocess, a, Activity)) conditions.append(s);
        } else if (!drawn(-1, -1, s)) {
            preStates.append(s);
        } else if (!linkDrawn(s, State, a, Activity)) {
            conditions.append(s);
        }
    }
    for (const ActivityPostState& post : activity.GetPostStates()) {
        const qint32 s = post.GetSttId();
        if (isSubprocessState(s)) {
            if (!linkDrawn(a, Activity, subprocessOfState_->value(s), Subprocess)) postStates.append(s);
        } else if (!drawn(-1, -1, s) || !linkDrawn(a, Activity, s, State)) {
            postStates.append(s);
        }
    }
    return gone;
}

void DeletionPass::dropGoneLinks(ProcessActivity& activity) {
    const GoneLinks gone = goneLinks(activity);
    // Leaves before keep, so an activity that loses nothing is not recorded in the transaction.
    if (gone.none()) return;
    const qint32 a = activity.GetId();
    ModelTransaction::keep(activity.GetXml());
    for (qint32 s : gone.conditions) dropCondition(a, s);
    ActivityPreStates pres = activity.GetActivityPreStates();
    for (qint32 s : gone.preStates) pres.Remove(s);
    ActivityPostStates posts = activity.GetActivityPostStates();
    for (qint32 s : gone.postStates) posts.Remove(s);
}

// Undoes one pre-state on three sides: the condition in the state, the pre-state in the activity,
// and the ids on the links that carry the pair. An activity or pre-state that is not there ends it
// quietly; a missing state only skips the first side.
void DeletionPass::dropCondition(qint32 actId, qint32 sttId) {
    ProcessActivity activity = process_.GetActivities().Item(actId);
    if (activity.isNull()) return;
    ActivityPreStates pres = activity.GetActivityPreStates();
    const ActivityPreState pre = pres.Item(sttId);
    if (pre.isNull()) return;
    // Read before the pre-state is removed, because the search for links below still needs the
    // number.
    const qint32 conditionId = pre.GetConditionId();
    ProcessState state = process_.GetStates().Item(sttId);
    if (!state.isNull()) {
        ModelTransaction::keep(state.GetXml());
        StateConditions conditions;
        conditions.LoadXml(state.GetConditionsXml());
        conditions.Remove(conditionId);
    }
    ModelTransaction::keep(activity.GetXml());
    pres.Remove(sttId);

    // The links stay drawn and are only set back to 0 for state and condition. The search covers
    // all nets, not just the activity's.
    for (XmlNode link : lookup().linksCarrying(QByteArray::number(sttId), QByteArray::number(conditionId))) {
        ModelTransaction::keep(link);
        link.child(QStringLiteral("SttId")).setText(QStringLiteral("0"));
        link.child(QStringLiteral("ConditionId")).setText(QStringLiteral("0"));
    }
}

QList<DeletionPass::GonePermission> DeletionPass::gonePermissions(const QSet<qint32>* entityIds) const {
    QList<GonePermission> gone;
    for (const ProcessProfile& profile : process_.GetProfiles().GetList())
        for (const FramePermission& p : profile.GetFramePermissionList()) {
            if (entityIds && !entityIds->contains(p.GetEntityId())) continue;
            // True both when the net is gone and when the net is there but no longer holds the
            // entity.
            if (!lookup().holds(p.GetNetId(), p.GetEntityId()))
                gone.append({profile.GetName(), p.GetNetId(), p.GetEntityId()});
        }
    return gone;
}

void DeletionPass::dropGonePermissions(const QSet<qint32>* entityIds) {
    ProcessProfiles profiles = process_.GetProfiles();
    // The gone permissions are listed in full before the first is removed, and each is then found
    // again by profile name, net and entity. One that can no longer be found is skipped.
    for (const GonePermission& g : gonePermissions(entityIds)) {
        ProcessProfile profile = profiles.Item(g.profile);
        if (profile.isNull()) continue;
        FramePermissions permissions = profile.GetFramePermissions();
        const FramePermission permission = permissions.Item(g.net, g.entity);
        if (permission.isNull()) continue;
        ModelTransaction::removing(permission.GetXml());
        permissions.Remove(g.net, g.entity);
    }
}
