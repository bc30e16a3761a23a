#pragma once
// The way into the state and subprocess dialogs for the document's property command: the
// dialog on one state (or subprocess) of the document's process, shown modally.

#include "editors/states/StateDialog.h"

class cDocument;

struct StateEditResult {
    bool accepted = false;
    // After OK: a copy of the diagram entity with the edited description texts, for the opener
    // to apply to the diagram.
    XmlNode entity;
    // The state whose conditions the dialog edited (a subprocess's own state); 0 for none.
    qint32 stateId = 0;
};

// entity is the diagram entity that stands for the state or the subprocess. The model has
// changed only when the result is accepted.
StateEditResult EditState(cDocument& document, qint32 stateId, const XmlNode& entity);
StateEditResult EditSubprocess(cDocument& document, qint32 subprocessId, const XmlNode& entity);
