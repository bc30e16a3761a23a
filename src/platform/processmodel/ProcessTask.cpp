/*
 * Gives the key layout of the task collection and resets a task element to an open task with its
 * fields present.
 */
#include "platform/processmodel/ProcessTask.h"

const KeySpec ProcessTasks::Spec{"ProcessTasks", "Tasks", "Task", "TaskId", nullptr, KeyKind::Int, true};

XmlNode ProcessTask::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("TaskId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("Completed"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("Subject"), QString());
    n.appendElementCData(QStringLiteral("User"), QString());
    // Both dates are plain text, not CDATA, in line with their setters, which use setPlain.
    n.appendElementText(QStringLiteral("Due"), QString());
    n.appendElementText(QStringLiteral("DateCompleted"), QString());
    n.appendElementCData(QStringLiteral("Comments"), QString());
    n.appendElementText(QStringLiteral("Priority"), QStringLiteral("1"));
    keysChanged();
    return n;
}
