#pragma once
// The way into the activity dialog for the document's property command: the dialog on one
// activity of the document's process, shown modally.

#include "editors/activity/frmEditActivity.h"

class cDocument;

struct ActivityEditResult {
    bool accepted = false;
    // After OK: a copy of the diagram entity with the edited description texts, for the opener
    // to apply to the diagram; and whether an event of the activity has a dispatcher.
    XmlNode entity;
    bool dispatchers = false;
};

// entity is the diagram entity that stands for the activity (its Type tells an external
// process). The model's activity has changed only when the result is accepted.
ActivityEditResult EditActivity(cDocument& document, qint32 activityId, const XmlNode& entity,
                                const ActivityEditorHooks& hooks = {});

// The program's own answers to the dialog's questions: the time pop-up under a cell and the
// simulation editors (no server: the opener sets one).
ActivityEditorHooks shippedActivityHooks();
