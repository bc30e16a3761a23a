#pragma once
// The way into the process properties for the document's property command: the dialog on the
// document's own process and the title of its root net, shown modally.

#include "editors/entities/frmEditBPProperties.h"

class cDocument;

struct ProcessPropertiesResult {
    bool accepted = false;
    // After OK: a copy of the root net's title entity with the stored description texts.
    XmlNode description;
};

// The process, and through hooks.storeTitle the title, have changed only when the result is
// accepted; an accepted result marks the document changed.
ProcessPropertiesResult EditProcessProperties(cDocument& document, const ProcessPropertiesHooks& hooks = {});
