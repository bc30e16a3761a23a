// The net manager's operations that move nets to and from a diagram.

#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramGraphic.h"
#include "platform/diagram/NetElements.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/diagram/NetPatterns.h"

#include "platform/diagram/EntityIndex.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <unordered_set>

using namespace NetElements;

namespace {

const char* const kEntities = "Entities";
const char* const kEntity = "Entity";
const char* const kGraphic = "Graphic";
const char* const kLanguages = "Languages";
const char* const kOutLinks = "OutLinks";
const char* const kType = "Type";

// Where entities without a stored look are put: a grid of cells as large as the largest of
// them, in the order of their ids.
constexpr int FallbackColumns = 8;
constexpr double FallbackMargin = 720;

// The pattern look of each type, read at most once per drawing.
class PatternLooks {
public:
    explicit PatternLooks(QString folder) : folder_(std::move(folder)) {}

    XmlNode entity(const QString& type) {
        auto it = entities_.find(type);
        if (it == entities_.end())
            it = entities_.insert(type, load([&] { return NetPatterns::entity(folder_, type); }));
        return it.value();
    }
    XmlNode link(const QString& type) {
        auto it = links_.find(type);
        if (it == links_.end()) it = links_.insert(type, load([&] { return NetPatterns::link(folder_, type); }));
        return it.value();
    }

private:
    template <class F>
    static XmlNode load(F pattern) {
        try {
            return pattern().child(kGraphic);
        } catch (const Failure& f) {
            // The drawing goes on with the control's own look for this type.
            qWarning("net manager: no pattern look: %s", qUtf8Printable(f.description));
            return {};
        }
    }
    QString folder_;
    QHash<QString, XmlNode> entities_;
    QHash<QString, XmlNode> links_;
};

QString typeOf(const XmlNode& element) { return element.child(kType).text(); }

// The text a node shows: the default text of the entity; a border entity shows its
// description (the name of what it stands for).
QString shownText(const XmlNode& entity, const QString& type) {
    if (NetFormat::isBorderType(type))
        return defaultText(entity.child("Properties").child("Description").child(kLanguages));
    return defaultText(entity.child(kLanguages));
}
QString shownText(const XmlNode& entity) { return shownText(entity, typeOf(entity)); }

void logUnread(const QStringList& bad, const QString& key) {
    if (!bad.isEmpty())
        qWarning("net manager: %s keeps its look for the unreadable %s", qUtf8Printable(key),
                 qUtf8Printable(bad.join(QStringLiteral(", "))));
}

// The Graphic child of an entity or link, made where the format puts it when missing.
XmlNode graphicOf(XmlNode element) {
    XmlNode g = element.child(kGraphic);
    if (!g.isNull()) return g;
    XmlNode made = element.ownerDocument().createElement(QLatin1String(kGraphic));
    return element.insertBefore(made, element.child(kOutLinks));
}

qint32 entityIdOfNode(const DiagramNode* node) {
    return node && NetFormat::isEntityKey(node->Key()) ? NetFormat::keyId(node->Key()) : -1;
}

// The Link element a diagram link shows, or none.
XmlNode linkElement(const XmlNode& net, const DiagramLink* link) {
    if (!link || !NetFormat::isEntityKey(link->Key())) return {};
    const qint32 org = entityIdOfNode(link->Org());
    if (org < 0) return {};
    const XmlNode entity = findEntity(net, org);
    return entity.isNull() ? XmlNode() : findLink(entity, NetFormat::keyId(link->Key()));
}

// A node for the entity, keyed, tagged, showing its text and look. stored, when given: the
// entity's own look holds what writing the node back would write (false without one).
DiagramNode* drawEntity(DiagramControl& diagram, const XmlNode& entity, qint32 id, PatternLooks& looks,
                        bool& withoutLook, bool* stored = nullptr) {
    const QString type = typeOf(entity);
    DiagramNode* node = diagram.Nodes().Add(0, 0, 0, 0);
    node->setKey(NetFormat::makeKey(id));
    node->setTag(type);
    node->setText(shownText(entity, type));  // before the look: a stored size wins over auto-sizing
    node->setSourceEntity(entity);
    const XmlNode graphic = entity.child(kGraphic);
    withoutLook = graphic.isNull();
    if (stored) *stored = false;
    if (!withoutLook) {
        logUnread(DiagramGraphic::readNode(graphic, *node, stored), node->Key());
    } else if (const XmlNode look = looks.entity(type); !look.isNull()) {
        logUnread(DiagramGraphic::readNode(look, *node), node->Key());
    }
    return node;
}

DiagramLink* drawLink(DiagramControl& diagram, const XmlNode& link, DiagramNode* org, DiagramNode* dst,
                      PatternLooks& looks, bool* stored = nullptr) {
    DiagramLink* l = diagram.AddLink(org, dst);
    l->setKey(NetFormat::makeKey(idOr(link.raw(), "LinkId", 0)));
    l->setTag(typeOf(link));
    l->setText(defaultText(link.child(kLanguages)));
    if (stored) *stored = false;
    if (const XmlNode graphic = link.child(kGraphic); !graphic.isNull()) {
        logUnread(DiagramGraphic::readLink(graphic, *l, stored), l->Key());
    } else if (const XmlNode look = looks.link(NetFormat::CommonLink); !look.isNull()) {
        logUnread(DiagramGraphic::readLink(look, *l), l->Key());
    }
    return l;
}

// Ties the item updates of a whole drawing together (DiagramControl::beginBatch).
struct Batch {
    explicit Batch(DiagramControl& d) : diagram(d) { diagram.beginBatch(); }
    ~Batch() { diagram.endBatch(); }
    DiagramControl& diagram;
};

// Whether writing the node back would change its element: the element it names, its stored look.
bool nodeDue(const XmlNode& entity, const DiagramNode& node) {
    const XmlNode graphic = entity.child(kGraphic);
    return graphic.isNull() || !DiagramGraphic::nodeStored(graphic, node);
}

// Draws the links of the entity's first OutLinks from org to the node nodeOf gives for each
// EntityDstId. With baseline, those whose element writing back would change go to due.
// linkIds: scratch, so that drawing every entity of a net allocates it once.
template <class NodeOf>
void drawLinksOf(DiagramControl& diagram, const XmlNode& e, DiagramNode* org, NodeOf&& nodeOf, PatternLooks& looks,
                 bool baseline, QList<DiagramLink*>& due, QList<qint32>& linkIds) {
    linkIds.clear();
    for (const XmlNode& l : linksOf(e)) {
        // Written back, a link goes into the first Link of its entity with its id.
        const qint32 ownId = idOr(l.raw(), "LinkId", -1);
        const bool firstOfId = !linkIds.contains(ownId);
        linkIds.append(ownId);
        DiagramNode* dst = nodeOf(idOr(l.raw(), "EntityDstId", -1));
        if (!dst) {
            qWarning("net manager: a link of %s ends at no entity of the net and is not drawn",
                     qUtf8Printable(org->Key()));
            continue;
        }
        bool stored = false;
        DiagramLink* link = drawLink(diagram, l, org, dst, looks, baseline ? &stored : nullptr);
        if (baseline && (!firstOfId || ownId != NetFormat::keyId(link->Key()) || !stored)) due.append(link);
    }
}

void drawNet(DiagramControl& diagram, const XmlNode& net, PatternLooks& looks, bool baseline) {
    const QList<XmlNode> entities = entityList(net);
    QHash<qint32, DiagramNode*> nodes;
    nodes.reserve(entities.size());
    QList<qint32> ids;  // of each entity, read once
    ids.reserve(entities.size());
    QList<std::pair<qint32, DiagramNode*>> placeLater;
    QList<DiagramNode*> due;
    QList<DiagramLink*> dueLinks;
    for (const XmlNode& e : entities) {
        const qint32 id = ids.emplace_back(idOr(e.raw(), "EntityId", -1));
        if (id < 0 || nodes.contains(id)) {
            qWarning("net manager: an entity without a usable EntityId is not drawn");
            continue;
        }
        bool withoutLook = false;
        bool stored = false;
        DiagramNode* node = drawEntity(diagram, e, id, looks, withoutLook, baseline ? &stored : nullptr);
        nodes.insert(id, node);
        if (withoutLook) placeLater.append({id, node});
        if (baseline && !stored) due.append(node);
    }
    std::sort(placeLater.begin(), placeLater.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double cellWidth = 0;
    double cellHeight = 0;
    for (const auto& [id, node] : std::as_const(placeLater)) {
        cellWidth = std::max(cellWidth, node->Width() + FallbackMargin);
        cellHeight = std::max(cellHeight, node->Height() + FallbackMargin);
    }
    for (int i = 0; i < placeLater.size(); ++i) {
        DiagramNode* node = placeLater[i].second;
        node->setLeft(FallbackMargin + (i % FallbackColumns) * cellWidth);
        node->setTop(FallbackMargin + (i / FallbackColumns) * cellHeight);
        node->ZOrder(node->Tag() == NetFormat::OrganizationalFrame ? 1 : 0);
    }
    QList<qint32> linkIds;
    for (qsizetype i = 0; i < entities.size(); ++i) {
        if (DiagramNode* org = nodes.value(ids[i]))
            drawLinksOf(
                diagram, entities[i], org, [&](qint32 id) { return nodes.value(id); }, looks, baseline, dueLinks,
                linkIds);
    }
    if (!baseline) return;
    // What the net holds is what the diagram shows, but for the nodes and links listed.
    diagram.markWrittenBack(net);
    for (DiagramNode* node : std::as_const(due)) diagram.markChanged(node);
    for (DiagramLink* link : std::as_const(dueLinks)) diagram.markChanged(link);
}

// An entity key that the net manager would not have made ("K|05"): two such keys can name one
// element, and only the whole write-back knows which of them wins.
bool irregularKey(const QString& key) {
    return NetFormat::isEntityKey(key) && key != NetFormat::makeKey(NetFormat::keyId(key));
}

// The grid, colours and zoom of the diagram into the net's Properties.
void writeNetLook(XmlNode& net, const DiagramControl& diagram) {
    XmlFields props(ensureChild(net, QStringLiteral("Properties")));
    const auto put = [&](const char* name, const QString& value) {
        const QByteArray text = value.toUtf8();
        props.set(name, std::string_view(text.constData(), size_t(text.size())));
    };
    put("ShowGrid", NetFormat::boolText(diagram.ShowGrid()));
    put("SnapToGrid", NetFormat::boolText(diagram.SnapToGrid()));
    put("GridSize", NetFormat::singleText(diagram.XGrid()));
    put("GridColor", NetFormat::colorText(diagram.GridColor()));
    put("GridStyle", QString::number(diagram.GridStyle()));
    put("BackColor", NetFormat::colorText(diagram.BackColor()));
    put("ZoomLevel", QString::number(diagram.XZoom()));
}

// The element a node's look goes into, or none.
XmlNode entityOfNode(const XmlNode& net, const DiagramNode* node) {
    const qint32 id = entityIdOfNode(node);
    return id < 0 ? XmlNode() : findEntity(net, id);
}

// The Link element a link names (none when it names none), and the link whose look it takes:
// of the links of one origin with one key, the last made is the one written last.
XmlNode linkElementOf(const XmlNode& net, DiagramLink* link, DiagramLink*& last) {
    if (!NetFormat::isEntityKey(link->Key())) return {};
    const XmlNode org = entityOfNode(net, link->Org());
    if (org.isNull()) return {};
    const XmlNode l = findLink(org, NetFormat::keyId(link->Key()));
    if (l.isNull()) return {};
    last = link;
    for (DiagramLink* other : link->Org()->OutLinks())
        if (other->Key() == link->Key()) last = other;
    return l;
}

// Writes the changed nodes and links; those that name no element stay listed as changed.
// False, with nothing written, when one has a key the net manager would not have made.
bool writeChanged(XmlNode& net, DiagramControl& diagram, const QList<DiagramNode*>& nodes,
                  const QList<DiagramLink*>& links) {
    for (const DiagramNode* node : nodes)
        if (irregularKey(node->Key())) return false;
    for (const DiagramLink* link : links)
        if (irregularKey(link->Key()) || irregularKey(link->Org()->Key())) return false;
    QList<DiagramNode*> unwritten;
    QList<DiagramLink*> unwrittenLinks;
    // Every entity is looked up before anything is written: a write may add elements, and the
    // net's index reads the whole net again at the lookup after one.
    QList<std::pair<DiagramNode*, XmlNode>> found;
    for (DiagramNode* node : nodes) {
        const XmlNode e = entityOfNode(net, node);
        if (e.isNull())
            unwritten.append(node);
        else
            found.append({node, e});
    }
    QList<std::pair<DiagramLink*, XmlNode>> foundLinks;
    for (DiagramLink* link : links) {
        DiagramLink* last = nullptr;
        const XmlNode l = linkElementOf(net, link, last);
        if (l.isNull())
            unwrittenLinks.append(link);
        else
            foundLinks.append({last, l});
    }
    for (const auto& [node, e] : std::as_const(found)) DiagramGraphic::writeNode(graphicOf(e), *node);
    for (const auto& [link, l] : std::as_const(foundLinks)) DiagramGraphic::writeLink(graphicOf(l), *link);
    writeNetLook(net, diagram);
    diagram.markWrittenBack(net);
    for (DiagramNode* node : std::as_const(unwritten)) diagram.markChanged(node);
    for (DiagramLink* link : std::as_const(unwrittenLinks)) diagram.markChanged(link);
    return true;
}

}  // namespace

// ---- net and diagram -------------------------------------------------------------------------

void NetManager::LoadDiagram(DiagramControl& diagram, const XmlNode& net, DiagramControl*, qint32&) {
    traced("NetManager.LoadDiagram", [&] {
        if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
        PatternLooks looks(NetPatterns::defaultEntityFolder());
        // Drawn on an empty diagram, the net is what the diagram shows: later write-backs
        // write what changed since. Drawn among other nodes, the control cannot say.
        const bool baseline = diagram.Nodes().Count() == 0 && diagram.allLinks().isEmpty();
        {
            Batch batch(diagram);
            drawNet(diagram, net, looks, baseline);
        }
        if (!baseline) diagram.markAllChanged();
        diagram.setShowTexts(GetShowTexts(net) != 1);
        // Every step on the net asks its kept index of entities: read with the drawing, not at
        // the user's first step.
        EntityIndex::ofNet(net);
    });
}

void NetManager::RedrawDiagram(DiagramControl& diagram, const XmlNode& net, DiagramControl* hidden, bool&) {
    traced("NetManager.RedrawDiagram", [&] {
        qint32 unused = 0;
        LoadDiagram(diagram, net, hidden, unused);
    });
}

bool NetManager::redrawEntities(DiagramControl& diagram, const XmlNode& net,
                                const std::vector<pugi::xml_node>& changed) {
    return traced("NetManager.redrawEntities", [&] {
        if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
        QList<DiagramNode*> unwrittenNodes;
        QList<DiagramLink*> unwrittenLinks;
        if (!diagram.changesSince(net, unwrittenNodes, unwrittenLinks) || !unwrittenNodes.isEmpty() ||
            !unwrittenLinks.isEmpty())
            return false;
        const XmlNode entities = net.child(kEntities);
        if (entities.isNull()) return false;
        const pugi::xml_node list = entities.raw();
        std::unordered_set<const void*> named;
        std::vector<pugi::xml_node> live;  // the changed ones that are entities of the net now
        QList<DiagramNode*> gone;          // the nodes drawn from any of them
        for (const pugi::xml_node& c : changed) {
            if (!c || !named.insert(c.internal_object()).second) continue;
            if (c.parent() == list && c.type() == pugi::node_element && std::strcmp(c.name(), kEntity) == 0)
                live.push_back(c);
            gone += diagram.nodesFrom(c);
        }
        if (named.empty()) {
            diagram.setShowTexts(GetShowTexts(net) != 1);
            return true;
        }

        // Everything is looked up before the diagram changes: where the whole drawing alone can
        // tell, the diagram stays as it is.
        const EntityIndex& index = EntityIndex::of(entities);
        const auto nodeOfId = [&](qint32 id) { return diagram.Nodes().Find(NetFormat::makeKey(id)); };
        const QSet<DiagramNode*> goneSet(gone.cbegin(), gone.cend());
        struct Redrawn {
            pugi::xml_node element;
            qint32 id;
            quint64 order;
        };
        std::vector<Redrawn> redrawn;
        QSet<qint32> redrawnIds;
        for (const pugi::xml_node& e : live) {
            const qint32 id = idOr(e, "EntityId", -1);
            if (id < 0 || !e.child(kGraphic)) return false;
            const std::vector<const EntityIndex::Entity*> same = index.withId(id);
            if (same.size() != 1 || same.front()->node != e) return false;
            if (DiagramNode* holder = nodeOfId(id); holder && !goneSet.contains(holder)) return false;
            redrawn.push_back({e, id, same.front()->order});
            redrawnIds.insert(id);
        }
        // A node that goes may have stood for the first of several entities of its id.
        for (DiagramNode* node : std::as_const(gone)) {
            const qint32 id = NetFormat::isEntityKey(node->Key()) ? NetFormat::keyId(node->Key()) : -1;
            if (id >= 0 && !redrawnIds.contains(id) && index.first(id)) return false;
        }
        std::sort(redrawn.begin(), redrawn.end(), [](const Redrawn& a, const Redrawn& b) { return a.order < b.order; });
        // Links into the redrawn nodes from entities that stay are drawn again with every link of
        // their origin, so that the origin's links keep their order.
        QSet<DiagramNode*> relinked;
        for (DiagramNode* node : std::as_const(gone))
            for (DiagramLink* l : node->InLinks())
                if (!goneSet.contains(l->Org())) relinked.insert(l->Org());
        QList<DiagramNode*> relinkOrder;
        for (const Redrawn& r : redrawn) {
            for (const auto& [entity, at] : index.reaching(r.id)) {
                if (named.count(entity->node.internal_object()) || entity->id < 0) continue;
                DiagramNode* org = nodeOfId(entity->id);
                if (!org) return false;
                if (org->sourceElement() != entity->node) continue;  // a later entity of the id: not drawn
                relinked.insert(org);
            }
        }
        for (DiagramNode* org : std::as_const(relinked)) relinkOrder.append(org);
        QList<DiagramLink*> oldLinks;
        for (DiagramNode* org : std::as_const(relinkOrder))
            for (DiagramLink* l : org->OutLinks()) oldLinks.append(l);

        PatternLooks looks(NetPatterns::defaultEntityFolder());
        QList<DiagramNode*> made;
        QList<DiagramLink*> dueLinks;
        {
            Batch batch(diagram);
            diagram.RemoveObjects(gone, oldLinks);
            QList<std::pair<DiagramNode*, DiagramNode*>> placing;
            for (const Redrawn& r : redrawn) {
                bool withoutLook = false;
                const XmlNode element = net.handleOf(r.element);
                DiagramNode* node = drawEntity(diagram, element, r.id, looks, withoutLook);
                made.append(node);
                // In the order of the entities: after the node of the nearest entity before it.
                DiagramNode* after = nullptr;
                for (pugi::xml_node s = r.element.previous_sibling(kEntity); s && !after;
                     s = s.previous_sibling(kEntity)) {
                    const QList<DiagramNode*> drawn = diagram.nodesFrom(s);
                    // The node its id keys: another node may hold the element as a copy.
                    const qint32 id = drawn.isEmpty() ? -1 : idOr(s, "EntityId", -1);
                    DiagramNode* n = id < 0 ? nullptr : nodeOfId(id);
                    if (n && n->sourceElement() == s) after = n;
                }
                placing.emplaceBack(node, after);
            }
            diagram.placeNodesAfter(placing);
            QList<qint32> linkIds;
            for (DiagramNode* node : std::as_const(made))
                drawLinksOf(diagram, net.handleOf(node->sourceElement()), node, nodeOfId, looks, true, dueLinks,
                            linkIds);
            for (DiagramNode* org : std::as_const(relinkOrder))
                drawLinksOf(diagram, net.handleOf(org->sourceElement()), org, nodeOfId, looks, true, dueLinks, linkIds);
        }
        // The diagram shows what the net holds, but for what the whole drawing would list.
        diagram.markWrittenBack(net);
        for (DiagramNode* node : std::as_const(made))
            if (nodeDue(node->SourceEntity(), *node)) diagram.markChanged(node);
        for (DiagramLink* link : std::as_const(dueLinks)) diagram.markChanged(link);
        diagram.setShowTexts(GetShowTexts(net) != 1);
        return true;
    });
}

void NetManager::SaveDiagram(XmlNode& net, DiagramControl& diagram, const QString&) {
    traced("NetManager.SaveDiagram", [&] {
        if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
        QList<DiagramNode*> nodes;
        QList<DiagramLink*> links;
        if (diagram.changesSince(net, nodes, links) && writeChanged(net, diagram, nodes, links)) return;
        writeBackWhole(net, diagram);
        // Every node and link is in the net now, but those that name no element of it.
        diagram.markWrittenBack(net);
        bool irregular = false;
        for (DiagramNode* node : diagram.Nodes()) {
            irregular |= irregularKey(node->Key());
            if (entityOfNode(net, node).isNull()) diagram.markChanged(node);
        }
        for (DiagramLink* link : diagram.allLinks()) {
            irregular |= irregularKey(link->Key());
            const XmlNode org = NetFormat::isEntityKey(link->Key()) ? entityOfNode(net, link->Org()) : XmlNode();
            if (org.isNull() || findLink(org, NetFormat::keyId(link->Key())).isNull()) diagram.markChanged(link);
        }
        if (irregular) diagram.markAllChanged();
    });
}

void NetManager::writeBackWhole(XmlNode& net, DiagramControl& diagram) {
    if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
    // The entities by id, read once: each write below may add elements, which makes the net's
    // own index read the whole net again at its next lookup.
    QHash<qint32, XmlNode> entities;
    for (const XmlNode& e : entityList(net)) {
        const qint32 id = idOr(e.raw(), "EntityId", -1);
        if (!entities.contains(id)) entities.insert(id, e);
    }
    const auto entityOf = [&](const DiagramNode* node) {
        const qint32 id = entityIdOfNode(node);
        return id < 0 ? XmlNode() : entities.value(id);
    };
    for (DiagramNode* node : diagram.Nodes()) {
        const XmlNode e = entityOf(node);
        if (!e.isNull()) DiagramGraphic::writeNode(graphicOf(e), *node);
    }
    for (DiagramLink* link : diagram.allLinks()) {
        if (!NetFormat::isEntityKey(link->Key())) continue;
        const XmlNode org = entityOf(link->Org());
        if (org.isNull()) continue;
        const XmlNode l = findLink(org, NetFormat::keyId(link->Key()));
        if (!l.isNull()) DiagramGraphic::writeLink(graphicOf(l), *link);
    }
    writeNetLook(net, diagram);
}

void NetManager::RefreshNodeLinks(const XmlNode& net, DiagramNode* node) {
    traced("NetManager.RefreshNodeLinks", [&] {
        if (!node) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no node"));
        QList<DiagramLink*> links = node->OutLinks().toList();
        links += node->InLinks().toList();
        for (DiagramLink* link : std::as_const(links)) {
            const XmlNode l = linkElement(net, link);
            if (!l.isNull()) link->setText(defaultText(l.child(kLanguages)));
        }
    });
}

void NetManager::SetNodeDefaultSettings(DiagramNode*& node, const QString& entityPatternFolder) {
    traced("NetManager.SetNodeDefaultSettings", [&] {
        if (!node) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no node"));
        XmlNode look = NetPatterns::entity(entityPatternFolder, node->Tag()).child(kGraphic);
        if (look.isNull()) return;
        for (const char* kept : {"Left", "Top", "Width", "Height", "ZIndex", "Picture"}) {
            const XmlNode c = look.child(QLatin1String(kept));
            if (!c.isNull()) look.removeChild(c);
        }
        const QRectF rect = node->Rect();
        logUnread(DiagramGraphic::readNode(look, *node), node->Key());
        node->setRect(rect);
    });
}

void NetManager::ShowTexts(XmlNode& net, DiagramControl& diagram, bool show) {
    traced("NetManager.ShowTexts", [&] {
        setShowTexts(net, show);
        diagram.setShowTexts(show);
    });
}

// ---- entities --------------------------------------------------------------------------------

void NetManager::CreateEntity(XmlNode& net, double x, double y, DiagramControl& diagram, const QString& type,
                              const QString& entityPatternFolder, const XmlNode& languages, qint32&) {
    traced("NetManager.CreateEntity", [&] {
        const XmlNode entity = addEntity(net, x, y, type, entityPatternFolder, languages, 0);
        PatternLooks looks(entityPatternFolder);
        bool withoutLook = false;
        DiagramNode* node = drawEntity(diagram, entity, idOf(entity, QStringLiteral("EntityId")), looks, withoutLook);
        if (withoutLook) {
            node->setLeft(x);
            node->setTop(y);
        }
        node->ZOrder(0);
        DiagramGraphic::writeNode(graphicOf(entity), *node);  // the net holds what the diagram shows
        diagram.setSelectedNode(node);
    });
}

void NetManager::SetSelectedEntitiesText(XmlNode& nets, XmlNode& net, DiagramControl& diagram,
                                         const XmlNode& textNode) {
    traced("NetManager.SetSelectedEntitiesText", [&] {
        QList<qint32> ids;
        QList<DiagramNode*> nodes;
        for (DiagramNode* node : diagram.SelNodes()) {
            const qint32 id = entityIdOfNode(node);
            if (id < 0 || findEntity(net, id).isNull()) continue;
            ids.append(id);
            nodes.append(node);
        }
        setEntitiesText(nets, net, ids, textNode);
        const QString text = defaultText(languagesOf(textNode));
        for (DiagramNode* node : std::as_const(nodes))
            if (!NetFormat::isBorderType(node->Tag())) node->setText(text);
    });
}

// ---- links -----------------------------------------------------------------------------------

void NetManager::AddLink(XmlNode& net, const QString& orgKey, const QString& dstKey, DiagramControl& diagram,
                         const QString& entityPatternFolder, qint32&) {
    traced("NetManager.AddLink", [&] {
        DiagramNode* org = diagram.Nodes().Item(orgKey);
        DiagramNode* dst = diagram.Nodes().Item(dstKey);
        XmlNode link = addLink(net, NetFormat::keyId(orgKey), NetFormat::keyId(dstKey), entityPatternFolder);
        PatternLooks looks(entityPatternFolder);
        DiagramLink* l = drawLink(diagram, link, org, dst, looks);
        l->ZOrder(0);
        DiagramGraphic::writeLink(graphicOf(link), *l);
        diagram.setSelectedLink(l);
    });
}

void NetManager::SetLinkCondition(XmlNode& nets, XmlNode& net, const XmlNode& description, qint32 sttId,
                                  qint32 conditionId, DiagramLink*& link) {
    traced("NetManager.SetLinkCondition", [&] {
        setLinkConditionTexts(nets, net, description, sttId, conditionId);
        if (link) ShowLinkCondition(net, description, sttId, conditionId, *link);
    });
}

void NetManager::ShowLinkCondition(const XmlNode& net, const XmlNode& description, qint32 sttId, qint32 conditionId,
                                   DiagramLink& link) {
    const QString text = defaultText(languagesOf(description));
    link.setText(text);
    DiagramControl* diagram = link.control();
    if (!diagram) return;
    for (DiagramLink* other : diagram->allLinks()) {
        const XmlNode l = linkElement(net, other);
        if (!l.isNull() && idOr(l, QStringLiteral("SttId"), -1) == sttId &&
            idOr(l, QStringLiteral("ConditionId"), -1) == conditionId)
            other->setText(text);
    }
}

// ---- clipboard and patterns ------------------------------------------------------------------

void NetManager::PasteEntities(XmlNode& net, const QString& entityPatternFolder, DiagramControl& diagram,
                               const XmlNode& languages, qint32&) {
    traced("NetManager.PasteEntities", [&] {
        QHash<DiagramNode*, qint32> made;
        for (DiagramNode* node : diagram.SelNodes().toList()) {
            const qint32 existing = entityIdOfNode(node);
            if (existing >= 0 && !findEntity(net, existing).isNull()) continue;  // already an entity of the net
            const XmlNode entity =
                importEntity(net, node->SourceEntity(), node->Tag(), entityPatternFolder, languages, true);
            const qint32 id = idOf(entity, QStringLiteral("EntityId"));
            node->setKey(NetFormat::makeKey(id));
            node->setSourceEntity(entity);
            node->setText(shownText(entity));
            DiagramGraphic::writeNode(graphicOf(entity), *node);
            made.insert(node, id);
        }
        for (DiagramLink* link : diagram.SelLinks().toList()) {
            if (!made.contains(link->Org()) || !made.contains(link->Dst())) continue;
            const XmlNode l =
                importLink(net, made.value(link->Org()), made.value(link->Dst()), {}, entityPatternFolder, true);
            link->setKey(NetFormat::makeKey(idOf(l, QStringLiteral("LinkId"))));
            link->setTag(typeOf(l));
            link->setText(QString());  // a pasted link carries no condition yet
            DiagramGraphic::writeLink(graphicOf(l), *link);
        }
    });
}

void NetManager::CopySelectionToNet(XmlNode& net, const QString& entityPatternFolder, DiagramControl& diagram,
                                    const XmlNode& languages, qint32&) {
    traced("NetManager.CopySelectionToNet", [&] {
        QHash<DiagramNode*, qint32> copied;
        QList<DiagramNode*> order;
        for (DiagramNode* node : diagram.SelNodes()) {
            const QString type = node->Tag();
            if (!NetFormat::isEntityType(type) || type == NetFormat::TitleEntity || NetFormat::isBorderType(type))
                continue;
            const XmlNode entity = importEntity(net, node->SourceEntity(), type, entityPatternFolder, languages, false);
            DiagramGraphic::writeNode(graphicOf(entity), *node);
            copied.insert(node, idOf(entity, QStringLiteral("EntityId")));
            order.append(node);
        }
        for (DiagramNode* node : std::as_const(order))
            for (DiagramLink* link : node->OutLinks()) {
                if (!copied.contains(link->Dst())) continue;
                const XmlNode source = node->SourceEntity();
                const XmlNode sourceLink = source.isNull() || !NetFormat::isEntityKey(link->Key())
                                               ? XmlNode()
                                               : findLink(source, NetFormat::keyId(link->Key()));
                const XmlNode l = importLink(net, copied.value(node), copied.value(link->Dst()), sourceLink,
                                             entityPatternFolder, false);
                DiagramGraphic::writeLink(graphicOf(l), *link);
            }
    });
}

// ---- deletions -------------------------------------------------------------------------------

void NetManager::deleteNodes(XmlNode& net, XmlNode& nets, DiagramControl& diagram, const QList<DiagramNode*>& nodes) {
    QList<qint32> ids;
    QList<QPointer<DiagramNode>> loose;  // nodes that name nothing of the net: nothing of the document goes
    for (DiagramNode* node : nodes) {
        const qint32 id = entityIdOfNode(node);
        if (id >= 0 && !findEntity(net, id).isNull())
            ids.append(id);
        else
            loose.append(node);
    }
    for (qint32 id : removeEntities(nets, net, ids)) diagram.Nodes().Remove(NetFormat::makeKey(id));
    for (const QPointer<DiagramNode>& node : std::as_const(loose))
        if (node) diagram.RemoveNode(node);
}

void NetManager::DeleteSelectedNode(XmlNode& net, XmlNode& nets, DiagramControl& diagram) {
    traced("NetManager.DeleteSelectedNode", [&] {
        if (DiagramNode* node = diagram.SelectedNode()) deleteNodes(net, nets, diagram, {node});
    });
}

void NetManager::DeleteSelectedNodes(XmlNode& net, XmlNode& nets, DiagramControl& diagram) {
    traced("NetManager.DeleteSelectedNodes", [&] { deleteNodes(net, nets, diagram, diagram.SelNodes().toList()); });
}

void NetManager::DeleteSelectedLink(XmlNode& nets, XmlNode& net, DiagramControl& diagram) {
    traced("NetManager.DeleteSelectedLink", [&] {
        DiagramLink* link = diagram.SelectedLink();
        if (!link) return;
        if (linkElement(net, link).isNull()) {
            diagram.RemoveLink(link);  // a link the net does not hold
            return;
        }
        if (removeLink(nets, net, entityIdOfNode(link->Org()), NetFormat::keyId(link->Key()))) diagram.RemoveLink(link);
    });
}
