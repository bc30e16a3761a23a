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

    XmlNode InitNew();
    qint32 GetId() const {
        PM_OP;
        return int32("SubProId", 0, w);
    }
    void SetId(qint32 v) {
        PM_OP;
        setInt("SubProId", v, w);
        keysChanged();
    }
    qint32 GetSttId() const {
        PM_OP;
        return int32("SttId", 0, w);
    }
    void SetSttId(qint32 v) {
        PM_OP;
        setInt("SttId", v, w);
    }
    void SetDescription(const XmlNode& description);

    // Member lists; adding a member that is there already changes nothing.
    void AddActivity(qint32 actId) {
        PM_OP;
        addMember("MemberActivities", "ActId", actId, w);
    }
    void AddState(qint32 sttId) {
        PM_OP;
        addMember("MemberStates", "SttId", sttId, w);
    }
    bool ExistActivity(qint32 actId) const {
        PM_OP;
        return members("MemberActivities", "ActId", w).contains(actId);
    }
    bool ExistState(qint32 sttId) const {
        PM_OP;
        return members("MemberStates", "SttId", w).contains(sttId);
    }
    void ClearActivities() {
        PM_OP;
        clearList("MemberActivities", "ActId", w);
    }
    // Also drops the copies of the member states' conditions.
    void ClearStates();
    // The member list emptied and filled with ids in their order, each once, as clearing it and
    // adding each id does, without a look-up per id (SetStates drops the copies, as ClearStates).
    void SetActivities(const QList<qint32>& ids) {
        PM_OP;
        clearList("MemberActivities", "ActId", w);
        appendMembers("MemberActivities", "ActId", ids, w);
    }
    void SetStates(const QList<qint32>& ids);
    // Member state ids, in list order.
    QList<qint32> GetStateList() const {
        PM_OP;
        return members("MemberStates", "SttId", w);
    }
    // Keeps a copy of a member state's conditions element, replacing an earlier copy that
    // differs from it.
    bool SetStateConditions(qint32 sttId, const XmlNode& conditions);

private:
    QList<qint32> members(const char* list, const char* item, const Where& w) const;
    void addMember(const char* list, const char* item, qint32 id, const Where& w);
    // Appends ids to a list that holds no item of theirs, each once.
    void appendMembers(const char* list, const char* item, const QList<qint32>& ids, const Where& w);
    // A save adds every member and every member state's conditions copy: the lists are looked
    // up by number through an index kept with this handle, so an addition never scans the list.
    KeyIndex& numberIndex(const XmlNode& list) const;
    // The first item of list numbered id (field: the child holding the number, or none).
    XmlNode numbered(const XmlNode& list, const char* item, const char* field, qint64 id) const;
    // Records the item just appended to list under id.
    void appended(const XmlNode& list, const XmlNode& item, qint64 id) const;
};

class ProcessSubprocesses : public ModelCollection<ProcessSubprocess, qint32> {
public:
    static const KeySpec Spec;
    ProcessSubprocesses() : ModelCollection(Spec) {}
    explicit ProcessSubprocesses(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
