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
    XmlNode InitNew();
    qint32 GetTaskId() const {
        PM_OP;
        return int32("TaskId", 0, w);
    }
    void SetTaskId(qint32 v) {
        PM_OP;
        setInt("TaskId", v, w);
        keysChanged();
    }
    qint32 GetCompleted() const {
        PM_OP;
        return int32("Completed", 0, w);
    }
    void SetCompleted(qint32 v) {
        PM_OP;
        setInt("Completed", v, w);
    }
    QString GetSubject() const {
        PM_OP;
        return text("Subject", w);
    }
    void SetSubject(const QString& v) {
        PM_OP;
        setText("Subject", v, w);
    }
    QString GetUser() const {
        PM_OP;
        return text("User", w);
    }
    void SetUser(const QString& v) {
        PM_OP;
        setText("User", v, w);
    }
    QString GetComments() const {
        PM_OP;
        return text("Comments", w);
    }
    void SetComments(const QString& v) {
        PM_OP;
        setText("Comments", v, w);
    }
    QString GetDue() const {
        PM_OP;
        return text("Due", w);
    }
    void SetDue(const QString& v) {
        PM_OP;
        setPlain("Due", v, w);
    }
    QString GetDateCompleted() const {
        PM_OP;
        return text("DateCompleted", w);
    }
    void SetDateCompleted(const QString& v) {
        PM_OP;
        setPlain("DateCompleted", v, w);
    }
    // Other numbers than 0..2 are kept as given.
    qint32 GetPriority() const {
        PM_OP;
        return int32("Priority", 1, w);
    }
    void SetPriority(qint32 v) {
        PM_OP;
        setInt("Priority", v, w);
    }
};

class ProcessTasks : public ModelCollection<ProcessTask, qint32> {
public:
    static const KeySpec Spec;
    ProcessTasks() : ModelCollection(Spec) {}
    explicit ProcessTasks(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    qint32 GetNextId() const {
        PM_OP;
        return nextId(w);
    }
};
