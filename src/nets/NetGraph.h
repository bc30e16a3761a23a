#pragma once
// A read index over a document's `Nets` element, built once per whole-document operation
// (membership walk, save preparation) so that finding a net, an entity, the entities that link
// to one or the first entity that stands for a process object costs a hash lookup instead of
// a search of every net. Lookups compare texts in code, exactly as the document's queries
// compare them ("Net[NetId='5']", "Entities/Entity[EntityId='5']"): ids are matched in their
// decimal form.
//
// The index reads the tree as it is when built; it does not follow later additions or
// removals of nets, entities or links (its users change marks and process objects only).

#include "base/Failure.h"
#include "platform/Xml.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class NetGraph {
public:
    // The entity types the walks tell apart; Other for every other text of Type.
    enum class Kind : quint8 {
        Other,
        Activity,
        ExternalProcess,
        InitialActivity,
        State,
        Subprocess,
        RefinedActivity,
        InputEntity,
        OutputEntity
    };
    // The children of an entity the index reads, each the first child of that name (what
    // child(name) finds), noted in one pass over the entity's children.
    enum Field : quint8 {
        EntityIdField,
        ActIdField,
        SttIdField,
        SubProIdField,
        MarkField,
        OutLinksField,
        PropertiesField,
        ParentIdField,  // EntityParentId
        FieldCount
    };
    struct Entity {
        XmlNode node;             // the Entity element
        pugi::xml_node raw;       // the same, for reading
        int net = -1;             // index of its net
        QByteArray idText;        // text of EntityId
        QString type;             // text of Type
        Kind kind = Kind::Other;  // the same, as the walks compare it
        std::array<pugi::xml_node, FieldCount> fields;
    };
    struct Net {
        XmlNode node;
        pugi::xml_node raw;
        QByteArray idText;        // text of NetId
        QList<int> entities;      // indexes, in document order
        QHash<qint32, int> byId;  // EntityId in its decimal form -> first entity
    };

    explicit NetGraph(const XmlNode& nets);
    // The same index read again after edits: an entity for which unchanged(element) gives its
    // index in previous, all its children as they were when previous read them, is taken from
    // previous instead of being read again (-1: read it).
    NetGraph(const XmlNode& nets, const NetGraph& previous, const std::function<int(pugi::xml_node)>& unchanged);
    ~NetGraph();
    NetGraph(const NetGraph&) = delete;
    NetGraph& operator=(const NetGraph&) = delete;

    int netCount() const { return int(nets_.size()); }
    int entityCount() const { return int(entities_.size()); }
    const Net& net(int index) const { return nets_[size_t(index)]; }
    const Entity& entity(int index) const { return entities_[size_t(index)]; }

    // The first net whose NetId is that number; -1 when none.
    int findNet(qint32 netId) const;
    // The net of that element; -1 when it is not one of the indexed nets.
    int netOf(const XmlNode& netElement) const;
    // The first entity of the net whose EntityId is that number; -1 when none.
    int findEntity(int net, qint32 entityId) const;
    // The first entity of the net whose EntityParentId is that number; -1 when none.
    int findByParent(int net, qint32 parentEntityId) const;
    // The entities of the net with a link to the entity of that id, each once, in document order.
    const QList<int>& sourcesOf(int net, qint32 entityId) const;
    // The same, from an index of every net's links read once (what the walks ask at every visit).
    std::span<const int> linkSources(int net, qint32 entityId) const;
    // The first entity of all nets, in document order, whose child holds that number, and (when
    // type is given) whose Type is type; -1 when none.
    int firstWith(const char* child, qint32 value, const QString& type = QString()) const;

    // The numbers in decimal form of the entity's ActId (slot 0), SttId (1) or SubProId (2)
    // children as the index read them, in document order.
    std::vector<qint32> heldIds(int entity, int slot) const;

    // The number in a child of an entity or a net ("the number in X's ActId"): fails with 91
    // when the child is missing and 13 when its text is not a whole number.
    qint32 number(int entity, const char* child) const;
    qint32 netNumber(int net, const char* child) const;
    // The entity's Link elements (OutLinks/Link), in document order.
    QList<XmlNode> links(int entity) const;
    // Where the entity's links (OutLinks/Link) lead, in document order, read once per entity:
    // the first EntityDstId of each and the entity of the same net that it names, or why there
    // is none. The walks follow these at every visit.
    struct OutLink {
        enum State : quint8 { Found, NoDestination, NotANumber, NotInNet };
        State state = Found;
        qint32 dstId = 0;
        int dst = -1;
    };
    std::span<const OutLink> outLinks(int entity) const;
    // Words for messages: "the entity 5 (Activity) of the net 2".
    QString describe(int entity) const;

    // The entity that a link of entity leads to, in the entity's net; fails on a link without
    // a whole-number EntityDstId or one that leads to no entity of the net.
    int linkTarget(int entity, const XmlNode& link) const;
    // From an OutputEntity out through the borders of the subnets to the first entity of a
    // parent net that is not an OutputEntity; fails on a missing parent net or entity and on
    // parent nets that form a loop. from names the entity whose link led there.
    int outThroughBorders(int border, int from) const;

    // Sets the Mark of every Entity of every Net under nets to "0". An entity without a Mark
    // fails (91); the entities before it keep their new mark. A mark already "0" is not written.
    static void ClearMarks(const XmlNode& nets);
    // The same for the indexed nets, from the Mark each entity's index entry holds.
    void clearMarks() const;
    // Finds the entity's children again after edits below it that left every value the index
    // keeps as it was (its ids, type and links): a child may have been replaced by an equal one.
    void refreshFields(int entity);
    // An index kept with its document must not keep the document alive: detach lets go of every
    // handle, attach (given the same Nets element) makes them again.
    void detach();
    void attach(const XmlNode& nets);
    // Whether the index was built over that Nets element.
    bool reads(const XmlNode& nets) const { return root_ == nets; }

    // Whether entities of that type belong to a subprocess they are reached from.
    static bool isMemberKind(Kind kind) {
        return kind == Kind::Activity || kind == Kind::ExternalProcess || kind == Kind::InitialActivity ||
               kind == Kind::State;
    }
    static Kind kindOf(const QString& type);

    // Text of a node and all its descendants, as UTF-8.
    static QByteArray textOf(pugi::xml_node node);
    // A whole number written in a text, blanks around allowed; false when there is none.
    static bool toNumber(std::string_view text, qint32* value);
    static bool toNumber(const QByteArray& text, qint32* value) {
        return toNumber(std::string_view(text.constData(), size_t(text.size())), value);
    }
    // The whole number held by an element's text; false when there is none.
    static bool numberOf(pugi::xml_node element, qint32* value);
    // 0, 1 or 2 for the ids that tie entities to the process (ActId, SttId, SubProId), -1 for
    // any other child name.
    static int idSlot(const char* child);
    // The whole number in the child of owner; fails with 91 when the child is missing and with
    // 13 when it holds none (what names the owner in the message).
    static qint32 requireNumber(pugi::xml_node owner, const char* child, const QString& what);
    // The number an XPath comparison sees in a text ("7", " 7 ", "07", "7.0", "-.5"); none for
    // anything else.
    static std::optional<double> xpathNumber(const QString& text);
    // A 16-bit whole number as the permission entries and their nets hold it: a number, rounded,
    // within -32768..32767; anything else fails.
    static qint16 int16Of(const XmlNode& node, const QString& what);

private:
    struct Lazy;
    // The number a text holds when it is exactly that number's decimal form ("5", "-5"; not
    // "05", " 5" or "+5"): only those texts match an id written into a query.
    static bool decimalForm(const QByteArray& text, qint32* value);
    static bool decimalForm(std::string_view text, qint32* value);
    // The same for an element's text, read in place when it is one text node.
    static bool decimalIn(pugi::xml_node element, qint32* value);
    template <class What>
    qint32 numberIn(pugi::xml_node owner, const char* child, const What& what) const;
    template <class What>
    qint32 numberAt(pugi::xml_node c, const char* child, const What& what) const;
    void readFields(Entity& entity, int index);
    // Calls f with every EntityDstId in decimal form of the entity's links, in document order.
    template <class F>
    void forEachDestination(int entity, const F& f) const;
    // (number, entity) of every ActId, SttId and SubProId element in decimal form, in document order.
    std::array<std::vector<std::pair<qint32, int>>, 3> idPairs_;

    // The numbers a walk reads at every visit (EntityId, ActId, SttId, SubProId), read once
    // per entity; a child that holds no number is read again, and fails, at every use.
    static int cachedSlot(const char* child);
    mutable std::vector<qint32> cachedNumbers_[4];
    mutable std::vector<bool> cached_[4];
    // Every entity's links, read on first use: entity e's are outLinkData_[outLinkStart_[e] ..
    // outLinkStart_[e + 1]).
    mutable std::vector<OutLink> outLinkData_;
    mutable std::vector<int> outLinkStart_;
    // Reads every entity's links once, for outLinks and linkSources together; an entity that
    // reusedFrom_ names is taken from previous, which has read its links.
    void readLinks(const NetGraph* previous = nullptr) const;
    // Per entity, the EntityDstId of its links in decimal form (what linkSources indexes): entity
    // e's at decimalDsts_[decimalStart_[e] .. decimalStart_[e + 1]).
    mutable std::vector<qint32> decimalDsts_;
    mutable std::vector<int> decimalStart_;
    // Per entity, the entity of the previous index it was taken from; empty when read afresh.
    std::vector<int> reusedFrom_;
    // Per net, (EntityDstId, source entity) of every link, by id and then document order, each
    // pair once; read on first use.
    struct Sources {
        std::vector<qint32> ids;
        std::vector<int> entities;
    };
    mutable std::vector<Sources> linkSources_;

    XmlNode root_;  // keeps the document alive while raw nodes are read
    std::vector<Net> nets_;
    std::vector<Entity> entities_;
    QHash<qint32, int> netById_;
    QHash<const void*, int> netByNode_;
    std::unique_ptr<Lazy> lazy_;
};
