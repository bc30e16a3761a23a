// The connection state of the server tools and the status bar, always asked of the client.
// The client made at start-up is the offline one; the server's commands bring the real one.
#include "app/cApplication.h"

#include "app/frmMain.h"
#include "base/UiServices.h"
#include "platform/controls/ToolBarControl.h"
#include "server/frmConnect.h"

#include <QScopeGuard>

void cApplication::ChangeStatusConnectTool() {
    traced("cApplication.ChangeStatusConnectTool", [&] {
        oToolMain->setRedraw(false);
        // Redraw comes back on even when a tool lookup below throws; quietStep is there because a
        // throw out of the guard's destructor would end the program.
        const auto redrawOn = qScopeGuard([&] { quietStep([&] { oToolMain->setRedraw(true); }); });
        const bool connected = IsConnected();
        oToolMain->tool(QStringLiteral("ID_ManageProcesses")).setEnabled(connected);
        // Needs a document too: connected with none open, it stays disabled until openedCountCheck
        // calls this again for the first document.
        oToolMain->tool(QStringLiteral("ID_Synchronize")).setEnabled(connected && !Documents.isEmpty());
        oToolMain->tool(QStringLiteral("ID_ImportVerticals")).setEnabled(connected);
    });
}

Synchronizer& cApplication::GetSynchronize() {
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // client.
    return traced("cApplication.GetSynchronize", [&]() -> Synchronizer& {
        if (!oSynchronizer) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        return *oSynchronizer;
    });
}

void cApplication::Connect() {
    traced("cApplication.Connect", [&] {
        frmConnect dialog;
        // Throws when there is no client, before anything is disconnected, so the uses of
        // oSynchronizer below need no null test.
        dialog.oSyncro = &GetSynchronize();
        // The old session ends before the dialog shows, so cancelling the dialog does not bring it
        // back.
        Disconnect();
        dialog.Load();
        ui().runModal(dialog);
        if (oSynchronizer->IsConnected()) {
            oToolMain->tool(QStringLiteral("ID_ConnectDisconnect")).setCaption(mToolTextDisconnect);
            ChangeStatusConnectTool();
            ofrmMain->ChangeStatusBarConnectStatus(true, QStringLiteral("Connected To: ") + oSynchronizer->GetUrl());
        } else {
            Disconnect();
        }
    });
}

void cApplication::Disconnect() {
    traced("cApplication.Disconnect", [&] {
        if (oSynchronizer) oSynchronizer->Disconnect();
        oToolMain->tool(QStringLiteral("ID_ConnectDisconnect")).setCaption(mToolTextConnect);
        ofrmMain->ChangeStatusBarConnectStatus(false, QStringLiteral("Offline"));
        // Runs after the client's Disconnect because it reads IsConnected to set the tools.
        ChangeStatusConnectTool();
    });
}
