#pragma once
// The program logged on to a stub server as the user does it: the Connect tool, the log-on
// dialog's fields typed, OK, and the plain-http warning accepted.

#include "../app/AppFixture.h"
#include "StubProcessServer.h"

#include "platform/ThreeD.h"
#include "server/frmConnect.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

class ServerRoadTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        server.addUser(QStringLiteral("ana"), QStringLiteral("s3cret"), QStringLiteral("Ana Ruiz"));
        server.addOrganization(QStringLiteral("O1"), QStringLiteral("Sales"), QStringLiteral("U1"));
    }
    void logOn() {
        driver->answerModal([this](QDialog& d) {
            auto& dialog = dynamic_cast<frmConnect&>(d);
            const std::pair<QWidget*, QString> fields[] = {{dialog.cmbURL->lineEdit(), server.url()},
                                                           {dialog.txtUser, QStringLiteral("ana")},
                                                           {dialog.txtPassword, QStringLiteral("s3cret")}};
            for (const auto& [box, text] : fields) {
                box->setFocus();
                QTest::keyClicks(box, text);
            }
            QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        });
        driver->answerMessage(MsgResult::Yes);  // the plain-http warning
        click(QStringLiteral("ID_ConnectDisconnect"));
        ASSERT_TRUE(app().IsConnected());
        server.requests.clear();
    }

    StubProcessServer server;
};
