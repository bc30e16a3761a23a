#include "editors/activity/ActivityEditor.h"

#include "base/UiServices.h"
#include "document/cDocument.h"

ActivityEditResult EditActivity(cDocument& document, qint32 activityId, const XmlNode& entity,
                                const ActivityEditorHooks& hooks) {
    return traced("EditActivity", [&] {
        BusinessProcess& process = document.GetBusinessProcess();
        frmEditActivity dialog;
        dialog.oNodos = entity.cloneNode(true);
        dialog.oLanguages = document.GetLanguagesAvailablesforDoc().cloneNode(true);
        dialog.oAttributes = process.GetAttributes();
        dialog.oStates = process.GetStates();
        dialog.oSubprocesses = process.GetSubprocesses();
        dialog.oActivities = process.GetActivities();
        dialog.oBusinessProcess = process;
        dialog.IsSprExt = entity.child(QStringLiteral("Type")).text() == QLatin1String("External_Process");
        dialog.oSynchronizer = hooks.server;
        dialog.setActivityId(activityId);
        dialog.hooks = hooks;
        ui().runModal(dialog);
        ActivityEditResult result;
        result.accepted = !dialog.Cancelado();
        if (result.accepted) {
            result.entity = dialog.oNodos;
            result.dispatchers = dialog.ExistDispatchersInActivity();
        }
        return result;
    });
}
