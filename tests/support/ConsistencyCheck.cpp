/*
 * Cross-checks the two halves of a process definition, the drawn nets and the business process
 * model, and lists each disagreement found as a sentence. Check first reads both halves into
 * tables keyed by id, then walks the entities, the links, the subnets and the profiles'
 * permissions against those tables, appending to one shared list. The tables must be filled before
 * a check runs, because an id that is absent from them counts as lacking in the definition. An
 * empty list means that nothing disagreed, which isConsistent() turns into a test assertion.
 */
#include "ConsistencyCheck.h"

#include "document/cDocument.h"
#include "platform/Xml.h"

#include <QHash>
#include <QSet>

#include <pugixml.hpp>

namespace {
// Joins the direct text and CDATA children, so a value split into several pieces is read whole;
// text in nested elements is left out. A null node has no children and gives an empty string.
QString text(pugi::xml_node n) {
    std::string out;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return QString::fromStdString(out).trimmed();
}
// A missing child, an empty one and one that is no number all give 0, which the checks read as "no
// reference".
qint32 number(pugi::xml_node owner, const char* child) { return text(owner.child(child)).toInt(); }

// One drawn entity with its references already converted; 0 in a reference means it has none. The
// node is a pugixml handle that owns nothing, so the XML document must outlive it.
struct Entity {
    pugi::xml_node node;
    qint32 net = 0, id = 0, act = 0, stt = 0, subPro = 0, subNet = 0, parent = 0;
    QString type;
    QString where() const { return QStringLiteral("entity %1 (%2) of net %3").arg(id).arg(type).arg(net); }
};

// Initial and final activities are left out on purpose: links() has separate rules for them.
bool isTask(const QString& t) { return t == QLatin1String("Activity") || t == QLatin1String("External_Process"); }
bool isActivityType(const QString& t) {
    return isTask(t) || t == QLatin1String("FinalActivity") || t == QLatin1String("Initial_Activity");
}

// The tables and the messages of a single run. Make a new one for each definition, since nothing
// here is cleared.
struct Check {
    QStringList out;
    QList<Entity> entities;
    // (NetId, EntityId) -> index in entities. The net is part of the key because an entity id is
    // looked up within its net; if a pair occurs twice, the later entity wins.
    QHash<QPair<qint32, qint32>, int> byNetAndId;
    // NetId -> NetParentId, with 0 for a net that has no parent.
    QHash<qint32, qint32> netParent;
    QSet<qint32> activities, states;
    QHash<qint32, qint32> subprocessState;           // SubProId -> SttId
    QHash<qint32, QSet<qint32>> memberActivities;    // SubProId -> ActIds
    // A list, unlike memberActivities, because the order counts: the subprocess's own state has to
    // come first.
    QHash<qint32, QList<qint32>> memberStates;       // SubProId -> SttIds
    QHash<qint32, QHash<qint32, qint32>> preStates;  // ActId -> SttId -> ConditionId
    QHash<qint32, QSet<qint32>> postStates;          // ActId -> SttIds
    QHash<qint32, QSet<qint32>> conditions;          // SttId -> ConditionIds
    // Filled by links() from the drawing and compared at its end with the model, to find
    // pre-states and post-states without a link.
    QSet<QPair<qint32, qint32>> drawnPre;            // (ActId, SttId) with a link
    QSet<QPair<qint32, qint32>> drawnPost;

    // The state an entity leads from, when it stands for one: a state, a subprocess's state,
    // an input entity's state or subprocess.
    qint32 stateFrom(const Entity& e) const {
        // An input entity's own state takes precedence over its subprocess. The result is 0 for
        // other types and for an unknown subprocess, and links() takes 0 as "leads from no state".
        if (e.type == QLatin1String("State")) return e.stt;
        if (e.type == QLatin1String("Subprocess")) return subprocessState.value(e.subPro);
        if (e.type == QLatin1String("InputEntity")) return e.stt ? e.stt : subprocessState.value(e.subPro);
        return 0;
    }

    void readModel(pugi::xml_node bp) {
        for (pugi::xml_node a : bp.child("Activities").children("Activity")) {
            const qint32 id = number(a, "ActId");
            activities.insert(id);
            // An activity without pre-states gets no entry here, which is why the checks read
            // these tables through value() and its empty default.
            for (pugi::xml_node p : a.child("PreStates").children("PreState"))
                preStates[id].insert(number(p, "SttId"), number(p, "ConditionId"));
            for (pugi::xml_node p : a.child("PostStates").children("PostState"))
                postStates[id].insert(number(p, "SttId"));
        }
        for (pugi::xml_node s : bp.child("States").children("State")) {
            const qint32 id = number(s, "SttId");
            states.insert(id);
            for (pugi::xml_node c : s.child("Conditions").children("Condition"))
                conditions[id].insert(number(c, "ConditionId"));
        }
        for (pugi::xml_node s : bp.child("Subprocesses").children("Subprocess")) {
            const qint32 id = number(s, "SubProId");
            subprocessState.insert(id, number(s, "SttId"));
            for (pugi::xml_node m : s.child("MemberActivities").children("ActId"))
                memberActivities[id].insert(text(m).toInt());
            for (pugi::xml_node m : s.child("MemberStates").children("SttId")) memberStates[id].append(text(m).toInt());
        }
    }

    void readNets(pugi::xml_node nets) {
        for (pugi::xml_node net : nets.children("Net")) {
            const qint32 netId = number(net, "NetId");
            netParent.insert(netId, number(net, "NetParentId"));
            for (pugi::xml_node n : net.child("Entities").children("Entity")) {
                Entity e;
                e.node = n;
                e.net = netId;
                e.id = number(n, "EntityId");
                e.type = text(n.child("Type"));
                e.act = number(n, "ActId");
                e.stt = number(n, "SttId");
                e.subPro = number(n, "SubProId");
                e.subNet = number(n, "SubNetId");
                e.parent = number(n, "EntityParentId");
                // Taken before the append, so the current size is the index this entity is about
                // to get.
                byNetAndId.insert({netId, e.id}, int(entities.size()));
                entities.append(e);
            }
        }
    }

    void entitiesAgainstModel() {
        QSet<qint32> drawnActivities, drawnStates, drawnSubprocesses;
        for (const Entity& e : entities) {
            // Counted for any type of entity that names an activity, while the check after it
            // covers just the types that must name one. For those a missing ActId is reported too,
            // as activity 0.
            if (e.act) drawnActivities.insert(e.act);
            if (isActivityType(e.type) && !activities.contains(e.act))
                out << e.where() + QStringLiteral(" stands for the activity %1, which the definition lacks").arg(e.act);
            if (e.type == QLatin1String("State")) {
                drawnStates.insert(e.stt);
                if (!states.contains(e.stt))
                    out << e.where() +
                               QStringLiteral(" stands for the state %1, which the definition lacks").arg(e.stt);
            }
            if (e.type == QLatin1String("Subprocess")) {
                drawnSubprocesses.insert(e.subPro);
                if (!subprocessState.contains(e.subPro))
                    out << e.where() + QStringLiteral(" stands for the subprocess %1, which the definition lacks")
                                           .arg(e.subPro);
            }
            if (e.type == QLatin1String("InputEntity") || e.type == QLatin1String("OutputEntity")) {
                // These entities may carry a state or a subprocess. The state is checked when
                // there is one, the subprocess just when there is none, matching the precedence in
                // stateFrom().
                if (e.stt && !states.contains(e.stt))
                    out << e.where() + QStringLiteral(" carries the state %1, which the definition lacks").arg(e.stt);
                if (!e.stt && e.subPro && !subprocessState.contains(e.subPro))
                    out << e.where() +
                               QStringLiteral(" carries the subprocess %1, which the definition lacks").arg(e.subPro);
            }
        }
        // Now the other direction, from the model to the drawing. Sets and hashes have no fixed
        // order, so callers should not rely on the order of these messages.
        for (qint32 a : activities)
            if (!drawnActivities.contains(a)) out << QStringLiteral("the activity %1 is drawn nowhere").arg(a);
        // A subprocess's own state is represented by the subprocess entity, so it is exempt from
        // the search for undrawn states below.
        QSet<qint32> ownStates;
        for (auto it = subprocessState.cbegin(); it != subprocessState.cend(); ++it) {
            ownStates.insert(it.value());
            if (!drawnSubprocesses.contains(it.key()))
                out << QStringLiteral("the subprocess %1 is drawn nowhere").arg(it.key());
            if (!states.contains(it.value()))
                out << QStringLiteral("the subprocess %1 stands on the state %2, which the definition lacks")
                           .arg(it.key())
                           .arg(it.value());
            // With own state 7, the members 7, 9 pass and 9, 7 are reported. An empty list yields
            // -1, which differs from the state and is reported as well.
            if (memberStates.value(it.key()).value(0, -1) != it.value())
                out << QStringLiteral("the subprocess %1 does not list its own state %2 first")
                           .arg(it.key())
                           .arg(it.value());
        }
        for (qint32 s : states)
            if (!drawnStates.contains(s) && !ownStates.contains(s))
                out << QStringLiteral("the state %1 is drawn nowhere").arg(s);
    }

    void links() {
        for (const Entity& o : entities) {
            for (pugi::xml_node list : o.node.children("OutLinks")) {
                for (pugi::xml_node link : list.children("Link")) {
                    const qint32 dstId = number(link, "EntityDstId");
                    // The end is looked up in the net of the link's origin, so a link to an entity
                    // of another net is reported as ending nowhere.
                    const auto it = byNetAndId.constFind({o.net, dstId});
                    const QString where =
                        QStringLiteral("the link %1 of the %2").arg(number(link, "LinkId")).arg(o.where());
                    if (it == byNetAndId.constEnd()) {
                        out << where + QStringLiteral(" ends at the entity %1, which its net lacks").arg(dstId);
                        // Without an end entity there is nothing to compare, so the remaining
                        // checks of this link are skipped.
                        continue;
                    }
                    const Entity& d = entities.at(*it);
                    if (isTask(o.type) &&
                        (d.type == QLatin1String("State") || (d.type == QLatin1String("OutputEntity") && d.stt))) {
                        // Recorded whether or not the activity has the post-state. The two
                        // directions are judged apart: a missing post-state here, a missing link
                        // in the sweep at the end.
                        drawnPost.insert({o.act, d.stt});
                        if (!postStates.value(o.act).contains(d.stt))
                            out << where + QStringLiteral(": the activity %1 lacks the post-state %2")
                                               .arg(o.act)
                                               .arg(d.stt);
                    }
                    // A start that leads into a subprocess needs two things in the model: the
                    // subprocess's state among its post-states, and its own place among the
                    // subprocess's member activities.
                    if (o.type == QLatin1String("Initial_Activity") && d.type == QLatin1String("Subprocess")) {
                        const qint32 s = subprocessState.value(d.subPro);
                        drawnPost.insert({o.act, s});
                        if (!postStates.value(o.act).contains(s))
                            out << where +
                                       QStringLiteral(": the activity %1 lacks the post-state %2").arg(o.act).arg(s);
                        if (!memberActivities.value(d.subPro).contains(o.act))
                            out << where + QStringLiteral(": the activity %1 is not a member of the subprocess %2")
                                               .arg(o.act)
                                               .arg(d.subPro);
                    }
                    // A task's link into a subprocess draws that subprocess's state, so the sweep
                    // at the end does not report the post-state as unlinked.
                    if (isTask(o.type) && d.type == QLatin1String("Subprocess"))
                        drawnPost.insert({o.act, subprocessState.value(d.subPro)});
                    const qint32 s = stateFrom(o);
                    if (s && (isTask(d.type) || d.type == QLatin1String("FinalActivity"))) {
                        drawnPre.insert({d.act, s});
                        const qint32 linkStt = number(link, "SttId");
                        const qint32 linkCondition = number(link, "ConditionId");
                        // One message per link, for the first thing that is wrong. The order
                        // matters: operator[] on a QHash inserts a missing key, so the later
                        // branches may use it only once this one has found the pre-state. Example:
                        // activity 2 has state 4 under condition 1. If state 4 lacks condition 1,
                        // that is reported; if it has it but the link says 4/3, the message is
                        // "4/3 instead of 4/1".
                        if (!preStates.value(d.act).contains(s))
                            out << where + QStringLiteral(": the activity %1 lacks the pre-state %2").arg(d.act).arg(s);
                        else if (!conditions.value(s).contains(preStates[d.act][s]))
                            out << where + QStringLiteral(": the state %1 lacks the condition %2")
                                               .arg(s)
                                               .arg(preStates[d.act][s]);
                        else if (linkStt != s || linkCondition != preStates[d.act][s])
                            out << where + QStringLiteral(" carries the condition %1/%2 instead of %3/%4")
                                               .arg(linkStt)
                                               .arg(linkCondition)
                                               .arg(s)
                                               .arg(preStates[d.act][s]);
                    }
                }
            }
        }
        // From the model back to the drawing. The drawn pairs were gathered over all nets, so one
        // link in any net is enough for a pre-state, however often the activity is drawn.
        for (auto a = preStates.cbegin(); a != preStates.cend(); ++a)
            for (auto s = a->cbegin(); s != a->cend(); ++s)
                if (!drawnPre.contains({a.key(), s.key()}))
                    out << QStringLiteral("the pre-state %1 of the activity %2 has no link").arg(s.key()).arg(a.key());
        for (auto a = postStates.cbegin(); a != postStates.cend(); ++a)
            for (qint32 s : *a)
                if (!drawnPost.contains({a.key(), s}))
                    out << QStringLiteral("the post-state %1 of the activity %2 has no link").arg(s).arg(a.key());
    }

    void subnets() {
        // Holds pointers into entities, which stay valid because the list no longer changes once
        // readNets() is done.
        QHash<qint32, const Entity*> refinedBySubnet;
        for (const Entity& e : entities)
            if (e.type == QLatin1String("Refined_Activity") && e.subNet) {
                refinedBySubnet.insert(e.subNet, &e);
                if (!netParent.contains(e.subNet))
                    out << e.where() + QStringLiteral(" is refined by the net %1, which is gone").arg(e.subNet);
            }
        for (auto it = netParent.cbegin(); it != netParent.cend(); ++it) {
            // A net with parent 0 is a top net and needs no refined activity.
            if (it.value() == 0) continue;
            const Entity* refined = refinedBySubnet.value(it.key());
            // The refined activity must also lie in the parent net. If net 5 names net 1 as its
            // parent but is refined by an entity of net 2, it is reported.
            if (!refined || refined->net != it.value())
                out << QStringLiteral("the net %1 has no refined activity in its parent net %2")
                           .arg(it.key())
                           .arg(it.value());
        }
    }

    void frames(pugi::xml_node bp) {
        for (pugi::xml_node profile : bp.child("Profiles").children("Profile"))
            for (pugi::xml_node p : profile.child("Entities").children("Entity")) {
                // A permission names its entity by net and id together, since the id alone does
                // not tell which net is meant.
                const qint32 net = number(p, "NetId"), id = number(p, "EntityId");
                if (!byNetAndId.contains({net, id}))
                    out << QStringLiteral("the profile %1 keeps a permission on the entity %2 of net %3, which is gone")
                               .arg(text(profile.child("PrfId")))
                               .arg(id)
                               .arg(net);
            }
    }
};
}  // namespace

// Reading comes first; the checks after it add messages and leave the tables as they are for one
// another. A missing branch is a null pugixml node and reads as empty, so a model without its nets
// is reported as activities and states that are drawn nowhere.
QStringList consistencyDisagreements(const XmlDocument& definition) {
    const pugi::xml_node root = definition.documentElement().raw();
    Check check;
    const pugi::xml_node bp = root.child("DazuvaBPEngine").child("BusinessProcess");
    check.readModel(bp);
    check.readNets(root.child("DovediREVaraz").child("Nets"));
    check.entitiesAgainstModel();
    check.links();
    check.subnets();
    check.frames(bp);
    return check.out;
}

QStringList consistencyDisagreements(const cDocument& doc) { return consistencyDisagreements(doc.Definition()); }

::testing::AssertionResult isConsistent(const cDocument& doc) {
    // The whole list goes into the failure text, one disagreement to a line, so a broken edit
    // shows its full extent in a single test run.
    const QStringList found = consistencyDisagreements(doc);
    if (found.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the nets and the process definition disagree:\n  "
                                         << found.join(QStringLiteral("\n  ")).toStdString();
}
