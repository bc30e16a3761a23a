#pragma once
// The control's own clipboard format (MIME type DiagramControl::ClipMimeType): one XML
// document, elements only.
//
//   <DiagramClip>
//     <Version>1</Version>
//     <Node> Key, Tag, Text, Graphic (DiagramGraphic), Entity (the node's source entity without
//            OutLinks, when it has one) </Node> ...
//     <Link> Org, Dst (1-based positions of Node elements), Key, Tag, Text, Graphic </Link> ...
//   </DiagramClip>
//
// The payload is outside input (any program can write the clipboard): decode() limits its size
// and counts, keeps only nodes tagged with an entity type and links tagged "Common_Link"
// between kept nodes, and ignores unknown elements.

#include "platform/Xml.h"

#include <QByteArray>
#include <QList>
#include <QString>

class DiagramNode;
class DiagramLink;

namespace DiagramClip {

constexpr qint64 MaxBytes = 16LL * 1024 * 1024;
constexpr int MaxNodes = 20000;
constexpr int MaxLinks = 100000;

struct ClipNode {
    QString key;
    QString tag;
    QString text;
    XmlNode graphic;
    XmlNode entity;  // null when the copied node had none
};

struct ClipLink {
    int org = 0;  // index into Content::nodes
    int dst = 0;
    QString key;
    QString tag;
    QString text;
    XmlNode graphic;
};

struct Content {
    QList<ClipNode> nodes;
    QList<ClipLink> links;
};

// The node tags and link tags a paste accepts.
bool acceptedNodeTag(const QString& tag);
bool acceptedLinkTag(const QString& tag);

// Links whose two ends are not among the nodes are left out.
QByteArray encode(const QList<DiagramNode*>& nodes, const QList<DiagramLink*>& links);
// Fails (FailureNo::InvalidArgument) on content that is too large or not this format.
Content decode(const QByteArray& bytes);

}  // namespace DiagramClip
