// The activity search over every net of the document as it stands in memory, unsaved edits
// included (the diagram is written back after every edit).

#include "document/cDocument.h"

#include "nets/ActivityEntities.h"
#include "nets/cFind.h"

using namespace activity_entities;

namespace {
qint32 wholeNumber(const XmlNode& node) {
    bool ok = false;
    const qint32 value = node.text().trimmed().toInt(&ok);
    if (!ok) throw Failure(FailureNo::TypeMismatch, QStringLiteral("'%1' is not a number").arg(node.text()));
    return value;
}

// The matching table of the search: ids are compared as written, descriptions without case.
// An empty search text occurs in every non-empty value.
bool matches(QString value, QString wanted, bool exact, bool byId) {
    value = value.trimmed();
    wanted = wanted.trimmed();
    if (!byId) {
        value = value.toUpper();
        wanted = wanted.toUpper();
    }
    if (exact) return value == wanted;
    return !value.isEmpty() && value.contains(wanted);
}
}  // namespace

QList<cFind> cDocument::FindActivities(const QString& text, bool exact, bool byId) {
    if (mDomDefinition.isEmpty())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process document"));
    QList<cFind> hits;
    for (const XmlNode& net : mDomDefinition.selectNodes(NetsPath)) {
        const XmlNode entities = net.child(QStringLiteral("Entities"));
        if (entities.isNull()) continue;
        for (const XmlNode& entity : entities.children(QStringLiteral("Entity"))) {
            if (!isActivityKind(requiredChild(entity, QStringLiteral("Type")).text(), !byId)) continue;
            const QString value =
                byId ? requiredChild(entity, QStringLiteral("ActId")).text() : defaultDescription(entity);
            if (!matches(value, text, exact, byId)) continue;
            cFind hit;
            hit.ActId = wholeNumber(requiredChild(entity, QStringLiteral("EntityId")));
            hit.NetId = wholeNumber(requiredChild(net, QStringLiteral("NetId")));
            hits.append(hit);
        }
    }
    if (hits.isEmpty()) RaiseAvisoNoHayActividades();
    return hits;
}
