/*
 * Turns diagram nodes and links into the bytes of an XML document for the clipboard and reads such
 * bytes back. The writer numbers the nodes from 1 in the order given and names the two ends of a
 * link by those numbers. The reader filters nodes and links by tag, so it keeps a table from
 * element position to index in its result and translates the link ends through it. Both directions
 * take the OutLinks out of a node's entity, because the links travel as items of their own.
 */
#include "platform/diagram/DiagramClip.h"

#include "platform/diagram/DiagramGraphic.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"

#include <QHash>

namespace DiagramClip {
namespace {

// Builds the failure without throwing it; decode throws what it gets here, so every refusal
// carries the same opening words and source.
Failure unreadable(const QString& why) {
    return Failure(FailureNo::InvalidArgument, QStringLiteral("The clipboard holds no diagram items: ") + why,
                   QStringLiteral(" DiagramClip.decode() "));
}

// The text of a child element; "" when there is none.
QString textOf(const XmlNode& parent, const char* name) {
    const XmlNode child = parent.child(QLatin1String(name));
    return child ? child.text() : QString();
}

}  // namespace

// The comparison is exact and case sensitive, so "state" is refused where "State" is accepted.
bool acceptedNodeTag(const QString& tag) {
    static const QStringList types{QStringLiteral("Activity"),         QStringLiteral("FinalActivity"),
                                   QStringLiteral("Initial_Activity"), QStringLiteral("External_Process"),
                                   QStringLiteral("Refined_Activity"), QStringLiteral("State"),
                                   QStringLiteral("Subprocess"),       QStringLiteral("Note"),
                                   QStringLiteral("FreeEntity"),       QStringLiteral("Organizational_Frame"),
                                   QStringLiteral("TitleEntity"),      QStringLiteral("InputEntity"),
                                   QStringLiteral("OutputEntity")};
    return types.contains(tag);
}

bool acceptedLinkTag(const QString& tag) { return tag == QLatin1String("Common_Link"); }

QByteArray encode(const QList<DiagramNode*>& nodes, const QList<DiagramLink*>& links) {
    XmlDocument doc;
    XmlNode root = doc.createElement(QStringLiteral("DiagramClip"));
    doc.setDocumentElement(root);
    root = doc.documentElement();
    root.appendElementText(QStringLiteral("Version"), QStringLiteral("1"));
    QHash<const DiagramNode*, int> position;
    for (const DiagramNode* node : nodes) {
        // The number comes from the size of the hash before the insertion: the first node gets 1,
        // the second 2. The list must hold each node once, or the numbers no longer match the
        // positions of the Node elements.
        position.insert(node, int(position.size()) + 1);
        XmlNode n = root.appendElement(QStringLiteral("Node"));
        n.appendElementCData(QStringLiteral("Key"), node->Key());
        n.appendElementCData(QStringLiteral("Tag"), node->Tag());
        n.appendElementCData(QStringLiteral("Text"), node->Text());
        DiagramGraphic::writeNode(n.appendElement(QStringLiteral("Graphic")), *node);
        if (const XmlNode source = node->SourceEntity()) {
            // The OutLinks are taken out of a clone, so the entity in the diagram's own document
            // keeps them.
            XmlNode entity = source.cloneNode(true);
            for (const XmlNode& out : entity.children(QStringLiteral("OutLinks"))) entity.removeChild(out);
            n.appendChild(entity);
        }
    }
    for (const DiagramLink* link : links) {
        const int org = position.value(link->Org());
        const int dst = position.value(link->Dst());
        // QHash::value gives 0 for a node that was not numbered, and the numbers start at 1, so 0
        // means that this end is not being copied.
        if (org == 0 || dst == 0) continue;
        XmlNode l = root.appendElement(QStringLiteral("Link"));
        l.appendElementText(QStringLiteral("Org"), QString::number(org));
        l.appendElementText(QStringLiteral("Dst"), QString::number(dst));
        l.appendElementCData(QStringLiteral("Key"), link->Key());
        l.appendElementCData(QStringLiteral("Tag"), link->Tag());
        l.appendElementCData(QStringLiteral("Text"), link->Text());
        DiagramGraphic::writeLink(l.appendElement(QStringLiteral("Graphic")), *link);
    }
    return doc.toBytes();
}

Content decode(const QByteArray& bytes) {
    // Checked before parsing, so that an oversized payload costs no more than this comparison.
    if (bytes.size() > MaxBytes) throw unreadable(QStringLiteral("too large"));
    XmlDocument doc;
    if (!doc.loadBytes(bytes)) throw unreadable(doc.parseError());
    const XmlNode root = doc.documentElement();
    if (root.name() != QLatin1String("DiagramClip")) throw unreadable(QStringLiteral("unknown content"));
    const QList<XmlNode> nodeElements = root.children(QStringLiteral("Node"));
    const QList<XmlNode> linkElements = root.children(QStringLiteral("Link"));
    if (nodeElements.size() > MaxNodes || linkElements.size() > MaxLinks)
        throw unreadable(QStringLiteral("too many items"));

    Content content;
    QList<int> kept;  // position of each Node element in content.nodes, -1 when left out
    for (const XmlNode& n : nodeElements) {
        ClipNode node;
        node.tag = textOf(n, "Tag");
        if (!acceptedNodeTag(node.tag)) {
            // A refused node still takes its place in the table. With three Node elements of which
            // the second is refused, kept is 0, -1, 1, and a link end of 3 becomes index kept[2] =
            // 1.
            kept.append(-1);
            continue;
        }
        node.key = textOf(n, "Key");
        node.text = textOf(n, "Text");
        node.graphic = n.child(QStringLiteral("Graphic"));
        if (XmlNode entity = n.child(QStringLiteral("Entity"))) {
            // children() hands over a finished list, so removing elements in the loop does not
            // disturb the walk.
            for (const XmlNode& out : entity.children(QStringLiteral("OutLinks"))) entity.removeChild(out);
            node.entity = entity;
        }
        kept.append(int(content.nodes.size()));
        content.nodes.append(node);
    }
    for (const XmlNode& l : linkElements) {
        ClipLink link;
        link.tag = textOf(l, "Tag");
        if (!acceptedLinkTag(link.tag)) continue;
        bool okOrg = false, okDst = false;
        const int org = textOf(l, "Org").trimmed().toInt(&okOrg);
        const int dst = textOf(l, "Dst").trimmed().toInt(&okDst);
        // The range test must come before kept is indexed: the numbers are 1-based text from
        // outside and may be missing, negative or past the last element.
        if (!okOrg || !okDst || org < 1 || dst < 1 || org > kept.size() || dst > kept.size()) continue;
        link.org = kept[org - 1];
        link.dst = kept[dst - 1];
        // An end that was refused takes the link with it, so callers may index Content::nodes with
        // org and dst unchecked.
        if (link.org < 0 || link.dst < 0) continue;
        link.key = textOf(l, "Key");
        link.text = textOf(l, "Text");
        link.graphic = l.child(QStringLiteral("Graphic"));
        content.links.append(link);
    }
    return content;
}

}  // namespace DiagramClip
