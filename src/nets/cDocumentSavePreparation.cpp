// Bringing the process definition in step with the drawing before a save: frame permissions
// of deleted frames, subprocess membership, descriptions, the subprocesses each activity leads
// to, the conditions of member states and the process documentation.
//
// Every lookup from a process object to its entity goes through one index of the nets built
// for the save, never through a search of all nets per object.

#include "document/cDocument.h"

#include "nets/NetGraph.h"
#include "nets/PreparationKeep.h"
#include "platform/controls/Cursors.h"
#include "platform/processmodel/ProcessModel.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {
const QString ProfilesPath = QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile");
const QString NetsPath = QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net");

// The entity's Properties/Description, which the description steps hand on (the model keeps a
// copy of it, never the graph's own element).
pugi::xml_node descriptionOf(const NetGraph& graph, int entity) {
    const pugi::xml_node description = graph.entity(entity).fields[NetGraph::PropertiesField].child("Description");
    if (!description)
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("%1 has no Properties/Description").arg(graph.describe(entity)));
    return description;
}

// Whether the model object (its element) already holds the description, so that setting it
// would change nothing: its first Description holds a first Languages that reads as the
// description's (or an empty one when the description has none).
bool describedAs(pugi::xml_node object, pugi::xml_node description) {
    const pugi::xml_node held = object.child("Description").child("Languages");
    if (!held) return false;
    const pugi::xml_node languages =
        std::strcmp(description.name(), "Languages") == 0 ? description : description.child("Languages");
    return languages ? modelxml::sameTree(held, languages) : !held.first_child();
}

template <class Described>
void describe(Described& object, const NetGraph& graph, int entity) {
    const pugi::xml_node description = descriptionOf(graph, entity);
    if (!describedAs(object.GetXml(true).raw(), description))
        object.SetDescription(graph.entity(entity).node.handleOf(description).cloneNode(true));
}

// The process's documentation part `name` from the root net's element of that name: a copy, set
// only when it differs from what the process holds.
void copyDocumentation(BusinessProcess& process, const XmlNode& root, const char* name,
                       void (BusinessProcess::*set)(const XmlNode&)) {
    const XmlNode source = root.child(QLatin1String(name));
    if (source.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The net 1 has no %1").arg(QLatin1String(name)));
    const pugi::xml_node held = process.GetXml(true).raw().child(name);
    if (held && modelxml::sameTree(held, source.raw())) return;
    (process.*set)(source.cloneNode(true));
}

// Whether the activity's list of reached subprocesses (its live element) holds exactly these
// ids, as rebuilding it would write them.
bool reachesExactly(pugi::xml_node list, const QList<qint32>& ids) {
    if (!list) return false;
    pugi::xml_node c = list.first_child();
    for (const qint32 id : ids) {
        if (!c || c.type() != pugi::node_element || std::strcmp(c.name(), "ActivitySubprocess") != 0 ||
            c.first_attribute())
            return false;
        const pugi::xml_node sub = c.first_child();
        if (!sub || sub.next_sibling() || sub.type() != pugi::node_element ||
            std::strcmp(sub.name(), "SubProId") != 0 || sub.first_attribute())
            return false;
        const pugi::xml_node text = sub.first_child();
        qint32 value = 0;
        if (!text || text.next_sibling() || text.type() != pugi::node_pcdata ||
            !NetGraph::toNumber(std::string_view(text.value()), &value) || value != id ||
            QByteArray::number(id) != text.value())
            return false;
        c = c.next_sibling();
    }
    return !c;
}

// The copies of the member states' conditions when they stand as a save that empties and fills
// them writes them: one StateConditionsCopy {SttId, Conditions} per member, in member order, and
// nothing else; then only copies whose conditions changed need writing. Gives each copy's
// Conditions, or nothing when they stand otherwise.
std::optional<std::vector<pugi::xml_node>> copiesInOrder(pugi::xml_node subprocess, const QList<qint32>& members) {
    std::vector<pugi::xml_node> out;
    const pugi::xml_node list = subprocess.child("StateConditions");
    if (!list) return members.isEmpty() ? std::optional(out) : std::nullopt;
    out.reserve(size_t(members.size()));
    pugi::xml_node c = list.first_child();
    for (const qint32 id : members) {
        if (!c || c.type() != pugi::node_element || std::strcmp(c.name(), "StateConditionsCopy") != 0 ||
            c.first_attribute())
            return std::nullopt;
        const pugi::xml_node sttId = c.first_child();
        const pugi::xml_node conditions = sttId.next_sibling();
        if (!sttId || sttId.type() != pugi::node_element || std::strcmp(sttId.name(), "SttId") != 0 ||
            sttId.first_attribute() || !conditions || conditions.type() != pugi::node_element ||
            std::strcmp(conditions.name(), "Conditions") != 0 || conditions.next_sibling())
            return std::nullopt;
        const pugi::xml_node text = sttId.first_child();
        if (!text || text.next_sibling() || text.type() != pugi::node_pcdata || QByteArray::number(id) != text.value())
            return std::nullopt;
        out.push_back(conditions);
        c = c.next_sibling();
    }
    if (c) return std::nullopt;
    return out;
}

// Hands add the SubProId of every Subprocess entity that the entity's links lead to, directly
// or out through the output borders of the subnets it lies in.
template <class Add>
void reachedFrom(const NetGraph& graph, int entity, const Add& add) {
    for (const NetGraph::OutLink& link : graph.outLinks(entity)) {
        if (link.state == NetGraph::OutLink::NoDestination || link.state == NetGraph::OutLink::NotANumber)
            throw Failure(FailureNo::TypeMismatch,
                          QStringLiteral("A link of %1 has no whole-number EntityDstId").arg(graph.describe(entity)));
        if (link.state == NetGraph::OutLink::NotInNet)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("A link of %1 leads to the entity %2, which the net does not hold")
                              .arg(graph.describe(entity))
                              .arg(link.dstId));
        int dst = link.dst;
        if (graph.entity(dst).kind == NetGraph::Kind::OutputEntity) dst = graph.outThroughBorders(dst, entity);
        if (graph.entity(dst).kind == NetGraph::Kind::Subprocess) add(graph.number(dst, "SubProId"));
    }
}

// What a save's preparation left: the count of the document's edits after it, and the nets and
// process it worked on. While the document counts no edit since, the tree is what preparing it
// again would leave (preparing a prepared tree leaves it as it is), so that is not done. Only
// the XML layer changes the tree, and every change it makes moves the count; a new parse drops
// the note with the tree.
struct Prepared {
    quint64 edits = 0;  // XmlDocument::loudEdits()
    const void* nets = nullptr;
    const void* process = nullptr;
};
const char PreparedTag = 0;
// The frame permissions were last pruned at this XmlDocument::loudEdits().
struct Pruned {
    quint64 edits = 0;
};
const char PrunedTag = 0;

// The looks of the nets' entities and links: nothing the save's preparation works out reads them,
// so moving, sizing or restyling a node leaves a prepared document prepared.
std::vector<std::vector<std::string>> lookPaths() {
    const std::vector<std::string> entity{"BPDefinition", "DovediREVaraz", "Nets", "Net", "Entities", "Entity"};
    std::vector<std::string> entityLook = entity, linkLook = entity;
    entityLook.push_back("Graphic");
    linkLook.insert(linkLook.end(), {"OutLinks", "Link", "Graphic"});
    return {entityLook, linkLook};
}

// Drops the copies of the member states' conditions from position first on.
void dropCopiesFrom(ProcessSubprocess& subprocess, qsizetype first) {
    XmlNode list = subprocess.GetXml(true).child(QStringLiteral("StateConditions"));
    if (list.isNull()) return;
    const QList<XmlNode> copies = list.children(QStringLiteral("StateConditionsCopy"));
    for (qsizetype i = first; i < copies.size(); ++i) list.removeChild(copies[i]);
}

// Every menu item of every profile, at any depth, by the activity it is bound to; the
// submenus wait in a list, so no depth of menus deepens the stack.
void collectMenuItems(const ProfileMenu& menu, QHash<qint32, QList<ProfileMenuItem>>& byActivity) {
    QList<ProfileMenu> pending{menu};
    while (!pending.isEmpty()) {
        for (const ProfileMenuItem& item : pending.takeLast().GetList()) {
            // An item whose ActId is no number is bound to no activity.
            qint32 actId = 0;
            if (quietStep([&] { actId = item.GetActId(); })) byActivity[actId].append(item);
            if (item.HasSubItems()) pending.append(item.GetSubMenu());
        }
    }
}
}  // namespace

void cDocument::ActualizarEntidades() {
    traced("cDocument.ActualizarEntidades", [&] {
        // Pruning twice prunes nothing: with no change since the last pruning (or the last
        // preparation, which leaves the entries and the entities' ids alone) there is none to do.
        mDomDefinition.setQuietPaths(lookPaths());
        const XmlNode root = mDomDefinition.documentElement();
        if (const auto* last = static_cast<const Pruned*>(root.isNull() ? nullptr : root.attachment(&PrunedTag).get());
            last && last->edits == mDomDefinition.loudEdits())
            return;
        // Nor with the profiles, the nets' ids and their entities' ids as the last preparation
        // left them (it ran after a pruning).
        if (PreparationKeep* keep = PreparationKeep::of(root); keep && keep->covers(root.raw())) {
            const PreparationKeep::Changes& changes = keep->collect();
            if (!changes.whole && !changes.profiles && !changes.structural()) {
                root.attachment(&PrunedTag) = std::make_shared<Pruned>(Pruned{mDomDefinition.loudEdits()});
                return;
            }
        }
        struct NetEntities {
            qint16 netId;
            QSet<double> entityIds;  // the numbers an "EntityId=c" test can match
        };
        std::optional<QList<NetEntities>> nets;  // read when the first entry needs them
        const auto readNets = [&] {
            QList<NetEntities> out;
            for (const XmlNode& net : mDomDefinition.selectNodes(NetsPath)) {
                NetEntities n{
                    NetGraph::int16Of(net.child(QStringLiteral("NetId")), QStringLiteral("The NetId of a net")), {}};
                for (pugi::xml_node list = net.raw().child("Entities"); list; list = list.next_sibling("Entities"))
                    for (pugi::xml_node entity = list.child("Entity"); entity; entity = entity.next_sibling("Entity")) {
                        const pugi::xml_node id = entity.child("EntityId");
                        if (!id) continue;
                        // Digits alone, as ids are written, read in place; any other text as XPath reads it.
                        const pugi::xml_node text = id.first_child();
                        const std::string_view digits =
                            text && !text.next_sibling() && text.type() == pugi::node_pcdata ? text.value() : "";
                        if (!digits.empty() && digits.size() < 10 &&
                            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                            qint32 value = 0;
                            NetGraph::toNumber(digits, &value);
                            n.entityIds.insert(double(value));
                        } else if (const auto v = NetGraph::xpathNumber(net.handleOf(id).text())) {
                            n.entityIds.insert(*v);
                        }
                    }
                out.append(std::move(n));
            }
            return out;
        };

        // Entries are looked up in the first profile of their PrfId, as the document names it.
        QHash<QString, XmlNode> profileByName;
        const QList<XmlNode> profiles = mDomDefinition.selectNodes(ProfilesPath);
        for (const XmlNode& profile : profiles) {
            const XmlNode name = profile.child(QStringLiteral("PrfId"));
            if (!name.isNull() && !profileByName.contains(name.text())) profileByName.insert(name.text(), profile);
        }
        // Per profile: the entries still in place under (EntityId, NetId) as numbers.
        using EntryKey = std::pair<double, double>;
        QHash<const void*, QHash<EntryKey, QList<XmlNode>>> entryIndex;
        const auto entriesOf = [&](const XmlNode& profile) -> QHash<EntryKey, QList<XmlNode>>& {
            auto it = entryIndex.find(profile.raw().internal_object());
            if (it != entryIndex.end()) return *it;
            QHash<EntryKey, QList<XmlNode>> index;
            const XmlNode list = profile.child(QStringLiteral("Entities"));
            if (!list.isNull()) {
                for (const XmlNode& entry : list.children(QStringLiteral("Entity"))) {
                    const XmlNode c = entry.child(QStringLiteral("EntityId"));
                    const XmlNode e = entry.child(QStringLiteral("NetId"));
                    const auto cv = c.isNull() ? std::nullopt : NetGraph::xpathNumber(c.text());
                    const auto ev = e.isNull() ? std::nullopt : NetGraph::xpathNumber(e.text());
                    if (cv && ev) index[{*cv, *ev}].append(entry);
                }
            }
            return *entryIndex.insert(profile.raw().internal_object(), std::move(index));
        };

        for (const XmlNode& profile : profiles) {
            const XmlNode nameNode = profile.child(QStringLiteral("PrfId"));
            if (nameNode.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("A profile has no PrfId"));
            const XmlNode owner = profileByName.value(nameNode.text());
            for (const XmlNode& entry : profile.selectNodes(QStringLiteral("Entities/Entity"))) {
                const qint16 c = NetGraph::int16Of(
                    entry.child(QStringLiteral("EntityId")),
                    QStringLiteral("The EntityId of a permission entry of the profile %1").arg(nameNode.text()));
                if (!nets) nets = readNets();
                for (const NetEntities& net : *nets) {
                    if (net.entityIds.contains(c)) continue;
                    // The net has no such frame: its entry goes.
                    QList<XmlNode>& candidates = entriesOf(owner)[{double(c), double(net.netId)}];
                    while (!candidates.isEmpty() && candidates.first().parent().isNull()) candidates.removeFirst();
                    if (candidates.isEmpty()) continue;
                    const XmlNode gone = candidates.takeFirst();
                    XmlNode parent = gone.parent();
                    parent.removeChild(gone);
                }
            }
        }
        if (!root.isNull()) root.attachment(&PrunedTag) = std::make_shared<Pruned>(Pruned{mDomDefinition.loudEdits()});
    });
}

namespace {
// The subprocesses each activity's links lead to, directly or out through the borders of the
// subnets it lies in; a list that already holds them is left as it is.
void bringReached(ProcessActivity activity, const NetGraph& graph, int entity) {
    QList<qint32> reachedIds;
    const auto add = [&](qint32 subProId) {
        if (!reachedIds.contains(subProId)) reachedIds.append(subProId);
    };
    // Rebuilt as the list's own operations do it: emptied, then each subprocess added.
    const auto rebuild = [&] {
        ActivitySubprocesses reached;
        reached.LoadXml(activity.GetSubprocessesXml(false));
        reached.RemoveAll();
        for (const qint32 subProId : reachedIds) {
            ActivitySubprocess item;
            item.InitNew();
            item.SetSubProId(subProId);
            reached.Add(item);
        }
    };
    try {
        reachedFrom(graph, entity, add);
    } catch (...) {
        // A failure leaves the list with what was found before it.
        quietStep(rebuild);
        throw;
    }
    if (!reachesExactly(activity.GetXml(true).raw().child("ActivitySubprocesses"), reachedIds)) rebuild();
}

// Each subprocess keeps a copy of the conditions of its member states. A walked subprocess
// (exact) holds the copies of its members alone, in member order (its lists were emptied and
// filled again); a copy that reads as its state's conditions is not written again.
// conditionsOf(id) gives the Conditions of the first state of that id.
template <class ConditionsOf>
void bringCopies(ProcessSubprocess subprocess, bool exact, const ProcessStates& states,
                 const ConditionsOf& conditionsOf) {
    const QList<qint32> members = subprocess.GetStateList();
    const pugi::xml_node element = subprocess.GetXml(true).raw();
    std::optional<std::vector<pugi::xml_node>> inOrder;
    if (exact) {
        inOrder = copiesInOrder(element, members);
        if (!inOrder && element.child("StateConditions").child("StateConditionsCopy")) {
            // Emptying the state list drops the copies; the list is filled again as it was.
            subprocess.ClearStates();
            for (const qint32 sttId : members) subprocess.AddState(sttId);
        }
    }
    for (qsizetype i = 0; i < members.size(); ++i) {
        const qint32 sttId = members[i];
        // A copy in its place that reads as its state's conditions stays as it is.
        const pugi::xml_node own = conditionsOf(sttId);
        if (inOrder && own && modelxml::sameTree((*inOrder)[size_t(i)], own)) continue;
        const ProcessState state = states.Item(sttId);
        if (state.isNull()) {
            // The copies after this member would not have been made yet.
            if (exact) dropCopiesFrom(subprocess, i);
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The member state %1 of the subprocess %2 is not in the process definition")
                              .arg(sttId)
                              .arg(subprocess.GetId()));
        }
        subprocess.SetStateConditions(sttId, state.GetConditionsXml(true));
    }
}

// The entities an id of that name (ActId, SttId, SubProId) first stands for: what the entity
// holds in decimal form, where the index finds it first.
template <class Each>
void idsFirstHeldBy(const NetGraph& graph, int entity, const char* name, const QString& type, const Each& each) {
    for (pugi::xml_node c = graph.entity(entity).raw.child(name); c; c = c.next_sibling(name)) {
        qint32 id = 0;
        if (NetGraph::numberOf(c, &id) && QByteArray::number(id) == NetGraph::textOf(c) &&
            graph.firstWith(name, id, type) == entity)
            each(id);
    }
}
// After entities were added, removed, renumbered or relinked: the index read again, the walks
// (a walk that met nothing the change touched is taken as it was), and what the change may
// concern, all worked out before anything is written.
struct Restructured {
    std::unique_ptr<NetGraph> graph;
    MembershipFound found;
    std::vector<WalkRecord> walks;
    QSet<qint32> activities, states, subprocesses;  // to bring in step
    // The initial activities whose walks changed: the subprocess the last walk that met each
    // gives it, none when no walk meets it now.
    std::map<qint32, std::optional<qint32>> initials;
    std::vector<int> unmarked;                         // entities whose Mark is not "0"
    std::vector<std::pair<const void*, int>> indexOf;  // the entities by element
    std::vector<int> keptAt;                           // per entity, the same element's in the kept index (-1: new)
    std::array<PreparationKeep::Objects, 3> objects;   // the model's ids, objects added and removed taken in
    QSet<qint32> changedStates;                        // states added or removed

    // The entity of the index with that element; -1 when none.
    int entityOf(const void* element) const {
        const auto at = std::lower_bound(indexOf.begin(), indexOf.end(), std::pair<const void*, int>(element, -1));
        return at != indexOf.end() && at->first == element ? at->second : -1;
    }
};

bool isBorderKind(NetGraph::Kind kind) {
    return kind == NetGraph::Kind::RefinedActivity || kind == NetGraph::Kind::InputEntity ||
           kind == NetGraph::Kind::OutputEntity;
}

// Nothing when the short way cannot be taken: a border or refined activity changed, a net
// changed that is a subnet or has one (the walks and reaches cross borders by ids), or anything
// that fails (the whole way fails there too, and says so).
std::optional<Restructured> restructure(const PreparationKeep& keep, const PreparationKeep::Changes& changes,
                                        BusinessProcess& process, const XmlNode& nets) {
    const NetGraph& old = keep.kept();
    Restructured out;
    // An entity no watch named since is taken from the kept index as it was read. The index
    // reads the entities in order, so the kept entity of each is noted as it goes.
    out.keptAt.reserve(size_t(old.entityCount()) + changes.added.size());
    out.graph = std::make_unique<NetGraph>(nets, old, [&](pugi::xml_node element) {
        const int at = keep.keptIndex(element.internal_object());
        out.keptAt.push_back(at);
        return at >= 0 && !changes.restructured.contains(at) && !changes.entities.contains(at) ? at : -1;
    });
    const NetGraph& fresh = *out.graph;
    const int count = fresh.entityCount();

    // Entities of the fresh index that are new or changed in what the walks read.
    std::vector<bool> dirty(size_t(count), false);
    std::vector<std::pair<const void*, int>>& indexOf = out.indexOf;
    indexOf.reserve(size_t(count));
    for (int e = 0; e < count; ++e) {
        indexOf.emplace_back(fresh.entity(e).raw.internal_object(), e);
        const int before = out.keptAt[size_t(e)];
        dirty[size_t(e)] = before < 0 || changes.restructured.contains(before);
    }
    std::sort(indexOf.begin(), indexOf.end());
    // The entities of a net moved in the list of nets are met in another document order: which
    // entity first holds an id, and which walk comes last, may differ. Where nets share an id,
    // which one a lookup finds may differ too.
    std::vector<bool> moved(size_t(count), false);
    if (!changes.movedNets.isEmpty()) {
        QSet<QByteArray> netIds;
        for (int n = 0; n < fresh.netCount(); ++n) {
            qint32 id = 0;
            const QByteArray text =
                NetGraph::toNumber(fresh.net(n).idText, &id) ? QByteArray::number(id) : fresh.net(n).idText;
            if (netIds.contains(text)) return std::nullopt;
            netIds.insert(text);
            if (changes.movedNets.contains(fresh.net(n).raw.internal_object()))
                for (const int e : fresh.net(n).entities) moved[size_t(e)] = true;
        }
    }

    // Per net of the fresh index, before and now: the ids a changed entity held or its links
    // named (what the net's lookups by id and by link end may answer differently), the ids changed
    // entities held (what a border entity of a subnet finds in its parent net), and the
    // EntityParentId of changed entities (what a refined activity's subnet answers for an entity
    // of the net holding it).
    QHash<int, QSet<qint32>> touchedIds, heldIds, parentIds;
    const auto netIndex = [&](pugi::xml_node net) {
        for (int n = 0; n < fresh.netCount(); ++n)
            if (fresh.net(n).raw == net) return n;
        return -1;
    };
    const auto noteIds = [&](const NetGraph& graph, int e, int net, const std::vector<qint32>& parents) {
        QSet<qint32>& ids = touchedIds[net];
        if (qint32 id = 0; NetGraph::toNumber(graph.entity(e).idText, &id)) {
            ids.insert(id);
            heldIds[net].insert(id);
        }
        for (const NetGraph::OutLink& link : graph.outLinks(e))
            if (link.state == NetGraph::OutLink::Found || link.state == NetGraph::OutLink::NotInNet)
                ids.insert(link.dstId);
        for (const qint32 id : parents) parentIds[net].insert(id);
        for (int slot = 0; slot < 3; ++slot) {
            QSet<qint32>& objects = slot == 0 ? out.activities : slot == 1 ? out.states : out.subprocesses;
            for (const qint32 id : graph.heldIds(e, slot)) objects.insert(id);
        }
    };
    for (const int e : changes.restructured) {
        if (isBorderKind(old.entity(e).kind)) return std::nullopt;
        const int net = netIndex(old.net(old.entity(e).net).raw);
        if (net < 0) return std::nullopt;
        noteIds(old, e, net, keep.keptNumbers(e, "EntityParentId"));
    }
    for (int e = 0; e < count; ++e) {
        if (!dirty[size_t(e)]) {
            if (moved[size_t(e)]) noteIds(fresh, e, fresh.entity(e).net, {});
            continue;
        }
        const NetGraph::Entity& entity = fresh.entity(e);
        if (isBorderKind(entity.kind)) return std::nullopt;
        std::vector<qint32> parents;
        for (pugi::xml_node c = entity.raw.child("EntityParentId"); c; c = c.next_sibling("EntityParentId"))
            if (qint32 id = 0; NetGraph::numberOf(c, &id)) parents.push_back(id);
        noteIds(fresh, e, entity.net, parents);
        // Every mark is "0" before the walks; an entity without one fails the whole way.
        const pugi::xml_node mark = entity.fields[NetGraph::MarkField];
        if (!mark) return std::nullopt;
        const pugi::xml_node first = mark.first_child();
        if (!first || first.next_sibling() || first.type() != pugi::node_pcdata ||
            std::string_view(first.value()) != "0")
            out.unmarked.push_back(e);
    }
    // A walk enters a subnet through a refined activity by the id of the entity of the net that
    // holds it, finding the subnet's entity whose EntityParentId names it: a changed parent id in
    // the subnet is a touched id of that net.
    if (!parentIds.isEmpty())
        for (int e = 0; e < count; ++e)
            if (qint32 subNetId = 0; fresh.entity(e).kind == NetGraph::Kind::RefinedActivity &&
                                     NetGraph::numberOf(fresh.entity(e).raw.child("SubNetId"), &subNetId))
                if (const auto parents = parentIds.constFind(fresh.findNet(subNetId)); parents != parentIds.cend())
                    touchedIds[fresh.entity(e).net].unite(*parents);
    // Each net's parent net, as a walk or a reach leaving through a border entity finds it.
    std::vector<int> parentNet(size_t(fresh.netCount()), -1);
    for (int n = 0; n < fresh.netCount(); ++n)
        if (qint32 id = 0; NetGraph::numberOf(fresh.net(n).raw.child("NetParentId"), &id))
            parentNet[size_t(n)] = fresh.findNet(id);
    // The entity of the parent net that a border entity stands for; -1 when none.
    const auto standsFor = [&](int border) {
        const int parent = parentNet[size_t(fresh.entity(border).net)];
        qint32 id = 0;
        return parent >= 0 && NetGraph::numberOf(fresh.entity(border).raw.child("EntityParentId"), &id)
                   ? fresh.findEntity(parent, id)
                   : -1;
    };

    // Model objects added or removed: their ids, read as the kept ones were read. An id that more
    // than one object holds takes the whole way.
    static const char* const idNames[] = {"ActId", "SttId", "SubProId"};
    const PreparationKeep::Objects* keptObjects[] = {&keep.activities(), &keep.states(), &keep.subprocesses()};
    std::array<QSet<qint32>, 3> removedIds;
    for (size_t k = 0; k < 3; ++k) {
        PreparationKeep::Objects& objects = out.objects[k] = *keptObjects[k];
        QSet<const void*> removed, seen;
        std::vector<std::pair<const void*, qint32>> added;
        QSet<qint32> ids;
        for (const pugi::xml_node element : changes.objectsRemoved[k]) {
            // One put back in its list is kept.
            if (element.parent() == objects.list || removed.contains(element.internal_object())) continue;
            removed.insert(element.internal_object());
            ids.insert(*objects.idOf(element.internal_object()));
        }
        removedIds[k] = ids;
        for (const pugi::xml_node element : changes.objectsAdded[k]) {
            if (element.parent() != objects.list || seen.contains(element.internal_object())) continue;
            seen.insert(element.internal_object());
            qint32 id = 0;
            if (!NetGraph::numberOf(element.child(idNames[k]), &id)) return std::nullopt;
            added.emplace_back(element.internal_object(), id);
            ids.insert(id);
        }
        objects.update(removed, added);
        for (const qint32 id : ids)
            if (objects.isShared(id) || keptObjects[k]->isShared(id)) return std::nullopt;
        (k == 0 ? out.activities : k == 1 ? out.states : out.subprocesses).unite(ids);
        if (k == 1) out.changedStates = ids;
    }

    // An entity whose id was touched or whose links name one, and a border entity that stands for
    // an id held by a changed entity of its parent net: its visits and its reach may differ.
    std::vector<bool> near(size_t(count), false);
    std::vector<int> borders;  // the output entities near
    for (int n = 0; n < fresh.netCount(); ++n) {
        const auto ids = touchedIds.constFind(n);
        const int parent = parentNet[size_t(n)];
        const auto parentHeld = parent >= 0 ? heldIds.constFind(parent) : heldIds.cend();
        if (ids == touchedIds.cend() && parentHeld == heldIds.cend()) continue;
        for (const int e : fresh.net(n).entities) {
            const NetGraph::Entity& entity = fresh.entity(e);
            bool is = dirty[size_t(e)] || moved[size_t(e)];
            if (ids != touchedIds.cend()) {
                if (qint32 id = 0; !is && NetGraph::toNumber(entity.idText, &id)) is = ids->contains(id);
                for (const NetGraph::OutLink& link : fresh.outLinks(e))
                    if (!is && (link.state == NetGraph::OutLink::Found || link.state == NetGraph::OutLink::NotInNet))
                        is = ids->contains(link.dstId);
            }
            if (qint32 id = 0;
                !is && parentHeld != heldIds.cend() &&
                (entity.kind == NetGraph::Kind::InputEntity || entity.kind == NetGraph::Kind::OutputEntity) &&
                NetGraph::numberOf(entity.raw.child("EntityParentId"), &id))
                is = parentHeld->contains(id);
            if (!is) continue;
            near[size_t(e)] = true;
            if (entity.kind == NetGraph::Kind::OutputEntity) borders.push_back(e);
            for (const qint32 id : fresh.heldIds(e, 0)) out.activities.insert(id);
        }
    }
    // A link to an output entity reaches what the entity stands for, out through the borders: the
    // activities whose links lead to an output entity near, or to one that stands for such an
    // entity (at any depth), may reach other subprocesses.
    if (!borders.empty()) {
        std::vector<bool> leaves(size_t(count), false);
        for (const int e : borders) leaves[size_t(e)] = true;
        std::vector<int> outputs;
        for (int e = 0; e < count; ++e)
            if (fresh.entity(e).kind == NetGraph::Kind::OutputEntity && !leaves[size_t(e)]) outputs.push_back(e);
        for (bool more = true; more;) {
            more = false;
            for (const int e : outputs)
                if (const int parent = standsFor(e); !leaves[size_t(e)] && parent >= 0 && leaves[size_t(parent)])
                    leaves[size_t(e)] = more = true;
        }
        std::vector<bool> netsWith(size_t(fresh.netCount()), false);
        for (int e = 0; e < count; ++e)
            if (leaves[size_t(e)]) {
                netsWith[size_t(fresh.entity(e).net)] = true;
                // Where the whole way fails to leave, it fails and says so.
                fresh.outThroughBorders(e, e);
            }
        for (int n = 0; n < fresh.netCount(); ++n) {
            if (!netsWith[size_t(n)]) continue;
            for (const int e : fresh.net(n).entities)
                for (const NetGraph::OutLink& link : fresh.outLinks(e))
                    if (link.state == NetGraph::OutLink::Found && leaves[size_t(link.dst)])
                        for (const qint32 id : fresh.heldIds(e, 0)) out.activities.insert(id);
        }
    }

    // The walks in document order: one that met nothing near the change is taken as it was.
    const std::vector<WalkRecord>& before = keep.walks();
    QHash<const void*, size_t> walkOf;
    for (size_t w = 0; w < before.size(); ++w) walkOf.insert(before[w].start, w);
    std::vector<bool> taken(before.size(), false);
    QSet<qint32> changedWalks;  // the subprocesses of walks dropped or walked again
    QSet<qint32> changedInitials;
    std::vector<quint8> marks;
    QList<int> touched;
    for (int e = 0; e < count; ++e) {
        if (fresh.entity(e).kind != NetGraph::Kind::Subprocess) continue;
        const auto w = walkOf.constFind(fresh.entity(e).raw.internal_object());
        if (w != walkOf.cend() && !dirty[size_t(e)] && !moved[size_t(e)]) {
            const WalkRecord& record = before[*w];
            const bool still = std::none_of(record.visited.begin(), record.visited.end(), [&](const void* v) {
                const int at = out.entityOf(v);
                return at < 0 || near[size_t(at)];
            });
            if (still) {
                taken[*w] = true;
                out.walks.push_back(record);
                continue;
            }
        }
        out.walks.push_back(recordWalk(fresh, e, process, marks, touched));
        changedWalks.insert(out.walks.back().subProId);
        for (const qint32 id : out.walks.back().initials) changedInitials.insert(id);
    }
    for (size_t w = 0; w < before.size(); ++w) {
        if (taken[w]) {
            // A walk taken as it was would now fail where its subprocess or an initial activity
            // it met is gone.
            if (removedIds[2].contains(before[w].subProId)) return std::nullopt;
            for (const qint32 id : before[w].initials)
                if (removedIds[0].contains(id)) return std::nullopt;
            continue;
        }
        changedWalks.insert(before[w].subProId);
        for (const qint32 id : before[w].initials) changedInitials.insert(id);
    }

    // What the walks found: the last walk of a subprocess gives its members, the last walk that
    // meets an initial activity its subprocess.
    for (const WalkRecord& record : out.walks) {
        out.found.members.insert(record.subProId, {record.activities, record.states});
        for (const qint32 id : record.initials)
            if (changedInitials.contains(id)) out.initials[id] = record.subProId;
    }
    for (const qint32 id : changedInitials) out.initials.try_emplace(id, std::nullopt);
    for (const qint32 id : changedWalks)
        if (out.found.members.value(id) != keep.found().members.value(id) ||
            out.found.members.contains(id) != keep.found().members.contains(id))
            out.subprocesses.insert(id);
    // A subprocess that holds a state no longer in the process fails the copies of conditions.
    if (!removedIds[1].isEmpty()) {
        const std::optional<QSet<qint32>> holding = keep.holdingStates(removedIds[1]);
        if (!holding) return std::nullopt;
        for (const qint32 id : *holding) {
            const auto walked = out.found.members.constFind(id);
            if (walked == out.found.members.cend()) return std::nullopt;
            for (const qint32 sttId : walked->second)
                if (removedIds[1].contains(sttId)) return std::nullopt;
        }
    }
    for (int e = 0; e < count; ++e) {
        qint32 actId = 0;
        if (fresh.entity(e).kind == NetGraph::Kind::InitialActivity &&
            NetGraph::numberOf(fresh.entity(e).fields[NetGraph::ActIdField], &actId))
            out.found.initialActivities.insert(actId);
    }
    return out;
}

// The short way: only the objects the edits since the last preparation touched, each brought
// in step as the whole preparation brings it. False, before anything is written, where it
// cannot be taken.
bool prepareChanged(PreparationKeep& keep, BusinessProcess& process, const XmlNode& nets) {
    const PreparationKeep::Changes& changes = keep.collect();
    if (changes.whole) return false;
    ProcessActivities activities = process.GetActivities();
    ProcessStates states = process.GetStates();
    ProcessSubprocesses subprocesses = process.GetSubprocesses();
    std::optional<Restructured> restructured;
    if (changes.structural()) {
        // A failure here is one the whole way meets too, and reports.
        try {
            restructured = restructure(keep, changes, process, nets);
        } catch (const Failure&) {
            return false;
        }
        if (!restructured) return false;
    }
    NetGraph& graph = restructured ? *restructured->graph : keep.graph(nets);
    const MembershipFound& found = restructured ? restructured->found : keep.found();

    // The objects to bring in step, by id.
    QSet<qint32> activityIds, stateIds, subprocessIds, changedStates;
    for (const void* e : changes.activities) activityIds.insert(*keep.activities().idOf(e));
    for (const void* e : changes.states) changedStates.insert(*keep.states().idOf(e));
    stateIds = changedStates;
    for (const void* e : changes.subprocesses) subprocessIds.insert(*keep.subprocesses().idOf(e));
    if (restructured) {
        activityIds.unite(restructured->activities);
        stateIds.unite(restructured->states);
        changedStates.unite(restructured->changedStates);
        subprocessIds.unite(restructured->subprocesses);
        for (const auto& [id, subProId] : restructured->initials)
            if (keep.activities().isShared(id)) return false;
    }
    for (int e : changes.entities) {
        if (restructured) {
            // The same element in the index read again; one restructured since is there already.
            if (changes.restructured.contains(e)) continue;
            e = restructured->entityOf(keep.kept().entity(e).raw.internal_object());
            if (e < 0) continue;
        } else {
            graph.refreshFields(e);
        }
        idsFirstHeldBy(graph, e, "ActId", QString(), [&](qint32 id) { activityIds.insert(id); });
        idsFirstHeldBy(graph, e, "SttId", QString(), [&](qint32 id) { stateIds.insert(id); });
        idsFirstHeldBy(graph, e, "SubProId", QStringLiteral("Subprocess"),
                       [&](qint32 id) { subprocessIds.insert(id); });
    }
    const std::optional<QSet<qint32>> holding = keep.holdingStates(changedStates);
    if (!holding) return false;
    subprocessIds.unite(*holding);
    // Menu items bound to an activity carry its data.
    QHash<qint32, QList<ProfileMenuItem>> menuItems;
    if (changes.profiles || !activityIds.isEmpty())
        for (const ProcessProfile& profile : process.GetProfiles().GetList())
            collectMenuItems(profile.GetMenu(), menuItems);
    QSet<qint32> menuIds = activityIds;
    if (changes.profiles)
        for (auto it = menuItems.cbegin(); it != menuItems.cend(); ++it) menuIds.insert(it.key());
    // An id that more than one object holds, or an activity a walk may give a subprocess, takes
    // the whole way.
    for (const qint32 id : menuIds)
        if (keep.activities().isShared(id)) return false;
    for (const qint32 id : activityIds)
        if (found.initialActivities.contains(id)) return false;
    for (const qint32 id : stateIds)
        if (keep.states().isShared(id)) return false;
    for (const qint32 id : subprocessIds)
        if (keep.subprocesses().isShared(id)) return false;

    if (restructured)
        for (const int e : restructured->unmarked)
            graph.entity(e).node.handleOf(graph.entity(e).fields[NetGraph::MarkField]).setText(QStringLiteral("0"));
    for (const qint32 id : menuIds) {
        const auto items = menuItems.constFind(id);
        if (items == menuItems.cend()) continue;
        const ProcessActivity activity = activities.Item(id);
        if (activity.isNull()) continue;
        const qint32 data = activity.GetProfileData();
        for (ProfileMenuItem item : *items) item.SetRefId(data);
    }
    for (const qint32 id : activityIds) {
        ProcessActivity activity = activities.Item(id);
        if (activity.isNull()) continue;
        const bool initial = activity.GetKind() == QLatin1String("I");
        if (!initial) activity.SetSubProId(0);
        const int entity = graph.firstWith("ActId", id);
        if (entity < 0) continue;
        describe(activity, graph, entity);
        if (!initial) bringReached(activity, graph, entity);
    }
    if (restructured) {
        // As the whole way leaves them: reset unless initial, then given by the last walk that meets them.
        for (const auto& [id, subProId] : restructured->initials) {
            ProcessActivity activity = activities.Item(id);
            if (activity.isNull()) continue;
            if (subProId)
                activity.SetSubProId(*subProId);
            else if (activity.GetKind() != QLatin1String("I"))
                activity.SetSubProId(0);
        }
    }
    for (const qint32 id : stateIds) {
        ProcessState state = states.Item(id);
        if (state.isNull()) continue;
        state.SetSubProId(0);
        const int entity = graph.firstWith("SttId", id);
        if (entity >= 0) describe(state, graph, entity);
    }
    const auto conditionsOf = [&](qint32 id) {
        const ProcessState state = states.Item(id);
        return state.isNull() ? pugi::xml_node() : state.GetXml(true).raw().child("Conditions");
    };
    for (const qint32 id : subprocessIds) {
        ProcessSubprocess subprocess = subprocesses.Item(id);
        if (subprocess.isNull()) continue;
        const auto walked = found.members.constFind(id);
        if (walked != found.members.cend()) writeWalkedMembers(subprocess, walked->first, walked->second);
        const int entity = graph.firstWith("SubProId", id, QStringLiteral("Subprocess"));
        if (entity >= 0) describe(subprocess, graph, entity);
        bringCopies(subprocess, walked != found.members.cend(), states, conditionsOf);
    }

    const int rootNet = graph.findNet(1);
    if (rootNet < 0) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no net 1"));
    const XmlNode& root = graph.net(rootNet).node;
    copyDocumentation(process, root, "Documentation", &BusinessProcess::SetDocumentation);
    copyDocumentation(process, root, "ExtendedDocumentation", &BusinessProcess::SetExtendedDocumentation);
    if (restructured)
        keep.rebase(std::move(restructured->graph), std::move(restructured->found), std::move(restructured->walks),
                    std::move(restructured->objects), restructured->keptAt, std::move(restructured->indexOf));
    return true;
}
}  // namespace

void cDocument::UpdateBPForSave() {
    traced("cDocument.UpdateBPForSave", [&] {
        const platform::PointerGuard wait(Qt::WaitCursor);
        BusinessProcess& process = GetBusinessProcess();
        mDomDefinition.setQuietPaths(lookPaths());
        const Prepared now{mDomDefinition.loudEdits(), mNets.isNull() ? nullptr : mNets.raw().internal_object(),
                           process.GetXml(true).raw().internal_object()};
        const XmlNode definition = mDomDefinition.documentElement();
        const auto* last = static_cast<const Prepared*>(definition.attachment(&PreparedTag).get());
        PreparationKeep* keep = PreparationKeep::of(definition);
        const bool same = last && now.nets && last->nets == now.nets && last->process == now.process;
        if (same && last->edits == now.edits) {
            // Only looks changed since, if anything: what the watches saw is of no use.
            if (keep) keep->settle();
            return;
        }
        const auto prepareWhole = [&] {
            ProcessActivities activities = process.GetActivities();
            ProcessStates states = process.GetStates();
            ProcessSubprocesses subprocesses = process.GetSubprocesses();
            const QList<ProcessActivity> activityList = activities.GetList();
            const QList<ProcessState> stateList = states.GetList();
            const pugi::xml_node processElement = process.GetXml(true).raw();
            PreparationKeep::Objects activityIdsKept, stateIdsKept, subprocessIdsKept;
            activityIdsKept.list = processElement.child("Activities");
            stateIdsKept.list = processElement.child("States");
            subprocessIdsKept.list = processElement.child("Subprocesses");

            for (ProcessActivity activity : activityList)
                if (activity.GetKind() != QLatin1String("I")) activity.SetSubProId(0);
            for (ProcessState state : stateList) state.SetSubProId(0);

            // Every menu item bound to an activity carries the activity's data (what
            // ProcessProfiles.SetActivityData writes per activity), set from one reading of the
            // menus instead of a search of all menus per activity.
            QHash<qint32, QList<ProfileMenuItem>> menuItems;
            for (const ProcessProfile& profile : process.GetProfiles().GetList())
                collectMenuItems(profile.GetMenu(), menuItems);
            // Each activity's id, read here first and kept for the steps below.
            QList<qint32> activityIds;
            activityIds.reserve(activityList.size());
            for (const ProcessActivity& activity : activityList) {
                activityIds.append(activity.GetId());
                activityIdsKept.add(activity.GetXml(true).raw(), activityIds.last());
                const auto items = menuItems.constFind(activityIds.last());
                if (items == menuItems.constEnd()) continue;
                const qint32 data = activity.GetProfileData();
                for (ProfileMenuItem item : *items) item.SetRefId(data);
            }

            // One index of the nets serves the membership walks and every step below.
            auto graphKept = std::make_unique<NetGraph>(mNets);
            const NetGraph& graph = *graphKept;
            std::vector<WalkRecord> walks;
            const QSet<qint32> walked = traced("cDocument.UpdateSubproIdByQueues", [&] {
                // Every mark starts at "0"; an entity without one fails here, before the model changes.
                traced("cDocument.ClearMarksInEntities", [&] { graph.clearMarks(); });
                return walkMembers(
                    graph, process, false, [&] { ClearMarksInEntities(); }, &walks);
            });

            const QList<ProcessSubprocess> subprocessList = subprocesses.GetList();
            for (ProcessSubprocess subprocess : subprocessList) {
                const qint32 id = subprocess.GetId();
                subprocessIdsKept.add(subprocess.GetXml(true).raw(), id);
                const int entity = graph.firstWith("SubProId", id, QStringLiteral("Subprocess"));
                if (entity >= 0) describe(subprocess, graph, entity);
            }
            for (qsizetype i = 0; i < activityList.size(); ++i) {
                ProcessActivity activity = activityList[i];
                const int entity = graph.firstWith("ActId", activityIds[i]);
                if (entity >= 0) describe(activity, graph, entity);
            }

            for (qsizetype i = 0; i < activityList.size(); ++i) {
                ProcessActivity activity = activityList[i];
                if (activity.GetKind() == QLatin1String("I")) continue;
                const int entity = graph.firstWith("ActId", activityIds[i]);
                if (entity >= 0) bringReached(activity, graph, entity);
            }

            for (ProcessState state : stateList) {
                const qint32 id = state.GetId();
                stateIdsKept.add(state.GetXml(true).raw(), id);
                const int entity = graph.firstWith("SttId", id);
                if (entity >= 0) describe(state, graph, entity);
            }

            // The states' own conditions, by id (the first state of an id, as Item finds it).
            QHash<qint32, pugi::xml_node> conditionsOf;
            for (const ProcessState& state : stateList) {
                const qint32 id = state.GetId();
                if (!conditionsOf.contains(id)) conditionsOf.insert(id, state.GetXml(true).raw().child("Conditions"));
            }
            for (ProcessSubprocess subprocess : subprocessList) {
                const qint32 id = subprocess.GetId();
                bringCopies(subprocess, walked.contains(id), states,
                            [&](qint32 sttId) { return conditionsOf.value(sttId); });
            }

            const int rootNet = graph.findNet(1);
            if (rootNet < 0) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no net 1"));
            const XmlNode& root = graph.net(rootNet).node;
            copyDocumentation(process, root, "Documentation", &BusinessProcess::SetDocumentation);
            copyDocumentation(process, root, "ExtendedDocumentation", &BusinessProcess::SetExtendedDocumentation);

            VerifyReportsData();
            // What the walks wrote: the member lists of the walked subprocesses hold it (the copies'
            // step fills a state list again as it was), and the initial activities' entities.
            MembershipFound found;
            for (const qint32 id : walked) {
                const pugi::xml_node element = subprocesses.Item(id).GetXml(true).raw();
                found.members.insert(id, {memberListIds(element.child("MemberActivities")),
                                          memberListIds(element.child("MemberStates"))});
            }
            for (int e = 0; e < graph.entityCount(); ++e) {
                qint32 actId = 0;
                if (graph.entity(e).kind == NetGraph::Kind::InitialActivity &&
                    NetGraph::numberOf(graph.entity(e).fields[NetGraph::ActIdField], &actId))
                    found.initialActivities.insert(actId);
            }
            // Kept after every write of the preparation, so its watches start from what it left.
            return std::make_shared<PreparationKeep>(std::move(graphKept), mNets, process.GetXml(true),
                                                     std::move(activityIdsKept), std::move(stateIdsKept),
                                                     std::move(subprocessIdsKept), std::move(found), std::move(walks));
        };

        // A preparation that fails keeps nothing: the next one works everything out again.
        bool prepared = false;
        const auto dropOnFailure = qScopeGuard([&] {
            if (!prepared) definition.attachment(PreparationKeep::tag()).reset();
        });
        if (same && keep && keep->covers(definition.raw()) && prepareChanged(*keep, process, mNets)) {
            VerifyReportsData();
            keep->settle();
            keep->tookShortWay();
        } else {
            definition.attachment(PreparationKeep::tag()).reset();
            definition.attachment(PreparationKeep::tag()) = prepareWhole();
        }
        prepared = true;
        definition.attachment(&PreparedTag) =
            std::make_shared<Prepared>(Prepared{mDomDefinition.loudEdits(), now.nets, now.process});
        definition.attachment(&PrunedTag) = std::make_shared<Pruned>(Pruned{mDomDefinition.loudEdits()});
    });
}

void cDocument::keepPreparationAtOpen() {
    // As a save prepares: the permissions pruned, then the definition brought in step.
    const bool alike = mDomDefinition.changesNothing([&] {
        ActualizarEntidades();
        UpdateBPForSave();
    });
    if (alike) return;
    // Nothing was written; what the attempt kept would say the tree is prepared.
    const XmlNode definition = mDomDefinition.documentElement();
    if (definition.isNull()) return;
    definition.attachment(PreparationKeep::tag()).reset();
    definition.attachment(&PreparedTag).reset();
    definition.attachment(&PrunedTag).reset();
}
