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
    XmlNode InitNew(PM_W);
    // InitNew, and "ActividadFinal" as the first attribute.
    XmlNode InitNewFinal(PM_W);

    qint32 GetId(PM_W) const { return int32("ActId", 0, w); }
    void SetId(qint32 v, PM_W) { setInt("ActId", v, w); keysChanged(); }
    QString GetKind(PM_W) const { return text("Kind", w); }
    void SetKind(const QString& v, PM_W) { setText("Kind", v, w); }
    QString GetExecution(PM_W) const { return text("Execution", w); }
    void SetExecution(const QString& v, PM_W) { setText("Execution", v, w); }
    qint32 GetAuxValue(PM_W) const { return int32("AuxValue", 0, w); }
    void SetAuxValue(qint32 v, PM_W) { setInt("AuxValue", v, w); }
    qint32 GetSubProId(PM_W) const { return int32("SubProId", 0, w); }
    void SetSubProId(qint32 v, PM_W) { setInt("SubProId", v, w); }
    // The number handed to ProcessProfiles.SetActivityData at every save: the AuxValue.
    qint32 GetProfileData(PM_W) const { return GetAuxValue(w); }
    // Priority "1" (highest) to "5" (lowest) as stored; "3" when none is stored.
    QString GetPriority(PM_W) const;
    void SetPriority(qint16 v, PM_W) { setInt("Priority", v, w); }
    // The entries become a copy of those of the given `Description` (or bare `Languages`) element.
    void SetDescription(const XmlNode& description, PM_W);

    // States. Adding a state that is already there refuses it (ok false).
    bool AddPreState(qint32 sttId, bool* ok = nullptr, PM_W);
    bool AddPostState(qint32 sttId, bool* ok = nullptr, PM_W);
    ActivityPreStates GetActivityPreStates(PM_W) const { return ActivityPreStates(part("PreStates", w)); }
    QList<ActivityPreState> GetPreStates(PM_W) const { return GetActivityPreStates(w).GetList(w); }
    ActivityPostStates GetActivityPostStates(PM_W) const { return ActivityPostStates(part("PostStates", w)); }
    QList<ActivityPostState> GetPostStates(PM_W) const { return GetActivityPostStates(w).GetList(w); }
    // The activity's own list of the subprocesses it leads to (see ModelObject::GetXml).
    XmlNode GetSubprocessesXml(bool readOnly = false, PM_W) const {
        return ActivitySubprocesses(part("ActivitySubprocesses", w)).GetXml(readOnly, w);
    }

    // Inbox. The instance description is an element whose child `Languages` holds the entries:
    // the live element, or a detached empty one when the activity has none.
    XmlNode GetInstanceDescription(PM_W) const;
    void SetInstanceDescription(const XmlNode& description, PM_W);
    // A blank inbox column (`InsAttribute` {AtrId, Description/Languages}), new on every call.
    XmlNode GetDescriptionAttributeXml(PM_W) const;
    // Twin of GetDescriptionAttributeXml (the activity dialog's name for it).
    XmlNode GetInBoxColumnTemplate(PM_W) const { return GetDescriptionAttributeXml(w); }
    // The AtrIds of the inbox columns, in order.
    QStringList GetDescriptionAttributes(PM_W) const;
    // Twin of GetDescriptionAttributes.
    QStringList GetInBoxColumns(PM_W) const { return GetDescriptionAttributes(w); }
    // Empties the columns; byColumns tells whether the inbox shows columns.
    void ResetDescriptionAttributes(bool byColumns, PM_W);
    // Appends a copy of the column node.
    void AddDescriptionAttribute(const XmlNode& column, PM_W);
    qint32 GetShowMonoInstance(PM_W) const { return inbox("MonoInstance", w); }
    qint32 GetShowInstanceNumber(PM_W) const { return inbox("ShowInstanceNumber", w); }
    qint32 GetShowOrigin(PM_W) const { return inbox("ShowOrigin", w); }
    qint32 GetShowStart(PM_W) const { return inbox("ShowStart", w); }
    qint32 GetShowDue(PM_W) const { return inbox("ShowDue", w); }
    void SetInboxMonoInstance(bool on, PM_W) { setInbox("MonoInstance", on, w); }
    void SetInboxShowInstanceNumber(bool on, PM_W) { setInbox("ShowInstanceNumber", on, w); }
    void SetInboxShowOrigin(bool on, PM_W) { setInbox("ShowOrigin", on, w); }
    void SetInboxShowStart(bool on, PM_W) { setInbox("ShowStart", on, w); }
    void SetInboxShowDue(bool on, PM_W) { setInbox("ShowDue", on, w); }

    // Attribute ids of the activity, in order.
    QStringList GetAttributes(PM_W) const { return textList("ActivityAttributes", "AtrId", w); }
    void ClearAttributes(PM_W) { clearList("ActivityAttributes", "AtrId", w); }
    void AddAttribute(const QString& atrId, PM_W) { appendToList("ActivityAttributes", "AtrId", atrId, w); }

    // Due time and its unit (0 minute, 1 hour, 2 day, 3 month).
    qint32 GetDueTime(PM_W) const { return int32("DueTime", 0, w); }
    void SetDueTime(qint32 v, PM_W) { setInt("DueTime", v, w); }
    qint32 GetDueTimeUnit(PM_W) const { return int32("DueTimeUnit", 0, w); }
    void SetDueTimeUnit(qint32 v, PM_W) { setInt("DueTimeUnit", v, w); }

    WorkDays GetWorkDays(PM_W) const { return WorkDays(part("WorkDays", w)); }
    QList<WorkDay> GetWorkDayList(PM_W) const { return GetWorkDays(w).GetList(w); }
    void ClearWorkDays(PM_W) { GetWorkDays(w).RemoveAll(nullptr, w); }

    // Owned parts, live. Files upgraded from older versions may hold two `Simulation`
    // elements: the first one counts.
    ActivitySimulation GetSimulation(PM_W) const { return ActivitySimulation(part("Simulation", w)); }
    ActivityAnalysis GetAnalysis(PM_W) const { return ActivityAnalysis(part("DeepView", w)); }
    ActivityEvents GetEvents(PM_W) const { return ActivityEvents(part("Events", w)); }
    QList<ActivityEvent> GetEventList(PM_W) const { return GetEvents(w).GetList(w); }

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
