// The connection state of the server tools and the status bar. The server client itself
// comes with the server's commands; until then the application is never connected.
#include "app/cApplication.h"

#include "app/frmMain.h"
#include "platform/controls/ToolBarControl.h"

#include <QScopeGuard>

void cApplication::ChangeStatusConnectTool() {
    traced("cApplication.ChangeStatusConnectTool", [&] {
        oToolMain->setRedraw(false);
        const auto redrawOn = qScopeGuard([&] { quietStep([&] { oToolMain->setRedraw(true); }); });
        const bool connected = IsConnected();
        oToolMain->tool(QStringLiteral("ID_ManageProcesses")).setEnabled(connected);
        oToolMain->tool(QStringLiteral("ID_Synchronize")).setEnabled(connected && !Documents.isEmpty());
        oToolMain->tool(QStringLiteral("ID_ImportVerticals")).setEnabled(connected);
    });
}

void cApplication::Disconnect() {
    traced("cApplication.Disconnect", [&] {
        oToolMain->tool(QStringLiteral("ID_ConnectDisconnect")).setCaption(mToolTextConnect);
        ofrmMain->ChangeStatusBarConnectStatus(false, QStringLiteral("Offline"));
        ChangeStatusConnectTool();
    });
}
