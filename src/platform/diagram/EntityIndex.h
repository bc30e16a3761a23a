#pragma once
// The entities of one Entities element of a net, kept through every edit of the document: per
// entity its id, the process ids it carries, the net it opens, whether it is a border entity and
// for which entity, and where the links of its OutLinks lead and which condition they carry; from
// those the first entity of an id, the entities that carry a process id, the refined activity
// that opens a net, the border entities that stand for an entity, the links that reach an entity
// and the links that carry a condition, each without a walk of the net (docs/nets.md, "The kept
// index of a net").
//
// It lives with the document (XmlNode::attachment of the Entities element) and watches the
// element's children (XmlNode::watchChildren): at each look it reads again only the entities
// the watch names, and every entity when the watch lost track (a transaction taken back, a new
// tree). Writes of looks, descriptions and marks, which it does not read, name no entity.

#include "platform/Xml.h"

#include <QString>

#include <unordered_map>
#include <utility>
#include <vector>

class EntityIndex {
public:
    // The ids that tie entities to the process, in this order (NetGraph::idSlot).
    enum Slot : quint8 { ActIdSlot, SttIdSlot, SubProIdSlot };

    struct Link {
        pugi::xml_node node;
        qint32 destination = -1;  // EntityDstId, -1 when it holds no number
        qint32 id = -1;           // LinkId, -1 when it holds no number
        // SttId and ConditionId, -1 when they hold no number: the condition the link shows.
        qint32 sttId = -1;
        qint32 conditionId = -1;
    };
    struct Entity {
        pugi::xml_node node;
        qint32 id = -1;           // EntityId, -1 when it holds no number
        bool decimalId = false;   // EntityId's text is exactly the decimal form of id
        qint32 highestLink = 0;   // max(0, every LinkId of links)
        std::vector<Link> links;  // the Link elements of its first OutLinks, in order
        // (slot, number) of every ActId, SttId and SubProId child whose text is exactly a
        // number's decimal form, in order.
        std::vector<std::pair<quint8, qint32>> processIds;
        // The number of its first SubNetId child (the net a refined activity opens; 0 for none),
        // and whether that child is an element whose text is exactly the decimal form of it.
        qint32 subNetId = 0;
        bool plainSubNet = false;
        // Whether its first Type child is an element of one text node (as the tree reads it, the
        // text itself), and whether that text is InputEntity or OutputEntity: a border entity,
        // standing for the entity of the parent net that its first EntityParentId names.
        bool plainType = false;
        bool border = false;
        qint32 borderParent = -1;  // EntityParentId of a border entity, -1 when it holds no number
        quint64 order = 0;         // grows with the entity's place among the element's entities
        quint32 generation = 0;
        bool live = false;
    };

    // The index of that Entities element, current (made and read on first use).
    static EntityIndex& of(const XmlNode& entities);
    // The index of the net's first Entities element; none when the net has no such element.
    static EntityIndex* ofNet(const XmlNode& net);

    // An index read now and kept from now on (of() keeps one per element).
    explicit EntityIndex(const XmlNode& entities);
    EntityIndex(const EntityIndex&) = delete;
    EntityIndex& operator=(const EntityIndex&) = delete;

    // The first entity of that id, in document order; none when there is none.
    const Entity* first(qint32 id) const;
    // Every entity of that id, in document order.
    std::vector<const Entity*> withId(qint32 id) const;
    // Whether an entity's EntityId is exactly the decimal form of id.
    bool holdsDecimal(qint32 id) const;
    // The entities with a child of that slot holding value, in document order, an entity once
    // for each such child.
    std::vector<const Entity*> carrying(int slot, qint32 value) const;
    // The links whose EntityDstId holds destination, as (entity, index in its links), in
    // document order.
    std::vector<std::pair<const Entity*, int>> reaching(qint32 destination) const;
    // The links whose SttId and ConditionId hold these numbers, as (entity, index in its links),
    // in document order.
    std::vector<std::pair<const Entity*, int>> carryingCondition(qint32 sttId, qint32 conditionId) const;
    // The first entity, in document order, whose first SubNetId child holds netId (not 0): the
    // refined activity that opens that net. Answers as the tree reads only while subNetsPlain().
    const Entity* refining(qint32 netId) const;
    // Whether the first SubNetId child of every entity is plain (Entity::plainSubNet).
    bool subNetsPlain() const { return unplainSubNets_ == 0; }
    // The border entities that stand for the entity id of the parent net, in document order.
    // Answers as the tree reads only while typesPlain().
    std::vector<const Entity*> bordersStandingFor(qint32 id) const;
    // Whether the first Type child of every entity is plain (Entity::plainType).
    bool typesPlain() const { return unplainTypes_ == 0; }
    // max(0, every EntityId) and max(0, every LinkId of the entities' links).
    qint32 highestEntityId() const;
    qint32 highestLinkId() const;

    // Everything the index answers, in document order, as text: a kept index and one read
    // afresh give the same.
    QString describe() const;

    // The number an element's text is exactly the decimal form of ("5", "-5"; not "05", " 5"
    // or "+5"), as ids written into a query match.
    static bool decimalIn(pugi::xml_node element, qint32* value);

private:
    struct Ref {
        quint32 slot;
        quint32 generation;
        quint32 sub;  // the link's index, for reaching
    };
    // Entries of one key. Entries of entities read again or gone stay until the bucket is
    // compacted; a look skips them.
    struct Bucket {
        std::vector<Ref> refs;
        quint32 stale = 0;
    };
    template <class Key>
    using Buckets = std::unordered_map<Key, Bucket>;

    void update();
    void readAll();
    // Reads the entity into a new record at that order.
    void add(pugi::xml_node node, quint64 order);
    void drop(quint32 slot);
    bool valid(const Ref& ref) const;
    template <class Key>
    void put(Buckets<Key>& buckets, const Key& key, quint32 slot, quint32 sub);
    template <class Key>
    void forget(Buckets<Key>& buckets, const Key& key);
    template <class Key>
    std::vector<Ref> sorted(const Buckets<Key>& buckets, const Key& key) const;
    // The entity of the key's bucket that comes first in document order; none for an empty one.
    const Entity* firstIn(const Buckets<qint32>& buckets, qint32 key) const;
    static quint64 processKey(int slot, qint32 value) { return quint64(slot) << 32 | quint32(value); }
    static quint64 conditionKey(qint32 sttId, qint32 conditionId) {
        return quint64(quint32(sttId)) << 32 | quint32(conditionId);
    }

    pugi::xml_node element_;
    XmlChildWatch watch_;
    std::vector<Entity> records_;
    std::vector<quint32> free_;
    std::unordered_map<const void*, quint32> byNode_;
    Buckets<qint32> byId_, byDestination_;
    Buckets<quint64> byProcessId_, byCondition_;
    // The entities by the net they open, those of 0 (every other entity) left out.
    Buckets<qint32> bySubNet_;
    qint32 unplainSubNets_ = 0;
    // The border entities by the id they stand for.
    Buckets<qint32> byBorderParent_;
    qint32 unplainTypes_ = 0;
    quint32 generations_ = 0;
    // The highest ids, worked out again when an entity that held one goes.
    mutable qint32 highestEntity_ = 0, highestLink_ = 0;
    mutable bool highestKnown_ = true;
};
