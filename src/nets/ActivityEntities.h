#pragma once
// The activities among the entities of the document's nets, as the activity search and the
// report of the selected activities read them. A missing part of an entity fails.

#include "platform/Xml.h"

#include <QString>

namespace activity_entities {

// Every net of the document.
inline const QString NetsPath = QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net");

// Whether type is an activity's; a refined activity counts only withRefined (the search by
// description finds it).
bool isActivityKind(const QString& type, bool withRefined);
// The child name of an entity.
XmlNode requiredChild(const XmlNode& parent, const QString& name);
// The entity's description in its default language.
QString defaultDescription(const XmlNode& entity);

}  // namespace activity_entities
