/*
 * Carries a newly drawn link into the process definition and back onto the link. addLink picks a
 * case from the types of the two ends and records a post-state or a condition; for a condition it
 * calls the given callback with the state id, the condition id, both keys and a copy of the
 * description. writeCondition takes those same arguments and puts the ids on the link, and for an
 * input entity on the matching links in the nets above. addBorderEntity makes the entity that
 * stands for one end inside a refined activity's net. Elements are announced to ModelTransaction
 * before they are changed.
 */
#include "nets/LinkDefinition.h"

#include "platform/script/DefaultScript.h"

#include "nets/ModelTransaction.h"
#include "nets/NetGraph.h"
#include "document/DocumentSurface.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/ProcessModel.h"

#include <cmath>

using namespace NetFormat;

namespace {
// Initial, final and refined activities do not count as tasks; addLink names the first two itself
// where they matter and has no case for a refined one.
bool isTaskType(const QString& type) { return type == Activity || type == ExternalProcess; }

// The whole number in a child of an element; 91 when the child is missing, 13 when it holds none.
qint32 numberIn(const XmlNode& owner, const char* child, const QString& what) {
    return NetGraph::requireNumber(owner.raw(), child, what);
}

// The first element among children called name of the container whose child holds that number
// in its decimal form, as the document's queries find it; null when none.
XmlNode firstWith(const XmlNode& container, const char* name, const char* child, qint32 value) {
    // A null container gives a null result, so requireEntity can pass on the Entities of a net
    // without testing that there are any.
    if (container.isNull()) return {};
    const QByteArray wanted = QByteArray::number(value);
    // Text is compared, not numbers: a child holding "07" does not match 7.
    for (const XmlNode& n : container.children(QLatin1String(name)))
        if (NetGraph::textOf(n.raw().child(child)) == wanted) return n;
    return {};
}

XmlNode requireNet(const XmlNode& nets, qint32 netId) {
    const XmlNode net = firstWith(nets, "Net", "NetId", netId);
    if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The net %1 does not exist").arg(netId));
    return net;
}

// child selects what the entity is found by: writeCondition looks one up by its EntityId and
// another by the SubNetId it refines into.
XmlNode requireEntity(const XmlNode& net, const char* child, qint32 value, const QString& what) {
    const XmlNode e = firstWith(net.child(QStringLiteral("Entities")), "Entity", child, value);
    if (e.isNull())
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("The net %1 holds no %2")
                          .arg(QString::fromUtf8(NetGraph::textOf(net.raw().child("NetId"))), what));
    return e;
}

// Joins the links of several OutLinks lists in document order; an entity without such a list gives
// an empty result.
QList<XmlNode> linksOf(const XmlNode& entity) {
    QList<XmlNode> out;
    for (const XmlNode& list : entity.children(QStringLiteral("OutLinks")))
        out += list.children(QStringLiteral("Link"));
    return out;
}

// A missing, unreadable or zero SttId counts as no condition, so such a link is still free to take
// one.
bool carriesCondition(const XmlNode& link) {
    qint32 stt = 0;
    return NetGraph::numberOf(link.raw().child("SttId"), &stt) && stt != 0;
}

// The definition's own item of that id; what names the kind in the failure.
template <class Collection>
auto requireItem(const Collection& items, qint32 id, const char* what) {
    // Item answers an unknown id with a null item. Turning that into a failure here lets the
    // callers use the result untested.
    auto item = items.Item(id);
    if (item.isNull())
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("The %1 %2 is not in the process definition").arg(QLatin1String(what)).arg(id));
    return item;
}
ProcessActivity requireActivity(BusinessProcess& p, qint32 id) {
    return requireItem(p.GetActivities(), id, "activity");
}
ProcessState requireState(BusinessProcess& p, qint32 id) { return requireItem(p.GetStates(), id, "state"); }
ProcessSubprocess requireSubprocess(BusinessProcess& p, qint32 id) {
    return requireItem(p.GetSubprocesses(), id, "subprocess");
}
}  // namespace

const QString& LinkDefinition::defaultScript() { return script::defaultConditionScript(); }

// An external process or a final activity gets "R", like any type other than Activity.
QString LinkDefinition::targetKind(const QString& destinationType) {
    return destinationType == Activity ? QStringLiteral("L") : QStringLiteral("R");
}

// Describes one end of a link. An open surface is asked first and must know the key; without one,
// type and place are read from the net's XML.
LinkDefinition::End LinkDefinition::end(const QString& key) const {
    End e;
    e.key = key;
    e.id = keyId(key);
    if (p_.surface) {
        const std::optional<DocumentSurface::Entity> shown = p_.surface->entity(key);
        if (!shown) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The diagram has no node %1").arg(key));
        e.type = shown->type;
        e.left = shown->left;
        e.top = shown->top;
        e.width = shown->width;
        e.height = shown->height;
        return e;
    }
    const XmlNode entity = NetManager().GetEntityNode(p_.net, e.id, QString());
    e.type = entity.child(QStringLiteral("Type")).text();
    const XmlNode graphic = entity.child(QStringLiteral("Graphic"));
    // A missing Graphic or an unreadable number counts as 0, so the geometry alone does not make
    // the call fail.
    const auto place = [&](const char* name) {
        return graphic.isNull() ? 0.0 : readSingle(graphic.child(QLatin1String(name)).text()).value_or(0.0);
    };
    e.left = place("Left");
    e.top = place("Top");
    e.width = place("Width");
    e.height = place("Height");
    return e;
}

void LinkDefinition::addBorderEntity(const QString& orgKey, const QString& dstKey, const QString& entityPatternFolder) {
    const End org = end(orgKey);
    const End dst = end(dstKey);
    const End* refined = nullptr;
    const End* other = nullptr;
    QString borderType;
    // A link from a refined activity to a state puts an output entity into the refined net, and
    // one from a state to a refined activity an input entity. When both ends are refined, the
    // origin decides. Without a refined end nothing is added.
    if (org.type == RefinedActivity) {
        refined = &org;
        other = &dst;
        borderType = OutputEntity;
    } else if (dst.type == RefinedActivity) {
        refined = &dst;
        other = &org;
        borderType = InputEntity;
    } else {
        return;
    }
    // The centre of the other end, to whole twips, halves to the even number.
    const double x = std::nearbyint(other->left + other->width / 2);
    // In the default rounding mode a Top of 100 with a Height of 25 gives 112.5 and so 112, while
    // a Top of 101 gives 113.5 and so 114.
    const double y = std::nearbyint(other->top + other->height / 2);

    NetManager netManager;
    qint32 subNetId = 0;
    // subNetId is filled in through the reference; requireNet below fails when no net has that id.
    netManager.GetSubNetId(p_.net, refined->key, RefinedActivity, subNetId);
    const qint32 subProId = netManager.GetEntitySubProId(p_.net, other->id, other->type);
    const qint32 sttId = netManager.GetEntitySttId(p_.net, other->id, other->type);
    const XmlNode otherEntity = netManager.GetEntityNode(p_.net, other->id, other->type);
    // Fetched and tested before the subnet is touched, so an entity without texts fails with no
    // border entity half made.
    const XmlNode texts = otherEntity.child(QStringLiteral("Languages"));
    if (texts.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The entity %1 has no Languages").arg(other->id));

    XmlNode subnet = requireNet(p_.nets, subNetId);
    // These three calls must precede AddEntity, which adds to the subnet and moves LastEntityId
    // on; afterwards the transaction would see the changed state.
    ModelTransaction::grow(subnet);
    ModelTransaction::keep(subnet.child(QStringLiteral("LastEntityId")));
    ModelTransaction::grow(subnet.child(QStringLiteral("Entities")));
    netManager.AddEntity(subnet, x, y, borderType, entityPatternFolder, p_.languages, 0, other->id);
    // Read straight after AddEntity, while the last id is still that of the new border entity.
    const qint32 borderId = netManager.GetLastEntityId(subnet);
    // The border entity takes over the subprocess and state ids of the end it stands for. addLink
    // reads them back when a link is drawn to or from the border entity inside the subnet.
    netManager.SetEntityProcessIds(subnet, borderType, makeKey(borderId), subProId, -1, sttId);

    XmlNode border = netManager.GetEntityNode(subnet, borderId, borderType);
    XmlNode properties = border.child(QStringLiteral("Properties"));
    if (properties.isNull()) properties = border.appendElement(QStringLiteral("Properties"));
    XmlNode description = properties.child(QStringLiteral("Description"));
    if (description.isNull()) description = properties.appendElement(QStringLiteral("Description"));
    // A copy is inserted, so the other entity keeps its own Languages element.
    XmlNode copy = texts.cloneNode(true);
    const XmlNode old = description.child(QStringLiteral("Languages"));
    // An existing Languages is replaced, not added to, so the description does not end up with two
    // sets of texts.
    if (old.isNull())
        description.appendChild(copy);
    else
        description.replaceChild(copy, old);
}

void LinkDefinition::postState(qint32 actId, qint32 sttId) {
    ProcessActivity activity = requireActivity(p_.process, actId);
    // Comes before AddPostState so that the transaction gets the activity in its earlier state.
    ModelTransaction::keep(activity.GetXml());
    activity.AddPostState(sttId);
}

void LinkDefinition::condition(qint32 sttId, qint32 actId, const End& org, const End& dst,
                               const WriteCondition& write) {
    // Both items are looked up before anything changes, so an unknown activity or state fails with
    // the definition untouched.
    ProcessActivity activity = requireActivity(p_.process, actId);
    ProcessState state = requireState(p_.process, sttId);
    ModelTransaction::keep(activity.GetXml());
    ModelTransaction::keep(state.GetXml());
    StateConditions conditions;
    conditions.LoadXml(state.GetConditionsXml());

    // A second link between the same state and activity shares the condition of the first:
    // the activity has one pre-state per state, so a second condition would be reached by
    // nothing.
    const ActivityPreState existing = activity.GetActivityPreStates().Item(sttId);
    // A pre-state with the condition id 0, or one naming a condition the state does not hold,
    // falls through to a new condition.
    if (!existing.isNull() && existing.GetConditionId() != 0) {
        StateCondition shared = conditions.Item(existing.GetConditionId());
        if (!shared.isNull()) {
            // If state 4 already leads to activity 9 through condition 2, a second link gets
            // write(4, 2, ...) and the definition stays as it is.
            write(sttId, shared.GetId(), org.key, dst.key, shared.GetDescriptionNode().cloneNode(true));
            return;
        }
    }

    // The pre-state must exist before the line after next, which finds it by the state id to give
    // it the condition id.
    activity.AddPreState(sttId);
    const qint32 conditionId = conditions.GetNextId();
    activity.GetActivityPreStates().Item(sttId).SetConditionId(conditionId);
    StateCondition condition;
    condition.InitNew();
    condition.SetId(conditionId);
    condition.SetScript(defaultScript());
    // Kind and id are stored together: an external process with activity id 9 becomes "R" and 9.
    condition.SetTargetActivity(targetKind(dst.type), actId);
    condition.InitDescriptions(p_.languages);
    conditions.Add(condition);
    // Called last, when the condition and the pre-state naming it are both in place. The
    // description goes out as a clone, so the receiver can insert it elsewhere without taking it
    // from the condition.
    write(sttId, condition.GetId(), org.key, dst.key, condition.GetDescriptionNode().cloneNode(true));
}

// A pair of types that no branch names changes nothing, for example a state linked to a refined
// activity.
void LinkDefinition::addLink(const QString& orgKey, const QString& dstKey, const WriteCondition& write) {
    const End org = end(orgKey);
    const End dst = end(dstKey);
    NetManager n;
    const auto actOf = [&](const End& e) { return n.GetEntityActId(p_.net, e.id, e.type); };
    const auto sttOf = [&](const End& e) { return n.GetEntitySttId(p_.net, e.id, e.type); };
    const auto subProOf = [&](const End& e) { return n.GetEntitySubProId(p_.net, e.id, e.type); };

    if (isTaskType(org.type) && dst.type == State) {
        postState(actOf(org), sttOf(dst));
    } else if (org.type == State && (isTaskType(dst.type) || dst.type == FinalActivity)) {
        condition(sttOf(org), actOf(dst), org, dst, write);
    } else if (org.type == InitialActivity && dst.type == Subprocess) {
        // The subprocess is entered through its own state: that state becomes the post-state of
        // the initial activity, and the activity joins the subprocess.
        ProcessSubprocess subprocess = requireSubprocess(p_.process, subProOf(dst));
        const qint32 actId = actOf(org);
        // Done before the subprocess is edited, so an activity missing from the definition fails
        // while the subprocess is unchanged.
        postState(actId, subprocess.GetSttId());
        ModelTransaction::keep(subprocess.GetXml());
        subprocess.AddActivity(actId);
    } else if (org.type == Subprocess && (isTaskType(dst.type) || dst.type == FinalActivity)) {
        // A subprocess as origin acts through the state it stands on, so this ends in the same
        // condition as a link drawn from that state.
        condition(requireSubprocess(p_.process, subProOf(org)).GetSttId(), actOf(dst), org, dst, write);
    } else if (org.type == InputEntity && isTaskType(dst.type)) {
        // An input entity with both ids stands for a state.
        if (const qint32 sttId = sttOf(org))
            condition(sttId, actOf(dst), org, dst, write);
        else if (const qint32 subProId = subProOf(org))
            condition(requireSubprocess(p_.process, subProId).GetSttId(), actOf(dst), org, dst, write);
    } else if (isTaskType(org.type) && dst.type == OutputEntity) {
        // A state id of 0 on the output entity means there is no state to record, and the link
        // changes nothing here.
        if (const qint32 sttId = sttOf(dst)) postState(actOf(org), sttId);
    }
}

void LinkDefinition::writeCondition(qint32 sttId, qint32 conditionId, const QString& orgKey, const QString& dstKey,
                                    const XmlNode& description) {
    const End org = end(orgKey);
    const qint32 dstId = keyId(dstKey);
    NetManager netManager;
    const XmlNode orgEntity = netManager.GetEntityNode(p_.net, org.id, org.type);

    // The link drawn: the first to the destination that carries no condition yet (a second
    // link shares the condition of the first), else the first.
    XmlNode link;
    QString drawn;  // its key on the diagram
    const auto consider = [&](const XmlNode& candidate, const QString& shown) {
        if (candidate.isNull()) return;
        // With links A (has a condition), B and C (have none), A is taken first, B replaces it,
        // and C does not replace B. If the links all carry conditions, the first stays.
        if (link.isNull() || (carriesCondition(link) && !carriesCondition(candidate))) {
            link = candidate;
            drawn = shown;
        }
    };
    const QByteArray dstText = QByteArray::number(dstId);
    if (p_.surface) {
        // The surface knows which links are drawn between the two nodes; each key leads to the XML
        // link through its LinkId and is kept for showCondition.
        for (const QString& key : p_.surface->linksBetween(orgKey, dstKey))
            consider(firstWith(orgEntity.child(QStringLiteral("OutLinks")), "Link", "LinkId", keyId(key)), key);
    } else {
        for (const XmlNode& l : linksOf(orgEntity))
            if (NetGraph::textOf(l.raw().child("EntityDstId")) == dstText) consider(l, QString());
    }
    // With no link between the two, neither the document nor the surface is changed.
    if (link.isNull()) return;

    const QString what = QStringLiteral("a link of the entity %1").arg(org.id);
    // Keeps the link for the transaction first, then sets both ids on it. The net is a parameter
    // because the climb below writes into parent nets as well.
    const auto writeIds = [&](XmlNode& net, const QString& type, qint32 entityId, const XmlNode& l) {
        ModelTransaction::keep(l);
        netManager.SetLinkConditionIds(net, type, makeKey(entityId), makeKey(numberIn(l, "LinkId", what)),
                                       l.child(QStringLiteral("Type")).text(), sttId, conditionId);
    };
    writeIds(p_.net, org.type, org.id, link);

    if (org.type == InputEntity) {
        // The same ids on the links into the refined activities above, up to the net where the
        // input entities end. Parent nets that form a loop stop the climb with a failure.
        qint32 e = numberIn(orgEntity, "EntityParentId", what);
        qint32 f = numberIn(p_.net, "NetId", QStringLiteral("the current net"));
        qint32 g = numberIn(p_.net, "NetParentId", QStringLiteral("the current net"));
        // e is the entity one net up that the input entity stands for, f the net just left and g
        // its parent. From net 3 under net 2 with EntityParentId 12, the first round looks in net
        // 2 for entity 12 and for the refined activity whose SubNetId is 3. An EntityParentId of 0
        // ends the climb.
        for (int climbed = 0; e != 0; ++climbed) {
            // A chain of distinct nets cannot be longer than the number of children under the nets
            // element, so a longer climb has met some net twice.
            if (climbed > p_.nets.childCount())
                throw Failure(FailureNo::InvalidArgument,
                              QStringLiteral("The parent nets of the net %1 form a loop").arg(f));
            XmlNode parent = requireNet(p_.nets, g);
            const XmlNode entity = requireEntity(parent, "EntityId", e, QStringLiteral("entity %1").arg(e));
            const XmlNode refined =
                requireEntity(parent, "SubNetId", f, QStringLiteral("refined activity of the net %1").arg(f));
            const qint32 refinedId =
                numberIn(refined, "EntityId", QStringLiteral("the refined activity of the net %1").arg(f));
            const XmlNode into = firstWith(entity.child(QStringLiteral("OutLinks")), "Link", "EntityDstId", refinedId);
            if (into.isNull())
                throw Failure(FailureNo::ObjectNotSet,
                              QStringLiteral("The entity %1 of the net %2 has no link into the refined activity %3")
                                  .arg(e)
                                  .arg(g)
                                  .arg(refinedId));
            // Written before stepping on, while parent, entity and e still belong to the same
            // level.
            writeIds(parent, entity.child(QStringLiteral("Type")).text(), e, into);
            // The three are read for the next round in this order because the messages use the old
            // values: e is read while g still names this net, and g is overwritten last.
            e = numberIn(entity, "EntityParentId", QStringLiteral("the entity %1 of the net %2").arg(e).arg(g));
            f = numberIn(parent, "NetId", QStringLiteral("the net %1").arg(g));
            g = numberIn(parent, "NetParentId", QStringLiteral("the net %1").arg(g));
        }
    }

    // The diagram shows the condition's texts through the surface.
    DiagramLink* noLink = nullptr;
    netManager.SetLinkCondition(p_.nets, p_.net, description, sttId, conditionId, noLink);
    // drawn is the key of the link chosen above, so the surface shows the condition on the same
    // link that received the ids.
    if (p_.surface) p_.surface->showCondition(p_.net, description, sttId, conditionId, orgKey, drawn);
}
