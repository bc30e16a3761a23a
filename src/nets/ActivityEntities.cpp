/*
 * Classifies entity types and reads required parts of an entity, throwing a Failure where a part
 * is absent instead of returning a null node or an empty text.
 */
#include "nets/ActivityEntities.h"

#include "base/Failure.h"

#include <QStringList>

namespace activity_entities {

// The match is exact and case-sensitive; a refined activity is kept out of the shared list because
// its answer depends on the caller.
bool isActivityKind(const QString& type, bool withRefined) {
    static const QStringList kinds = {QStringLiteral("Activity"), QStringLiteral("FinalActivity"),
                                      QStringLiteral("Initial_Activity"), QStringLiteral("External_Process")};
    return kinds.contains(type) || (withRefined && type == QLatin1String("Refined_Activity"));
}

XmlNode requiredChild(const XmlNode& parent, const QString& name) {
    const XmlNode child = parent.child(name);
    if (child.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("An entity has no %1").arg(name));
    return child;
}

QString defaultDescription(const XmlNode& entity) {
    const XmlNode description =
        entity.selectSingleNode(QStringLiteral("Properties/Description/Languages/Language[Default=1]/Description"));
    // Only an absent node fails; a description element without text yields an empty string.
    if (description.isNull())
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("An activity has no description in the default language"));
    return description.text();
}

}  // namespace activity_entities
