#pragma once
// Tasks of the process: `Tasks/Task` {TaskId, Completed, Subject, User, Due, DateCompleted,
// Comments, Priority (0 low, 1 normal, 2 high)}, keyed by TaskId. `Tasks` is a fixed name.
// Dates are the day-number texts the tasks panel makes, kept as given.

#include "platform/processmodel/ModelCollection.h"

class ProcessTask : public ModelObject {
public:
    ProcessTask() : ModelObject("Task") {}
    explicit ProcessTask(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Not completed, priority normal, every text empty.
    XmlNode InitNew(PM_W);
    qint32 GetTaskId(PM_W) const { return int32("TaskId", 0, w); }
    void SetTaskId(qint32 v, PM_W) { setInt("TaskId", v, w); keysChanged(); }
    qint32 GetCompleted(PM_W) const { return int32("Completed", 0, w); }
    void SetCompleted(qint32 v, PM_W) { setInt("Completed", v, w); }
    QString GetSubject(PM_W) const { return text("Subject", w); }
    void SetSubject(const QString& v, PM_W) { setText("Subject", v, w); }
    QString GetUser(PM_W) const { return text("User", w); }
    void SetUser(const QString& v, PM_W) { setText("User", v, w); }
    QString GetComments(PM_W) const { return text("Comments", w); }
    void SetComments(const QString& v, PM_W) { setText("Comments", v, w); }
    QString GetDue(PM_W) const { return text("Due", w); }
    void SetDue(const QString& v, PM_W) { setPlain("Due", v, w); }
    QString GetDateCompleted(PM_W) const { return text("DateCompleted", w); }
    void SetDateCompleted(const QString& v, PM_W) { setPlain("DateCompleted", v, w); }
    // Other numbers than 0..2 are kept as given.
    qint32 GetPriority(PM_W) const { return int32("Priority", 1, w); }
    void SetPriority(qint32 v, PM_W) { setInt("Priority", v, w); }
};

class ProcessTasks : public ModelCollection<ProcessTask, qint32> {
public:
    static const KeySpec Spec;
    ProcessTasks() : ModelCollection(Spec) {}
    explicit ProcessTasks(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    qint32 GetNextId(PM_W) const { return nextId(w); }
};
