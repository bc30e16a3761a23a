/*
 * Runs the process properties dialog on a document's process and root net title and returns the
 * outcome. The dialog's inputs must be set before runModal, since loading the form reads them. The
 * document is marked changed after OK alone.
 */
#include "editors/entities/ProcessPropertiesEditor.h"

#include "base/UiServices.h"
#include "document/cDocument.h"
#include "platform/diagram/NetManager.h"

ProcessPropertiesResult EditProcessProperties(cDocument& document, const ProcessPropertiesHooks& hooks) {
    return traced("EditProcessProperties", [&] {
        const XmlNode root = document.GetNets().selectSingleNode(
            QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(document.RootNetId())}});
        if (root.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no root net"));
        frmEditBPProperties dialog;
        // A clone, so the dialog works apart from the title in the document.
        dialog.oNodos = NetManager().GetEntityNode(root, 1, QStringLiteral("TitleEntity")).cloneNode(true);
        dialog.oLanguages = document.GetLanguagesAvailablesforDoc().cloneNode(true);
        dialog.OBPOrg.emplace(document.GetBusinessProcess());
        dialog.BPFileName =
            document.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text();
        dialog.hooks = hooks;
        ui().runModal(dialog);
        ProcessPropertiesResult result;
        result.accepted = !dialog.Cancelado();
        if (result.accepted) {
            // After OK the dialog has replaced oNodos with the edited copy.
            result.description = dialog.oNodos;
            document.MarkChanged();
        }
        return result;
    });
}
