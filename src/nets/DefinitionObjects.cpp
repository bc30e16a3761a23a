/*
 * Gives the process definition the objects that a newly drawn or pasted entity stands for. An
 * entity type is first mapped to a row of codes, which decides whether an activity, a state, a
 * subprocess with its state, or nothing is created. New objects draw their ids from one shared
 * counter, and the id is written back into the entity last, once the object is in its list. Frame
 * permissions are a separate step that does not use the counter. ModelTransaction is told of an
 * element before it changes.
 */
#include "nets/DefinitionObjects.h"

#include "nets/ModelTransaction.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/ProcessModel.h"

#include <limits>

// Looks the type up by exact text. A type outside the table comes back as itself with object None,
// which makes addEntity return before it touches anything.
DefinitionObjects::Codes DefinitionObjects::codesOf(const QString& entityType) {
    using namespace NetFormat;
    static const QList<Codes> table = {
        {Activity, Codes::Activity, QStringLiteral("M"), QStringLiteral("N")},
        {FinalActivity, Codes::FinalActivity, QStringLiteral("A"), QStringLiteral("N")},
        {InitialActivity, Codes::Activity, QStringLiteral("A"), QStringLiteral("I")},
        {ExternalProcess, Codes::Activity, QStringLiteral("M"), QStringLiteral("R")},
        {State, Codes::State, {}, {}},
        {Subprocess, Codes::Subprocess, {}, {}},
    };
    for (const Codes& row : table)
        if (row.type == entityType) return row;
    return {entityType, Codes::None, {}, {}};
}

// The limit is tested first, so a failure leaves the counter as it was. With a counter of 41, 42
// is stored and returned.
qint32 DefinitionObjects::takeId() {
    const qint32 last = process_.GetLastId();
    if (last == std::numeric_limits<qint32>::max())
        throw Failure(FailureNo::Overflow, QStringLiteral("Overflow: the process definition has no id left to give"));
    const XmlNode element = process_.GetXml();
    ModelTransaction::grow(element);
    ModelTransaction::keep(element.child(QStringLiteral("LastId")));
    process_.SetLastId(last + 1);
    return last + 1;
}

void DefinitionObjects::addEntity(XmlNode& net, const QString& entityKey, const QString& entityType) {
    const Codes codes = codesOf(entityType);
    if (codes.object == Codes::None) return;
    // The ids land in the entity; its element is recorded before the definition changes.
    ModelTransaction::keep(NetManager().GetEntityNode(net, NetFormat::keyId(entityKey), entityType));
    NetManager netManager;
    // In SetEntityProcessIds the three ids stand in the order subprocess, activity, state; -1
    // fills the places the entity has no id for.
    switch (codes.object) {
    case Codes::Activity:
    case Codes::FinalActivity: {
        ProcessActivities activities = process_.GetActivities();
        ProcessActivity activity;
        if (codes.object == Codes::FinalActivity)
            activity.InitNewFinal();
        else
            activity.InitNew();
        activity.SetId(takeId());
        activity.SetExecution(codes.execution);
        activity.SetKind(codes.kind);
        activity.SetAuxValue(0);
        ModelTransaction::grow(activities.GetXml(true));
        activities.Add(activity);
        netManager.SetEntityProcessIds(net, entityType, entityKey, -1, activity.GetId(), -1);
        break;
    }
    case Codes::State: {
        ProcessStates states = process_.GetStates();
        ProcessState state;
        state.InitNew();
        state.SetId(takeId());
        ModelTransaction::grow(states.GetXml(true));
        states.Add(state);
        netManager.SetEntityProcessIds(net, entityType, entityKey, -1, -1, state.GetId());
        break;
    }
    // A subprocess needs a state to stand on, so two ids are taken, the state's first. With a
    // counter of 10 the state becomes 11 and the subprocess 12 with SttId 11. Only 12 is handed to
    // the entity; the state is reached through the subprocess.
    case Codes::Subprocess: {
        ProcessStates states = process_.GetStates();
        ProcessSubprocesses subprocesses = process_.GetSubprocesses();
        ProcessState state;
        ProcessSubprocess subprocess;
        state.InitNew();
        state.SetId(takeId());
        ModelTransaction::grow(states.GetXml(true));
        states.Add(state);
        subprocess.InitNew();
        subprocess.SetId(takeId());
        subprocess.SetSttId(state.GetId());
        subprocess.AddState(state.GetId());
        ModelTransaction::grow(subprocesses.GetXml(true));
        subprocesses.Add(subprocess);
        netManager.SetEntityProcessIds(net, entityType, entityKey, subprocess.GetId(), -1, -1);
        break;
    }
    case Codes::None:
        break;
    }
}

void DefinitionObjects::addFramePermissions(qint32 netId, qint32 entityId, qint32 subNetId) {
    for (const ProcessProfile& profile : process_.GetProfiles().GetList()) {
        FramePermissions permissions = profile.GetFramePermissions();
        // A profile that already has a permission for this frame keeps it unchanged, so its rights
        // are not reset and no second one is added.
        if (permissions.Exists(netId, entityId)) continue;
        FramePermission permission;
        permission.InitNew();
        permission.SetEntityId(entityId);
        permission.SetSubNetId(subNetId);
        permission.SetNetId(netId);
        permission.SetEntityType(NetFormat::OrganizationalFrame);
        PermissionRight right;
        right.InitNew();
        right.SetName(QStringLiteral("ViewInTrace"));
        permission.GetRights().Add(right);
        ModelTransaction::grow(profile.GetXml());
        ModelTransaction::grow(permissions.GetXml(true));
        permissions.Add(permission);
    }
}
