/*
 * Walks a parsed definition document and throws a Failure at the first value or reference that
 * does not hold. The fixed elements and numbers come first, then the Marks are filled in, and then
 * one NetGraph is built over the nets and shared by the net, membership, definition and agreement
 * steps. The membership walk hands back the subprocess ids it met, and the definition step uses
 * that set to decide whose stored member lists still need checking. Several reads drop their
 * result: they are made for the failure the reader raises on a bad number.
 */
#include "nets/DocumentCheck.h"

#include "document/cDocument.h"
#include "nets/DeletionPass.h"
#include "nets/MembershipWalk.h"
#include "nets/NetGraph.h"
#include "platform/diagram/NetFormat.h"
#include "platform/Numbers.h"
#include "platform/XmlPaths.h"
#include "platform/processmodel/ProcessModel.h"

namespace {
// NetsPath and ProcessPath also serve as prefixes: nets, permissions and the element checks append
// further steps to them, so they must not end in a slash.
const QString NetsPath = QStringLiteral("/BPDefinition/DovediREVaraz/Nets");
const QString ProcessPath = QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess");
// $id is bound when the query is run, so one query text serves the three panels that
// requiredElements asks for.
const QString PanelState = QStringLiteral("/BPDefinition/Panels/Panel[PanelId=$id]/State");

// Because it does not return, a function with a result may end a branch here. modelValue relies on
// that: its return type comes from the try block alone.
[[noreturn]] void refuse(int number, const QString& what) { throw Failure(number, what); }

// The result is not null, so callers use it without a test of their own; the failure names the
// path that found nothing.
XmlNode required(const XmlDocument& dom, const QString& path) {
    XmlNode n = dom.selectSingleNode(path);
    if (!n) refuse(FailureNo::ObjectNotSet, QStringLiteral("the element %1 is missing").arg(path));
    return n;
}

// The node must exist, since its text is read at once; the caller tests for a missing element
// first and gives that its own failure.
void wholeNumber(const XmlNode& node, const QString& what) {
    if (!wholeNumberOf(node.text()))
        refuse(FailureNo::TypeMismatch,
               QStringLiteral("%1 is not a whole number: '%2'").arg(what, node.text().trimmed()));
}

// A value of the process model read as the save reads it; a failure of the reader becomes
// one in the document's words. owner names the object, made only for a failure.
template <class Read, class Owner>
auto modelValue(Read&& read, const XmlNode& element, const char* child, Owner&& owner) {
    // The value comes back by value, so a list read here can be the range of a for loop without
    // dangling.
    try {
        return read();
    } catch (const Failure&) {
        // Both the element and its child may be absent. The message then quotes an empty text
        // instead of failing a second time while the first failure is being described.
        const XmlNode value = element.isNull() ? XmlNode() : element.child(QLatin1String(child));
        refuse(FailureNo::TypeMismatch,
               QStringLiteral("the %1 of %2 in the process definition is not a whole number: '%3'")
                   .arg(QLatin1String(child), QString(owner()), value.isNull() ? QString() : value.text()));
    }
}

// An absent pugi node gives an absent child again, so one test covers both a missing Properties
// and a missing Description.
void requireDescription(const NetGraph& graph, int entity) {
    if (!graph.entity(entity).node.raw().child("Properties").child("Description"))
        refuse(FailureNo::ObjectNotSet, QStringLiteral("%1 has no Properties/Description").arg(graph.describe(entity)));
}
}  // namespace

// The result tells whether definition and nets agree, not whether the document is valid: an
// invalid one leaves as a Failure. The check works on the member tree itself, so the Marks it adds
// stay in the document.
bool cDocument::checkDocument() {
    DocumentCheck check(mDomDefinition);
    check.run();
    return check.agrees();
}

void DocumentCheck::run() {
    requiredElements();
    // This changes the tree, so it runs before the graph is built and the index is made over
    // entities that have their Marks.
    addMissingMarks();
    const XmlNode netsElement = required(dom_, NetsPath);
    const NetGraph graph(netsElement);
    nets(graph);
    BusinessProcess process;
    process.LoadXml(required(dom_, ProcessPath));
    // The argument is worked out before the call, so a drawn subprocess or state that the
    // definition lacks is refused before the definition's own items are read one by one.
    processDefinition(graph, process, memberships(graph, process));
    permissions();
    reportFilters();
    // Reached when nothing was refused; a run that fails earlier leaves agrees_ as it was, false
    // for a new check.
    agrees_ = definitionAgrees(netsElement, graph, process);
}

bool DocumentCheck::definitionAgrees(const XmlNode& netsElement, const NetGraph& graph,
                                     BusinessProcess& process) const {
    // Asked of the index the check built. What the pass cannot read does not refuse the
    // document: the first deletion's whole pass meets it and reports it, as it always did.
    try {
        // The pass is a temporary that ends with this statement, so the borrowed graph outlives
        // it, as its constructor asks.
        return DeletionPass(process, netsElement, &graph).agrees();
    } catch (const Failure&) {
        // A Failure alone is turned into false; an exception of another type would leave run.
        return false;
    }
}

// The paths are tried in the order listed, so the failure names the first one missing. Two of them
// ask for more than an element: there must be a language marked as default, and a net whose
// NetParentId is 0. That this net is net 1 is tested later, in nets.
void DocumentCheck::requiredElements() const {
    for (const char* path : {"/BPDefinition/Properties/FileName", "/BPDefinition/Properties/EntitiesPatternPath",
                             "/BPDefinition/Properties/NetPatternPath", "/BPDefinition/Properties/BehaviorPatternPath",
                             "/BPDefinition/Languages", "/BPDefinition/Languages/Language[Default='1']/LanguageId",
                             "/BPDefinition/DovediREVaraz/Nets", "/BPDefinition/DovediREVaraz/Nets/Net[NetParentId=0]",
                             "/BPDefinition/DazuvaBPEngine/BusinessProcess"})
        required(dom_, QLatin1String(path));
    // The save counts new nets from it.
    const XmlNode lastNetId = required(dom_, QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId"));
    // Holds a value for the range test once toNumber has succeeded. Text that is no number is a
    // TypeMismatch, a number above MaxId an Overflow; MaxId itself passes.
    qint32 last = 0;
    if (!NetGraph::toNumber(lastNetId.text().toUtf8(), &last))
        refuse(FailureNo::TypeMismatch, QStringLiteral("LastNetId is not a whole number: '%1'").arg(lastNetId.text()));
    // No net of this program ever had a larger id.
    if (last > NetFormat::MaxId)
        refuse(FailureNo::Overflow, QStringLiteral("LastNetId is out of range: '%1'").arg(lastNetId.text()));
    // For these panels the State must exist and hold a whole number. Which number it is does not
    // matter here.
    for (const char* panel : {"frmDocumentation", "frmTasks", "frmTrees"}) {
        const XmlNode state = dom_.selectSingleNode(PanelState, {{QStringLiteral("id"), QLatin1String(panel)}});
        if (!state)
            refuse(FailureNo::ObjectNotSet,
                   QStringLiteral("the element /BPDefinition/Panels/Panel[PanelId='%1']/State is missing")
                       .arg(QLatin1String(panel)));
        wholeNumber(state, QStringLiteral("the state of the panel %1").arg(QLatin1String(panel)));
    }
}

void DocumentCheck::addMissingMarks() {
    // The Mark is the save's working mark; at rest it is "0".
    const XmlNode top = dom_.documentNode();
    // Visits raw pugi nodes, and a handle for editing is made just for an entity that lacks its
    // Mark.
    for (const pugi::xml_node entity :
         elementsAt(dom_, {"BPDefinition", "DovediREVaraz", "Nets", "Net", "Entities", "Entity"})) {
        // An existing Mark is kept whatever its value, so this fills gaps and does not reset marks
        // to "0".
        if (entity.child("Mark")) continue;
        top.handleOf(entity).appendElementText(QStringLiteral("Mark"), QStringLiteral("0"));
        ++repairs_;
    }
}

// Tests the tree of nets, the form of the net and entity ids, and the root net. The results are
// used for nothing else, so passing means just that no refusal was thrown.
void DocumentCheck::nets(const NetGraph& graph) const {
    // Every chain of parents ends at the root net; each net is followed up once.
    enum : quint8 { Unknown, OnPath, ReachesRoot };
    // Indexed by a net's position in the graph, not by its NetId. OnPath marks nets of the climb
    // in progress, and ReachesRoot those whose chain is already known to end well.
    std::vector<quint8> state(size_t(graph.netCount()), Unknown);
    QList<int> path;
    for (int n = 0; n < graph.netCount(); ++n) {
        const NetGraph::Net& net = graph.net(n);
        qint32 id = 0;
        // The id is parsed for the test alone; the climb below works with positions and looks
        // parents up by number.
        if (!NetGraph::toNumber(net.idText, &id))
            refuse(FailureNo::TypeMismatch, QStringLiteral("a net has a NetId that is not a whole number: '%1'")
                                                .arg(QString::fromUtf8(net.idText)));
        path.clear();
        // With net 3 under 2 under 1, the climb from 3 collects 3, 2 and 1 and breaks at the
        // parent id 0. A later climb from net 4 under 3 collects 4 and stops at 3, which is marked
        // ReachesRoot by then.
        for (int at = n; state[size_t(at)] != ReachesRoot;) {
            // Earlier climbs have turned their marks into ReachesRoot, so an OnPath mark belongs
            // to this climb. If 5 has the parent 6 and 6 the parent 5, the climb goes 5, 6, 5 and
            // is refused here; a net that is its own parent is caught on the second turn.
            if (state[size_t(at)] == OnPath)
                refuse(FailureNo::InvalidArgument,
                       QStringLiteral("the parent nets of the net %1 form a loop").arg(QString::fromUtf8(net.idText)));
            state[size_t(at)] = OnPath;
            path.append(at);
            const qint32 parentId = graph.netNumber(at, "NetParentId");
            // Tested before the lookup, since 0 means there is no parent and a search for it would
            // end in the refusal below.
            if (parentId == 0) break;
            const int parent = graph.findNet(parentId);
            if (parent < 0)
                refuse(FailureNo::ObjectNotSet,
                       QStringLiteral("the net %1 has the parent net %2, which the document does not hold")
                           .arg(QString::fromUtf8(graph.net(at).idText))
                           .arg(parentId));
            at = parent;
        }
        // Needed before the next net starts; with the marks left at OnPath, a sibling reaching the
        // same parent would be refused as a loop.
        for (int at : path) state[size_t(at)] = ReachesRoot;
        for (int e : net.entities) {
            qint32 entityId = 0;
            if (!NetGraph::toNumber(graph.entity(e).idText, &entityId))
                refuse(FailureNo::TypeMismatch,
                       QStringLiteral("an entity (%1) of the net %2 has an EntityId that is not a whole number: '%3'")
                           .arg(graph.entity(e).type, QString::fromUtf8(net.idText),
                                QString::fromUtf8(graph.entity(e).idText)));
        }
    }
    // The process documentation is kept in net 1, the root net.
    const int root = graph.findNet(1);
    // The first net without a parent must be the very net found under the id 1. A document whose
    // top net has NetId 2 is refused even when a net 1 lies below it.
    const XmlNode first = required(dom_, NetsPath + QStringLiteral("/Net[NetParentId=0]"));
    if (root < 0 || graph.netOf(first) != root)
        refuse(FailureNo::InvalidArgument, QStringLiteral("the root net has the NetId '%1'; the root net is net 1")
                                               .arg(first.child(QStringLiteral("NetId")).isNull()
                                                        ? QString()
                                                        : first.child(QStringLiteral("NetId")).text().trimmed()));
    // root is a valid position here, because the test above has refused a negative one.
    if (graph.net(root).node.child(QStringLiteral("Documentation")).isNull())
        refuse(FailureNo::ObjectNotSet, QStringLiteral("the net 1 has no Documentation"));
}

// The walk changes nothing in the definition. What it leaves behind is the set of subprocess ids
// it started from, which processDefinition takes as the ones whose stored member lists need no
// check.
QSet<qint32> DocumentCheck::memberships(const NetGraph& graph, BusinessProcess& process) const {
    // What the membership update of a save reads, walked once: the marks are shared by all
    // walks, so every entity any subprocess reaches is read once.
    const ProcessSubprocesses subprocesses = process.GetSubprocesses();
    const ProcessActivities activities = process.GetActivities();
    const ProcessStates states = process.GetStates();
    QSet<qint32> walked;
    // Declared outside the loop and passed to each walk, for they carry what earlier walks
    // visited; fresh ones per start would read shared entities again.
    std::vector<quint8> marks;
    QList<int> touched;
    for (int start = 0; start < graph.entityCount(); ++start) {
        if (graph.entity(start).type != QLatin1String("Subprocess")) continue;
        const auto onStart = [&](qint32 subProId) {
            walked.insert(subProId);
            if (subprocesses.Item(subProId).isNull())
                refuse(FailureNo::ObjectNotSet,
                       QStringLiteral("%1 names the subprocess %2, which the process definition does not hold")
                           .arg(graph.describe(start))
                           .arg(subProId));
        };
        const auto onVisit = [&](const cDataEntity& item, int entity) {
            const QString& kind = item.EntityType;
            if (kind == QLatin1String("State")) {
                // It becomes a member state, whose conditions the save copies from the definition.
                const qint32 sttId = graph.number(entity, "SttId");
                // An unknown state is refused here, with the entity described, while the drawing
                // is at hand.
                if (states.Item(sttId).isNull())
                    refuse(FailureNo::ObjectNotSet,
                           QStringLiteral("%1 names the state %2, which the process definition does not hold")
                               .arg(graph.describe(entity))
                               .arg(sttId));
            } else if (MembershipWalk::isMemberKind(kind)) {
                // The number is read for each member kind, so an unreadable ActId is refused for
                // them all. That the activity exists in the definition is demanded of an
                // Initial_Activity alone.
                const qint32 actId = graph.number(entity, "ActId");
                if (kind == QLatin1String("Initial_Activity") && activities.Item(actId).isNull())
                    refuse(FailureNo::ObjectNotSet,
                           QStringLiteral("%1 names the activity %2, which the process definition does not hold")
                               .arg(graph.describe(entity))
                               .arg(actId));
            }
        };
        MembershipWalk(graph, MembershipWalk::ParentKind::OwnType, marks, touched).run(start, onStart, onVisit);
    }
    return walked;
}

void DocumentCheck::processDefinition(const NetGraph& graph, BusinessProcess& process,
                                      const QSet<qint32>& walked) const {
    const ProcessStates states = process.GetStates();
    for (const ProcessActivity& activity : process.GetActivities().GetList()) {
        const XmlNode element = activity.GetXml(true);
        // The id is read first because the later messages name the activity by it; while it is
        // unknown, the failure can say just "an activity".
        const qint32 id = modelValue([&] { return activity.GetId(); }, element, "ActId",
                                     [] { return QStringLiteral("an activity"); });
        modelValue([&] { return activity.GetProfileData(); }, element, "AuxValue",
                   [&] { return QStringLiteral("the activity %1").arg(id); });
        const int entity = graph.firstWith("ActId", id);
        // An activity drawn nowhere is no fault here. The remaining tests concern its entity, so
        // they are skipped.
        if (entity < 0) continue;
        requireDescription(graph, entity);
        if (activity.GetKind() == QLatin1String("I")) continue;
        // The subprocesses its links lead to, as the save finds them.
        for (const XmlNode& link : graph.links(entity)) {
            int dst = graph.linkTarget(entity, link);
            // An output entity stands for something outside its net, so the search goes on through
            // the borders. When it ends at a subprocess, that entity's SubProId is read for the
            // failure a bad number would raise.
            if (graph.entity(dst).type == QLatin1String("OutputEntity")) dst = graph.outThroughBorders(dst, entity);
            if (graph.entity(dst).type == QLatin1String("Subprocess")) graph.number(dst, "SubProId");
        }
    }
    for (const ProcessState& state : states.GetList()) {
        const qint32 id = modelValue([&] { return state.GetId(); }, state.GetXml(true), "SttId",
                                     [] { return QStringLiteral("a state"); });
        const int entity = graph.firstWith("SttId", id);
        if (entity >= 0) requireDescription(graph, entity);
    }
    for (const ProcessSubprocess& subprocess : process.GetSubprocesses().GetList()) {
        const XmlNode element = subprocess.GetXml(true);
        const qint32 id = modelValue([&] { return subprocess.GetId(); }, element, "SubProId",
                                     [] { return QStringLiteral("a subprocess"); });
        // The type is given because other entities carry a SubProId too: a border entity takes
        // over that of the end it stands for.
        const int entity = graph.firstWith("SubProId", id, QStringLiteral("Subprocess"));
        if (entity >= 0) requireDescription(graph, entity);
        // The member lists of a subprocess that the drawing shows are made again by the walk.
        if (walked.contains(id)) continue;
        const auto owner = [&] { return QStringLiteral("the subprocess %1").arg(id); };
        // Reached for subprocesses the walk did not start from, whose stored lists stay as they
        // are. Each member state must therefore exist in the definition.
        for (const qint32 sttId : modelValue([&] { return subprocess.GetStateList(); }, element, "MemberStates", owner))
            if (states.Item(sttId).isNull())
                refuse(FailureNo::ObjectNotSet,
                       QStringLiteral(
                           "the subprocess %1 has the member state %2, which the process definition does not hold")
                           .arg(id)
                           .arg(sttId));
    }
}

void DocumentCheck::permissions() const {
    // The frame permissions of the profiles: read at every save as 16-bit numbers.
    bool entries = false;
    for (const XmlNode& profile : dom_.selectNodes(ProcessPath + QStringLiteral("/Profiles/Profile"))) {
        const XmlNode name = profile.child(QStringLiteral("PrfId"));
        // Tested before the entries, since the messages about them quote the profile's name.
        if (name.isNull())
            refuse(FailureNo::ObjectNotSet, QStringLiteral("a profile of the process definition has no PrfId"));
        for (const XmlNode& entry : profile.selectNodes(QStringLiteral("Entities/Entity"))) {
            NetGraph::int16Of(entry.child(QStringLiteral("EntityId")),
                              QStringLiteral("the EntityId of a permission entry of the profile %1").arg(name.text()));
            entries = true;
        }
    }
    // The NetIds matter as 16-bit numbers just when some profile has an entry. A NetId of 70000
    // passes this method without entries and is refused as soon as there is one.
    if (!entries) return;
    for (const XmlNode& net : dom_.selectNodes(NetsPath + QStringLiteral("/Net")))
        NetGraph::int16Of(net.child(QStringLiteral("NetId")), QStringLiteral("the NetId of a net"));
}

void DocumentCheck::reportFilters() const {
    const auto number = [](const XmlNode& owner, const char* child, const QString& what) {
        const XmlNode value = owner.child(QLatin1String(child));
        bool ok = false;
        // toInt fails on empty text, on "3.5" and on values beyond 32 bits. A missing child leaves
        // ok false, so it is refused in the same way, with an empty quote.
        if (!value.isNull()) value.text().trimmed().toInt(&ok);
        if (!ok)
            refuse(FailureNo::TypeMismatch,
                   QStringLiteral("%1 has a %2 that is not a whole number: '%3'")
                       .arg(what, QLatin1String(child), value.isNull() ? QString() : value.text()));
    };
    // The ids are tested for their form; whether the nets or entities they name exist is not
    // asked.
    for (const XmlNode& net : dom_.selectNodes(QStringLiteral("/BPDefinition/ReportsFilter/ReportFilter/Nets/Net"))) {
        number(net, "NetId", QStringLiteral("a net of a report filter"));
        for (const XmlNode& entity : net.selectNodes(QStringLiteral("Entities/Entity"))) {
            number(entity, "BPEntityId", QStringLiteral("an entity of a report filter"));
            number(entity, "EntityId", QStringLiteral("an entity of a report filter"));
        }
    }
}
