#pragma once
// Small helpers of the net manager on Net, Entity and Link elements (docs/net-format.md).
// Lookups compare ids in code: no value is ever pasted into a query. Entities are found by id
// through the index of the net's entities kept with its document (EntityIndex).

#include "platform/Xml.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace NetElements {

// The id in the child's text; a child that is missing or holds no number fails (91, 13).
qint32 idOf(const XmlNode& element, const QString& child);
// The same, or fallback when the child is missing or holds no number.
qint32 idOr(const XmlNode& element, const QString& child, qint32 fallback);
// The same for a raw element and a UTF-8 child name (hot paths): no string is made.
qint32 idOr(pugi::xml_node element, const char* child, qint32 fallback);
// The id in the text of idElement itself (a child found by the caller; none gives fallback).
qint32 idIn(pugi::xml_node idElement, qint32 fallback);

// Entities of a net (the Entities element is created when missing).
XmlNode entitiesOf(XmlNode net);
QList<XmlNode> entityList(const XmlNode& net);
// The Entity with that id, or none: the first one with that id in the net's Entities. Found
// through the net's kept index (EntityIndex), which reads again only the entities changed since.
XmlNode findEntity(const XmlNode& net, qint32 entityId);
// The same; a missing one fails with 91 naming the operation's subject.
XmlNode requireEntity(const XmlNode& net, qint32 entityId);
QHash<qint32, XmlNode> entityMap(const XmlNode& net);

// Appends entity to the net's Entities (link to the origin entity's OutLinks, made when
// missing); entity (link) becomes the appended element.
XmlNode appendEntity(XmlNode net, XmlNode& entity);
XmlNode appendLink(XmlNode net, XmlNode org, XmlNode& link);

QList<XmlNode> linksOf(const XmlNode& entity);
XmlNode findLink(const XmlNode& entity, qint32 linkId);
XmlNode requireLink(const XmlNode& entity, qint32 linkId);

// The Net with that id among the children of a Nets element, or none.
XmlNode findNet(const XmlNode& nets, qint32 netId);
// The nets whose NetParentId is netId.
QList<XmlNode> childNets(const XmlNode& nets, qint32 netId);

// The child of that name, appended (empty) when missing.
XmlNode ensureChild(XmlNode parent, const QString& name);
// The child's content becomes one plain text node (ids, flags, numbers).
void setPlain(XmlNode parent, const QString& name, const QString& value);
void setPlainId(XmlNode parent, const QString& name, qint32 value);

// Texts of a multi-language entry. The default text is the Description of the Language whose
// Default is true, else of the first Language, else "".
QString defaultText(const XmlNode& languages);
// The Languages child of a text node, or the node itself when it is a Languages element.
XmlNode languagesOf(const XmlNode& textNode);
// Replaces the Languages child of parent by a copy of languages (kept in place; appended when
// parent has none).
void replaceLanguages(XmlNode parent, const XmlNode& languages);
// Refills a Languages element with one Language per document language: the caption that
// captions gives for that LanguageId (else its default text), Default as in the document.
// LanguageId and Description are CDATA. Without document languages the captions are copied.
void fillLanguages(XmlNode languages, const XmlNode& documentLanguages, const XmlNode& captions);

// The next id of a net's counter (LastEntityId or LastLinkId): max(counter, highest id in use)
// + 1, written back. Beyond NetFormat::MaxId it fails with 6.
qint32 nextEntityId(XmlNode net);
qint32 nextLinkId(XmlNode net);

// Fills an empty ExtendedDocumentation child with a copy of the template "ExtDoc".
void fillExtendedDocumentation(XmlNode element, const XmlNode& extDoc);

}  // namespace NetElements
