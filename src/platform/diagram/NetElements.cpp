/*
 * Reads and edits the XML of nets, entities and links through child names and numeric ids. Entity
 * lookups and new ids go through the EntityIndex of the net, while links and nets are found by
 * scanning their parent's children in document order. The find functions and idOr answer a missing
 * element with a null node or a fallback, whereas the require functions and idOf throw. Writes
 * rest on ensureChild, which appends a missing child at the end of its parent, so the order of
 * first calls decides the order of new children.
 */
#include "platform/diagram/NetElements.h"

#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetFormat.h"
#include "platform/processmodel/ModelBase.h"

#include <charconv>
#include <memory>

namespace NetElements {

namespace {
const char* const kEntities = "Entities";
const char* const kEntity = "Entity";
const char* const kEntityId = "EntityId";
const char* const kOutLinks = "OutLinks";
const char* const kLink = "Link";
const char* const kLinkId = "LinkId";
const char* const kNet = "Net";
const char* const kNetId = "NetId";
const char* const kNetParentId = "NetParentId";
const char* const kLanguages = "Languages";
const char* const kLanguage = "Language";
const char* const kLanguageId = "LanguageId";
const char* const kDescription = "Description";
const char* const kDefault = "Default";

// Only builds the failure; the caller throws it, which keeps the end of the path visible where it
// happens.
Failure missing(const QString& what) {
    return Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: %1").arg(what));
}

// Takes the larger of the stored counter and the highest id in use, so a counter that lags behind
// cannot hand out an id twice. With a counter of 7 and a highest id of 9 the result is 10, and the
// counter becomes 10.
qint32 nextId(XmlNode net, const QString& counter, qint32 highestInUse, const QString& what) {
    const qint32 last = std::max(idOr(net, counter, 0), highestInUse);
    // Tested before the addition and the write: at 32767 the call throws and the stored counter
    // stays as it was.
    if (last >= NetFormat::MaxId)
        throw Failure(
            FailureNo::Overflow,
            QStringLiteral("Overflow: the net has no free %1 id (at most %2)").arg(what).arg(NetFormat::MaxId));
    // The clamp keeps the first id at 1 even if both inputs are negative.
    const qint32 next = std::max(last, 0) + 1;
    setPlainId(net, counter, next);
    return next;
}

// The kept index of the net's entities; none when the net has no Entities element.
EntityIndex* indexOf(const XmlNode& net) {
    if (net.isNull()) throw missing(QStringLiteral("no net"));
    return EntityIndex::ofNet(net);
}

}  // namespace

qint32 idOr(pugi::xml_node element, const char* child, qint32 fallback) { return idIn(element.child(child), fallback); }

qint32 idIn(pugi::xml_node c, qint32 fallback) {
    if (!c) return fallback;
    const pugi::xml_node first = c.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        // Ids as this program writes them; anything else goes through the general reader.
        const std::string_view text = first.value();
        qint32 v = 0;
        const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be consumed: "12" returns here, while " 12" and "12a" go on to
        // readInt, which trims the first to 12 and rejects the second. Ten characters hold the
        // largest qint32, 2147483647; a larger ten-digit number sets r.ec and falls through as
        // well.
        if (!text.empty() && text.size() <= 10 && r.ec == std::errc() && r.ptr == text.data() + text.size()) return v;
    }
    return NetFormat::readInt(modelxml::textOf(c)).value_or(fallback);
}

qint32 idOf(const XmlNode& element, const QString& child) {
    const XmlNode c = element.child(child);
    if (c.isNull()) throw missing(QStringLiteral("%1 has no %2").arg(element.name(), child));
    return NetFormat::parseId(c.text(), child);
}

qint32 idOr(const XmlNode& element, const QString& child, qint32 fallback) {
    const XmlNode c = element.child(child);
    if (c.isNull()) return fallback;
    // The temporary UTF-8 name lives until the end of this full expression, which covers the raw
    // lookup.
    return idOr(element.raw(), child.toUtf8().constData(), fallback);
}

XmlNode entitiesOf(XmlNode net) {
    if (net.isNull()) throw missing(QStringLiteral("no net"));
    return ensureChild(net, kEntities);
}

// Unlike entitiesOf, this leaves a net without an Entities element unchanged and returns an empty
// list.
QList<XmlNode> entityList(const XmlNode& net) {
    if (net.isNull()) throw missing(QStringLiteral("no net"));
    const XmlNode entities = net.child(kEntities);
    return entities.isNull() ? QList<XmlNode>() : entities.children(kEntity);
}

XmlNode findEntity(const XmlNode& net, qint32 entityId) {
    const EntityIndex* index = indexOf(net);
    const EntityIndex::Entity* e = index ? index->first(entityId) : nullptr;
    // The index holds raw nodes; handleOf turns the one found into an XmlNode of the net's
    // document.
    return e ? net.handleOf(e->node) : XmlNode();
}

XmlNode requireEntity(const XmlNode& net, qint32 entityId) {
    XmlNode e = findEntity(net, entityId);
    if (e.isNull()) throw missing(QStringLiteral("the net has no entity %1").arg(entityId));
    return e;
}

XmlNode appendEntity(XmlNode net, XmlNode& entity) { return entitiesOf(net).appendChild(entity); }

XmlNode appendLink(XmlNode net, XmlNode org, XmlNode& link) {
    // The net serves only for this null check; the link goes into the OutLinks of org.
    if (net.isNull()) throw missing(QStringLiteral("no net"));
    return ensureChild(org, kOutLinks).appendChild(link);
}

QHash<qint32, XmlNode> entityMap(const XmlNode& net) {
    QHash<qint32, XmlNode> map;
    for (const XmlNode& e : entityList(net)) {
        const qint32 id = idOr(e, kEntityId, -1);
        // Of several entities with the same id the first stays in the map, as in findEntity.
        // Entities with a missing, unreadable or negative id are left out.
        if (id >= 0 && !map.contains(id)) map.insert(id, e);
    }
    return map;
}

QList<XmlNode> linksOf(const XmlNode& entity) {
    const XmlNode out = entity.child(kOutLinks);
    return out.isNull() ? QList<XmlNode>() : out.children(kLink);
}

XmlNode findLink(const XmlNode& entity, qint32 linkId) {
    for (const XmlNode& l : linksOf(entity))
        if (idOr(l, kLinkId, -1) == linkId) return l;
    return {};
}

XmlNode requireLink(const XmlNode& entity, qint32 linkId) {
    XmlNode l = findLink(entity, linkId);
    if (l.isNull()) throw missing(QStringLiteral("the entity has no link %1").arg(linkId));
    return l;
}

XmlNode findNet(const XmlNode& nets, qint32 netId) {
    if (nets.isNull()) throw missing(QStringLiteral("no nets"));
    for (const XmlNode& n : nets.children(kNet))
        if (idOr(n, kNetId, -1) == netId) return n;
    return {};
}

// A net that names itself as its parent is not counted as its own child, so a walk down the nets
// does not step from it to itself. Null nets give an empty list here, where findNet throws.
QList<XmlNode> childNets(const XmlNode& nets, qint32 netId) {
    QList<XmlNode> result;
    if (nets.isNull()) return result;
    for (const XmlNode& n : nets.children(kNet))
        if (idOr(n, kNetParentId, -1) == netId && idOr(n, kNetId, -1) != netId) result.append(n);
    return result;
}

XmlNode ensureChild(XmlNode parent, const QString& name) {
    XmlNode c = parent.child(name);
    return c.isNull() ? parent.appendElement(name) : c;
}

void setPlain(XmlNode parent, const QString& name, const QString& value) { ensureChild(parent, name).setText(value); }

void setPlainId(XmlNode parent, const QString& name, qint32 value) { setPlain(parent, name, QString::number(value)); }

namespace {
// A language entry of a document may lack any of its parts: a missing one reads as empty (and
// a missing Default as not the default), so that adding a net or an entity never fails on it.
QString partOf(const XmlNode& entry, const QString& name) {
    const XmlNode part = entry.child(name);
    return part.isNull() ? QString() : part.text();
}

bool isDefaultEntry(const XmlNode& entry) { return NetFormat::readBool(partOf(entry, kDefault)).value_or(false); }
}  // namespace

QString defaultText(const XmlNode& languages) {
    if (languages.isNull()) return {};
    const QList<XmlNode> entries = languages.children(kLanguage);
    for (const XmlNode& l : entries)
        if (isDefaultEntry(l)) return partOf(l, kDescription);
    return entries.isEmpty() ? QString() : partOf(entries.first(), kDescription);
}

XmlNode languagesOf(const XmlNode& textNode) {
    if (textNode.isNull()) return {};
    if (textNode.name() == kLanguages) return textNode;
    return textNode.child(kLanguages);
}

void replaceLanguages(XmlNode parent, const XmlNode& languages) {
    // The copy is taken before parent is touched, because languages may be the very child that is
    // about to be replaced.
    XmlNode copy = languages.isNull() ? XmlNode() : languages.cloneNode(true);
    const XmlNode old = parent.child(kLanguages);
    if (copy.isNull()) {
        // Without a source the Languages element stays, or is made, but loses its entries.
        ensureChild(parent, kLanguages).removeAllChildren();
        return;
    }
    if (old.isNull())
        parent.appendChild(copy);
    else
        parent.replaceChild(copy, old);
}

// With document languages 1 and 2 and a single caption "Start" for language 1, both new entries
// get "Start": the first by its id, the second through the fallback.
void fillLanguages(XmlNode languages, const XmlNode& documentLanguages, const XmlNode& captions) {
    // captions may be languages itself: read it before emptying (removed entries stay readable).
    const QList<XmlNode> captionEntries = captions.isNull() ? QList<XmlNode>() : captions.children(kLanguage);
    const QString fallback = defaultText(captions);
    languages.removeAllChildren();
    if (documentLanguages.isNull()) {
        for (const XmlNode& c : captionEntries) languages.appendChild(c.cloneNode(true));
        return;
    }
    for (const XmlNode& d : documentLanguages.children(kLanguage)) {
        const QString id = partOf(d, kLanguageId);
        QString caption = fallback;
        for (const XmlNode& c : captionEntries)
            if (partOf(c, kLanguageId) == id) {
                // A matching entry decides even if it has no Description: the caption is then
                // empty, not the fallback.
                caption = partOf(c, kDescription);
                break;
            }
        XmlNode entry = languages.appendElement(kLanguage);
        entry.appendElementCData(kLanguageId, id);
        entry.appendElementCData(kDescription, caption);
        entry.appendElementText(kDefault, NetFormat::boolText(isDefaultEntry(d)));
    }
}

qint32 nextEntityId(XmlNode net) {
    // There is no index when the net has no Entities element; the highest id then counts as 0 and
    // the counter alone decides.
    const EntityIndex* index = indexOf(net);
    return nextId(net, QStringLiteral("LastEntityId"), index ? index->highestEntityId() : 0, QStringLiteral("entity"));
}

qint32 nextLinkId(XmlNode net) {
    const EntityIndex* index = indexOf(net);
    return nextId(net, QStringLiteral("LastLinkId"), index ? index->highestLinkId() : 0, QStringLiteral("link"));
}

void fillExtendedDocumentation(XmlNode element, const XmlNode& extDoc) {
    XmlNode ext = ensureChild(element, QStringLiteral("ExtendedDocumentation"));
    // Only an element without child elements is filled, so a second call adds nothing and content
    // from a pattern or a clone is kept.
    if (ext.elements().isEmpty() && !extDoc.isNull()) ext.appendChild(extDoc.cloneNode(true));
}

}  // namespace NetElements
