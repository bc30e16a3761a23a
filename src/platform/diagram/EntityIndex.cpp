/*
 * Turns the children of one Entities element into numbered records and answers lookups by key from
 * hash buckets that point at those records. A call to of() or ofNet() first brings the index up to
 * date: the watch names the changed children, update() drops their records and add() reads them
 * again, or readAll() starts over. Buckets hold slot and generation pairs, so dropping an entity
 * leaves stale entries behind that lookups skip and forget() clears later. Document order comes
 * from the order number of each record, not from the buckets. Lookups themselves never refresh,
 * and the Entity pointers they return last only until the next refresh.
 */
#include "platform/diagram/EntityIndex.h"

#include "platform/diagram/NetElements.h"
#include "platform/diagram/NetFormat.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {
// Only the address of this variable matters: it is the key under which the index hangs on the
// element.
const char kEntityIndex = 0;
// The room left between the orders of neighbouring entities when they are read; an entity
// placed between two takes the middle of their room.
constexpr quint64 kGap = quint64(1) << 24;

// The position in names must match the order of EntityIndex::Slot, because it becomes the upper
// half of the process key. Any other name gives -1.
int slotOf(const char* name) {
    static const char* const names[] = {"ActId", "SttId", "SubProId"};
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

// The type is checked along with the name because pugixml gives processing instructions a name
// too.
bool isEntity(pugi::xml_node node) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), "Entity") == 0;
}

}  // namespace

// Accepts only text that would come out the same if the number were written back: "0", "7" and
// "-5" pass, while "", "05", "-0", "5 " and "2147483648" (beyond qint32) fail. On failure *value
// is left untouched, so callers must look at the result first.
bool EntityIndex::decimalIn(pugi::xml_node element, qint32* value) {
    std::string whole;
    std::string_view text;
    const pugi::xml_node first = element.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        text = first.value();  // one text node, read in place: most ids are "0"
    } else {
        // Text split over several nodes has to be joined in a buffer; whole is declared outside
        // the branches because text only refers to its characters.
        appendXmlText(element, whole);
        text = whole;
    }
    qint32 v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end is compared as well: "5x"
    // parses as 5 but ends early and is refused.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || text.front() == '+' ||
        (text.size() > 1 && text.front() == '0') || text.starts_with("-0"))
        return false;
    *value = v;
    return true;
}

// The attachment is a shared_ptr<void>, which still destroys the EntityIndex properly because
// make_shared recorded its type. A refresh can move or reuse records, so an Entity pointer
// obtained earlier must not be used after another call for the same element.
EntityIndex& EntityIndex::of(const XmlNode& entities) {
    std::shared_ptr<void>& slot = entities.attachment(&kEntityIndex);
    if (!slot) {
        slot = std::make_shared<EntityIndex>(entities);
    } else {
        static_cast<EntityIndex*>(slot.get())->update();
    }
    return *static_cast<EntityIndex*>(slot.get());
}

EntityIndex* EntityIndex::ofNet(const XmlNode& net) {
    const pugi::xml_node entities = net.raw().child("Entities");
    return entities ? &of(net.handleOf(entities)) : nullptr;
}

EntityIndex::EntityIndex(const XmlNode& entities)
    : element_(entities.raw()),
      // The index reads no look, description or mark: the writes of the looks of a whole net
      // (the first drawing and write-back of a net) leave it as it is.
      watch_(entities.watchChildren({{"Graphic"},
                                     {"Properties"},
                                     {"ExtendedDocumentation"},
                                     {"Mark"},
                                     {"OutLinks", "Link", "Graphic"},
                                     {"OutLinks", "Link", "ExtendedDocumentation"}})) {
    // The watch is already set up at this point, so no edit can fall between the reading and the
    // start of the watching.
    readAll();
}

// Drops everything and reads the element again. generations_ is the one counter left running, so
// its numbers go on rising across full reads.
void EntityIndex::readAll() {
    // What the watch has gathered is thrown away: the full read below covers it, and leaving it
    // would make the next update() do the same work twice.
    watch_.take();
    records_.clear();
    free_.clear();
    byNode_.clear();
    byId_.clear();
    byDestination_.clear();
    byProcessId_.clear();
    byCondition_.clear();
    bySubNet_.clear();
    unplainSubNets_ = 0;
    byBorderParent_.clear();
    unplainTypes_ = 0;
    highestEntity_ = highestLink_ = 0;
    highestKnown_ = true;
    // Room for every entity at once and for those the next steps add: a large net is read
    // without growing the maps step by step, and the first entity drawn after it does not move
    // them all into fresh memory.
    size_t count = 0;
    for (pugi::xml_node e = element_.child("Entity"); e; e = e.next_sibling("Entity")) ++count;
    // A quarter more plus 16: 100 entities reserve room for 141.
    count += count / 4 + 16;
    records_.reserve(count);
    byNode_.reserve(count);
    byId_.reserve(count);
    byDestination_.reserve(count);
    byProcessId_.reserve(count);
    quint64 order = 0;
    // The first entity gets kGap rather than 0, which leaves room for entities inserted before it.
    for (pugi::xml_node e = element_.child("Entity"); e; e = e.next_sibling("Entity")) add(e, order += kGap);
}

// Works in two passes: first every named child loses its record, then the entities among them are
// read again in runs of neighbours. All drops must come first, so that orderOf() finds only
// neighbours whose order still holds. Whenever a place cannot be worked out, it falls back to
// readAll().
void EntityIndex::update() {
    XmlChildWatch::Changes changes = watch_.take();
    if (changes.lost) {
        readAll();
        return;
    }
    if (changes.children.empty()) return;
    // The named children lose their records; those that are entities of the element now are
    // read again, each placed between the nearest entities around it that were not named (their
    // order among themselves holds: none of them was inserted or removed).
    std::unordered_set<const void*> pending;
    for (const pugi::xml_node node : changes.children) {
        // A child named twice, or one that was never an entity, has no record to drop here.
        const auto it = byNode_.find(node.internal_object());
        if (it != byNode_.end()) drop(it->second);
        if (node.parent() == element_ && isEntity(node)) pending.insert(node.internal_object());
    }
    // Gives the order of an entity that still has a record, and false for one that has none.
    const auto orderOf = [&](pugi::xml_node node, quint64* order) {
        const auto it = byNode_.find(node.internal_object());
        if (it == byNode_.end()) return false;
        *order = records_[it->second].order;
        return true;
    };
    for (const pugi::xml_node node : changes.children) {
        if (!pending.contains(node.internal_object())) continue;
        const pugi::xml_node before = node.previous_sibling("Entity");
        // Only the first entity of a run starts the work. If the changes name B before its pending
        // predecessor A, B is skipped here and read when A comes up.
        if (before && pending.contains(before.internal_object())) continue;  // placed with the run it is in
        // With no entity before the run, 0 is the lower bound; orders start above it.
        quint64 low = 0;
        if (before && !orderOf(before, &low)) return readAll();
        std::vector<pugi::xml_node> run;
        pugi::xml_node after = node;
        for (; after && pending.contains(after.internal_object()); after = after.next_sibling("Entity"))
            run.push_back(after);
        // A run at the end of the element has no upper bound, so its entities are spaced by the
        // full kGap.
        quint64 step = kGap;
        if (after) {
            quint64 high = 0;
            if (!orderOf(after, &high) || high <= low) return readAll();
            // Spreads the run evenly. Three entities between 16777216 and 33554432 get a step of
            // 4194304 and land at 20971520, 25165824 and 29360128.
            step = (high - low) / (run.size() + 1);
            // Placing single entities again and again next to the same neighbour halves the room
            // each time: a room of 2^24 lasts for 24 of them, and the 25th finds a step of 0.
            if (step == 0) return readAll();  // no room left: every entity gets its order again
        }
        for (size_t i = 0; i < run.size(); ++i) {
            add(run[i], low + step * (i + 1));
            // Taking the entity out of pending keeps the outer loop from reading it a second time
            // when it reaches its name.
            pending.erase(run[i].internal_object());
        }
    }
}

// Fills a free slot, or a new one, from the XML and enters the record under each of its keys.
// drop() must take back exactly what is entered here, so a new bucket or counter needs its
// counterpart there.
void EntityIndex::add(pugi::xml_node node, quint64 order) {
    quint32 slot = 0;
    if (free_.empty()) {
        slot = quint32(records_.size());
        records_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    // The reference stays good to the end of the method because records_ does not grow again after
    // this line.
    Entity& e = records_[slot];
    e.node = node;
    e.order = order;
    // A new generation makes entries that still point at the slot's former entity invalid. It has
    // to be set before the first put(), which copies it into the entry.
    e.generation = ++generations_;
    e.live = true;
    e.highestLink = 0;
    // A reused slot still has the highest link of its former entity, and both lists must start
    // empty because they are appended to below.
    e.links.clear();
    e.processIds.clear();
    // One walk of the entity's children finds its id, its first OutLinks and its process ids
    // (an index read whole, at the first look after an open, reads every entity so).
    qint32 v = 0;
    pugi::xml_node idElement, out, subNet, type, parent;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const char* name = c.name();
        // The first letter sorts out most children before any string comparison. Of children with
        // the same name only the first is kept, except for process ids, where each one counts.
        switch (name[0]) {
        case 'E':
            if (!idElement && std::strcmp(name, "EntityId") == 0)
                idElement = c;
            else if (!parent && std::strcmp(name, "EntityParentId") == 0)
                parent = c;
            break;
        case 'T':
            if (!type && std::strcmp(name, "Type") == 0) type = c;
            break;
        case 'O':
            if (!out && std::strcmp(name, "OutLinks") == 0) out = c;
            break;
        case 'S':
            // SubNetId is no process id; the children named A... are never compared with it.
            if (!subNet && std::strcmp(name, "SubNetId") == 0) {
                subNet = c;
                break;
            }
            // A further SubNetId also gets here, but slotOf() does not know the name and it is
            // passed over.
            [[fallthrough]];
        case 'A':
            if (c.type() == pugi::node_element)
                if (const int idSlot = slotOf(name); idSlot >= 0 && decimalIn(c, &v))
                    e.processIds.emplace_back(quint8(idSlot), v);
            break;
        default:
            break;
        }
    }
    e.id = NetElements::idIn(idElement, -1);
    // The two readings must agree on the number, so a record can have an id and still not count as
    // decimal.
    e.decimalId = decimalIn(idElement, &v) && v == e.id;
    // An entity without a SubNetId counts as not plain as well, since the type of a null node is
    // no element; one such entity is enough to make subNetsPlain() false.
    e.plainSubNet = subNet.type() == pugi::node_element && decimalIn(subNet, &v);
    e.subNetId = e.plainSubNet ? v : 0;
    // The Type as the tree reads it where it is one text node: its text, compared in place.
    const pugi::xml_node typeText = type.first_child();
    e.plainType = type.type() == pugi::node_element && typeText && !typeText.next_sibling() &&
                  (typeText.type() == pugi::node_pcdata || typeText.type() == pugi::node_cdata);
    // Converted to UTF-8 once, on the first call, so the comparison below needs no conversion per
    // entity.
    static const QByteArray input = NetFormat::InputEntity.toUtf8(), output = NetFormat::OutputEntity.toUtf8();
    e.border = e.plainType && (std::strcmp(typeText.value(), input.constData()) == 0 ||
                               std::strcmp(typeText.value(), output.constData()) == 0);
    e.borderParent = e.border ? NetElements::idIn(parent, -1) : -1;
    for (pugi::xml_node l = out.child("Link"); l; l = l.next_sibling("Link")) {
        pugi::xml_node destination, linkId, sttId, conditionId;
        // Stops as soon as all four children are found; the first of each name wins.
        for (pugi::xml_node c = l.first_child(); c && !(destination && linkId && sttId && conditionId);
             c = c.next_sibling()) {
            const char* name = c.name();
            if (!destination && std::strcmp(name, "EntityDstId") == 0)
                destination = c;
            else if (!linkId && std::strcmp(name, "LinkId") == 0)
                linkId = c;
            else if (!sttId && std::strcmp(name, "SttId") == 0)
                sttId = c;
            else if (!conditionId && std::strcmp(name, "ConditionId") == 0)
                conditionId = c;
        }
        const qint32 id = NetElements::idIn(linkId, -1);
        e.links.push_back({l, NetElements::idIn(destination, -1), id, NetElements::idIn(sttId, -1),
                           NetElements::idIn(conditionId, -1)});
        // Ids below 0, including the -1 of a missing number, count as 0, so highestLink is never
        // negative.
        e.highestLink = std::max(e.highestLink, std::max(id, 0));
    }
    byNode_[node.internal_object()] = slot;
    put(byId_, e.id, slot, 0);
    for (const auto& [idSlot, value] : e.processIds) put(byProcessId_, processKey(idSlot, value), slot, 0);
    // Every entity lands in one of three cases: counted as not plain, entered under the net it
    // opens, or, with a plain 0, left out of the buckets.
    if (!e.plainSubNet)
        ++unplainSubNets_;
    else if (e.subNetId != 0)
        put(bySubNet_, e.subNetId, slot, 0);
    if (!e.plainType)
        ++unplainTypes_;
    else if (e.border)
        put(byBorderParent_, e.borderParent, slot, 0);
    for (size_t i = 0; i < e.links.size(); ++i) {
        // The index of the link goes along as sub, so that a lookup can name the link and not just
        // its entity.
        put(byDestination_, e.links[i].destination, slot, quint32(i));
        put(byCondition_, conditionKey(e.links[i].sttId, e.links[i].conditionId), slot, quint32(i));
    }
    // While the highest ids are unknown there is nothing to keep up: the next question for them
    // goes through all live records, this one included.
    if (highestKnown_) {
        highestEntity_ = std::max(highestEntity_, e.id);
        highestLink_ = std::max(highestLink_, e.highestLink);
    }
}

// Undoes add() for one slot. The keys are taken from the record itself, not from the XML, which
// may have changed or left the element by now.
void EntityIndex::drop(quint32 slot) {
    Entity& e = records_[slot];
    // This must come before the calls of forget(): a bucket compacted there keeps whatever valid()
    // accepts, and would otherwise keep this entity.
    e.live = false;  // its entries in the buckets are stale from now on
    byNode_.erase(e.node.internal_object());
    forget(byId_, e.id);
    for (const auto& [idSlot, value] : e.processIds) forget(byProcessId_, processKey(idSlot, value));
    if (!e.plainSubNet)
        --unplainSubNets_;
    else if (e.subNetId != 0)
        forget(bySubNet_, e.subNetId);
    if (!e.plainType)
        --unplainTypes_;
    else if (e.border)
        forget(byBorderParent_, e.borderParent);
    for (const Link& l : e.links) {
        forget(byDestination_, l.destination);
        forget(byCondition_, conditionKey(l.sttId, l.conditionId));
    }
    // The highest ids never go below 0, so only a positive id can have set them. With a highest id
    // of 40, dropping entity 12 changes nothing, while dropping a 40 forces a new count, even if
    // another entity has 40 too.
    if ((e.id > 0 && e.id >= highestEntity_) || (e.highestLink > 0 && e.highestLink >= highestLink_))
        highestKnown_ = false;
    // Cleared only now, since the loops above need them to find the buckets.
    e.links.clear();
    e.processIds.clear();
    free_.push_back(slot);
}

// Both tests are needed: live rules out a dropped slot that nobody has taken yet, generation one
// that already holds another entity. The slot is always in range, because records_ shrinks only in
// readAll(), which empties the buckets too.
bool EntityIndex::valid(const Ref& ref) const {
    const Entity& e = records_[ref.slot];
    return e.live && e.generation == ref.generation;
}

// Appends without looking for an equal entry, so an entity with two links to one destination is in
// that bucket twice, told apart by sub.
template <class Key>
void EntityIndex::put(Buckets<Key>& buckets, const Key& key, quint32 slot, quint32 sub) {
    buckets[key].refs.push_back({slot, records_[slot].generation, sub});
}

// Called once per entry of a record that is no longer live. It mostly just counts; the entries
// themselves go when the bucket is compacted.
template <class Key>
void EntityIndex::forget(Buckets<Key>& buckets, const Key& key) {
    const auto it = buckets.find(key);
    // The bucket can be gone already when an entity had several entries in it and an earlier call
    // cleared them all.
    if (it == buckets.end()) return;
    Bucket& bucket = it->second;
    // Stale entries are cleared out once they are half of the bucket: a bucket that every
    // entity is in (the ids of "0") costs no walk of its own at each change.
    if (++bucket.stale * 2 <= bucket.refs.size()) return;
    std::erase_if(bucket.refs, [&](const Ref& r) { return !valid(r); });
    bucket.stale = 0;
    if (bucket.refs.empty()) buckets.erase(it);
}

// Copies the valid entries and sorts them, as the bucket holds them in the order of their reading,
// which differs from document order once entities were read again. Links of one entity follow
// their index.
template <class Key>
std::vector<EntityIndex::Ref> EntityIndex::sorted(const Buckets<Key>& buckets, const Key& key) const {
    std::vector<Ref> refs;
    const auto it = buckets.find(key);
    if (it == buckets.end()) return refs;
    for (const Ref& r : it->second.refs)
        if (valid(r)) refs.push_back(r);
    std::sort(refs.begin(), refs.end(), [&](const Ref& a, const Ref& b) {
        const quint64 x = records_[a.slot].order, y = records_[b.slot].order;
        return x != y ? x < y : a.sub < b.sub;
    });
    return refs;
}

// Finds the lowest order in one pass, without the copy and the sort of sorted(), which matters for
// buckets that many entities share.
const EntityIndex::Entity* EntityIndex::firstIn(const Buckets<qint32>& buckets, qint32 key) const {
    const auto it = buckets.find(key);
    if (it == buckets.end()) return nullptr;
    const Entity* found = nullptr;
    for (const Ref& r : it->second.refs)
        if (valid(r) && (!found || records_[r.slot].order < found->order)) found = &records_[r.slot];
    return found;
}

const EntityIndex::Entity* EntityIndex::first(qint32 id) const { return firstIn(byId_, id); }

// Asking for 0 finds nothing, because add() enters no entity under that number.
const EntityIndex::Entity* EntityIndex::refining(qint32 netId) const { return firstIn(bySubNet_, netId); }

// Border entities whose parent id holds no number are filed under -1, so asking for -1 returns
// those.
std::vector<const EntityIndex::Entity*> EntityIndex::bordersStandingFor(qint32 id) const {
    std::vector<const Entity*> out;
    for (const Ref& r : sorted(byBorderParent_, id)) out.push_back(&records_[r.slot]);
    return out;
}

std::vector<const EntityIndex::Entity*> EntityIndex::withId(qint32 id) const {
    std::vector<const Entity*> out;
    for (const Ref& r : sorted(byId_, id)) out.push_back(&records_[r.slot]);
    return out;
}

// Being in the bucket of an id is not enough, since the bucket also holds entities whose text is
// not the plain decimal form of it.
bool EntityIndex::holdsDecimal(qint32 id) const {
    const auto it = byId_.find(id);
    if (it == byId_.end()) return false;
    return std::any_of(it->second.refs.begin(), it->second.refs.end(),
                       [&](const Ref& r) { return valid(r) && records_[r.slot].decimalId; });
}

// The slot is the upper half of the key and the value the lower: slot 1 with value 7 looks up
// 4294967303. An entity with two equal children has two entries and comes back twice.
std::vector<const EntityIndex::Entity*> EntityIndex::carrying(int slot, qint32 value) const {
    std::vector<const Entity*> out;
    for (const Ref& r : sorted(byProcessId_, processKey(slot, value))) out.push_back(&records_[r.slot]);
    return out;
}

std::vector<std::pair<const EntityIndex::Entity*, int>> EntityIndex::reaching(qint32 destination) const {
    std::vector<std::pair<const Entity*, int>> out;
    for (const Ref& r : sorted(byDestination_, destination)) out.emplace_back(&records_[r.slot], int(r.sub));
    return out;
}

std::vector<std::pair<const EntityIndex::Entity*, int>> EntityIndex::carryingCondition(qint32 sttId,
                                                                                       qint32 conditionId) const {
    std::vector<std::pair<const Entity*, int>> out;
    for (const Ref& r : sorted(byCondition_, conditionKey(sttId, conditionId)))
        out.emplace_back(&records_[r.slot], int(r.sub));
    return out;
}

// Counts again only after drop() has taken away a possible holder of a highest id. The members are
// mutable so that this can happen in a const method.
qint32 EntityIndex::highestEntityId() const {
    if (!highestKnown_) {
        highestEntity_ = highestLink_ = 0;
        for (const Entity& e : records_)
            if (e.live) {
                highestEntity_ = std::max(highestEntity_, e.id);
                highestLink_ = std::max(highestLink_, e.highestLink);
            }
        highestKnown_ = true;
    }
    return highestEntity_;
}

qint32 EntityIndex::highestLinkId() const {
    // Called for its side effect: it works out both highest numbers when they are not known.
    highestEntityId();
    return highestLink_;
}

// Compares the records with the XML as it is now, without refreshing first. Entities are named by
// their place in the element, and order numbers and generations are left out, because these differ
// between a kept index and a fresh one that give the same answers.
QString EntityIndex::describe() const {
    QStringList out;
    std::unordered_map<const void*, int> place;
    int n = 0;
    quint64 previous = 0;
    for (pugi::xml_node e = element_.child("Entity"); e; e = e.next_sibling("Entity"), ++n) {
        place[e.internal_object()] = n;
        const auto it = byNode_.find(e.internal_object());
        if (it == byNode_.end()) {
            out << QStringLiteral("entity %1: not indexed").arg(n);
            continue;
        }
        const Entity& r = records_[it->second];
        // Orders must rise strictly from entity to entity; the numbers themselves are not
        // reported, only a break of this rule.
        if (n > 0 && r.order <= previous) out << QStringLiteral("entity %1: out of order").arg(n);
        previous = r.order;
        QStringList ids, links;
        for (const auto& [idSlot, value] : r.processIds) ids << QStringLiteral("%1=%2").arg(idSlot).arg(value);
        for (const Link& l : r.links)
            links << QStringLiteral("%1>%2(%3/%4)").arg(l.id).arg(l.destination).arg(l.sttId).arg(l.conditionId);
        out << QStringLiteral("entity %1: id %2%3, links [%4] up to %5, ids [%6], subnet %7")
                   .arg(n)
                   .arg(r.id)
                   .arg(r.decimalId ? QString() : QStringLiteral(" (not decimal)"))
                   .arg(links.join(QLatin1Char(' ')))
                   .arg(r.highestLink)
                   .arg(ids.join(QLatin1Char(' ')))
                   .arg(r.plainSubNet ? QString::number(r.subNetId) : QStringLiteral("not plain"));
    }
    // The opposite check: a live record whose node is not among the entities walked above.
    for (const Entity& r : records_)
        if (r.live && !place.contains(r.node.internal_object())) out << QStringLiteral("a record of no entity");
    const auto placeOf = [&](const Entity* e) {
        return QString::number(place.contains(e->node.internal_object()) ? place[e->node.internal_object()] : -1);
    };
    // Keys whose entries are all stale are left out, and the rest are sorted, since an
    // unordered_map has no fixed order. Without both, equal indexes could give different texts.
    const auto keysOf = [&](const auto& buckets) {
        std::vector<std::decay_t<decltype(buckets.begin()->first)>> keys;
        for (const auto& [key, bucket] : buckets)
            if (std::any_of(bucket.refs.begin(), bucket.refs.end(), [&](const Ref& r) { return valid(r); }))
                keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    for (const qint32 id : keysOf(byId_)) {
        QStringList all;
        for (const Entity* e : withId(id)) all << placeOf(e);
        out << QStringLiteral("id %1: first %2, all %3").arg(id).arg(placeOf(first(id)), all.join(QLatin1Char(' ')));
    }
    for (const quint64 key : keysOf(byProcessId_)) {
        QStringList all;
        // Takes the key apart again. The step through quint32 keeps only the lower half, so a
        // negative value comes back with its sign.
        for (const Entity* e : carrying(int(key >> 32), qint32(quint32(key)))) all << placeOf(e);
        out << QStringLiteral("process id %1=%2: %3")
                   .arg(key >> 32)
                   .arg(qint32(quint32(key)))
                   .arg(all.join(QLatin1Char(' ')));
    }
    for (const qint32 id : keysOf(bySubNet_))
        out << QStringLiteral("refining %1: %2").arg(id).arg(placeOf(refining(id)));
    out << QStringLiteral("subnets plain: %1").arg(subNetsPlain() ? QStringLiteral("yes") : QStringLiteral("no"));
    for (const qint32 id : keysOf(byBorderParent_)) {
        QStringList all;
        for (const Entity* e : bordersStandingFor(id)) all << placeOf(e);
        out << QStringLiteral("standing for %1: %2").arg(id).arg(all.join(QLatin1Char(' ')));
    }
    out << QStringLiteral("types plain: %1").arg(typesPlain() ? QStringLiteral("yes") : QStringLiteral("no"));
    for (const qint32 id : keysOf(byDestination_)) {
        QStringList all;
        for (const auto& [e, link] : reaching(id)) all << placeOf(e) + QLatin1Char('.') + QString::number(link);
        out << QStringLiteral("reaching %1: %2").arg(id).arg(all.join(QLatin1Char(' ')));
    }
    for (const quint64 key : keysOf(byCondition_)) {
        QStringList all;
        for (const auto& [e, link] : carryingCondition(qint32(quint32(key >> 32)), qint32(quint32(key))))
            all << placeOf(e) + QLatin1Char('.') + QString::number(link);
        out << QStringLiteral("condition %1/%2: %3")
                   .arg(qint32(quint32(key >> 32)))
                   .arg(qint32(quint32(key)))
                   .arg(all.join(QLatin1Char(' ')));
    }
    out << QStringLiteral("highest %1, link %2").arg(highestEntityId()).arg(highestLinkId());
    return out.join(QLatin1Char('\n'));
}
