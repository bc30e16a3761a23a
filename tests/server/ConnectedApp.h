/*
 * SetUp registers one user with the stub server but leaves the program unstarted, so a test can
 * prepare files or the server before startConnected takes it to a logged-on state.
 */
#pragma once
// The program started and logged on to a stub server through its Connect tool, as the user
// does (the plain-http warning answered Yes).

#include "../app/AppFixture.h"
#include "StubProcessServer.h"

#include "platform/ThreeD.h"
#include "server/frmConnect.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

class ConnectedAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        server.addUser(QStringLiteral("ana"), QStringLiteral("s3cret"), QStringLiteral("Ana Ruiz"));
    }
    void startConnected() {
        start();
        // Both answers are queued before the click, because the click runs the dialog and its
        // warning, and the connection is checked as soon as it returns.
        driver->answerModal([this](QDialog& d) {
            auto& dialog = dynamic_cast<frmConnect&>(d);
            for (const auto& [box, text] : {std::pair<QWidget*, QString>{dialog.cmbURL->lineEdit(), server.url()},
                                            {dialog.txtUser, QStringLiteral("ana")},
                                            {dialog.txtPassword, QStringLiteral("s3cret")}}) {
                box->setFocus();
                QTest::keyClicks(box, text);
            }
            QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        });
        driver->answerMessage(MsgResult::Yes);  // plain http
        click(QStringLiteral("ID_ConnectDisconnect"));
        ASSERT_TRUE(app().IsConnected());
        // The log-on's own questions and requests are forgotten, so a test counts from nothing.
        driver->asked.clear();
        server.requests.clear();
    }

    StubProcessServer server;
};
