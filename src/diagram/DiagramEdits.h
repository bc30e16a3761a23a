#pragma once
// What the diagram's edit roads (drawing, linking, the clipboard) share.

#include "base/Failure.h"
#include "nets/ModelTransaction.h"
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

// Records what adding entities to the net changes, so that a failed edit takes it back.
inline void recordNetGrowth(const XmlNode& net) {
    ModelTransaction::keep(net.child(QStringLiteral("LastEntityId")));
    ModelTransaction::grow(net.child(QStringLiteral("Entities")));
}

}  // namespace diagram_edits
