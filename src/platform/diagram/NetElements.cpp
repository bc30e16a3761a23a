#include "platform/diagram/NetElements.h"

#include "platform/diagram/NetFormat.h"

namespace NetElements {

namespace {
const QString kEntities = QStringLiteral("Entities");
const QString kEntity = QStringLiteral("Entity");
const QString kEntityId = QStringLiteral("EntityId");
const QString kOutLinks = QStringLiteral("OutLinks");
const QString kLink = QStringLiteral("Link");
const QString kLinkId = QStringLiteral("LinkId");
const QString kNet = QStringLiteral("Net");
const QString kNetId = QStringLiteral("NetId");
const QString kNetParentId = QStringLiteral("NetParentId");
const QString kLanguages = QStringLiteral("Languages");
const QString kLanguage = QStringLiteral("Language");
const QString kLanguageId = QStringLiteral("LanguageId");
const QString kDescription = QStringLiteral("Description");
const QString kDefault = QStringLiteral("Default");

Failure missing(const QString& what) {
    return Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: %1").arg(what));
}

qint32 nextId(XmlNode net, const QString& counter, qint32 highestInUse, const QString& what) {
    const qint32 last = std::max(idOr(net, counter, 0), highestInUse);
    if (last >= NetFormat::MaxId)
        throw Failure(FailureNo::Overflow, QStringLiteral("Overflow: the net has no free %1 id (at most %2)")
                                               .arg(what).arg(NetFormat::MaxId));
    const qint32 next = std::max(last, 0) + 1;
    setPlainId(net, counter, next);
    return next;
}
}  // namespace

qint32 idOf(const XmlNode& element, const QString& child) {
    const XmlNode c = element.child(child);
    if (c.isNull()) throw missing(QStringLiteral("%1 has no %2").arg(element.name(), child));
    return NetFormat::parseId(c.text(), child);
}

qint32 idOr(const XmlNode& element, const QString& child, qint32 fallback) {
    const XmlNode c = element.child(child);
    if (c.isNull()) return fallback;
    return NetFormat::readInt(c.text()).value_or(fallback);
}

XmlNode entitiesOf(XmlNode net) {
    if (net.isNull()) throw missing(QStringLiteral("no net"));
    return ensureChild(net, kEntities);
}

QList<XmlNode> entityList(const XmlNode& net) {
    if (net.isNull()) throw missing(QStringLiteral("no net"));
    const XmlNode entities = net.child(kEntities);
    return entities.isNull() ? QList<XmlNode>() : entities.children(kEntity);
}

XmlNode findEntity(const XmlNode& net, qint32 entityId) {
    for (const XmlNode& e : entityList(net))
        if (idOr(e, kEntityId, -1) == entityId) return e;
    return {};
}

XmlNode requireEntity(const XmlNode& net, qint32 entityId) {
    XmlNode e = findEntity(net, entityId);
    if (e.isNull()) throw missing(QStringLiteral("the net has no entity %1").arg(entityId));
    return e;
}

QHash<qint32, XmlNode> entityMap(const XmlNode& net) {
    QHash<qint32, XmlNode> map;
    for (const XmlNode& e : entityList(net)) {
        const qint32 id = idOr(e, kEntityId, -1);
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

QString defaultText(const XmlNode& languages) {
    if (languages.isNull()) return {};
    const QList<XmlNode> entries = languages.children(kLanguage);
    for (const XmlNode& l : entries)
        if (NetFormat::readBool(l.child(kDefault).text()).value_or(false)) return l.child(kDescription).text();
    return entries.isEmpty() ? QString() : entries.first().child(kDescription).text();
}

XmlNode languagesOf(const XmlNode& textNode) {
    if (textNode.isNull()) return {};
    if (textNode.name() == kLanguages) return textNode;
    return textNode.child(kLanguages);
}

void replaceLanguages(XmlNode parent, const XmlNode& languages) {
    XmlNode copy = languages.isNull() ? XmlNode() : languages.cloneNode(true);
    const XmlNode old = parent.child(kLanguages);
    if (copy.isNull()) {
        ensureChild(parent, kLanguages).removeAllChildren();
        return;
    }
    if (old.isNull())
        parent.appendChild(copy);
    else
        parent.replaceChild(copy, old);
}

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
        const QString id = d.child(kLanguageId).text();
        QString caption = fallback;
        for (const XmlNode& c : captionEntries)
            if (c.child(kLanguageId).text() == id) {
                caption = c.child(kDescription).text();
                break;
            }
        XmlNode entry = languages.appendElement(kLanguage);
        entry.appendElementCData(kLanguageId, id);
        entry.appendElementCData(kDescription, caption);
        entry.appendElementText(kDefault, NetFormat::boolText(NetFormat::readBool(d.child(kDefault).text()).value_or(false)));
    }
}

qint32 nextEntityId(XmlNode net) {
    qint32 highest = 0;
    for (const XmlNode& e : entityList(net)) highest = std::max(highest, idOr(e, kEntityId, 0));
    return nextId(net, QStringLiteral("LastEntityId"), highest, QStringLiteral("entity"));
}

qint32 nextLinkId(XmlNode net) {
    qint32 highest = 0;
    for (const XmlNode& e : entityList(net))
        for (const XmlNode& l : linksOf(e)) highest = std::max(highest, idOr(l, kLinkId, 0));
    return nextId(net, QStringLiteral("LastLinkId"), highest, QStringLiteral("link"));
}

void fillExtendedDocumentation(XmlNode element, const XmlNode& extDoc) {
    XmlNode ext = ensureChild(element, QStringLiteral("ExtendedDocumentation"));
    if (ext.elements().isEmpty() && !extDoc.isNull()) ext.appendChild(extDoc.cloneNode(true));
}

}  // namespace NetElements
