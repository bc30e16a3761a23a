/*
 * Shows the state or the subprocess dialog modally on the document's process and packs the outcome
 * into a StateEditResult. Both entry points build their own dialog and share run, which sets the
 * dialog's members before the modal loop starts, since nothing is passed later.
 */
#include "editors/states/StateEditor.h"

#include "base/UiServices.h"
#include "document/cDocument.h"
#include "editors/states/frmEditState.h"
#include "editors/states/frmEditSubProcess.h"
#include "platform/processmodel/BusinessProcess.h"

namespace {
StateEditResult run(cDocument& document, StateDialog& dialog, qint32 stateId, const XmlNode& entity) {
    BusinessProcess& process = document.GetBusinessProcess();
    // The dialog edits this clone, so the diagram's own entity keeps its texts until the opener
    // applies the result. On Cancel the result's entity stays null.
    dialog.oNodos = entity.cloneNode(true);
    dialog.oLanguages = document.GetLanguagesAvailablesforDoc();
    dialog.oAttributes = process.GetAttributes();
    dialog.oStates = process.GetStates();
    dialog.setStateId(stateId);
    ui().runModal(dialog);
    StateEditResult result;
    result.accepted = !dialog.Cancelado();
    result.stateId = stateId;
    if (result.accepted) result.entity = dialog.oNodos;
    return result;
}
}  // namespace

StateEditResult EditState(cDocument& document, qint32 stateId, const XmlNode& entity) {
    frmEditState dialog;
    return run(document, dialog, stateId, entity);
}

StateEditResult EditSubprocess(cDocument& document, qint32 subprocessId, const XmlNode& entity) {
    frmEditSubProcess dialog;
    const ProcessSubprocesses subprocesses = document.GetBusinessProcess().GetSubprocesses();
    const ProcessSubprocess subprocess = subprocesses.Item(QString::number(subprocessId));
    const qint32 stateId = subprocess.isNull() ? 0 : subprocess.GetSttId();
    // These two members exist only in the subprocess dialog, so they are set before run takes it
    // as a plain StateDialog.
    dialog.oSubprocesses = subprocesses;
    dialog.setSubprocessId(subprocessId);
    return run(document, dialog, stateId, entity);
}
