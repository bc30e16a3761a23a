// Report-filter upkeep: the document's named selections of nets, entities and profiles lose
// the members the document no longer has when it is saved.
#include "document/cDocument.h"

#include "platform/processmodel/BusinessProcess.h"

#include <QSet>

namespace {

// The elements of one filter child list, taken before a pass so removals do not disturb it.
// A filter without the list has none.
QList<XmlNode> listed(const XmlNode& filter, const char* container, const char* item) {
    const XmlNode holder = filter.child(QLatin1String(container));
    return holder.isNull() ? QList<XmlNode>() : holder.children(QLatin1String(item));
}

// Removes the first element of list whose child `key` reads as `value`.
void removeFirst(XmlNode list, const char* key, const QString& value, bool numeric) {
    for (const XmlNode& e : list.elements()) {
        const QString text = e.child(QLatin1String(key)).isNull() ? QString() : e.child(QLatin1String(key)).text();
        const bool same = numeric ? text.trimmed().toLongLong() == value.toLongLong() : text == value;
        if (same) {
            list.removeChild(e);
            return;
        }
    }
}

qint32 numberOf(const XmlNode& e, const char* key) {
    const XmlNode n = e.child(QLatin1String(key));
    bool ok = false;
    const qint32 v = n.isNull() ? 0 : n.text().trimmed().toInt(&ok);
    if (n.isNull() || !ok)
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("A report filter holds a %1 that is not a number").arg(QLatin1String(key)));
    return v;
}

}  // namespace

XmlNode cDocument::GetReportFilters() {
    return traced("cDocument.GetReportFilters",
                  [&] { return mDomDefinition.documentNode().selectSingleNode(QStringLiteral("BPDefinition/ReportsFilter")); });
}

void cDocument::UpdateReportsFilter(const XmlNode& reportsFilter) {
    traced("cDocument.UpdateReportsFilter", [&] {
        XmlNode root = mDomDefinition.documentElement();
        const XmlNode old = root.selectSingleNode(QStringLiteral("/BPDefinition/ReportsFilter"));
        if (!old.isNull()) root.removeChild(old);
        XmlNode copy = reportsFilter.cloneNode(true);
        root.appendChild(copy);
        MarkChanged();
    });
}

void cDocument::VerifyReportsData() {
    traced("cDocument.VerifyReportsData", [&] {
        const XmlNode filters = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/ReportsFilter"));
        if (filters.isNull()) return;  // a document without filters has nothing to prune
        BusinessProcess& process = GetBusinessProcess();
        const ProcessProfiles profiles = process.GetProfiles();
        QSet<qint32> netIds;
        for (const XmlNode& net : mDomDefinition.selectNodes(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net"))) {
            bool ok = false;
            const qint32 id = net.child(QStringLiteral("NetId")).isNull() ? 0 : net.child(QStringLiteral("NetId")).text().trimmed().toInt(&ok);
            if (ok) netIds.insert(id);
        }
        for (const XmlNode& filter : filters.children(QStringLiteral("ReportFilter"))) {
            XmlNode profileList = filter.child(QStringLiteral("Profiles"));
            for (const XmlNode& p : listed(filter, "Profiles", "Profile")) {
                const QString id = p.child(QStringLiteral("PfrId")).isNull() ? QString() : p.child(QStringLiteral("PfrId")).text();
                if (!profiles.Exists(id)) removeFirst(profileList, "PfrId", id, false);
            }
            XmlNode netList = filter.child(QStringLiteral("Nets"));
            for (const XmlNode& n : listed(filter, "Nets", "Net")) {
                const qint32 id = numberOf(n, "NetId");
                if (!netIds.contains(id)) removeFirst(netList, "NetId", QString::number(id), true);
            }
            for (const XmlNode& n : listed(filter, "Nets", "Net")) {
                XmlNode entities = n.child(QStringLiteral("Entities"));
                if (entities.isNull()) continue;
                for (const XmlNode& e : entities.children(QStringLiteral("Entity"))) {
                    const QString type = e.child(QStringLiteral("Type")).isNull() ? QString() : e.child(QStringLiteral("Type")).text();
                    const QString bpId = QString::number(numberOf(e, "BPEntityId"));
                    bool exists = true;
                    if (type == QLatin1String("Activity") || type == QLatin1String("Initial_Activity") ||
                        type == QLatin1String("External_Process"))
                        exists = process.GetActivities().Exists(bpId);
                    else if (type == QLatin1String("Subprocess"))
                        exists = process.GetSubprocesses().Exists(bpId);
                    else if (type == QLatin1String("State"))
                        exists = process.GetStates().Exists(bpId);
                    if (!exists) removeFirst(entities, "EntityId", QString::number(numberOf(e, "EntityId")), true);
                }
            }
        }
    });
}
