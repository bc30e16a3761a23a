// Bringing the process definition in step with the drawing before a save: frame permissions
// of deleted frames, subprocess membership, descriptions, the subprocesses each activity leads
// to, the conditions of member states and the process documentation.
//
// Every lookup from a process object to its entity goes through one index of the nets built
// for the save, never through a search of all nets per object.

#include "document/cDocument.h"

#include "nets/NetGraph.h"
#include "platform/controls/Cursors.h"
#include "platform/processmodel/ProcessModel.h"

#include <QSet>

#include <cmath>
#include <optional>

namespace {
const QString ProfilesPath = QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile");
const QString NetsPath = QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net");

// The number an XPath comparison sees in a text ("7", " 7 ", "07", "7.0", "-.5"); none for
// anything else.
std::optional<double> xpathNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && t[i] == QLatin1Char('-')) ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128) ++digits;
        else if (t[i] == QLatin1Char('.') && !point) point = true;
        else return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    return t.toDouble();
}

// A 16-bit whole number as the permission entries and the nets hold it: a number, rounded,
// within -32768..32767; anything else fails.
qint16 int16Of(const XmlNode& node, const QString& what) {
    if (node.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 is missing").arg(what));
    const std::optional<double> value = xpathNumber(node.text());
    if (!value) throw Failure(FailureNo::TypeMismatch, QStringLiteral("%1 is not a number: '%2'").arg(what, node.text()));
    const double rounded = std::nearbyint(*value);
    if (rounded < -32768 || rounded > 32767)
        throw Failure(FailureNo::Overflow, QStringLiteral("%1 is out of range: '%2'").arg(what, node.text()));
    return qint16(rounded);
}

// A deep copy of the entity's Properties/Description, which the description steps hand on.
XmlNode descriptionOf(const NetGraph& graph, int entity) {
    const XmlNode properties = graph.entity(entity).node.child(QStringLiteral("Properties"));
    const XmlNode description = properties.isNull() ? XmlNode() : properties.child(QStringLiteral("Description"));
    if (description.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 has no Properties/Description").arg(graph.describe(entity)));
    return description.cloneNode(true);
}

// Every menu item of every profile, at any depth, by the activity it is bound to.
void collectMenuItems(const ProfileMenu& menu, QHash<qint32, QList<ProfileMenuItem>>& byActivity) {
    for (const ProfileMenuItem& item : menu.GetList()) {
        // An item whose ActId is no number is bound to no activity.
        qint32 actId = 0;
        if (quietStep([&] { actId = item.GetActId(); })) byActivity[actId].append(item);
        if (item.HasSubItems()) collectMenuItems(item.GetSubMenu(), byActivity);
    }
}
}  // namespace

void cDocument::ActualizarEntidades() {
    traced("cDocument.ActualizarEntidades", [&] {
        struct NetEntities {
            qint16 netId;
            QSet<double> entityIds;  // the numbers an "EntityId=c" test can match
        };
        std::optional<QList<NetEntities>> nets;  // read when the first entry needs them
        const auto readNets = [&] {
            QList<NetEntities> out;
            for (const XmlNode& net : mDomDefinition.selectNodes(NetsPath)) {
                NetEntities n{int16Of(net.child(QStringLiteral("NetId")), QStringLiteral("The NetId of a net")), {}};
                for (const XmlNode& entity : net.selectNodes(QStringLiteral("Entities/Entity"))) {
                    const XmlNode id = entity.child(QStringLiteral("EntityId"));
                    if (const auto v = id.isNull() ? std::nullopt : xpathNumber(id.text())) n.entityIds.insert(*v);
                }
                out.append(std::move(n));
            }
            return out;
        };

        // Entries are looked up in the first profile of their PrfId, as the document names it.
        QHash<QString, XmlNode> profileByName;
        const QList<XmlNode> profiles = mDomDefinition.selectNodes(ProfilesPath);
        for (const XmlNode& profile : profiles) {
            const XmlNode name = profile.child(QStringLiteral("PrfId"));
            if (!name.isNull() && !profileByName.contains(name.text())) profileByName.insert(name.text(), profile);
        }
        // Per profile: the entries still in place under (EntityId, NetId) as numbers.
        using EntryKey = std::pair<double, double>;
        QHash<const void*, QHash<EntryKey, QList<XmlNode>>> entryIndex;
        const auto entriesOf = [&](const XmlNode& profile) -> QHash<EntryKey, QList<XmlNode>>& {
            auto it = entryIndex.find(profile.raw().internal_object());
            if (it != entryIndex.end()) return *it;
            QHash<EntryKey, QList<XmlNode>> index;
            const XmlNode list = profile.child(QStringLiteral("Entities"));
            if (!list.isNull()) {
                for (const XmlNode& entry : list.children(QStringLiteral("Entity"))) {
                    const XmlNode c = entry.child(QStringLiteral("EntityId"));
                    const XmlNode e = entry.child(QStringLiteral("NetId"));
                    const auto cv = c.isNull() ? std::nullopt : xpathNumber(c.text());
                    const auto ev = e.isNull() ? std::nullopt : xpathNumber(e.text());
                    if (cv && ev) index[{*cv, *ev}].append(entry);
                }
            }
            return *entryIndex.insert(profile.raw().internal_object(), std::move(index));
        };

        for (const XmlNode& profile : profiles) {
            const XmlNode nameNode = profile.child(QStringLiteral("PrfId"));
            if (nameNode.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("A profile has no PrfId"));
            const XmlNode owner = profileByName.value(nameNode.text());
            for (const XmlNode& entry : profile.selectNodes(QStringLiteral("Entities/Entity"))) {
                const qint16 c = int16Of(entry.child(QStringLiteral("EntityId")),
                                         QStringLiteral("The EntityId of a permission entry of the profile %1").arg(nameNode.text()));
                if (!nets) nets = readNets();
                for (const NetEntities& net : *nets) {
                    if (net.entityIds.contains(c)) continue;
                    // The net has no such frame: its entry goes.
                    QList<XmlNode>& candidates = entriesOf(owner)[{double(c), double(net.netId)}];
                    while (!candidates.isEmpty() && candidates.first().parent().isNull()) candidates.removeFirst();
                    if (candidates.isEmpty()) continue;
                    const XmlNode gone = candidates.takeFirst();
                    XmlNode parent = gone.parent();
                    parent.removeChild(gone);
                }
            }
        }
    });
}

void cDocument::UpdateBPForSave() {
    traced("cDocument.UpdateBPForSave", [&] {
        const platform::PointerGuard wait(Qt::WaitCursor);
        BusinessProcess& process = GetBusinessProcess();
        ProcessActivities activities = process.GetActivities();
        ProcessStates states = process.GetStates();
        ProcessSubprocesses subprocesses = process.GetSubprocesses();
        const QList<ProcessActivity> activityList = activities.GetList();
        const QList<ProcessState> stateList = states.GetList();

        for (ProcessActivity activity : activityList)
            if (activity.GetKind() != QLatin1String("I")) activity.SetSubProId(0);
        for (ProcessState state : stateList) state.SetSubProId(0);

        // Every menu item bound to an activity carries the activity's data (what
        // ProcessProfiles.SetActivityData writes per activity), set from one reading of the
        // menus instead of a search of all menus per activity.
        QHash<qint32, QList<ProfileMenuItem>> menuItems;
        for (const ProcessProfile& profile : process.GetProfiles().GetList()) collectMenuItems(profile.GetMenu(), menuItems);
        for (const ProcessActivity& activity : activityList) {
            const auto items = menuItems.constFind(activity.GetId());
            if (items == menuItems.constEnd()) continue;
            const qint32 data = activity.GetProfileData();
            for (ProfileMenuItem item : *items) item.SetRefId(data);
        }

        UpdateSubproIdByQueues(mNets);

        const NetGraph graph(mNets);
        for (ProcessSubprocess subprocess : subprocesses.GetList()) {
            const int entity = graph.firstWith("SubProId", subprocess.GetId(), QStringLiteral("Subprocess"));
            if (entity >= 0) subprocess.SetDescription(descriptionOf(graph, entity));
        }
        for (ProcessActivity activity : activityList) {
            const int entity = graph.firstWith("ActId", activity.GetId());
            if (entity >= 0) activity.SetDescription(descriptionOf(graph, entity));
        }

        // The subprocesses each activity's links lead to, directly or out through the borders
        // of the subnets it lies in.
        for (ProcessActivity activity : activityList) {
            if (activity.GetKind() == QLatin1String("I")) continue;
            const int entity = graph.firstWith("ActId", activity.GetId());
            if (entity < 0) continue;
            ActivitySubprocesses reached;
            reached.LoadXml(activity.GetSubprocessesXml(false));
            reached.RemoveAll();
            const auto add = [&](qint32 subProId) {
                if (reached.Exists(subProId)) return;
                ActivitySubprocess item;
                item.InitNew();
                item.SetSubProId(subProId);
                reached.Add(item);
            };
            const int net = graph.entity(entity).net;
            for (const XmlNode& link : graph.links(entity)) {
                const XmlNode dstNode = link.child(QStringLiteral("EntityDstId"));
                qint32 dstId = 0;
                if (dstNode.isNull() || !NetGraph::numberOf(dstNode.raw(), &dstId))
                    throw Failure(FailureNo::TypeMismatch,
                                  QStringLiteral("A link of %1 has no whole-number EntityDstId").arg(graph.describe(entity)));
                int dst = graph.findEntity(net, dstId);
                if (dst < 0)
                    throw Failure(FailureNo::ObjectNotSet, QStringLiteral("A link of %1 leads to the entity %2, which the net does not hold")
                                                               .arg(graph.describe(entity)).arg(dstId));
                const QString& type = graph.entity(dst).type;
                if (type == QLatin1String("OutputEntity")) {
                    // Climb out through the borders; a parent chain that loops would never end.
                    int steps = 0;
                    while (graph.entity(dst).type == QLatin1String("OutputEntity")) {
                        if (++steps > graph.netCount())
                            throw Failure(FailureNo::InvalidArgument,
                                          QStringLiteral("The parent nets of %1 form a loop").arg(graph.describe(entity)));
                        const int border = dst;
                        const qint32 parentNetId = graph.netNumber(graph.entity(border).net, "NetParentId");
                        const int parentNet = graph.findNet(parentNetId);
                        if (parentNet < 0)
                            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The parent net %1 of %2 does not exist")
                                                                       .arg(parentNetId).arg(graph.describe(border)));
                        const qint32 parentId = graph.number(border, "EntityParentId");
                        dst = graph.findEntity(parentNet, parentId);
                        if (dst < 0)
                            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The parent net %1 has no entity %2 for %3")
                                                                       .arg(parentNetId).arg(parentId).arg(graph.describe(border)));
                    }
                    if (graph.entity(dst).type == QLatin1String("Subprocess")) add(graph.number(dst, "SubProId"));
                } else if (type == QLatin1String("Subprocess")) {
                    add(graph.number(dst, "SubProId"));
                }
            }
        }

        for (ProcessState state : stateList) {
            const int entity = graph.firstWith("SttId", state.GetId());
            if (entity >= 0) state.SetDescription(descriptionOf(graph, entity));
        }

        for (ProcessSubprocess subprocess : subprocesses.GetList()) {
            for (const qint32 sttId : subprocess.GetStateList()) {
                const ProcessState state = states.Item(sttId);
                if (state.isNull())
                    throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The member state %1 of the subprocess %2 is not in the process definition")
                                                               .arg(sttId).arg(subprocess.GetId()));
                subprocess.SetStateConditions(sttId, state.GetConditionsXml(true));
            }
        }

        const int rootNet = graph.findNet(1);
        if (rootNet < 0) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no net 1"));
        const XmlNode& root = graph.net(rootNet).node;
        const XmlNode documentation = root.child(QStringLiteral("Documentation"));
        if (documentation.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The net 1 has no Documentation"));
        process.SetDocumentation(documentation.cloneNode(true));
        const XmlNode extended = root.child(QStringLiteral("ExtendedDocumentation"));
        if (extended.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The net 1 has no ExtendedDocumentation"));
        process.SetExtendedDocumentation(extended.cloneNode(true));

        VerifyReportsData();
    });
}
