// Report-filter upkeep: the document's named selections of nets, entities and profiles lose
// the members the document no longer has when it is saved.
#include "document/cDocument.h"

#include "platform/processmodel/BusinessProcess.h"
#include "reports/cReportsFilter.h"

#include <QSet>

// Gives the element inside the document's own definition, not a copy, or a null node when the
// document has no filters.
XmlNode cDocument::GetReportFilters() {
    return traced("cDocument.GetReportFilters",
                  [&] { return mDomDefinition.documentNode().selectSingleNode(QStringLiteral("BPDefinition/ReportsFilter")); });
}

// Replaces the whole filter element with a copy of the given one, so the caller's element stays
// where it is and later changes to it do not reach the document.
void cDocument::UpdateReportsFilter(const XmlNode& reportsFilter) {
    traced("cDocument.UpdateReportsFilter", [&] {
        XmlNode root = mDomDefinition.documentElement();
        const XmlNode old = root.selectSingleNode(QStringLiteral("/BPDefinition/ReportsFilter"));
        // The old element goes before the new one is added, so the document does not end up with
        // two. On the first save of filters there is none to remove.
        if (!old.isNull()) root.removeChild(old);
        XmlNode copy = reportsFilter.cloneNode(true);
        root.appendChild(copy);
        MarkChanged();
    });
}

// Prunes in three passes for each filter: profiles, then nets, then the entities of the nets that
// are left. Profiles and entities are checked against the process model, nets against the ids
// found in the definition.
void cDocument::VerifyReportsData() {
    traced("cDocument.VerifyReportsData", [&] {
        const XmlNode element = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/ReportsFilter"));
        if (element.isNull()) return;  // a document without filters has nothing to prune
        BusinessProcess& process = GetBusinessProcess();
        const ProcessProfiles profiles = process.GetProfiles();
        QSet<qint32> netIds;
        for (const XmlNode& net : mDomDefinition.selectNodes(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net"))) {
            bool ok = false;
            // The flag tells a real id 0 from a failed reading: "12" enters the set as 12, while a
            // missing or non-numeric NetId leaves ok false and adds nothing.
            const qint32 id = net.child(QStringLiteral("NetId")).isNull() ? 0 : net.child(QStringLiteral("NetId")).text().trimmed().toInt(&ok);
            if (ok) netIds.insert(id);
        }
        // The records are live views of the document's own element: removals change it.
        cReportsFilter filters;
        // Must come before the walk, since it ties the records to the element being pruned.
        filters.SetReportFiltersXML(element);
        for (cReportFilter& filter : filters.GetReportsAsCollection()) {
            for (const cReportProfile& profile : filter.oProfiles.GetProfilesAsCollection()) {
                const QString id = profile.GetProfileId();
                if (!profiles.Exists(id)) filter.oProfiles.RemoveProfile(id);
            }
            for (const cReportNet& net : filter.oNets.GetNetsAsCollection()) {
                const qint32 id = net.GetNetId();
                if (!netIds.contains(id)) filter.oNets.RemoveNet(id);
            }
            // The nets are fetched again after the removals above, so no time goes into entities
            // of a net that has just been dropped.
            for (cReportNet& net : filter.oNets.GetNetsAsCollection()) {
                for (const cReportEntity& entity : net.oEntities.GetEntitiesAsCollection()) {
                    const QString type = entity.GetType();
                    const QString bpId = QString::number(entity.GetBPEntityId());
                    // Starts as true so that an entity of a type not named below is kept: only a
                    // type with a collection to check against can lose its entry.
                    bool exists = true;
                    // These three types share the activities collection. A "State" with the id 5
                    // is instead looked up as "5" among the states, and removed if it is not
                    // there.
                    if (type == QLatin1String("Activity") || type == QLatin1String("Initial_Activity") ||
                        type == QLatin1String("External_Process"))
                        exists = process.GetActivities().Exists(bpId);
                    else if (type == QLatin1String("Subprocess"))
                        exists = process.GetSubprocesses().Exists(bpId);
                    else if (type == QLatin1String("State"))
                        exists = process.GetStates().Exists(bpId);
                    // The entity walked, not the first one that shares its graphic id.
                    if (!exists) net.oEntities.RemoveEntity(entity);
                }
            }
        }
    });
}
