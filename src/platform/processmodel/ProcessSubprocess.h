#pragma once
// Subprocesses of the process: `Subprocesses/Subprocess` {SubProId, SttId (its own state),
// Description, MemberActivities/ActId*, MemberStates/SttId*, StateConditions/StateConditionsCopy*
// {SttId, Conditions}, ExtendedPropertyValues}, keyed by SubProId. The member lists and the
// condition copies are worked out again at every save.

#include "platform/processmodel/ExtPropValue.h"

class ProcessSubprocess : public ExtPropHost<ModelObject> {
public:
    ProcessSubprocess() : ExtPropHost("Subprocess") {}
    explicit ProcessSubprocess(ModelBinding::Ptr b) : ExtPropHost(std::move(b)) {}

    XmlNode InitNew(PM_W);
    qint32 GetId(PM_W) const { return int32("SubProId", 0, w); }
    void SetId(qint32 v, PM_W) { setInt("SubProId", v, w); keysChanged(); }
    qint32 GetSttId(PM_W) const { return int32("SttId", 0, w); }
    void SetSttId(qint32 v, PM_W) { setInt("SttId", v, w); }
    void SetDescription(const XmlNode& description, PM_W);

    // Member lists; adding a member that is there already changes nothing.
    void AddActivity(qint32 actId, PM_W) { addMember("MemberActivities", "ActId", actId, w); }
    void AddState(qint32 sttId, PM_W) { addMember("MemberStates", "SttId", sttId, w); }
    bool ExistActivity(qint32 actId, PM_W) const { return members("MemberActivities", "ActId", w).contains(actId); }
    bool ExistState(qint32 sttId, PM_W) const { return members("MemberStates", "SttId", w).contains(sttId); }
    void ClearActivities(PM_W) { clearList("MemberActivities", "ActId", w); }
    // Also drops the copies of the member states' conditions.
    void ClearStates(PM_W);
    // Member state ids, in list order.
    QList<qint32> GetStateList(PM_W) const { return members("MemberStates", "SttId", w); }
    // Keeps a copy of a member state's conditions element, replacing an earlier copy.
    bool SetStateConditions(qint32 sttId, const XmlNode& conditions, PM_W);

private:
    QList<qint32> members(const char* list, const char* item, const Where& w) const;
    void addMember(const char* list, const char* item, qint32 id, const Where& w);
};

class ProcessSubprocesses : public ModelCollection<ProcessSubprocess, qint32> {
public:
    static const KeySpec Spec;
    ProcessSubprocesses() : ModelCollection(Spec) {}
    explicit ProcessSubprocesses(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
