#pragma once
// The net manager: edits the Net, Entity and Link elements of a process document
// (docs/net-format.md) and moves nets to and from a diagram. A new instance serves each use;
// its only state is the four confirmation texts and the nets-deleted flag of its deletions.
//
// Conventions of every operation:
// - Element arguments that the callers pass by reference (XmlNode&) are edited in place and
//   come back as the same element; callers keep what comes back.
// - Ids are Long; a type is an entity type name; a key is "K|" and the id. The type given
//   with an entity id is not needed to find the entity (ids are unique in a net) and is not
//   checked.
// - No value is pasted into a query: ids are compared in code.
// - A missing entity, link or net element fails with 91, an id text that is no number with 13;
//   every failure carries " NetManager.<Operation>() " in its source.
// - The net manager's own questions (the deletions) go through the UI seam, ui().message.

#include "platform/Xml.h"

#include <QList>
#include <QString>

#include <vector>

class DiagramControl;
class DiagramLink;
class DiagramNode;

class NetManager {
public:
    // ---- confirmation texts of the deletions, set on every new instance in this order
    void MsgRemoveEntitiesByRelated(const QString& text) { msgRelated_ = text; }
    void MsgRemoveEntityByRelatedButAsk(const QString& text) { msgBorders_ = text; }
    void MsgRemoveEntityByRelatedToRefined(const QString& text) { msgRefined_ = text; }
    void MsgRemoveLink(const QString& text) { msgLink_ = text; }
    // True when a deletion made by this instance removed at least one net.
    void GetNetsDeleted(bool& deleted) const { deleted = netsDeleted_; }
    // What the deletions of this instance took out of the nets, for the consistency pass that
    // follows: the removed entities and nets (detached, still readable) and the entities left
    // in place that lost a link.
    struct Removal {
        QList<XmlNode> entities, nets, linkOwners;
    };
    const Removal& removal() const { return removal_; }

    // ---- nets
    // A new Net from the net pattern folder with that NetId, detached (its own holder): the
    // caller sets NetParentId and appends it where it belongs.
    XmlNode CreateNet(const QString& netPatternFolder, qint32 netId);
    // A new pattern net: NetParentId "0" and zoom 100. The second argument is not used.
    void PreparePatternNet(XmlNode& net, qint32 unused);
    qint32 GetNetId(const XmlNode& net);
    qint32 GetNetParentId(const XmlNode& net);
    // The net's Description, unchanged.
    QString GetNetName(const XmlNode& net);
    // The look in Properties; a missing or unreadable value gives the shipped default.
    qint32 GetNetBackColor(const XmlNode& net);
    qint32 GetNetGridColor(const XmlNode& net);
    double GetNetGridSize(const XmlNode& net);
    qint32 GetNetGridStyle(const XmlNode& net);
    qint32 GetNetZoom(const XmlNode& net);
    bool GetNetSnapToGrid(const XmlNode& net);
    bool GetNetShowGrid(const XmlNode& net);
    // The text-display setting: 2 texts shown, 1 hidden.
    qint32 GetShowTexts(const XmlNode& net);
    // The title entity takes copies of the Languages of textNode (shown text and description)
    // and the net's Description becomes their default text. No diagram is touched.
    void SetTitleText(XmlNode& net, const XmlNode& textNode);
    // The net's own live elements: Documentation (with a Languages child, created when
    // missing) and ExtendedDocumentation (none when missing).
    XmlNode GetNetDocumentation(const XmlNode& net);
    XmlNode GetNetExtendedDocumentation(const XmlNode& net);

    // ---- net and diagram
    // Draws the net on the empty diagram: one node per entity, keyed "K|" and the EntityId,
    // tagged with its type, showing its default text (a border entity: its description), with
    // the stored look (an entity without one: its type's pattern look at a fallback place);
    // the links between them keyed "K|" and the LinkId. Texts show as the net's text-display
    // setting says. Zoom, grid and colours of the diagram are left alone. The hidden second
    // diagram and the flag are accepted as the callers pass them and not used.
    void LoadDiagram(DiagramControl& diagram, const XmlNode& net, DiagramControl* hidden, qint32& flag);
    // Brings a diagram that shows the net as it was drawn or last written into it up to date
    // after some of its entities changed: changed names children of the net's first Entities
    // element inserted, removed or changed below (as a watch of it takes them). Their nodes are
    // drawn again with their links, and so are the links that end at them, and the nodes keep
    // the order of their entities: the diagram then shows what LoadDiagram draws on an empty
    // one, at a cost in proportion to what changed. False, with the diagram untouched, where
    // only the whole drawing can tell: changes of the diagram not yet written into the net, an
    // entity without a usable or unique EntityId, or without its stored look (those are placed
    // together).
    bool redrawEntities(DiagramControl& diagram, const XmlNode& net, const std::vector<pugi::xml_node>& changed);
    // The same operation under the name the undo machinery uses.
    void RedrawDiagram(DiagramControl& diagram, const XmlNode& net, DiagramControl* hidden, bool& flag);
    // Writes the look of every node and link that names an element of the net, and the
    // diagram's grid, colours and zoom, into the net. Adds and removes nothing; nodes without
    // an element (temporary keys) are skipped. Never stores a transient look (the blink).
    // Only the nodes and links that changed since the diagram was drawn from or last written
    // into this net are written (the diagram's change record); the net then holds exactly what
    // writing every node and link would have made of it.
    void SaveDiagram(XmlNode& net, DiagramControl& diagram, const QString& entityPatternFolder);
    // The write-back of every node and link, whatever changed: SaveDiagram's reference and its
    // fallback. Leaves the diagram's change record alone.
    void writeBackWhole(XmlNode& net, DiagramControl& diagram);
    // The links in and out of the node show the texts of their Link elements.
    void RefreshNodeLinks(const XmlNode& net, DiagramNode* node);
    // The node takes the look of its type's pattern; position, size, text and picture stay.
    void SetNodeDefaultSettings(DiagramNode*& node, const QString& entityPatternFolder);
    // Shows or hides the texts of the net's entities and links on the diagram and stores the
    // setting in the net.
    void ShowTexts(XmlNode& net, DiagramControl& diagram, bool show);

    // ---- entities
    // Adds an entity to the net and its node to the diagram at (x, y), keyed, tagged and
    // showing its text; the new node is left selected and current. The result is not used.
    void CreateEntity(XmlNode& net, double x, double y, DiagramControl& diagram, const QString& type,
                      const QString& entityPatternFolder, const XmlNode& languages, qint32& result);
    // Adds an entity of that type from the entity pattern folder with a new EntityId, the
    // parent entity id as EntityParentId, its texts in the document's languages and its
    // position (x, y) as Left, Top. The result argument is not used.
    void AddEntity(XmlNode& net, double x, double y, const QString& type, const QString& entityPatternFolder,
                   const XmlNode& languages, qint32 result, qint32 parentEntityId);
    // The EntityId handed out last in the net.
    qint32 GetLastEntityId(const XmlNode& net);
    // The live Entity element.
    XmlNode GetEntityNode(const XmlNode& net, qint32 entityId, const QString& type);
    qint32 GetEntityActId(const XmlNode& net, qint32 entityId, const QString& type);
    qint32 GetEntitySttId(const XmlNode& net, qint32 entityId, const QString& type);
    qint32 GetEntitySubProId(const XmlNode& net, qint32 entityId, const QString& type);
    qint32 GetEntityParentId(const XmlNode& net, qint32 entityId, const QString& type, qint32& parentId);
    // Writes the ids that are not -1 into the entity of that key.
    void SetEntityProcessIds(XmlNode& net, const QString& type, const QString& key, qint32 subProId, qint32 actId,
                             qint32 sttId);
    qint32 GetSubNetId(const XmlNode& net, const QString& key, const QString& type, qint32& subNetId);
    void SetEntitySubNetId(XmlNode& net, const QString& key, const QString& type, qint32 netId);
    // The entity's live Documentation (created with Languages when missing) and
    // ExtendedDocumentation (none when missing).
    void GetEntityDocumentation(const XmlNode& net, qint32 entityId, const QString& type, XmlNode& documentation);
    void GetEntityExtendedDocumentation(const XmlNode& net, qint32 entityId, const QString& type, XmlNode& extended);
    // Every entity selected on the diagram takes the texts of the text node, in the net and on
    // its node (see setEntitiesText); a refined activity's subnet follows in nets.
    void SetSelectedEntitiesText(XmlNode& nets, XmlNode& net, DiagramControl& diagram, const XmlNode& textNode);
    // The text shown in parentheses after the entity's name: its type's name in the interface
    // language (section "EntityTypes", keyed by the type), the type itself without one.
    void GetEntityLabel(const XmlNode& net, qint32 entityId, const QString& type, QString& label);
    // 1 when the net shows its texts, else 0.
    void GetEntityShowText(const XmlNode& net, qint32 entityId, const QString& type, qint32& showText);

    // ---- links
    // Adds a link between the two keyed nodes to the net (from the link pattern) and to the
    // diagram, keyed "K|" and the new LinkId; the new link is left selected and current. The
    // result is not used.
    void AddLink(XmlNode& net, const QString& orgKey, const QString& dstKey, DiagramControl& diagram,
                 const QString& entityPatternFolder, qint32& result);
    // Every link of every net that carries the state and condition takes the description's
    // texts; so do the given diagram link and the links of its diagram that carry them.
    void SetLinkCondition(XmlNode& nets, XmlNode& net, const XmlNode& description, qint32 sttId, qint32 conditionId,
                          DiagramLink*& link);
    // The diagram's part of it alone: link and the links of its diagram that carry the state
    // and condition show the description's text.
    void ShowLinkCondition(const XmlNode& net, const XmlNode& description, qint32 sttId, qint32 conditionId,
                           DiagramLink& link);
    // Writes SttId and ConditionId of the link of that key leaving the entity of that key. The
    // net may be any net of the document.
    void SetLinkConditionIds(XmlNode& net, const QString& type, const QString& entityKey, const QString& linkKey,
                             const QString& linkType, qint32 sttId, qint32 conditionId);
    // The link's live Documentation (created with Languages when missing), ExtendedDocumentation
    // (none when missing) and whether it shows its text (1 or 0).
    void GetLinkDocumentation(const XmlNode& net, qint32 orgEntityId, const QString& orgType, qint32 linkId,
                              const QString& linkType, XmlNode& documentation);
    void GetLinkExtendedDocumentation(const XmlNode& net, qint32 orgEntityId, const QString& orgType, qint32 linkId,
                                      const QString& linkType, XmlNode& extended);
    void GetLinkShowText(const XmlNode& net, qint32 orgEntityId, const QString& orgType, qint32 linkId,
                         const QString& linkType, qint32& showText);

    // ---- clipboard and patterns
    // The pasted nodes (selected, with temporary keys) become entities of the net under new
    // ids, from the entity each carries (else its type's pattern), without process ids, with
    // their texts in the document's languages and their look; the selected links between them
    // become links of the net. Nodes and links are keyed anew. The result is not used.
    void PasteEntities(XmlNode& net, const QString& entityPatternFolder, DiagramControl& diagram,
                       const XmlNode& languages, qint32& result);
    // Copies the selected nodes' entities (title and border entities excepted) into the net
    // (a pattern net), renumbered after its entities, with their look and the links whose two
    // ends are copied. The result is not used.
    void CopySelectionToNet(XmlNode& net, const QString& entityPatternFolder, DiagramControl& diagram,
                            const XmlNode& languages, qint32& result);

    // ---- deletions, with the confirmation questions
    // The diagram's current node; then the selected nodes; then the current link. Each removes
    // from the diagram and the net what the user agrees to (with subnets and border entities,
    // see removeEntities and removeLink) and may change nets.
    void DeleteSelectedNode(XmlNode& net, XmlNode& nets, DiagramControl& diagram);
    void DeleteSelectedNodes(XmlNode& net, XmlNode& nets, DiagramControl& diagram);
    void DeleteSelectedLink(XmlNode& nets, XmlNode& net, DiagramControl& diagram);

    // ---- the XML side of the diagram operations (our own helpers)
    // A new entity element appended to the net; see AddEntity.
    XmlNode addEntity(XmlNode& net, double x, double y, const QString& type, const QString& entityPatternFolder,
                      const XmlNode& languages, qint32 parentEntityId);
    // A new link from the link pattern appended to the origin entity's OutLinks.
    XmlNode addLink(XmlNode& net, qint32 orgEntityId, qint32 dstEntityId, const QString& entityPatternFolder);
    // A copy of source (an Entity of any document; none: the type's pattern) appended to the
    // net under a new EntityId, without links, its texts in the document's languages (kept
    // where the source has them, else its default text; description equal to them). With
    // resetIds its process ids, SubNetId, EntityParentId and Mark become "0" (a paste); without,
    // they stay (a pattern file keeps them).
    XmlNode importEntity(XmlNode& net, const XmlNode& source, const QString& type, const QString& entityPatternFolder,
                         const XmlNode& languages, bool resetIds);
    // A copy of source (a Link; none: the link pattern) appended to the origin entity's
    // OutLinks under a new LinkId, ending at dstEntityId. With resetIds it carries no
    // condition (SttId, ConditionId "0", no text).
    XmlNode importLink(XmlNode& net, qint32 orgEntityId, qint32 dstEntityId, const XmlNode& source,
                       const QString& entityPatternFolder, bool resetIds);
    // Removes entities of the net after asking the confirmation questions: the entities with
    // their links, the subnets of refined activities (with the nets below them) and the border
    // entities that stand for them in the subnets, as the user agrees. A No keeps what it asked
    // about: to the links question every entity, to a subnet's its refined activity, to the
    // border question every entity that a border entity stands for (with its links and its
    // subnet). Title entities are never removed, nor border entities while the link of the
    // parent net they stand for remains. Entities the user kept are not asked about again by
    // the same instance (the Delete key removes the current node, then the selection). Returns
    // the ids of the entities removed from the net.
    QList<qint32> removeEntities(XmlNode& nets, XmlNode& net, const QList<qint32>& entityIds);
    // Removes a link after asking; a link into or out of a refined activity also takes the
    // border entity of the subnet that stood for its other end when no other link between
    // the two entities remains. False when nothing was removed.
    bool removeLink(XmlNode& nets, XmlNode& net, qint32 orgEntityId, qint32 linkId);
    // The texts of a text node for entities of the net (border entities excepted): shown text
    // and description; a title also names the net, a refined activity its subnet; border
    // entities that stand for a changed entity take its description.
    void setEntitiesText(XmlNode& nets, XmlNode& net, const QList<qint32>& entityIds, const XmlNode& textNode);
    // Every link of every net (and of net, when it is not among them) that carries the state
    // and condition takes a copy of the description's Languages. Returns how many.
    int setLinkConditionTexts(XmlNode& nets, XmlNode& net, const XmlNode& description, qint32 sttId,
                              qint32 conditionId);
    // The net's text-display setting: 2 shown, 1 hidden.
    void setShowTexts(XmlNode& net, bool show);

private:
    bool ask(const QString& text) const;
    void deleteNodes(XmlNode& net, XmlNode& nets, DiagramControl& diagram, const QList<DiagramNode*>& nodes);
    void removeNetTree(XmlNode& nets, XmlNode subnet, QList<qint32>& visited);
    void removeBorderEntities(XmlNode& nets, XmlNode subnet, const QList<qint32>& ids, int depth);

    QString msgRelated_;
    QString msgBorders_;
    QString msgRefined_;
    QString msgLink_;
    bool netsDeleted_ = false;
    QList<qint32> kept_;  // entity ids the user chose to keep
    Removal removal_;
};
