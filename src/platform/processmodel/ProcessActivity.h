#pragma once
// Activities of the process: `Activities/Activity` (fixed names; `ActId` is read by the document
// directly), keyed by ActId. Kind "N" normal (final activities too), "I" initial, "R" external
// process; execution "M" manual, "A" automatic. A final activity lists "ActividadFinal" as its
// first attribute.

#include "platform/processmodel/ActivityAnalysis.h"
#include "platform/processmodel/ActivityEvent.h"
#include "platform/processmodel/ActivityPostState.h"
#include "platform/processmodel/ActivityPreState.h"
#include "platform/processmodel/ActivitySimulation.h"
#include "platform/processmodel/ActivitySubprocess.h"
#include "platform/processmodel/ExtPropValue.h"
#include "platform/processmodel/WorkDay.h"

class ProcessActivity : public ExtPropHost<ModelObject> {
public:
    ProcessActivity() : ExtPropHost("Activity") {}
    explicit ProcessActivity(ModelBinding::Ptr b) : ExtPropHost(std::move(b)) {}

    // A complete new activity: id 0, kind "N", execution "M", priority 3, empty inbox, the
    // standard events, default simulation and analysis data.
    XmlNode InitNew();
    // InitNew, and "ActividadFinal" as the first attribute.
    XmlNode InitNewFinal();

    qint32 GetId() const {
        PM_OP;
        return int32("ActId", 0, w);
    }
    void SetId(qint32 v) {
        PM_OP;
        setInt("ActId", v, w);
        keysChanged();
    }
    QString GetKind() const {
        PM_OP;
        return text("Kind", w);
    }
    void SetKind(const QString& v) {
        PM_OP;
        setText("Kind", v, w);
    }
    QString GetExecution() const {
        PM_OP;
        return text("Execution", w);
    }
    void SetExecution(const QString& v) {
        PM_OP;
        setText("Execution", v, w);
    }
    qint32 GetAuxValue() const {
        PM_OP;
        return int32("AuxValue", 0, w);
    }
    void SetAuxValue(qint32 v) {
        PM_OP;
        setInt("AuxValue", v, w);
    }
    qint32 GetSubProId() const {
        PM_OP;
        return int32("SubProId", 0, w);
    }
    void SetSubProId(qint32 v) {
        PM_OP;
        setInt("SubProId", v, w);
    }
    // The number handed to ProcessProfiles.SetActivityData at every save: the AuxValue.
    qint32 GetProfileData() const { return GetAuxValue(); }
    // Priority "1" (highest) to "5" (lowest) as stored; "3" when none is stored.
    QString GetPriority() const;
    void SetPriority(qint16 v) {
        PM_OP;
        setInt("Priority", v, w);
    }
    // The entries become a copy of those of the given `Description` (or bare `Languages`) element.
    void SetDescription(const XmlNode& description);

    // States. Adding a state that is already there refuses it (ok false).
    bool AddPreState(qint32 sttId, bool* ok = nullptr);
    bool AddPostState(qint32 sttId, bool* ok = nullptr);
    ActivityPreStates GetActivityPreStates() const {
        PM_OP;
        return ActivityPreStates(part("PreStates", w));
    }
    QList<ActivityPreState> GetPreStates() const { return GetActivityPreStates().GetList(); }
    ActivityPostStates GetActivityPostStates() const {
        PM_OP;
        return ActivityPostStates(part("PostStates", w));
    }
    QList<ActivityPostState> GetPostStates() const { return GetActivityPostStates().GetList(); }
    // The activity's own list of the subprocesses it leads to (see ModelObject::GetXml).
    XmlNode GetSubprocessesXml(bool readOnly = false) const {
        PM_OP;
        return ActivitySubprocesses(part("ActivitySubprocesses", w)).GetXml(readOnly);
    }

    // Inbox. The instance description is an element whose child `Languages` holds the entries:
    // the live element, or a detached empty one when the activity has none.
    XmlNode GetInstanceDescription() const;
    void SetInstanceDescription(const XmlNode& description);
    // A blank inbox column (`InsAttribute` {AtrId, Description/Languages}), new on every call.
    XmlNode GetDescriptionAttributeXml() const;
    // Twin of GetDescriptionAttributeXml (the activity dialog's name for it).
    XmlNode GetInBoxColumnTemplate() const { return GetDescriptionAttributeXml(); }
    // The AtrIds of the inbox columns, in order.
    QStringList GetDescriptionAttributes() const;
    // Twin of GetDescriptionAttributes.
    QStringList GetInBoxColumns() const { return GetDescriptionAttributes(); }
    // Empties the columns; byColumns tells whether the inbox shows columns.
    void ResetDescriptionAttributes(bool byColumns);
    // Appends a copy of the column node.
    void AddDescriptionAttribute(const XmlNode& column);
    qint32 GetShowMonoInstance() const {
        PM_OP;
        return inbox("MonoInstance", w);
    }
    qint32 GetShowInstanceNumber() const {
        PM_OP;
        return inbox("ShowInstanceNumber", w);
    }
    qint32 GetShowOrigin() const {
        PM_OP;
        return inbox("ShowOrigin", w);
    }
    qint32 GetShowStart() const {
        PM_OP;
        return inbox("ShowStart", w);
    }
    qint32 GetShowDue() const {
        PM_OP;
        return inbox("ShowDue", w);
    }
    void SetInboxMonoInstance(bool on) {
        PM_OP;
        setInbox("MonoInstance", on, w);
    }
    void SetInboxShowInstanceNumber(bool on) {
        PM_OP;
        setInbox("ShowInstanceNumber", on, w);
    }
    void SetInboxShowOrigin(bool on) {
        PM_OP;
        setInbox("ShowOrigin", on, w);
    }
    void SetInboxShowStart(bool on) {
        PM_OP;
        setInbox("ShowStart", on, w);
    }
    void SetInboxShowDue(bool on) {
        PM_OP;
        setInbox("ShowDue", on, w);
    }

    // Attribute ids of the activity, in order.
    QStringList GetAttributes() const {
        PM_OP;
        return textList("ActivityAttributes", "AtrId", w);
    }
    void ClearAttributes() {
        PM_OP;
        clearList("ActivityAttributes", "AtrId", w);
    }
    void AddAttribute(const QString& atrId) {
        PM_OP;
        appendToList("ActivityAttributes", "AtrId", atrId, w);
    }

    // Due time and its unit (0 minute, 1 hour, 2 day, 3 month).
    qint32 GetDueTime() const {
        PM_OP;
        return int32("DueTime", 0, w);
    }
    void SetDueTime(qint32 v) {
        PM_OP;
        setInt("DueTime", v, w);
    }
    qint32 GetDueTimeUnit() const {
        PM_OP;
        return int32("DueTimeUnit", 0, w);
    }
    void SetDueTimeUnit(qint32 v) {
        PM_OP;
        setInt("DueTimeUnit", v, w);
    }

    WorkDays GetWorkDays() const {
        PM_OP;
        return WorkDays(part("WorkDays", w));
    }
    QList<WorkDay> GetWorkDayList() const { return GetWorkDays().GetList(); }
    void ClearWorkDays() { GetWorkDays().RemoveAll(nullptr); }

    // Owned parts, live. Files upgraded from older versions may hold two `Simulation`
    // elements: the first one counts.
    ActivitySimulation GetSimulation() const {
        PM_OP;
        return ActivitySimulation(part("Simulation", w));
    }
    ActivityAnalysis GetAnalysis() const {
        PM_OP;
        return ActivityAnalysis(part("DeepView", w));
    }
    ActivityEvents GetEvents() const {
        PM_OP;
        return ActivityEvents(part("Events", w));
    }
    QList<ActivityEvent> GetEventList() const { return GetEvents().GetList(); }

private:
    qint32 inbox(const char* flag, const Where& w) const;
    void setInbox(const char* flag, bool on, const Where& w);
};

class ProcessActivities : public ModelCollection<ProcessActivity, qint32> {
public:
    static const KeySpec Spec;
    ProcessActivities() : ModelCollection(Spec) {}
    explicit ProcessActivities(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
