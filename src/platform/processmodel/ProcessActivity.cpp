/*
 * Builds new activity elements and holds the longer accessors of an activity, with the key specs
 * of the collections around it. All state lives in the activity's XML. InitNew lays down the full
 * set of children, yet the readers still supply defaults where one is missing, and the writers
 * create the parent they need through ensureChild. States are added through their collections,
 * which check the key before storing.
 */
#include "platform/processmodel/ProcessActivity.h"

#include "platform/processmodel/MultiLanguageText.h"

using namespace modelxml;

// Collections keep a pointer to their spec, so these objects must outlive them, which static
// storage gives. The field names must match what the item classes write, or key lookups find
// nothing.
const KeySpec ProcessActivities::Spec{"ProcessActivities", "Activities", "Activity", "ActId", nullptr,
                                      KeyKind::Int,        true};
const KeySpec ActivityPreStates::Spec{"ActivityPreStates", "PreStates", "PreState", "SttId", nullptr,
                                      KeyKind::Int,        true};
const KeySpec ActivityPostStates::Spec{"ActivityPostStates", "PostStates", "PostState", "SttId", nullptr,
                                       KeyKind::Int,         true};
const KeySpec ActivitySubprocesses::Spec{
    "ActivitySubprocesses", "ActivitySubprocesses", "ActivitySubprocess", "SubProId", nullptr, KeyKind::Int, true};
// Not unique, unlike the specs above: Add takes a second item with the same Day, and a lookup by
// Day gives the first one.
const KeySpec WorkDays::Spec{"WorkDays", "WorkDays", "WorkDay", "Day", nullptr, KeyKind::Int, false};

namespace {
// InitNew writes the flags in this order. The names must equal those passed to inbox and setInbox,
// or a reader would miss the stored flag.
const char* const kInboxFlags[] = {"ByColumns",  "MonoInstance", "ShowInstanceNumber",
                                   "ShowOrigin", "ShowStart",    "ShowDue"};
const char* const kStandardEvents[] = {"OnStart", "OnEnd", "OnDueTime"};
}  // namespace

// The children are appended one after another, so the order of the calls is their order in the
// element.
XmlNode ProcessActivity::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("ActId"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("Kind"), QStringLiteral("N"));
    n.appendElementCData(QStringLiteral("Execution"), QStringLiteral("M"));
    n.appendElementText(QStringLiteral("AuxValue"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("SubProId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("Priority"), QStringLiteral("3"));
    n.appendElement(QStringLiteral("Description")).appendElement(QStringLiteral("Languages"));
    n.appendElement(QStringLiteral("InstanceDescription")).appendElement(QStringLiteral("Languages"));
    n.appendElement(QStringLiteral("ActivityAttributes"));
    XmlNode inboxConfig = n.appendElement(QStringLiteral("InBoxConfig"));
    for (const char* f : kInboxFlags) inboxConfig.appendElementText(QLatin1String(f), QStringLiteral("0"));
    n.appendElement(QStringLiteral("InsAttributes"));
    n.appendElement(QStringLiteral("PreStates"));
    n.appendElement(QStringLiteral("PostStates"));
    n.appendElement(QStringLiteral("ActivitySubprocesses"));
    n.appendElementText(QStringLiteral("DueTime"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("DueTimeUnit"), QStringLiteral("0"));
    n.appendElement(QStringLiteral("WorkDays"));
    XmlNode events = n.appendElement(QStringLiteral("Events"));
    for (const char* name : kStandardEvents) {
        XmlNode e = events.appendElement(QStringLiteral("Event"));
        e.appendElementCData(QStringLiteral("Name"), QLatin1String(name));
        e.appendElement(QStringLiteral("DispatchersConditions"));
    }
    // The part is bound to the element just appended, so its own InitNew fills that element in
    // place; the analysis below works the same way.
    ActivitySimulation sim(ModelBinding::direct(n.appendElement(QStringLiteral("Simulation"))));
    sim.InitNew();
    ActivityAnalysis analysis(ModelBinding::direct(n.appendElement(QStringLiteral("DeepView"))));
    analysis.InitNew();
    n.appendElement(QStringLiteral("ExtendedPropertyValues"));
    // ActId is 0 now. If this activity already stood in a collection as 7, an index read earlier
    // has no entry for 0 and would report it absent; the changed generation makes it read again.
    keysChanged();
    return n;
}

XmlNode ProcessActivity::InitNewFinal() {
    XmlNode n = InitNew();
    // InitNew has just left ActivityAttributes empty, so this entry becomes the first. Added after
    // other attributes, it would not mark the activity as final.
    AddAttribute(QStringLiteral("ActividadFinal"));
    return n;
}

QString ProcessActivity::GetPriority() const {
    PM_OP;
    const pugi::xml_node p = child(raw(w), "Priority");
    // The default stands in for a missing element only; an element that is there but empty gives
    // its empty text.
    return p ? textOf(p) : QStringLiteral("3");
}

void ProcessActivity::SetDescription(const XmlNode& description) {
    PM_OP;
    // replaceFrom ignores a null source silently, so the failure is raised here, before a
    // Description is created.
    if (description.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    MultiLanguageText::replaceFrom(ensureChild(node(w), "Description"), description);
}

// The state is built on its own and its key set before Add, which compares that key with the
// stored ones. Adding state 5 twice returns false the second time and leaves the first in place.
bool ProcessActivity::AddPreState(qint32 sttId, bool* ok) {
    ActivityPreState pre;
    pre.SetSttId(sttId);
    pre.SetConditionId(0);
    return GetActivityPreStates().Add(pre, ok);
}

bool ProcessActivity::AddPostState(qint32 sttId, bool* ok) {
    ActivityPostState post;
    post.SetSttId(sttId);
    return GetActivityPostStates().Add(post, ok);
}

// This getter adds nothing to the activity. Edits of the blank element therefore do not reach it
// until the element is passed to SetInstanceDescription.
XmlNode ProcessActivity::GetInstanceDescription() const {
    PM_OP;
    const XmlNode n = peek(w);
    const XmlNode d = n.isNull() ? XmlNode() : n.child(QStringLiteral("InstanceDescription"));
    if (!d.isNull()) return d;
    XmlNode blank = newElement("InstanceDescription");
    blank.appendElement(QStringLiteral("Languages"));
    return blank;
}

void ProcessActivity::SetInstanceDescription(const XmlNode& description) {
    PM_OP;
    if (description.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    MultiLanguageText::replaceFrom(ensureChild(node(w), "InstanceDescription"), description);
}

XmlNode ProcessActivity::GetDescriptionAttributeXml() const {
    PM_OP;
    peek(w);  // fails on a null handle like every other operation
    XmlNode column = newElement("InsAttribute");
    column.appendElementCData(QStringLiteral("AtrId"), QString());
    column.appendElement(QStringLiteral("Description")).appendElement(QStringLiteral("Languages"));
    return column;
}

// Each column gives one entry, an empty one if it has no AtrId, so positions in the list match the
// columns.
QStringList ProcessActivity::GetDescriptionAttributes() const {
    PM_OP;
    QStringList out;
    const pugi::xml_node cols = child(raw(w), "InsAttributes");
    for (pugi::xml_node c = cols.child("InsAttribute"); c; c = c.next_sibling("InsAttribute"))
        out.append(childText(c, "AtrId"));
    return out;
}

void ProcessActivity::ResetDescriptionAttributes(bool byColumns) {
    PM_OP;
    XmlNode n = node(w);
    // Only the columns are removed; the InsAttributes element itself stays, ready for
    // AddDescriptionAttribute.
    removeChildren(ensureChild(n, "InsAttributes"), "InsAttribute");
    setInbox("ByColumns", byColumns, w);
}

void ProcessActivity::AddDescriptionAttribute(const XmlNode& column) {
    PM_OP;
    if (column.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    // The copy leaves the caller's node free, so one template can be filled and added several
    // times.
    adoptInto(ensureChild(node(w), "InsAttributes"), column.cloneNode(true));
}

// A missing InBoxConfig or flag reads as 0, the same as a flag switched off.
qint32 ProcessActivity::inbox(const char* flag, const Where& w) const {
    const pugi::xml_node f = child(child(raw(w), "InBoxConfig"), flag);
    return f ? toInt32(textOf(f), 0, w) : 0;
}

void ProcessActivity::setInbox(const char* flag, bool on, const Where& w) {
    modelxml::setPlain(ensureChild(node(w), "InBoxConfig"), flag, on ? QStringLiteral("1") : QStringLiteral("0"));
}
