// The log-on as the user takes it: the Connect tool of the main window, the log-on dialog's
// real controls, the questions answered through the seam, and a stub server on 127.0.0.1.

#include "../app/AppFixture.h"
#include "StubProcessServer.h"

#include "app/frmMain.h"
#include "platform/ErrorLogger.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "server/frmConnect.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

void typeInto(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClicks(box, text);
}

}  // namespace

class ConnectRoadTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        server.addUser(QStringLiteral("ana"), QStringLiteral("s3cret"), QStringLiteral("Ana Ruiz"));
        start();
    }
    // Queues the dialog's answer: the fields typed, then OK; more clicks as the test says.
    void fillAndOk(const QString& url, const QString& user, const QString& password,
                   std::function<void(frmConnect&)> after = {}) {
        driver->answerModal([=](QDialog& d) {
            auto& dialog = dynamic_cast<frmConnect&>(d);
            typeInto(dialog.cmbURL->lineEdit(), url);
            typeInto(dialog.txtUser, user);
            typeInto(dialog.txtPassword, password);
            QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
            if (after) after(dialog);
        });
    }
    QString statusText() const { return app().ofrmMain->StatusBar->panel(QStringLiteral("Connect")).text(); }
    void expectOffline() {
        EXPECT_FALSE(app().IsConnected());
        EXPECT_EQ(statusText(), QStringLiteral("Offline"));
        EXPECT_EQ(tool(QStringLiteral("ID_ConnectDisconnect")).caption(), QStringLiteral("&Connect..."));
        for (const char* id : {"ID_ManageProcesses", "ID_Synchronize", "ID_ImportVerticals"})
            EXPECT_FALSE(tool(QLatin1String(id)).enabled()) << id;
    }

    StubProcessServer server;
};

TEST_F(ConnectRoadTest, ALogOnWithGoodCredentialsConnectsTheApplicationAndRemembersTheServer) {
    // Typed with capitals and trailing slashes: handed over and stored normalised.
    const QString typed = server.url().toUpper().replace(QStringLiteral("HTTP"), QStringLiteral("Http")) + "//";
    fillAndOk(typed, QStringLiteral("ana"), QStringLiteral("s3cret"));
    driver->answerMessage(MsgResult::Yes);  // the plain-http warning
    click(QStringLiteral("ID_ConnectDisconnect"));

    const QString url = server.url().toLower();
    ASSERT_TRUE(app().IsConnected());
    EXPECT_EQ(app().GetSynchronize().GetUrl(), url);
    EXPECT_EQ(statusText(), QStringLiteral("Connected To: ") + url);
    EXPECT_EQ(tool(QStringLiteral("ID_ConnectDisconnect")).caption(), QStringLiteral("&Disconnect"));
    EXPECT_TRUE(tool(QStringLiteral("ID_ManageProcesses")).enabled());
    EXPECT_TRUE(tool(QStringLiteral("ID_ImportVerticals")).enabled());
    EXPECT_FALSE(tool(QStringLiteral("ID_Synchronize")).enabled());  // no document open
    EXPECT_TRUE(cCustomize().GetServers().contains(url));
    EXPECT_EQ(server.operations(), QStringList{"Logon"});
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(driver->messages().first().message.text.contains(url));

    // The tool again: logs off first, and a cancelled dialog leaves the application offline.
    driver->answerModal([](QDialog& d) { QTest::mouseClick(control<SSCommand>(d, "cmdCancel"), Qt::LeftButton); });
    click(QStringLiteral("ID_ConnectDisconnect"));
    expectOffline();
    EXPECT_TRUE(server.sessions.isEmpty());
    EXPECT_EQ(cCustomize().GetServers().count(url), 1);
}

TEST_F(ConnectRoadTest, ARefusedLogOnKeepsTheDialogOpenWithTheServersTextInItsLog) {
    QString log;
    bool stillOpen = false;
    fillAndOk(server.url(), QStringLiteral("ana"), QStringLiteral("pw-Xyzzy"), [&](frmConnect& dialog) {
        log = dialog.txtErrors->toPlainText();
        stillOpen = dialog.result() != QDialog::Accepted && dialog.isEnabled() && dialog.cmdOk->isEnabled();
        // A second try: a line of hyphens first, then the progress line.
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        EXPECT_TRUE(dialog.txtErrors->toPlainText().contains(QString(90, QLatin1Char('-'))));
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        EXPECT_TRUE(dialog.Cancelado());
    });
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Ok);  // warning, failure box
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Ok);  // the second try
    click(QStringLiteral("ID_ConnectDisconnect"));

    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(log.contains(QStringLiteral("Description: The user name or the password is wrong")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("pw-Xyzzy"))) << "the password never reaches the log";
    EXPECT_EQ(driver->messages().at(1).message.icon, MsgIcon::Critical);
    expectOffline();
    EXPECT_TRUE(cCustomize().GetServers().isEmpty());
}

// The user chose not to connect: nothing is sent and nothing more is said, no failure box.
TEST_F(ConnectRoadTest, RefusingThePlainHttpWarningSendsNothingAndSaysNothingMore) {
    bool stillOpen = false;
    fillAndOk(server.url(), QStringLiteral("ana"), QStringLiteral("s3cret"), [&](frmConnect& dialog) {
        stillOpen = dialog.isVisible() && dialog.cmdOk->isEnabled();
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    });
    driver->answerMessage(MsgResult::No);
    click(QStringLiteral("ID_ConnectDisconnect"));
    EXPECT_TRUE(server.requests.isEmpty());
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(stillOpen);
    expectOffline();
}

// A server that answers a bad log-on with the request itself: the dialog's log and the error
// log show its text with the password masked, as typed and as the request wrote it, and the
// error log is readable by its owner only.
TEST_F(ConnectRoadTest, AFaultThatRepeatsTheRequestShowsAndLogsNoPassword) {
    const QString errorLog =
        cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log");
    const struct {
        QString password;
        QString asSent;
    } cases[] = {
        {QStringLiteral("pw-Xyzzy42"), QStringLiteral("pw-Xyzzy42")},
        {QStringLiteral("a&b<Secret>"), QStringLiteral("a&amp;b&lt;Secret&gt;")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        QFile::remove(errorLog);
        server.misbehaveNext(StubProcessServer::Misbehaviour::Echo);
        QString log;
        fillAndOk(server.url(), QStringLiteral("ana"), c.password, [&](frmConnect& dialog) {
            log = dialog.txtErrors->toPlainText();
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        });
        driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Ok);  // warning, failure box
        click(QStringLiteral("ID_ConnectDisconnect"));
        ASSERT_TRUE(server.requests.last().body.contains(c.asSent.toUtf8()));  // it was sent, and echoed

        QFile written(errorLog);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(written.readAll());
        for (const QString& text : {log, logged}) {
            EXPECT_FALSE(text.contains(c.password)) << text.toStdString();
            EXPECT_FALSE(text.contains(c.asSent)) << text.toStdString();
        }
        EXPECT_TRUE(log.contains(QStringLiteral("<user>ana</user><password>***</password>"))) << log.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("<password>***</password>"))) << logged.toStdString();
        struct stat mode {};
        ASSERT_EQ(::stat(QFile::encodeName(errorLog).constData(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 0777, 0600u);
        expectOffline();
    }
}

TEST_F(ConnectRoadTest, CancelWhileConnectingEndsTheWaitAndKeepsTheDialogOpen) {
    server.misbehaveAlways(StubProcessServer::Misbehaviour::Silent);
    QString log;
    driver->answerModal([&](QDialog& d) {
        auto& dialog = dynamic_cast<frmConnect&>(d);
        typeInto(dialog.cmbURL->lineEdit(), server.url());
        typeInto(dialog.txtUser, QStringLiteral("ana"));
        QTimer::singleShot(200, &dialog, [&dialog] {
            EXPECT_TRUE(dialog.isBusy());
            EXPECT_FALSE(dialog.cmdOk->isEnabled());
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);  // returns once the call was cancelled
        log = dialog.txtErrors->toPlainText();
        EXPECT_FALSE(dialog.isBusy());
        EXPECT_TRUE(dialog.cmdOk->isEnabled());
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    });
    driver->answerMessage(MsgResult::Yes);  // the plain-http warning; no failure box after a cancel
    click(QStringLiteral("ID_ConnectDisconnect"));
    EXPECT_TRUE(log.contains(QStringLiteral("Description: The call to the server was cancelled"))) << log.toStdString();
    EXPECT_EQ(driver->messages().size(), 1);
    expectOffline();
}

// A fault of 20 MB: the dialog answers while it arrives, its log and the error log keep the
// beginning and how much more there was, and Cancel closes the dialog. Once the whole fault
// comes back, once Cancel ends the call while the fault still trickles in.
TEST_F(ConnectRoadTest, AHugeFaultNeitherFloodsTheLogNorKeepsCancelFromClosingTheDialog) {
    const QString fault = QStringLiteral("Refused ") + QString(20 * 1024 * 1024, QLatin1Char('x'));
    const QString shown = QStringLiteral("Description: Refused ") + QString(2000 - 8, QLatin1Char('x')) +
                          QStringLiteral(" \u2026 (%1 more characters)").arg(fault.size() - 2000);
    struct Case {
        const char* what;
        qsizetype trickle;  // bytes a millisecond; 0 sends the fault at once
        QString logged;
        qsizetype boxes;  // besides the plain-http warning
    };
    const Case cases[] = {
        {"whole fault", 0, shown, 1},
        {"cancelled while it arrives", 16 * 1024, QStringLiteral("Description: The call to the server was cancelled"),
         0},
    };
    const QString errorLog =
        cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(errorLog);
        server.misbehaveNext(StubProcessServer::Misbehaviour::Fault, fault);
        server.trickleBytes = c.trickle;
        QString log;
        bool gone = false;
        driver->answerModal([&](QDialog& d) {
            auto& dialog = dynamic_cast<frmConnect&>(d);
            typeInto(dialog.cmbURL->lineEdit(), server.url());
            typeInto(dialog.txtUser, QStringLiteral("ana"));
            typeInto(dialog.txtPassword, QStringLiteral("s3cret"));
            if (c.trickle > 0) {
                QTimer::singleShot(200, &dialog, [&dialog] {
                    EXPECT_TRUE(dialog.isBusy());
                    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
                });
            }
            QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
            log = dialog.txtErrors->toPlainText();
            EXPECT_TRUE(dialog.isVisible());
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
            gone = !dialog.isVisible() && dialog.result() == QDialog::Rejected && dialog.Cancelado();
        });
        driver->answerMessage(MsgResult::Yes);  // the plain-http warning
        if (c.boxes) driver->answerMessage(MsgResult::Ok);
        const qsizetype asked = driver->messages().size();
        click(QStringLiteral("ID_ConnectDisconnect"));

        EXPECT_TRUE(gone);
        EXPECT_TRUE(log.contains(c.logged)) << log.left(300).toStdString();
        EXPECT_LT(log.size(), 3000);
        EXPECT_EQ(driver->messages().size(), asked + 1 + c.boxes);
        QFile written(errorLog);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray entries = written.readAll();
        EXPECT_LT(entries.size(), 10000);
        EXPECT_EQ(entries.contains(QString(2000 - 8, QLatin1Char('x')).toUtf8()), c.trickle == 0);
        expectOffline();
    }
}

// Address, user, password and the log stand one above the other, each as wide as the dialog.
TEST_F(ConnectRoadTest, TheLogOnDialogStandsItsFieldsOneAboveTheOther) {
    driver->answerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<frmConnect&>(d);
        const QWidget* column[] = {dialog.cmbURL, dialog.txtUser, dialog.txtPassword, dialog.txtErrors};
        for (int i = 0; i < 4; ++i) {
            EXPECT_GT(column[i]->width(), dialog.width() * 3 / 4) << column[i]->objectName().toStdString();
            if (i > 0) {
                EXPECT_GT(column[i]->y(), column[i - 1]->y()) << column[i]->objectName().toStdString();
            }
        }
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    });
    click(QStringLiteral("ID_ConnectDisconnect"));
}

TEST_F(ConnectRoadTest, AnIncompleteAddressIsRefusedBeforeAnythingIsSent) {
    const QString incomplete[] = {QStringLiteral("http://"), QStringLiteral("https:///"), QStringLiteral("ftp://host"),
                                  QStringLiteral("host/bpm")};
    for (const QString& url : incomplete) {
        fillAndOk(url, QStringLiteral("ana"), QStringLiteral("s3cret"),
                  [](frmConnect& dialog) { QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton); });
        driver->answerMessage(MsgResult::Ok);
        click(QStringLiteral("ID_ConnectDisconnect"));
        EXPECT_EQ(driver->messages().last().message.text, QStringLiteral("Url must be complete!")) << url.toStdString();
    }
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(frmConnect::NormaliseUrl(QStringLiteral("  HTTPS:\\\\Host\\BPM// ")), QStringLiteral("https://host/bpm"));
    EXPECT_TRUE(frmConnect::IsCompleteUrl(QStringLiteral("http://h")));
}

TEST_F(ConnectRoadTest, ServerToolsWithoutAConnectionSaySoPlainly) {
    // Publishing needs a document: without one it asks nothing at all.
    app().oToolMain_ToolClick(&tool(QStringLiteral("ID_Synchronize")));
    EXPECT_TRUE(driver->asked.isEmpty());
    for (const char* id : {"ID_ManageProcesses", "ID_ImportVerticals"}) {
        driver->answerMessage(MsgResult::Ok);
        app().oToolMain_ToolClick(&tool(QLatin1String(id)));
        ASSERT_FALSE(driver->messages().isEmpty());
        EXPECT_EQ(driver->messages().last().message.icon, MsgIcon::Information) << id;
        EXPECT_EQ(driver->messages().last().message.text,
                  QStringLiteral("You are not connected to a process server. Use Connect to log on first."));
    }
    EXPECT_EQ(driver->messages().size(), 2);
}
