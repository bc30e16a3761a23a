// Bringing the activities of an opened document up to the current activity template.

#include "document/cDocument.h"

#include "platform/XmlTemplates.h"

bool cDocument::ActualizarPlantillaActivity() {
    return traced("cDocument.ActualizarPlantillaActivity", [&] {
        const XmlNode activityTemplate = XmlTemplates().GetTemplate(QStringLiteral("Activity"));
        const XmlNode inBox = activityTemplate.child(QStringLiteral("InBoxConfig"));
        const XmlNode attributes = activityTemplate.child(QStringLiteral("InsAttributes"));
        // The template fills only what an activity lacks; existing parts stay as they are. Each
        // activity is looked at itself, so two activities with one id are both brought up. The
        // added parts are no edit: the document is not marked changed and no undo step is taken.
        for (const XmlNode& activity : mDomDefinition.selectNodes(
                 QStringLiteral("BPDefinition/DazuvaBPEngine/BusinessProcess/Activities/Activity"))) {
            XmlNode target = activity;
            for (const XmlNode& part : {inBox, attributes}) {
                if (!part || activity.child(part.name())) continue;
                target.appendChild(part.cloneNode(true));
            }
        }
        return true;
    });
}
