// The server tools that open their dialogs from the application: the process manager and the
// profile import of the tree panel. Each dialog is handed the application's Synchronizer;
// while not connected the tools say so and open nothing.
#include "app/cApplication.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "server/frmCrearPerfiles.h"
#include "server/frmManageProcess.h"

std::optional<QString> cApplication::ImportServerProfiles() {
    return traced("cApplication.ImportServerProfiles", [&]() -> std::optional<QString> {
        if (!IsConnected()) return std::nullopt;
        return frmCrearPerfiles::Abrir(*oSynchronizer);
    });
}

void cApplication::ManageProcesses() {
    traced("cApplication.ManageProcesses", [&] {
        if (!IsConnected()) {
            MessageRequest request;
            request.text = General::GetTextLanguage(QStringLiteral("frmMain"), QStringLiteral("MsgNotConnected"));
            request.title = General::ApplicationTitle();
            request.icon = MsgIcon::Information;
            ui().message(request);
            return;
        }
        frmManageProcess dialog;
        dialog.oSyncro = oSynchronizer.get();
        ui().runModal(dialog);
    });
}
