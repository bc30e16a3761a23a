// Report-filter upkeep: the document's named selections of nets, entities and profiles lose
// the members the document no longer has when it is saved. The filters are read as the
// document's own XML here; the report records (src/reports) sit above the document.
#include "document/cDocument.h"

#include "platform/Numbers.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QSet>

namespace {

// The child name of a filter record; a record without it fails as the records do.
XmlNode field(const XmlNode& record, const char* name) {
    const XmlNode child = record ? record.child(name) : XmlNode();
    if (!child) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    return child;
}

// The items of a list element; none when the list is missing.
QList<XmlNode> itemsOf(const XmlNode& list, const char* item) { return list ? list.children(item) : QList<XmlNode>(); }

void removeItem(XmlNode list, const XmlNode& item) {
    if (item && list && item.parent() == list) list.removeChild(item);
}

}  // namespace

XmlNode cDocument::GetReportFilters() {
    return traced("cDocument.GetReportFilters", [&] {
        return mDomDefinition.documentNode().selectSingleNode(QStringLiteral("BPDefinition/ReportsFilter"));
    });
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
        const XmlNode element = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/ReportsFilter"));
        if (element.isNull()) return;  // a document without filters has nothing to prune
        BusinessProcess& process = GetBusinessProcess();
        const ProcessProfiles profiles = process.GetProfiles();
        QSet<qint32> netIds;
        for (const XmlNode& net : mDomDefinition.selectNodes(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net"))) {
            bool ok = false;
            const qint32 id = net.child(QStringLiteral("NetId")).isNull()
                                  ? 0
                                  : net.child(QStringLiteral("NetId")).text().trimmed().toInt(&ok);
            if (ok) netIds.insert(id);
        }
        for (const XmlNode& filter : element.children("ReportFilter")) {
            const XmlNode profileList = filter.child("Profiles");
            for (const XmlNode& profile : itemsOf(profileList, "Profile"))
                if (!profiles.Exists(field(profile, "PfrId").text())) removeItem(profileList, profile);
            const XmlNode netList = filter.child("Nets");
            for (const XmlNode& net : itemsOf(netList, "Net"))
                if (!netIds.contains(storedInt32(field(net, "NetId").text()))) removeItem(netList, net);
            for (const XmlNode& net : itemsOf(netList, "Net")) {
                const XmlNode entityList = net.child("Entities");
                for (const XmlNode& entity : itemsOf(entityList, "Entity")) {
                    const QString type = field(entity, "Type").text();
                    const QString bpId = QString::number(storedInt32(field(entity, "BPEntityId").text()));
                    bool exists = true;
                    if (type == QLatin1String("Activity") || type == QLatin1String("Initial_Activity") ||
                        type == QLatin1String("External_Process"))
                        exists = process.GetActivities().Exists(bpId);
                    else if (type == QLatin1String("Subprocess"))
                        exists = process.GetSubprocesses().Exists(bpId);
                    else if (type == QLatin1String("State"))
                        exists = process.GetStates().Exists(bpId);
                    // The entity walked, not the first one that shares its graphic id.
                    if (!exists) removeItem(entityList, entity);
                }
            }
        }
    });
}
