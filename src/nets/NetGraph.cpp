/*
 * Indexes the nets of a document so that nets, entities and links are found by number without
 * searching the tree. The constructor gives nets and entities positions in document order; the
 * other methods take and return these, with -1 for not found. The link arrays and the rarer maps
 * are built by const methods on first use and then kept, so later edits of the tree do not show in
 * them. The maps hold only ids in plain decimal form, while number() and its kin read more loosely
 * and throw when a value is missing or unreadable.
 */
#include "nets/NetGraph.h"

#include "platform/diagram/NetFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <string>
#include <string_view>

// Const lookups fill these maps, so even a question can write here; two threads must not ask a
// first question at the same time.
struct NetGraph::Lazy {
    // Built on first use, per net.
    std::vector<std::unique_ptr<QHash<qint32, int>>> byParent;
    // For each net, an EntityDstId leads to the entities with a link to it, in document order.
    std::vector<std::unique_ptr<QHash<qint32, QList<int>>>> sources;
    // Built on first use, over all nets: "child|type" -> (number -> first entity), for children
    // other than ActId, SttId and SubProId.
    QHash<QByteArray, QHash<qint32, int>> firstWith;
    // The maps of ActId, SttId and SubProId of any type, built together on first use, and of one
    // type, built on the first question about that type.
    bool idsRead = false;
    // The array position is the slot that idSlot() gives.
    std::array<QHash<qint32, int>, 3> anyIds;
    QHash<QString, std::array<QHash<qint32, int>, 3>> typedIds;
    // What sourcesOf() refers to when it has nothing to list, as it returns a reference.
    QList<int> none;
};

int NetGraph::idSlot(const char* child) {
    // The ids that tie entities to the process, in the order of the index's fields.
    static const char* const ids[] = {"ActId", "SttId", "SubProId"};
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(ids[i], child) == 0) return i;
    return -1;
}

// The usual case, a single text or CDATA child, is copied directly; text in several pieces is
// gathered by appendXmlText. A missing node gives empty text, which the number readers refuse.
QByteArray NetGraph::textOf(pugi::xml_node node) {
    if (!node) return {};
    const pugi::xml_node first = node.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return QByteArray(first.value());
    std::string out;
    appendXmlText(node, out);
    return QByteArray::fromStdString(out);
}

// The loose reading: blanks around the number, a plus sign and leading zeros are accepted, so "
// +042 " gives 42. On false, value is left as it was.
bool NetGraph::toNumber(std::string_view text, qint32* value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Ten digits are enough for every qint32 and cannot overflow the qint64 sum; leading zeros
    // count towards the ten.
    if (text.empty() || text.size() > 10) return false;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    // Ten digits can still be too large: "2147483648" is refused here, while "-2147483648" just
    // fits.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *value = qint32(v);
    return true;
}

bool NetGraph::decimalForm(const QByteArray& text, qint32* value) {
    return decimalForm(std::string_view(text.constData(), size_t(text.size())), value);
}

// The strict reading, with one spelling for each number: "7" and "-7" pass, while "07", "+7", "
// 7", "-0" and empty text do not. The maps are keyed by numbers read this way.
bool NetGraph::decimalForm(std::string_view text, qint32* value) {
    const size_t n = text.size();
    size_t i = n > 0 && text[0] == '-' ? 1 : 0;
    // Refuses empty text and a lone minus sign before text[i] is read below.
    if (i == n || n - i > 10) return false;
    if (text[i] == '0' && (n - i > 1 || i == 1)) return false;  // leading zeros, "-0"
    for (size_t k = i; k < n; ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    return toNumber(text, value);
}

// Reads the single-text case in place without copying it. A null element, such as a field the
// entity lacks, gives false.
bool NetGraph::decimalIn(pugi::xml_node element, qint32* value) {
    const pugi::xml_node first = element.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return decimalForm(std::string_view(first.value()), value);
    return decimalForm(textOf(element), value);
}

bool NetGraph::numberOf(pugi::xml_node element, qint32* value) {
    const pugi::xml_node first = element.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return toNumber(std::string_view(first.value()), value);
    return toNumber(textOf(element), value);
}

// Keeps two failures apart: an absent child is ObjectNotSet, and a child whose text is no whole
// number is TypeMismatch. Only the first child of that name is read.
qint32 NetGraph::requireNumber(pugi::xml_node owner, const char* child, const QString& what) {
    const pugi::xml_node c = owner.child(child);
    if (!c) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 has no %2").arg(what, QLatin1String(child)));
    qint32 value = 0;
    if (!numberOf(c, &value))
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("The %1 of %2 is not a whole number: '%3'")
                                                   .arg(QLatin1String(child), what, QString::fromUtf8(textOf(c))));
    return value;
}

// Works on the tree alone and needs no index. An entity without a Mark stops the pass, and marks
// reset before it stay reset.
void NetGraph::ClearMarks(const XmlNode& nets) {
    if (nets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no Nets element"));
    // Read in place; only a mark that is not "0" is written, through the layer.
    for (pugi::xml_node net = nets.raw().child("Net"); net; net = net.next_sibling("Net")) {
        for (pugi::xml_node list = net.child("Entities"); list; list = list.next_sibling("Entities")) {
            for (pugi::xml_node entity = list.child("Entity"); entity; entity = entity.next_sibling("Entity")) {
                const pugi::xml_node mark = entity.child("Mark");
                if (!mark)
                    throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The entity %1 of the net %2 has no Mark")
                                                               .arg(QString::fromUtf8(textOf(entity.child("EntityId"))),
                                                                    QString::fromUtf8(textOf(net.child("NetId")))));
                // Only a single plain text child "0" counts as at rest; an empty Mark or a 0 held
                // as CDATA is written again.
                const pugi::xml_node first = mark.first_child();
                const bool atRest = first && !first.next_sibling() && first.type() == pugi::node_pcdata &&
                                    std::string_view(first.value()) == "0";
                if (!atRest) nets.handleOf(mark).setText(QStringLiteral("0"));
            }
        }
    }
}

// The same reset by way of the Mark fields noted in the index, which spares the search through the
// tree. It writes through the entities' handles, so after detach() it has to wait for attach().
void NetGraph::clearMarks() const {
    for (const Entity& e : entities_) {
        const pugi::xml_node mark = e.fields[MarkField];
        if (!mark)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The entity %1 of the net %2 has no Mark")
                              .arg(QString::fromUtf8(e.idText), QString::fromUtf8(nets_[size_t(e.net)].idText)));
        const pugi::xml_node first = mark.first_child();
        const bool atRest = first && !first.next_sibling() && first.type() == pugi::node_pcdata &&
                            std::string_view(first.value()) == "0";
        if (!atRest) e.node.handleOf(mark).setText(QStringLiteral("0"));
    }
}

// The comparison is exact, including case; an empty or unknown type gives Other.
NetGraph::Kind NetGraph::kindOf(const QString& type) {
    static const std::pair<QString, Kind> kinds[] = {
        {NetFormat::Activity, Kind::Activity},
        {NetFormat::ExternalProcess, Kind::ExternalProcess},
        {NetFormat::InitialActivity, Kind::InitialActivity},
        {NetFormat::State, Kind::State},
        {NetFormat::Subprocess, Kind::Subprocess},
        {NetFormat::RefinedActivity, Kind::RefinedActivity},
        {NetFormat::InputEntity, Kind::InputEntity},
        {NetFormat::OutputEntity, Kind::OutputEntity},
    };
    for (const auto& [text, kind] : kinds)
        if (type == text) return kind;
    return Kind::Other;
}

// Passing itself as previous only fills the parameter: without an unchanged function every entity
// is read afresh and previous is not looked at.
NetGraph::NetGraph(const XmlNode& nets) : NetGraph(nets, *this, nullptr) {}

// For each entity, unchanged answers its position in previous, or a negative number to have it
// read afresh. The position must be that of the very same element, because the raw field nodes
// kept for it are taken over as they are.
NetGraph::NetGraph(const XmlNode& nets, const NetGraph& previous, const std::function<int(pugi::xml_node)>& unchanged)
    : root_(nets), lazy_(std::make_unique<Lazy>()) {
    if (nets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no Nets element"));
    for (pugi::xml_node n = nets.raw().child("Net"); n; n = n.next_sibling("Net")) {
        const int netIndex = int(nets_.size());
        Net net;
        net.raw = n;
        net.node = nets.handleOf(n);
        net.idText = textOf(n.child("NetId"));
        // The first net with an id keeps it. A net with a repeated id, or one not in decimal form,
        // is still indexed and can be found through netOf().
        if (qint32 id = 0; decimalForm(net.idText, &id) && !netById_.contains(id)) netById_.insert(id, netIndex);
        netByNode_.insert(n.internal_object(), netIndex);
        for (pugi::xml_node list = n.child("Entities"); list; list = list.next_sibling("Entities")) {
            for (pugi::xml_node e = list.child("Entity"); e; e = e.next_sibling("Entity")) {
                const int index = int(entities_.size());
                Entity entity;
                entity.node = nets.handleOf(e);
                entity.raw = e;
                entity.net = netIndex;
                const int from = unchanged ? unchanged(e) : -1;
                // One entry for each entity, -1 included, so that this list runs parallel to
                // entities_ when readLinks() uses it.
                if (unchanged) reusedFrom_.push_back(from);
                if (from >= 0) {
                    const Entity& kept = previous.entities_[size_t(from)];
                    entity.idText = kept.idText;
                    entity.type = kept.type;
                    entity.fields = kept.fields;
                    entity.kind = kept.kind;
                    for (size_t slot = 0; slot < 3; ++slot) {
                        const auto& pairs = previous.idPairs_[slot];
                        // The pairs are ordered by entity, so a binary search finds the first one.
                        // With pairs (5,2), (8,4), (9,4) and from 4, the ids 8 and 9 are copied
                        // under the new position, which keeps the new list in order too.
                        auto it = std::lower_bound(pairs.begin(), pairs.end(), from,
                                                   [](const std::pair<qint32, int>& p, int e) { return p.second < e; });
                        for (; it != pairs.end() && it->second == from; ++it)
                            idPairs_[slot].push_back({it->first, index});
                    }
                } else {
                    // Must come first: the id text and the kind below are taken from the fields
                    // and the type it fills in.
                    readFields(entity, index);
                    entity.idText = textOf(entity.fields[EntityIdField]);
                    entity.kind = kindOf(entity.type);
                }
                // Every walk reads the number of each entity it meets: read while the entity is at
                // hand (one held in no number is read again, and fails, at every use).
                qint32 number = 0;
                cached_[0].push_back(entity.fields[EntityIdField] && toNumber(entity.idText, &number));
                cachedNumbers_[0].push_back(number);
                // An id written "012" is read as 12 by number(), but findEntity() does not find it
                // under 12. Of entities that share an id within a net, the first is the one found.
                if (qint32 id = 0; decimalForm(entity.idText, &id) && !net.byId.contains(id))
                    net.byId.insert(id, index);
                net.entities.append(index);
                entities_.push_back(std::move(entity));
            }
        }
        nets_.push_back(std::move(net));
    }
    // An empty pointer for a net means that its map has not been built yet.
    lazy_->byParent.resize(nets_.size());
    lazy_->sources.resize(nets_.size());
    // The links of the entities taken from previous are taken with them while previous is at hand.
    if (unchanged) {
        // If previous never read its links there is nothing to take over, and clearing the list
        // makes readLinks() read them all from the tree.
        if (previous.outLinkStart_.empty()) reusedFrom_.clear();
        // Has to follow the loop above, as destinations are looked up in the finished byId maps.
        readLinks(reusedFrom_.empty() ? nullptr : &previous);
        reusedFrom_.clear();
    }
}

// One pass over the entity's children: the first child of each name the index reads (as
// child(name) finds it), its Type, and every ActId, SttId and SubProId element in decimal form.
void NetGraph::readFields(Entity& entity, int index) {
    // A flag rather than a test for an empty type, so that a first Type element without text still
    // counts as the one that was read.
    bool typeRead = false;
    for (pugi::xml_node c = entity.raw.first_child(); c; c = c.next_sibling()) {
        const char* name = c.name();
        Field field = FieldCount;
        int id = -1;
        // By the first letter, then the whole name: most children are none of these.
        switch (name[0]) {
        case 'A':
            if (std::strcmp(name, "ActId") == 0) field = ActIdField, id = 0;
            break;
        case 'E':
            if (std::strcmp(name, "EntityId") == 0)
                field = EntityIdField;
            else if (std::strcmp(name, "EntityParentId") == 0)
                field = ParentIdField;
            break;
        case 'M':
            if (std::strcmp(name, "Mark") == 0) field = MarkField;
            break;
        case 'O':
            if (std::strcmp(name, "OutLinks") == 0) field = OutLinksField;
            break;
        case 'P':
            if (std::strcmp(name, "Properties") == 0) field = PropertiesField;
            break;
        case 'S':
            if (std::strcmp(name, "SttId") == 0)
                field = SttIdField, id = 1;
            else if (std::strcmp(name, "SubProId") == 0)
                field = SubProIdField, id = 2;
            break;
        case 'T':
            if (!typeRead && std::strcmp(name, "Type") == 0) {
                entity.type = QString::fromUtf8(textOf(c));
                typeRead = true;
            }
            break;
        default:
            break;
        }
        // The first child of a name stays in the field, but the pairs below take repeats as well:
        // an entity with two ActId children is noted under both numbers.
        if (field != FieldCount && !entity.fields[field]) entity.fields[field] = c;
        if (qint32 value = 0; id >= 0 && c.type() == pugi::node_element && decimalIn(c, &value))
            idPairs_[size_t(id)].push_back({value, index});
    }
}

// Gives the ids in the order of the entity's children, repeats included, as they were when the
// index was built. slot is the one from idSlot().
std::vector<qint32> NetGraph::heldIds(int entity, int slot) const {
    // The pairs were noted entity after entity.
    const auto& pairs = idPairs_[size_t(slot)];
    auto it = std::lower_bound(pairs.begin(), pairs.end(), entity,
                               [](const std::pair<qint32, int>& p, int e) { return p.second < e; });
    std::vector<qint32> out;
    for (; it != pairs.end() && it->second == entity; ++it) out.push_back(it->first);
    return out;
}

// Finds the child nodes again after children of the entity were added or replaced. Only the fields
// are renewed: the id text, type, kind, id pairs, remembered numbers and links keep what was read
// before.
void NetGraph::refreshFields(int index) {
    static const std::pair<const char*, Field> names[] = {{"EntityId", EntityIdField},
                                                          {"ActId", ActIdField},
                                                          {"SttId", SttIdField},
                                                          {"SubProId", SubProIdField},
                                                          {"Mark", MarkField},
                                                          {"OutLinks", OutLinksField},
                                                          {"Properties", PropertiesField},
                                                          {"EntityParentId", ParentIdField}};
    Entity& entity = entities_[size_t(index)];
    entity.fields = {};
    for (pugi::xml_node c = entity.raw.first_child(); c; c = c.next_sibling())
        for (const auto& [name, field] : names)
            if (!entity.fields[field] && std::strcmp(c.name(), name) == 0) entity.fields[field] = c;
}

// Lets go of the XmlNode handles but keeps the raw nodes, positions and maps, so lookups by number
// still work. Methods that give out or write through handles need attach() first.
void NetGraph::detach() {
    root_ = XmlNode();
    for (Net& net : nets_) net.node = XmlNode();
    for (Entity& entity : entities_) entity.node = XmlNode();
}

// Makes the handles again from the raw nodes, which must still exist in the tree that nets belongs
// to.
void NetGraph::attach(const XmlNode& nets) {
    root_ = nets;
    for (Net& net : nets_) net.node = nets.handleOf(net.raw);
    for (Entity& entity : entities_) entity.node = nets.handleOf(entity.raw);
}

// Defined here because destroying the unique_ptr needs the complete Lazy type, which only this
// source file has.
NetGraph::~NetGraph() = default;

int NetGraph::findNet(qint32 netId) const { return netById_.value(netId, -1); }

// Goes by the identity of the element rather than its NetId, so it also tells apart nets that
// share an id.
int NetGraph::netOf(const XmlNode& netElement) const {
    if (netElement.isNull()) return -1;
    return netByNode_.value(netElement.raw().internal_object(), -1);
}

// Accepts the -1 of a failed findNet(), so the two calls can be chained and tested once.
int NetGraph::findEntity(int net, qint32 entityId) const {
    if (net < 0) return -1;
    return nets_[size_t(net)].byId.value(entityId, -1);
}

// The first entity of the net whose EntityParentId is the given id, which is how a border entity
// is found from the entity it stands for.
int NetGraph::findByParent(int net, qint32 parentEntityId) const {
    if (net < 0) return -1;
    auto& map = lazy_->byParent[size_t(net)];
    if (!map) {
        map = std::make_unique<QHash<qint32, int>>();
        for (int e : nets_[size_t(net)].entities) {
            qint32 id = 0;
            // Entities without an EntityParentId have a null field here and are passed over.
            if (decimalIn(entities_[size_t(e)].fields[ParentIdField], &id) && !map->contains(id)) map->insert(id, e);
        }
    }
    return map->value(parentEntityId, -1);
}

// The reference stays good while the index lives, because a net's map is not changed once it is
// built.
const QList<int>& NetGraph::sourcesOf(int net, qint32 entityId) const {
    if (net < 0) return lazy_->none;
    auto& map = lazy_->sources[size_t(net)];
    if (!map) {
        map = std::make_unique<QHash<qint32, QList<int>>>();
        for (int e : nets_[size_t(net)].entities) {
            forEachDestination(e, [&](qint32 id) {
                QList<int>& list = (*map)[id];
                // All destinations of one entity arrive in a row, so looking at the last entry is
                // enough to list an entity with two links to the same target once.
                if (list.isEmpty() || list.last() != e) list.append(e);
            });
        }
    }
    auto it = map->constFind(entityId);
    return it == map->constEnd() ? lazy_->none : *it;
}

// Reads the tree itself at each call and passes on every destination in decimal form, repeats
// included; other texts are skipped without a failure.
template <class F>
void NetGraph::forEachDestination(int entity, const F& f) const {
    for (pugi::xml_node outLinks = entities_[size_t(entity)].fields[OutLinksField]; outLinks;
         outLinks = outLinks.next_sibling("OutLinks")) {
        for (pugi::xml_node link = outLinks.child("Link"); link; link = link.next_sibling("Link")) {
            for (pugi::xml_node dst = link.child("EntityDstId"); dst; dst = dst.next_sibling("EntityDstId")) {
                qint32 id = 0;
                if (decimalIn(dst, &id)) f(id);
            }
        }
    }
}

// Gives the same entities in the same order as sourcesOf(), but from two sorted parallel arrays.
// With ids 4, 7, 7, 9 and entities 2, 1, 5, 3, asking for 7 finds the range from 1 to 3 and so the
// entities 1 and 5.
std::span<const int> NetGraph::linkSources(int net, qint32 entityId) const {
    if (net < 0) return {};
    if (outLinkStart_.empty()) readLinks();
    const Sources& s = linkSources_[size_t(net)];
    const auto [from, to] = std::equal_range(s.ids.begin(), s.ids.end(), entityId);
    return std::span<const int>(s.entities.data() + (from - s.ids.begin()), size_t(to - from));
}

int NetGraph::firstWith(const char* child, qint32 value, const QString& type) const {
    if (const int slot = idSlot(child); slot >= 0) {
        // The ids that tie entities to the process are asked about by every pass: their maps,
        // for every type at once, come from what the one pass over each entity's children read.
        const auto keepFirst = [](QHash<qint32, int>& map, qint32 id, int e) {
            if (!map.contains(id)) map.insert(id, e);
        };
        if (!lazy_->idsRead) {
            lazy_->idsRead = true;
            // The pairs run in document order, so keeping the first one gives the first entity
            // that holds the id.
            for (size_t i = 0; i < 3; ++i)
                for (const auto& [id, e] : idPairs_[i]) keepFirst(lazy_->anyIds[i], id, e);
        }
        // An empty type names no type, as the key of the maps of any type.
        if (type.isEmpty()) return lazy_->anyIds[size_t(slot)].value(value, -1);
        // The maps of a type, for all three ids, on the first question about that type.
        auto typed = lazy_->typedIds.find(type);
        if (typed == lazy_->typedIds.end()) {
            typed = lazy_->typedIds.insert(type, {});
            for (size_t i = 0; i < 3; ++i)
                for (const auto& [id, e] : idPairs_[i])
                    if (entities_[size_t(e)].type == type) keepFirst((*typed)[i], id, e);
        }
        return (*typed)[size_t(slot)].value(value, -1);
    }
    const QByteArray mapKey = QByteArray(child) + '|' + type.toUtf8();
    auto it = lazy_->firstWith.find(mapKey);
    // Each pair of child and type costs one pass over all entities, the first time it is asked
    // about; the map then answers from the tree as it was at that moment.
    if (it == lazy_->firstWith.end()) {
        QHash<qint32, int> map;
        for (int e = 0; e < entityCount(); ++e) {
            const Entity& entity = entities_[size_t(e)];
            if (!type.isNull() && entity.type != type) continue;
            // Every child of that name counts, not only the first.
            for (pugi::xml_node c = entity.raw.child(child); c; c = c.next_sibling(child)) {
                qint32 id = 0;
                if (decimalIn(c, &id) && !map.contains(id)) map.insert(id, e);
            }
        }
        it = lazy_->firstWith.insert(mapKey, std::move(map));
    }
    return it->value(value, -1);
}

// what() names the owner in a failure; it is only called when there is one.
template <class What>
qint32 NetGraph::numberAt(pugi::xml_node c, const char* child, const What& what) const {
    if (!c) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 has no %2").arg(what(), QLatin1String(child)));
    qint32 value = 0;
    if (!numberOf(c, &value))
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("The %1 of %2 is not a whole number: '%3'")
                                                   .arg(QLatin1String(child), what(), QString::fromUtf8(textOf(c))));
    return value;
}

template <class What>
qint32 NetGraph::numberIn(pugi::xml_node owner, const char* child, const What& what) const {
    return numberAt(owner.child(child), child, what);
}

// These slots differ from those of idSlot(): ActId is 1 here and 0 there. They must match the
// order of the first four values of Field, which number() indexes with them.
int NetGraph::cachedSlot(const char* child) {
    static const char* const names[] = {"EntityId", "ActId", "SttId", "SubProId"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(child, names[i]) == 0) return i;
    return -1;
}

// entity must be a valid position, as -1 is not caught here. The four common ids are remembered
// after the first good reading, so a later change of their text is not seen; other children are
// read from the tree each time.
qint32 NetGraph::number(int entity, const char* child) const {
    const int slot = cachedSlot(child);
    if (slot >= 0 && !cached_[slot].empty() && cached_[slot][size_t(entity)])
        return cachedNumbers_[slot][size_t(entity)];
    const Entity& e = entities_[size_t(entity)];
    // The cached children are the first four fields, noted when the index was built.
    const qint32 value = slot >= 0 ? numberAt(e.fields[size_t(slot)], child, [&] { return describe(entity); })
                                   : numberIn(e.raw, child, [&] { return describe(entity); });
    if (slot >= 0) {
        // A slot gets its room on the first number read for it; the one for EntityId was filled by
        // the constructor.
        if (cached_[slot].empty()) {
            cached_[slot].resize(entities_.size(), false);
            cachedNumbers_[slot].resize(entities_.size(), 0);
        }
        // Reached only after a good reading, so a missing or unreadable number throws again at
        // every call.
        cached_[slot][size_t(entity)] = true;
        cachedNumbers_[slot][size_t(entity)] = value;
    }
    return value;
}

// Read from the tree at each call and not remembered. net must be a valid position.
qint32 NetGraph::netNumber(int net, const char* child) const {
    return numberIn(nets_[size_t(net)].raw, child,
                    [&] { return QStringLiteral("the net %1").arg(QString::fromUtf8(nets_[size_t(net)].idText)); });
}

// Follows the same order as outLinks(), one handle for each entry, so the two can be matched by
// position while the links are unchanged.
QList<XmlNode> NetGraph::links(int entity) const {
    QList<XmlNode> out;
    const Entity& e = entities_[size_t(entity)];
    for (pugi::xml_node list = e.fields[OutLinksField]; list; list = list.next_sibling("OutLinks"))
        for (pugi::xml_node link = list.child("Link"); link; link = link.next_sibling("Link"))
            out.append(e.node.handleOf(link));
    return out;
}

// Puts the links of all entities into one flat array, with the start of each entity's part in
// outLinkStart_. Entities with 2, 0 and 1 links get the starts 0, 2, 2 and the closing 3, so the
// second one's part is empty. decimalStart_ divides decimalDsts_ in the same way.
void NetGraph::readLinks(const NetGraph* previous) const {
    // Per net, (EntityDstId, source entity) of every link's destinations in decimal form.
    std::vector<std::vector<std::pair<qint32, int>>> pairs(nets_.size());
    outLinkStart_.reserve(entities_.size() + 1);
    decimalStart_.reserve(entities_.size() + 1);
    for (int index = 0; index < entityCount(); ++index) {
        const Entity& e = entities_[size_t(index)];
        outLinkStart_.push_back(int(outLinkData_.size()));
        decimalStart_.push_back(int(decimalDsts_.size()));
        auto& sources = pairs[size_t(e.net)];
        if (const int from = previous ? reusedFrom_[size_t(index)] : -1; from >= 0) {
            // The same links; where an id leads is looked up in this index.
            for (OutLink out : previous->outLinks(from)) {
                // Positions can differ between the two indexes, and an entity may have come or
                // gone, so a link that was Found can turn into NotInNet and the other way round.
                // The two unreadable states depend on the link alone and are kept.
                if (out.state == OutLink::Found || out.state == OutLink::NotInNet) {
                    out.dst = findEntity(e.net, out.dstId);
                    out.state = out.dst < 0 ? OutLink::NotInNet : OutLink::Found;
                }
                outLinkData_.push_back(out);
            }
            for (int k = previous->decimalStart_[size_t(from)]; k < previous->decimalStart_[size_t(from) + 1]; ++k) {
                decimalDsts_.push_back(previous->decimalDsts_[size_t(k)]);
                sources.push_back({decimalDsts_.back(), index});
            }
            continue;
        }
        for (pugi::xml_node list = e.fields[OutLinksField]; list; list = list.next_sibling("OutLinks")) {
            for (pugi::xml_node link = list.child("Link"); link; link = link.next_sibling("Link")) {
                OutLink out;
                // The link's state comes from its first EntityDstId alone, whereas the sources
                // below take every one in decimal form.
                const pugi::xml_node dst = link.child("EntityDstId");
                if (!dst)
                    out.state = OutLink::NoDestination;
                else if (!numberOf(dst, &out.dstId))
                    out.state = OutLink::NotANumber;
                else if ((out.dst = findEntity(e.net, out.dstId)) < 0)
                    out.state = OutLink::NotInNet;
                outLinkData_.push_back(out);
                for (pugi::xml_node d = dst; d; d = d.next_sibling("EntityDstId")) {
                    qint32 id = 0;
                    if (!decimalIn(d, &id)) continue;
                    decimalDsts_.push_back(id);
                    sources.push_back({id, index});
                }
            }
        }
    }
    // The closing entry lets the last entity's part be measured like the others. It also makes the
    // list non-empty for a graph without entities, so that emptiness means the links were not read
    // yet.
    outLinkStart_.push_back(int(outLinkData_.size()));
    decimalStart_.push_back(int(decimalDsts_.size()));
    linkSources_.resize(nets_.size());
    for (size_t n = 0; n < pairs.size(); ++n) {
        auto& p = pairs[n];
        // By id; within an id, document order (the entities were read in it), each entity once.
        std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // For example (7,1), (4,2), (7,1), (7,5) becomes (4,2), (7,1), (7,5).
        p.erase(std::unique(p.begin(), p.end()), p.end());
        Sources& s = linkSources_[n];
        s.ids.reserve(p.size());
        s.entities.reserve(p.size());
        for (const auto& [id, e] : p) {
            s.ids.push_back(id);
            s.entities.push_back(e);
        }
    }
}

// The span points into the shared array. A link that leads nowhere is listed with its state
// instead of causing a failure here, which leaves the decision to the caller.
std::span<const NetGraph::OutLink> NetGraph::outLinks(int entity) const {
    if (outLinkStart_.empty()) readLinks();
    const int from = outLinkStart_[size_t(entity)];
    return std::span<const OutLink>(outLinkData_.data() + from, size_t(outLinkStart_[size_t(entity) + 1] - from));
}

// Uses the id texts as they stand in the tree, so that a failure about an unreadable id can still
// name its entity.
QString NetGraph::describe(int entity) const {
    const Entity& e = entities_[size_t(entity)];
    return QStringLiteral("the entity %1 (%2) of the net %3")
        .arg(QString::fromUtf8(e.idText), e.type, QString::fromUtf8(nets_[size_t(e.net)].idText));
}

// Accepts an optional minus and digits with at most one point: "-.5" and "5." pass, while "+5",
// "1e3" and "." give no value.
std::optional<double> NetGraph::xpathNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && t[i] == QLatin1Char('-')) ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        // isDigit() also accepts digits of other scripts, so the second test limits it to 0 to 9.
        if (t[i].isDigit() && t[i].unicode() < 128)
            ++digits;
        else if (t[i] == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    return t.toDouble();
}

qint16 NetGraph::int16Of(const XmlNode& node, const QString& what) {
    if (node.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 is missing").arg(what));
    const std::optional<double> value = xpathNumber(node.text());
    if (!value)
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("%1 is not a number: '%2'").arg(what, node.text()));
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // The range is tested after rounding, so 32767.4 still fits and 32767.5 overflows.
    const double rounded = std::nearbyint(*value);
    if (rounded < -32768 || rounded > 32767)
        throw Failure(FailureNo::Overflow, QStringLiteral("%1 is out of range: '%2'").arg(what, node.text()));
    return qint16(rounded);
}

// Reads the link from the tree as it is now, not from the link arrays. The link must belong to the
// given entity, because its destination is looked up in that entity's net.
int NetGraph::linkTarget(int entity, const XmlNode& link) const {
    const XmlNode dstNode = link.child(QStringLiteral("EntityDstId"));
    qint32 dstId = 0;
    if (dstNode.isNull() || !numberOf(dstNode.raw(), &dstId))
        throw Failure(FailureNo::TypeMismatch,
                      QStringLiteral("A link of %1 has no whole-number EntityDstId").arg(describe(entity)));
    const int dst = findEntity(entities_[size_t(entity)].net, dstId);
    if (dst < 0)
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("A link of %1 leads to the entity %2, which the net does not hold")
                          .arg(describe(entity))
                          .arg(dstId));
    return dst;
}

// Climbs from an output border to the entity it stands for, net by net, until one is no
// OutputEntity. A border 12 in a net with NetParentId 2 and with EntityParentId 9 leads to entity
// 9 of net 2. An entity of another type is returned at once; from only names the origin in the
// loop failure.
int NetGraph::outThroughBorders(int border, int from) const {
    // A parent chain that loops would never end.
    int dst = border;
    int steps = 0;
    while (entities_[size_t(dst)].type == QLatin1String("OutputEntity")) {
        // Each step moves to a parent net, so more steps than there are nets means that one came
        // up twice.
        if (++steps > netCount())
            throw Failure(FailureNo::InvalidArgument,
                          QStringLiteral("The parent nets of %1 form a loop").arg(describe(from)));
        // Keeps the border for the failure text, since dst is overwritten by the lookup.
        const int at = dst;
        const qint32 parentNetId = netNumber(entities_[size_t(at)].net, "NetParentId");
        const int parentNet = findNet(parentNetId);
        if (parentNet < 0)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The parent net %1 of %2 does not exist").arg(parentNetId).arg(describe(at)));
        const qint32 parentId = number(at, "EntityParentId");
        dst = findEntity(parentNet, parentId);
        if (dst < 0)
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The parent net %1 has no entity %2 for %3")
                                                       .arg(parentNetId)
                                                       .arg(parentId)
                                                       .arg(describe(at)));
    }
    return dst;
}
