/*
 * Runs the activity dialog modally on one activity. EditActivity gives the dialog its inputs from
 * the document's process, waits for it to close and turns what it holds into an
 * ActivityEditResult. The inputs have to be set before runModal, and the outcome is read only
 * after it. shippedActivityHooks builds the callbacks an opener can pass in for time entry and the
 * simulation editors.
 */
#include "editors/activity/ActivityEditor.h"

#include "base/UiServices.h"
#include "document/cDocument.h"
#include "editors/entry/frmEntryTime.h"
#include "editors/simulation/EditorDialogs.h"

#include <algorithm>

ActivityEditResult EditActivity(cDocument& document, qint32 activityId, const XmlNode& entity,
                                const ActivityEditorHooks& hooks) {
    return traced("EditActivity", [&] {
        BusinessProcess& process = document.GetBusinessProcess();
        frmEditActivity dialog;
        // The dialog edits a deep copy, so a cancelled dialog leaves the caller's entity as it
        // was.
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

ActivityEditorHooks shippedActivityHooks() {
    ActivityEditorHooks hooks;
    hooks.editTime = [](QWidget*, const QString& preset, const QRect& cell) -> std::optional<QString> {
        frmEntryTime popup;
        popup.pTime = preset;
        // QRect's bottom is its last row inside the cell, so one more starts the pop-up just
        // below. It is at least as wide as the cell: 120 stays 120 over a cell of 80.
        popup.setGeometry(cell.left(), cell.bottom() + 1, std::max(cell.width(), popup.width()), popup.height());
        ui().runModal(popup);
        if (popup.Cancelado()) return std::nullopt;
        return popup.pTime;
    };
    hooks.editDistributionMethod = [](XmlNode& node) { return EditorDialogs().EditDistributionMethod(node); };
    hooks.editSchedule = [](XmlNode& node) { return EditorDialogs().EditSchedule(node); };
    return hooks;
}
