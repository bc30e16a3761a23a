#pragma once
// What the diagram's edit roads (drawing, linking, the clipboard) share.

#include "base/Failure.h"
#include "platform/Xml.h"

#include <QString>

namespace diagram_edits {

// The document's entity pattern folder; a document without one cannot make entities.
inline QString entitiesPatternFolder(const XmlDocument& dom) {
    const XmlNode folder = dom.selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath"));
    if (folder.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document names no entity pattern folder"));
    return folder.text();
}

}  // namespace diagram_edits
