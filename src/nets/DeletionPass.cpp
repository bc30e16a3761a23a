#include "nets/DeletionPass.h"

#include "nets/ModelTransaction.h"
#include "platform/diagram/NetFormat.h"
#include "platform/processmodel/ProcessModel.h"

#include <QSet>

using namespace NetFormat;

namespace {
QByteArray netKey(int net, const char* child, const QByteArray& text) {
    return QByteArray::number(net) + '|' + child + '|' + text;
}
QByteArray conditionKey(const QByteArray& stt, const QByteArray& condition) { return stt + '|' + condition; }
}  // namespace

DeletionPass::DeletionPass(BusinessProcess& process, const XmlNode& nets) : process_(process), graph_(nets) {}

void DeletionPass::readSubprocessStates() {
    subprocessOfState_.clear();
    for (const ProcessSubprocess& s : process_.GetSubprocesses().GetList())
        if (!subprocessOfState_.contains(s.GetSttId())) subprocessOfState_.insert(s.GetSttId(), s.GetId());
}

bool DeletionPass::isSubprocessState(qint32 sttId) const { return subprocessOfState_.contains(sttId); }

bool DeletionPass::drawn(qint32 subProId, qint32 actId, qint32 sttId) const {
    bool found = false;
    if (actId >= 0) found = graph_.firstWith("ActId", actId) >= 0;
    if (sttId >= 0) found = graph_.firstWith("SttId", sttId, State) >= 0;
    // Every id from 0 up is asked about, the subprocess's too.
    if (subProId >= 0) found = graph_.firstWith("SubProId", subProId, Subprocess) >= 0;
    return found;
}

const QList<int>& DeletionPass::inNet(int net, const char* child, qint32 value) const {
    static const QList<int> none;
    if (!inNetBuilt_) {
        for (int e = 0; e < graph_.entityCount(); ++e) {
            const NetGraph::Entity& entity = graph_.entity(e);
            for (const char* c : {"SttId", "SubProId"})
                for (pugi::xml_node n = entity.raw.child(c); n; n = n.next_sibling(c))
                    inNet_[netKey(entity.net, c, NetGraph::textOf(n))].append(e);
        }
        inNetBuilt_ = true;
    }
    const auto it = inNet_.constFind(netKey(net, child, QByteArray::number(value)));
    return it == inNet_.constEnd() ? none : *it;
}

bool DeletionPass::linksTo(int from, int to) const {
    const QByteArray target = QByteArray::number(graph_.number(to, "EntityId"));
    for (pugi::xml_node list = graph_.entity(from).raw.child("OutLinks"); list; list = list.next_sibling("OutLinks"))
        for (pugi::xml_node link = list.child("Link"); link; link = link.next_sibling("Link"))
            if (NetGraph::textOf(link.child("EntityDstId")) == target) return true;
    return false;
}

qint32 DeletionPass::netIdOf(int entity) const { return graph_.netNumber(graph_.entity(entity).net, "NetId"); }

bool DeletionPass::linkDrawn(qint32 originId, const QString& originType, qint32 destinationId,
                             const QString& destinationType) const {
    int origin = -1;
    if (originType == Activity)
        origin = graph_.firstWith("ActId", originId);
    else if (originType == State)
        origin = graph_.firstWith("SttId", originId, State);
    else if (originType == Subprocess)
        origin = graph_.firstWith("SubProId", originId, Subprocess);
    if (origin < 0) return false;
    if (graph_.links(origin).isEmpty()) return false;
    const int originNet = graph_.entity(origin).net;

    if (originType == Activity && (destinationType == State || destinationType == Subprocess)) {
        // Every entity of the origin's net that stands for the destination counts: an output
        // entity for a state of the parent net, and a second one for the same state.
        const char* child = destinationType == State ? "SttId" : "SubProId";
        for (int d : inNet(originNet, child, destinationId)) {
            if (destinationType == Subprocess && graph_.entity(d).type != Subprocess) continue;
            if (linksTo(origin, d)) return true;
        }
        return false;
    }
    if ((originType == State || originType == Subprocess) && destinationType == Activity) {
        const int activity = graph_.firstWith("ActId", destinationId);
        if (activity < 0) return false;
        const int activityNet = graph_.entity(activity).net;
        if (activityNet == originNet || netIdOf(activity) == netIdOf(origin)) return linksTo(origin, activity);
        // In another net the origin is reached through the input entities that stand for it.
        for (int in : inNet(activityNet, originType == State ? "SttId" : "SubProId", originId)) {
            if (graph_.entity(in).type != InputEntity) continue;
            if (originType == Subprocess && graph_.number(in, "SttId") != 0) continue;
            if (linksTo(in, activity)) return true;
        }
        return false;
    }
    return false;
}

void DeletionPass::run() {
    removeUndrawnSubprocesses();
    readSubprocessStates();
    removeUndrawnActivities();
    removeUndrawnStates();
    dropGoneLinks();
    dropGonePermissions();
}

void DeletionPass::removeUndrawnSubprocesses() {
    ProcessSubprocesses subprocesses = process_.GetSubprocesses();
    QList<qint32> gone;
    for (const ProcessSubprocess& s : subprocesses.GetList())
        if (!drawn(s.GetId(), -1, -1)) gone.append(s.GetId());
    ProcessStates states = process_.GetStates();
    for (qint32 id : gone) {
        ProcessSubprocess subprocess = subprocesses.Item(id);
        if (subprocess.isNull()) continue;
        const ProcessState state = states.Item(subprocess.GetSttId());
        if (!state.isNull()) {
            ModelTransaction::removing(state.GetXml());
            states.Remove(state.GetId());
        }
        ModelTransaction::removing(subprocess.GetXml());
        subprocesses.Remove(id);
    }
}

void DeletionPass::removeUndrawnActivities() {
    ProcessActivities activities = process_.GetActivities();
    QList<qint32> gone;
    for (const ProcessActivity& a : activities.GetList())
        if (!drawn(-1, a.GetId(), -1)) gone.append(a.GetId());
    ProcessStates states = process_.GetStates();
    for (qint32 id : gone) {
        ProcessActivity activity = activities.Item(id);
        if (activity.isNull()) continue;
        ModelTransaction::keep(activity.GetXml());
        QList<qint32> conditions, alone;
        for (const ActivityPreState& pre : activity.GetPreStates()) {
            const qint32 s = pre.GetSttId();
            (isSubprocessState(s) || drawn(-1, -1, s) ? conditions : alone).append(s);
        }
        for (qint32 s : conditions) dropCondition(id, s);
        for (qint32 s : alone) {
            activity.GetActivityPreStates().Remove(s);
            const ProcessState state = states.Item(s);
            if (state.isNull()) continue;
            ModelTransaction::removing(state.GetXml());
            states.Remove(s);
        }
        ModelTransaction::removing(activity.GetXml());
        activities.Remove(id);
    }
}

void DeletionPass::removeUndrawnStates() {
    ProcessStates states = process_.GetStates();
    QList<qint32> gone;
    for (const ProcessState& s : states.GetList())
        if (!drawn(-1, -1, s.GetId()) && !isSubprocessState(s.GetId())) gone.append(s.GetId());
    for (qint32 id : gone) {
        const ProcessState state = states.Item(id);
        if (state.isNull()) continue;
        ModelTransaction::removing(state.GetXml());
        states.Remove(id);
    }
}

void DeletionPass::dropGoneLinks() {
    for (ProcessActivity activity : process_.GetActivities().GetList()) {
        const qint32 a = activity.GetId();
        QList<qint32> conditions, preStates, postStates;
        for (const ActivityPreState& pre : activity.GetPreStates()) {
            const qint32 s = pre.GetSttId();
            if (isSubprocessState(s)) {
                if (!linkDrawn(subprocessOfState_.value(s), Subprocess, a, Activity)) conditions.append(s);
            } else if (!drawn(-1, -1, s)) {
                preStates.append(s);
            } else if (!linkDrawn(s, State, a, Activity)) {
                conditions.append(s);
            }
        }
        for (const ActivityPostState& post : activity.GetPostStates()) {
            const qint32 s = post.GetSttId();
            if (isSubprocessState(s)) {
                if (!linkDrawn(a, Activity, subprocessOfState_.value(s), Subprocess)) postStates.append(s);
            } else if (!drawn(-1, -1, s) || !linkDrawn(a, Activity, s, State)) {
                postStates.append(s);
            }
        }
        if (conditions.isEmpty() && preStates.isEmpty() && postStates.isEmpty()) continue;
        ModelTransaction::keep(activity.GetXml());
        for (qint32 s : conditions) dropCondition(a, s);
        ActivityPreStates pres = activity.GetActivityPreStates();
        for (qint32 s : preStates) pres.Remove(s);
        ActivityPostStates posts = activity.GetActivityPostStates();
        for (qint32 s : postStates) posts.Remove(s);
    }
}

void DeletionPass::dropCondition(qint32 actId, qint32 sttId) {
    ProcessActivity activity = process_.GetActivities().Item(actId);
    if (activity.isNull()) return;
    ActivityPreStates pres = activity.GetActivityPreStates();
    const ActivityPreState pre = pres.Item(sttId);
    if (pre.isNull()) return;
    const qint32 conditionId = pre.GetConditionId();
    ProcessState state = process_.GetStates().Item(sttId);
    if (!state.isNull()) {
        ModelTransaction::keep(state.GetXml());
        StateConditions conditions;
        conditions.LoadXml(state.GetConditionsXml());
        conditions.Remove(conditionId);
    }
    ModelTransaction::keep(activity.GetXml());
    pres.Remove(sttId);

    if (!linksBuilt_) {
        for (int e = 0; e < graph_.entityCount(); ++e)
            for (const XmlNode& link : graph_.links(e))
                linksByCondition_[conditionKey(NetGraph::textOf(link.raw().child("SttId")),
                                               NetGraph::textOf(link.raw().child("ConditionId")))]
                    .append(link);
        linksBuilt_ = true;
    }
    for (XmlNode link :
         linksByCondition_.value(conditionKey(QByteArray::number(sttId), QByteArray::number(conditionId)))) {
        ModelTransaction::keep(link);
        link.child(QStringLiteral("SttId")).setText(QStringLiteral("0"));
        link.child(QStringLiteral("ConditionId")).setText(QStringLiteral("0"));
    }
}

void DeletionPass::dropGonePermissions() {
    struct Gone {
        QString profile;
        qint32 net, entity;
    };
    QList<Gone> gone;
    ProcessProfiles profiles = process_.GetProfiles();
    for (const ProcessProfile& profile : profiles.GetList())
        for (const FramePermission& p : profile.GetFramePermissionList())
            if (graph_.findEntity(graph_.findNet(p.GetNetId()), p.GetEntityId()) < 0)
                gone.append({profile.GetName(), p.GetNetId(), p.GetEntityId()});
    for (const Gone& g : gone) {
        ProcessProfile profile = profiles.Item(g.profile);
        if (profile.isNull()) continue;
        FramePermissions permissions = profile.GetFramePermissions();
        const FramePermission permission = permissions.Item(g.net, g.entity);
        if (permission.isNull()) continue;
        ModelTransaction::removing(permission.GetXml());
        permissions.Remove(g.net, g.entity);
    }
}
