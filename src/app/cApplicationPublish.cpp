// The server commands that work on documents: the document-types import and publishing.
#include "app/ServerCommands.h"

#include "app/cApplication.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "document/cDocument.h"
#include "server/DocumentTypes.h"
#include "server/frmDisplayProfilesOrgs.h"
#include "server/frmSynOrganizations.h"
#include "server/frmSynchronize.h"

namespace ServerCommands {

// Both commands pass the connection check first. It shows its own message when there is no
// connection, so a caller that gets false just returns. The import then reports its outcome in one
// message, while publishing also needs an active document that has been saved before its dialog is
// wired up and run.
bool RequireConnection(cApplication& app) {
    return traced("cApplication.RequireConnection", [&] {
        if (app.IsConnected()) return true;
        MessageRequest request;
        request.text = General::GetTextLanguage(QStringLiteral("frmMain"), QStringLiteral("MsgNotConnected"));
        request.title = General::ApplicationTitle();
        request.icon = MsgIcon::Information;
        ui().message(request);
        return false;
    });
}

void ImportVerticals(cApplication& app) {
    traced("cApplication.ImportVerticals", [&] {
        if (!RequireConnection(app)) return;
        bool imported = true;
        // The handler turns a Failure into imported = false, so the code below still runs and one
        // flag picks both text and icon: MsgImportVrtError with Critical after a failure,
        // MsgImportVrtOk with Information otherwise.
        step([&] { DocumentTypes::ImportVerticals(app.GetSynchronize()); },
             [&](const Failure& f) {
                 // The message says that it failed; the log keeps why.
                 imported = false;
                 General::ReportError(f, QStringLiteral("cApplication.ImportVerticals"), QString(), false);
             });
        MessageRequest request;
        request.text =
            General::GetTextLanguage(QStringLiteral("frmMain"),
                                     imported ? QStringLiteral("MsgImportVrtOk") : QStringLiteral("MsgImportVrtError"));
        request.title = QStringLiteral("Procyra");
        request.icon = imported ? MsgIcon::Information : MsgIcon::Critical;
        ui().message(request);
    });
}

void Syncronize(cApplication& app) {
    traced("cApplication.Syncronize", [&] {
        if (!RequireConnection(app)) return;
        const auto document = app.ActiveDocumentRef();
        // Nothing opens when DocSave returns false, so the dialog does not start from a document
        // whose save was not completed.
        if (!document || !document->DocSave(false)) return;
        frmSynchronize dialog;
        // The dialog gets plain pointers; the local document and app both last until runModal has
        // returned.
        dialog.oDocument = document.get();
        dialog.oSyncro = &app.GetSynchronize();
        // The dialog saves through the application after each accepted publication.
        dialog.saveDocument = [&app] { app.AppDocSave(); };
        dialog.showOrganizations = &frmDisplayProfilesOrgs::Show;
        dialog.chooseOrganizations = &frmSynOrganizations::Choose;
        // Load runs once the pointers and hooks are set and before the dialog is shown.
        dialog.Load();
        ui().runModal(dialog);
    });
}

}  // namespace ServerCommands
