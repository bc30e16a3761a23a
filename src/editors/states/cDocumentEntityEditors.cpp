// The document's opening of the entity editors: the dialog that fits the entity selected on
// the diagram gets copies of what it edits and the live model collections, and what it hands
// back after OK goes into the net, the diagram and the document.

#include "document/cDocument.h"
#include "base/UiServices.h"
#include "editors/states/frmEditState.h"
#include "editors/states/frmEditSubProcess.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"

void cDocument::EditBPProperties() {
    traced("cDocument.EditBPProperties", [&] {
        if (!AddFlow) return;
        DiagramControl& diagram = *AddFlow;
        // Nothing selected opens the process's own dialog, and two or more nothing; a note or a
        // free entity opens the text editor. Those come with their dialogs.
        if (diagram.SelNodes().Count() != 1) return;
        DiagramNode* node = diagram.SelectedNode();
        if (!node) return;
        const QString type = node->Tag();
        const bool isState = type == NetFormat::State;
        const bool isSubprocess = type == NetFormat::Subprocess;
        // The activity kinds, the refined activity and the organisational frame open their own
        // editors, wired where those are built.
        if (!isState && !isSubprocess) return;

        NetManager nets;
        const qint32 entityId = NetFormat::keyId(node->Key());
        BusinessProcess& process = GetBusinessProcess();
        std::unique_ptr<StateDialog> dialog;
        qint32 stateId = 0;
        if (isState) {
            stateId = nets.GetEntitySttId(mCurrentNet, entityId, type);
            dialog = std::make_unique<frmEditState>();
        } else {
            auto subprocessDialog = std::make_unique<frmEditSubProcess>();
            const qint32 subprocessId = nets.GetEntitySubProId(mCurrentNet, entityId, type);
            const ProcessSubprocess subprocess = process.GetSubprocesses().Item(QString::number(subprocessId));
            if (!subprocess.isNull()) stateId = subprocess.GetSttId();
            subprocessDialog->oSubprocesses = process.GetSubprocesses();
            subprocessDialog->setSubprocessId(subprocessId);
            dialog = std::move(subprocessDialog);
        }
        dialog->oNodos = nets.GetEntityNode(mCurrentNet, entityId, type).cloneNode(true);
        dialog->oLanguages = GetLanguagesAvailablesforDoc();
        dialog->oAttributes = process.GetAttributes();
        dialog->oStates = process.GetStates();
        dialog->setStateId(stateId);
        ui().runModal(*dialog);
        if (dialog->Cancelado()) return;

        ChangeEntityText(dialog->oNodos);
        MarkChanged();
        // The links that carry the state's conditions show their texts as edited.
        const ProcessState state = process.GetStates().Item(QString::number(stateId));
        if (!state.isNull())
            for (StateCondition condition : state.GetConditionList()) {
                DiagramLink* unused = nullptr;
                nets.SetLinkCondition(mNets, mCurrentNet, condition.GetDescriptionNode(), state.GetId(),
                                      condition.GetId(), unused);
            }
        nets.RefreshNodeLinks(mCurrentNet, node);
        diagram.Refresh();
    });
}
