/*
 * Keeps a snapshot of an index of nets and checks later edits against it. The constructor, or
 * rebase once the index has been read again, records the text the walks read of the entities,
 * their neighbours and the objects' ids. collect then takes what the child watches report,
 * compares the live elements with that snapshot and files them in pending_ as changed below,
 * restructured, added or removed, or gives up by setting whole. Elements are told apart by the
 * address of their internal object, so address-sorted vectors serve as lookup tables. settle comes
 * last: it discards what the watches hold, so the snapshot must be up to date by then.
 */
#include "nets/PreparationKeep.h"

#include "platform/processmodel/ProcessModel.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

namespace {
// The children of an entity that the index and the walks read by name (the links aside).
bool readByWalks(const char* name) {
    // A child whose name is not accepted here stays out of the recorded text, so a change to it
    // leaves the entity merely "changed below". A walk that starts reading another child needs its
    // name added here, or its changes would not count as restructuring.
    switch (name[0]) {
    case 'A':
        return std::strcmp(name, "ActId") == 0;
    case 'E':
        return std::strcmp(name, "EntityId") == 0 || std::strcmp(name, "EntityParentId") == 0;
    case 'M':
        return std::strcmp(name, "Mark") == 0;
    case 'S':
        return std::strcmp(name, "SttId") == 0 || std::strcmp(name, "SubProId") == 0 ||
               std::strcmp(name, "SubNetId") == 0;
    case 'T':
        return std::strcmp(name, "Type") == 0;
    default:
        return false;
    }
}

// The node's kind, name and text, the text after its length.
void appendNode(pugi::xml_node node, std::string& out) {
    // The kind is written as a digit, '2' for an element, so it cannot be mistaken for the 'O',
    // 'L' and '/' marks that appendStructure puts between nodes.
    out += char('0' + int(node.type()));
    out += node.name();
    out += '\0';
    const size_t at = out.size();
    // Room for the length, filled in below once the text is known. With the length in front, a
    // reader can step over text holding any characters.
    out.append(sizeof(quint32), '\0');
    const pugi::xml_node first = node.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        out += first.value();
    else
        appendXmlText(node, out);
    const quint32 size = quint32(out.size() - at - sizeof(quint32));
    // Copied bytewise because the offset depends on the name's length and need not be aligned for
    // a quint32.
    std::memcpy(out.data() + at, &size, sizeof size);
}

// What the index and the walks read of an entity, every child of those names in order, and the
// EntityDstId of every link of every OutLinks: equal texts give equal answers.
void appendStructure(pugi::xml_node entity, std::string& out) {
    for (pugi::xml_node c = entity.first_child(); c; c = c.next_sibling()) {
        // Comments and loose text between the children leave the recorded text as it was, so
        // editing them is no restructuring.
        if (c.type() != pugi::node_element) continue;
        const char* name = c.name();
        if (readByWalks(name)) {
            appendNode(c, out);
        } else if (std::strcmp(name, "OutLinks") == 0) {
            out += "O";
            for (pugi::xml_node link = c.child("Link"); link; link = link.next_sibling("Link")) {
                // Every link leaves its mark even without an EntityDstId, so adding or removing an
                // empty one shows. The closing '/' tells two OutLinks of one link each
                // (OL../OL../) from one OutLinks of two (OL..L../).
                out += "L";
                for (pugi::xml_node d = link.child("EntityDstId"); d; d = d.next_sibling("EntityDstId"))
                    appendNode(d, out);
            }
            out += "/";
        }
    }
}

std::string netStructure(pugi::xml_node net) {
    std::string out;
    for (const char* name : {"NetId", "NetParentId"})
        for (pugi::xml_node c = net.child(name); c; c = c.next_sibling(name)) appendNode(c, out);
    for (pugi::xml_node list = net.child("Entities"); list; list = list.next_sibling("Entities")) {
        // The list's address stands for it, not its content: an Entities element replaced by an
        // equal one reads as a changed net, while edits to the entities inside do not show here
        // and are left to the list's own watch.
        const void* p = list.internal_object();
        out.append(reinterpret_cast<const char*>(&p), sizeof p);
    }
    return out;
}
}  // namespace

const void* PreparationKeep::tag() {
    // Only the address matters, being unique in the process; the value is not read.
    static const char Tag = 0;
    return &Tag;
}

bool memberListHolds(pugi::xml_node list, const char* item, const QList<qint32>& ids) {
    if (!list) return ids.isEmpty();
    // Steps through the ids and the children side by side, so order and duplicates count: a list
    // holding 5, 3 does not hold the ids 3, 5. A comment or other stray node between the members
    // also makes the answer false.
    pugi::xml_node c = list.first_child();
    for (const qint32 id : ids) {
        if (!c || c.type() != pugi::node_element || std::strcmp(c.name(), item) != 0 || c.first_attribute())
            return false;
        const pugi::xml_node text = c.first_child();
        // The longest qint32, -2147483648, takes 11 characters, so the conversion cannot run out
        // of room. to_chars writes no terminating zero, hence the length taken from its end
        // pointer.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
        // The text is compared, not its value: "007" or " 7" is refused for the id 7.
        if (!text || text.type() != pugi::node_pcdata || text.next_sibling() ||
            std::string_view(text.value()) != std::string_view(digits, size_t(end - digits)))
            return false;
        c = c.next_sibling();
    }
    // A child left over after the last id means the list holds more than was asked for.
    return !c;
}

QList<qint32> memberListIds(pugi::xml_node list) {
    QList<qint32> ids;
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
        qint32 id = 0;
        // A child that reads as no number is skipped without a sign, so the result is faithful
        // just for lists in the form memberListHolds accepts.
        if (NetGraph::numberOf(c, &id)) ids.append(id);
    }
    return ids;
}

void writeWalkedMembers(ProcessSubprocess& subprocess, const QList<qint32>& activities, const QList<qint32>& states) {
    const pugi::xml_node element = subprocess.GetXml(true).raw();
    // The two lists are judged apart: a difference in the activities does not cause the states to
    // be written again. A list that differs at all, even in order alone, is emptied and refilled
    // whole.
    if (!memberListHolds(element.child("MemberActivities"), "ActId", activities)) {
        subprocess.ClearActivities();
        for (const qint32 actId : activities) subprocess.AddActivity(actId);
    }
    if (!memberListHolds(element.child("MemberStates"), "SttId", states)) {
        subprocess.ClearStates();
        for (const qint32 sttId : states) subprocess.AddState(sttId);
    }
}

void PreparationKeep::Objects::update(const QSet<const void*>& removed,
                                      const std::vector<std::pair<const void*, qint32>>& added) {
    // Removal comes before insertion, so an element named in both ends up with its new id alone;
    // the other way round it would be lost.
    std::erase_if(ids, [&](const std::pair<const void*, qint32>& p) { return removed.contains(p.first); });
    ids.insert(ids.end(), added.begin(), added.end());
    seal();
}

void PreparationKeep::Objects::seal() {
    // Sorted by element for the search in idOf. The second sort, by id on a copy, brings equal ids
    // together: 4, 7, 7, 7, 9 gives shared = {7}, once, because the last one noted is checked.
    // shared comes out ascending, as the binary search in isShared requires.
    std::sort(ids.begin(), ids.end());
    shared.clear();
    std::vector<qint32> all;
    all.reserve(ids.size());
    for (const auto& [element, id] : ids) all.push_back(id);
    std::sort(all.begin(), all.end());
    for (size_t k = 1; k < all.size(); ++k)
        if (all[k] == all[k - 1] && (shared.empty() || shared.back() != all[k])) shared.push_back(all[k]);
}

std::optional<qint32> PreparationKeep::Objects::idOf(const void* element) const {
    // INT_MIN is the smallest possible second half, so the search lands on the element's first
    // pair whatever its id, negative ones included.
    const auto it = std::lower_bound(ids.begin(), ids.end(), std::pair<const void*, qint32>(element, INT_MIN));
    if (it == ids.end() || it->first != element) return std::nullopt;
    return it->second;
}

PreparationKeep::PreparationKeep(std::unique_ptr<NetGraph> graph, const XmlNode& nets, const XmlNode& process,
                                 Objects activities, Objects states, Objects subprocesses, MembershipFound found,
                                 std::vector<WalkRecord> walks)
    : graph_(std::move(graph)),
      nets_(nets.raw()),
      process_(process.raw()),
      activities_(std::move(activities)),
      states_(std::move(states)),
      subprocesses_(std::move(subprocesses)),
      found_(std::move(found)),
      walks_(std::move(walks)) {
    // The lists may arrive unsorted, as add leaves them. Sealing comes before anything can look an
    // id up, and the detach comes last, after readStructure has read through the index.
    activities_.seal();
    states_.seal();
    subprocesses_.seal();
    readStructure(nets, process);
    graph_->detach();
}

NetGraph& PreparationKeep::graph(const XmlNode& nets) {
    // The handles made here last until settle detaches them. The reference returned is good until
    // rebase, which replaces the index it points to.
    graph_->attach(nets.handleOf(nets_));
    return *graph_;
}

void PreparationKeep::readEntities(const std::vector<int>& keptFrom,
                                   std::vector<std::pair<const void*, int>> byElement) {
    const NetGraph& g = *graph_;
    const int count = g.entityCount();
    // Built aside because kept entities are copied out of the old structure_ while the new text
    // grows; the members are replaced after the loop.
    std::string structure;
    std::vector<quint32> structureStart;
    structureStart.reserve(size_t(count) + 1);
    structure.reserve(size_t(count) * 96);
    neighbours_.assign(size_t(count), {});
    // An empty byElement means the order is not known and the table is built and sorted here,
    // except for an index without entities, where empty is already right.
    const bool sorted = !byElement.empty() || count == 0;
    if (sorted) {
        entityOf_ = std::move(byElement);
    } else {
        entityOf_.clear();
        entityOf_.reserve(size_t(count));
    }
    pugi::xml_node lastParent;
    for (int e = 0; e < count; ++e) {
        const pugi::xml_node raw = g.entity(e).raw;
        structureStart.push_back(quint32(structure.size()));
        // The numbers in keptFrom are positions in the old snapshot. An empty keptFrom, as on the
        // first reading, makes every entity be read from the tree.
        if (const int from = keptFrom.empty() ? -1 : keptFrom[size_t(e)]; from >= 0)
            structure.append(structure_, structureStart_[size_t(from)],
                             structureStart_[size_t(from) + 1] - structureStart_[size_t(from)]);
        else
            appendStructure(raw, structure);
        // The index holds every Entity of an Entities element, in order: the entity before in
        // the index is the Entity sibling before, when they share the element.
        const pugi::xml_node parent = raw.parent();
        // The first and last entity of an Entities element keep a null node on their outer side,
        // which is also what previous_sibling and next_sibling return there when takeEntity
        // compares.
        if (e > 0 && lastParent == parent) {
            neighbours_[size_t(e)].first = g.entity(e - 1).raw;
            neighbours_[size_t(e - 1)].second = raw;
        }
        lastParent = parent;
        if (!sorted) entityOf_.emplace_back(raw.internal_object(), e);
    }
    if (!sorted) std::sort(entityOf_.begin(), entityOf_.end());
    // One start more than there are entities, so the last one's text also ends where a next would
    // begin.
    structureStart.push_back(quint32(structure.size()));
    structure_ = std::move(structure);
    structureStart_ = std::move(structureStart);
    // Where the entities' links lead is read now, while the index reads the tree: the next short
    // way asks what the links of a changed entity led to.
    if (count > 0) g.outLinks(0);
}

int PreparationKeep::keptIndex(const void* element) const {
    // Indexes start at 0, so pairing the element with -1 finds its entry whatever its index.
    const auto at = std::lower_bound(entityOf_.begin(), entityOf_.end(), std::pair<const void*, int>(element, -1));
    return at != entityOf_.end() && at->first == element ? at->second : -1;
}

std::vector<qint32> PreparationKeep::keptNumbers(int entity, std::string_view name) const {
    // Read back as appendStructure wrote it: the marks of the links, then nodes as kind, name,
    // length and text.
    std::vector<qint32> out;
    // Traced for an ActId of "12" at offset 0: the kind at 0, the name at 1 to 5, its zero at 6,
    // the length 2 at 7 to 10, the text at 11 and 12, and the next node at 13.
    size_t at = structureStart_[size_t(entity)];
    const size_t end = structureStart_[size_t(entity) + 1];
    while (at < end) {
        const char c = structure_[at];
        // These bytes are marks only where a node could begin. Text is jumped over by its length,
        // so an 'L' inside it is not looked at here.
        if (c == 'O' || c == 'L' || c == '/') {
            ++at;
            continue;
        }
        const size_t nameEnd = structure_.find('\0', at + 1);
        const std::string_view nodeName(structure_.data() + at + 1, nameEnd - at - 1);
        quint32 size = 0;
        std::memcpy(&size, structure_.data() + nameEnd + 1, sizeof size);
        at = nameEnd + 1 + sizeof size;
        // Texts that are no whole number are left out, and a name that is not recorded gives an
        // empty result. "EntityDstId" collects the targets of all the entity's links in one list.
        if (qint32 value = 0;
            nodeName == name && NetGraph::toNumber(std::string_view(structure_.data() + at, size), &value))
            out.push_back(value);
        at += size;
    }
    return out;
}

void PreparationKeep::rebase(std::unique_ptr<NetGraph> graph, MembershipFound found, std::vector<WalkRecord> walks,
                             std::array<Objects, 3> objects, const std::vector<int>& keptAt,
                             std::vector<std::pair<const void*, int>> byElement) {
    // Worked out before the members are replaced, since pending_.restructured counts in the old
    // index. This needs the pending changes still in place, so rebase has to run before settle.
    std::vector<int> keptFrom(size_t(graph->entityCount()), -1);
    for (int e = 0; e < graph->entityCount(); ++e)
        if (const int at = keptAt[size_t(e)]; at >= 0 && !pending_.restructured.contains(at)) keptFrom[size_t(e)] = at;
    graph_ = std::move(graph);
    found_ = std::move(found);
    walks_ = std::move(walks);
    // The array's order is the one of the kinds in objectsAdded and objectsRemoved: activities,
    // states, subprocesses. Nothing is sealed here, so the objects must come sealed, as update
    // leaves them.
    activities_ = std::move(objects[0]);
    states_ = std::move(objects[1]);
    subprocesses_ = std::move(objects[2]);
    readEntities(keptFrom, std::move(byElement));
    // The nets as they stand now, in their order.
    netStructure_.clear();
    for (int n = 0; n < graph_->netCount(); ++n) netStructure_.push_back(netStructure(graph_->net(n).raw));
}

void PreparationKeep::readStructure(const XmlNode& nets, const XmlNode& process) {
    const NetGraph& g = *graph_;
    readEntities({});

    for (int n = 0; n < g.netCount(); ++n) {
        netStructure_.push_back(netStructure(g.net(n).raw));
        // One watch per Entities element, so a net with two of them gets two. rebase does not
        // renew these watches; it relies on the nets still having the same Entities elements.
        for (pugi::xml_node list = g.net(n).raw.child("Entities"); list; list = list.next_sibling("Entities"))
            entitiesWatches_.emplace_back(list, nets.handleOf(list).watchChildren());
    }
    netsWatch_ = nets.watchChildren();
    processWatch_ = process.watchChildren();
    // A list the process lacks gets no watch; one that turns up later is noticed when collect
    // compares the process's children with the kept lists.
    if (activities_.list) activitiesWatch_ = process.handleOf(activities_.list).watchChildren();
    if (states_.list) statesWatch_ = process.handleOf(states_.list).watchChildren();
    if (subprocesses_.list) subprocessesWatch_ = process.handleOf(subprocesses_.list).watchChildren();
}

bool PreparationKeep::covers(pugi::xml_node definition) const {
    // Gives a null node when the name occurs twice as well as when it is missing, so a definition
    // with two Nets elements is not covered.
    const auto only = [](pugi::xml_node parent, const char* name) {
        const pugi::xml_node c = parent.child(name);
        return c && !c.next_sibling(name) ? c : pugi::xml_node();
    };
    const pugi::xml_node nets = only(only(definition, "DovediREVaraz"), "Nets");
    const pugi::xml_node process = only(only(definition, "DazuvaBPEngine"), "BusinessProcess");
    // Null is ruled out first, because two null nodes compare equal and an absent element would
    // otherwise match.
    return nets && nets == nets_ && process && process == process_;
}

void PreparationKeep::takeEntity(pugi::xml_node list, pugi::xml_node child) {
    if (child.type() != pugi::node_element || std::strcmp(child.name(), "Entity") != 0) {
        pending_.whole = true;
        return;
    }
    const auto found =
        std::lower_bound(entityOf_.begin(), entityOf_.end(), std::pair<const void*, int>(child.internal_object(), -1));
    const bool kept = found != entityOf_.end() && found->first == child.internal_object();
    const pugi::xml_node parent = child.parent();
    const bool inList = parent == list;
    if (!inList) {
        // Gone from this list: removed, unless another list of the nets holds it now (that list
        // names it too; the index would have to move it between nets).
        for (const auto& [other, watch] : entitiesWatches_)
            if (other == parent) {
                pending_.whole = true;
                return;
            }
        // An element neither kept nor in the list was added and taken out again between two looks,
        // and needs nothing.
        if (kept) pending_.restructured.insert(found->second);
        return;
    }
    if (!kept) {
        pending_.added.push_back(child);
        return;
    }
    const int e = found->second;
    // Moved, or changed in what the walks read: the index keeps entities in document order.
    std::string now;
    // The neighbours catch a move that leaves the content alone: when A, B, C becomes B, A, C, A
    // had nothing before it and B after it, and now has B before and C after.
    appendStructure(child, now);
    const size_t from = structureStart_[size_t(e)], to = structureStart_[size_t(e) + 1];
    if (child.previous_sibling("Entity") != neighbours_[size_t(e)].first ||
        child.next_sibling("Entity") != neighbours_[size_t(e)].second || now.size() != to - from ||
        now.compare(0, now.size(), structure_, from, to - from) != 0) {
        pending_.restructured.insert(e);
        return;
    }
    pending_.entities.insert(e);
}

void PreparationKeep::takeObject(Objects& objects, const char* name, const char* idName, pugi::xml_node child,
                                 QSet<const void*>& into, size_t kind) {
    // Kept or not, and in the list or not, make four cases: new and gone is ignored, new and
    // present is added, kept and gone is removed, kept and present is checked for its id below.
    const std::optional<qint32> id = objects.idOf(child.internal_object());
    const bool inList = child.parent() == objects.list;
    if (!id) {
        if (!inList) return;  // added and taken out again
        if (child.type() != pugi::node_element || std::strcmp(child.name(), name) != 0) {
            pending_.whole = true;
            return;
        }
        pending_.objectsAdded[kind].push_back(child);
        return;
    }
    if (!inList) {
        pending_.objectsRemoved[kind].push_back(child);
        return;
    }
    qint32 now = 0;
    // An id held by two objects no longer says which one changed, and a changed or unreadable id
    // no longer fits the kept table, so these give up the short way.
    if (objects.isShared(*id) || !NetGraph::numberOf(child.child(idName), &now) || now != *id) {
        pending_.whole = true;
        return;
    }
    into.insert(child.internal_object());
}

std::optional<QSet<qint32>> PreparationKeep::holdingStates(const QSet<qint32>& states) const {
    QSet<qint32> out;
    // Answered before any subprocess is read, so an unreadable SubProId does not matter when no
    // states are asked about.
    if (states.isEmpty()) return out;
    for (pugi::xml_node sub = subprocesses_.list.child("Subprocess"); sub; sub = sub.next_sibling("Subprocess")) {
        qint32 subProId = 0;
        if (!NetGraph::numberOf(sub.child("SubProId"), &subProId)) return std::nullopt;
        bool holds = false;
        for (pugi::xml_node list = sub.child("MemberStates"); list && !holds; list = list.next_sibling("MemberStates"))
            for (pugi::xml_node m = list.first_child(); m && !holds; m = m.next_sibling()) {
                qint32 sttId = 0;
                // A member that cannot be read counts as a hit, since it might be one of the
                // states. Asked for state 5, a list of 3 and "x" holds it. The loops stop at the
                // first hit.
                holds = !NetGraph::numberOf(m, &sttId) || states.contains(sttId);
            }
        if (holds) out.insert(subProId);
    }
    return out;
}

const PreparationKeep::Changes& PreparationKeep::collect() {
    // Once whole is set nothing can lower it before settle, so the watches need not be read any
    // more. Until then the results of repeated calls add up in pending_.
    if (pending_.whole) return pending_;
    const auto lost = [&](XmlChildWatch& watch, const auto& each) {
        XmlChildWatch::Changes c = watch.take();
        // A watch that is null or lost track cannot name all the changes, so its children are not
        // looked at and everything has to be worked out again.
        if (watch.isNull() || c.lost) {
            pending_.whole = true;
            return;
        }
        for (const pugi::xml_node& child : c.children) each(child);
    };
    const NetGraph& g = *graph_;
    lost(netsWatch_, [&](pugi::xml_node net) {
        // Ends at -1 for a net the index does not know. That is tested first below, which keeps -1
        // from being used as a position in netStructure_.
        int n = g.netCount() - 1;
        while (n >= 0 && g.net(n).raw != net) --n;
        if (n < 0 || net.parent() != g.net(n).raw.parent() || netStructure(net) != netStructure_[size_t(n)])
            pending_.whole = true;
        else if (net.previous_sibling("Net") != (n > 0 ? g.net(n - 1).raw : pugi::xml_node()) ||
                 net.next_sibling("Net") != (n + 1 < g.netCount() ? g.net(n + 1).raw : pugi::xml_node()))
            pending_.movedNets.insert(net.internal_object());
    });
    for (auto& [list, watch] : entitiesWatches_)
        lost(watch, [&, l = list](pugi::xml_node child) { takeEntity(l, child); });
    lost(processWatch_, [&](pugi::xml_node child) {
        const char* name = child.name();
        const auto is = [&](const char* n, pugi::xml_node kept) {
            // A list that is still the kept element in its place needs nothing here, because its
            // own watch reports what changed inside. Children of other names are ignored, Profiles
            // aside.
            if (std::strcmp(name, n) != 0) return false;
            if (child != kept || child.parent() != process_) pending_.whole = true;
            return true;
        };
        if (is("Activities", activities_.list) || is("States", states_.list) || is("Subprocesses", subprocesses_.list))
            return;
        if (std::strcmp(name, "Profiles") == 0) pending_.profiles = true;
    });
    // child finds the first element of the name. If that is no longer the kept one, the ids and
    // the watch belong to another list than the one now in use.
    if (process_.child("Activities") != activities_.list || process_.child("States") != states_.list ||
        process_.child("Subprocesses") != subprocesses_.list)
        pending_.whole = true;
    // The last argument picks the slot in objectsAdded and objectsRemoved and has to agree with
    // the list and the set passed along with it.
    lost(activitiesWatch_,
         [&](pugi::xml_node c) { takeObject(activities_, "Activity", "ActId", c, pending_.activities, 0); });
    lost(statesWatch_, [&](pugi::xml_node c) { takeObject(states_, "State", "SttId", c, pending_.states, 1); });
    lost(subprocessesWatch_,
         [&](pugi::xml_node c) { takeObject(subprocesses_, "Subprocess", "SubProId", c, pending_.subprocesses, 2); });
    return pending_;
}

void PreparationKeep::settle() {
    // The changes taken are thrown away, including those the preparation made itself, so the next
    // collect starts from the document as it stands now.
    for (XmlChildWatch* w : {&netsWatch_, &processWatch_, &activitiesWatch_, &statesWatch_, &subprocessesWatch_})
        w->take();
    for (auto& [list, watch] : entitiesWatches_) watch.take();
    pending_ = Changes();
    graph_->detach();
}
