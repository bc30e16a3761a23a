// Profiles taken over from the process server: the import dialog against the stub server, and
// the tree panel's tool as the user takes it on an open document.

#include "ConnectedApp.h"

#include "app/frmMain.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/ThreeD.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolBarControl.h"
#include "server/SoapSynchronizer.h"
#include "server/frmCrearPerfiles.h"

#include <QTabBar>

namespace {
QStringList rows(const frmCrearPerfiles& dialog) {
    QStringList shown;
    for (int i = 1; i <= dialog.lstProfiles->count(); ++i)
        shown << dialog.lstProfiles->item(i).text() + QLatin1Char('|') + dialog.lstProfiles->item(i).subItem(1);
    return shown;
}
void tick(frmCrearPerfiles& dialog, int row) { dialog.lstProfiles->item(row).setChecked(true); }
void press(SSCommand* button) { QTest::mouseClick(button, Qt::LeftButton); }
}  // namespace

class CrearPerfilesTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        server.addUser(QStringLiteral("ana"), QStringLiteral("s3cret"), QStringLiteral("Ana Ruiz"));
        for (const auto& [id, description] : {std::pair{"A1", "Sales staff"}, {"B2", "Auditors"}, {"C3", "Clerks"}})
            server.addProfile(QLatin1String(id), QLatin1String(description));
        sync = std::make_unique<SoapSynchronizer>([] { return SoapSettings(); }, [](const QString&) { return true; });
        sync->SetUser(QStringLiteral("ana"));
        sync->SetPassword(QStringLiteral("s3cret"));
        sync->SetUrl(server.url());
        sync->Connect(QStringLiteral("SOAP"));
        server.requests.clear();
    }
    // Opens the dialog; the action runs while it is shown.
    // Opens the dialog; the action runs while it is shown, its message boxes answered in order.
    QString open(std::function<void(frmCrearPerfiles&)> action, std::initializer_list<MsgResult> answers) {
        driver->answerModal([action](QDialog& d) { action(dynamic_cast<frmCrearPerfiles&>(d)); });
        for (const MsgResult r : answers) driver->answerMessage(r);
        return frmCrearPerfiles::Abrir(*sync);
    }

    StubProcessServer server;
    std::unique_ptr<SoapSynchronizer> sync;
};

TEST_F(CrearPerfilesTest, TheTickedProfilesComeBackInListOrderEachEndedByAComma) {
    QStringList shown;
    const QString result = open(
        [&](frmCrearPerfiles& d) {
            shown = rows(d);
            tick(d, 3);
            tick(d, 1);
            press(d.cmdCrear);
        },
        {MsgResult::Yes});
    EXPECT_EQ(shown, (QStringList{"A1|Sales staff", "B2|Auditors", "C3|Clerks"}));
    EXPECT_EQ(result, QStringLiteral("A1,C3,"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.buttons, MsgButtons::YesNo);
    // The dialog asked through the session: the password never travelled again.
    EXPECT_EQ(server.operations(), QStringList{"GetProfiles"});
    EXPECT_FALSE(server.requests.last().body.contains("s3cret"));
}

TEST_F(CrearPerfilesTest, NothingTickedNoAndCancelKeepTheDialogOpenOrGiveNothing) {
    QString nothingTicked;
    const QString result = open(
        [&](frmCrearPerfiles& d) {
            nothingTicked = d.MsgBoxNoHayProfilesSeleccionados;
            press(d.cmdCrear);  // Yes, but nothing ticked: the note, the dialog stays
            EXPECT_TRUE(d.isVisible());
            tick(d, 2);
            press(d.cmdCrear);  // No: the dialog stays
            EXPECT_TRUE(d.isVisible());
            press(d.cmdMarcar);
            press(d.cmdDesmarcar);
            press(d.cmdCrear);  // Yes, all unticked: the note again
            EXPECT_TRUE(d.isVisible());
            tick(d, 2);
            press(d.cmdCancelar);
        },
        {MsgResult::Yes, MsgResult::Ok, MsgResult::No, MsgResult::Yes, MsgResult::Ok});
    EXPECT_EQ(result, QString());
    EXPECT_FALSE(nothingTicked.isEmpty());
    QStringList asked;
    for (const AskedRequest& m : driver->messages()) asked << m.message.text;
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked.at(1), nothingTicked);
    EXPECT_EQ(asked.at(4), nothingTicked);
}

TEST_F(CrearPerfilesTest, AServerWithoutProfilesGivesAnEmptyListAndCreateSaysSo) {
    StubProcessServer empty;
    empty.addUser(QStringLiteral("ana"), QStringLiteral("s3cret"), QStringLiteral("Ana Ruiz"));
    sync->Disconnect();
    sync->SetPassword(QStringLiteral("s3cret"));
    sync->SetUrl(empty.url());
    sync->Connect(QStringLiteral("SOAP"));
    QString noRows;
    const QString result = open(
        [&](frmCrearPerfiles& d) {
            noRows = d.MsgBoxNoHayProfiles;
            EXPECT_EQ(d.lstProfiles->count(), 0);
            press(d.cmdCrear);
            EXPECT_TRUE(d.isVisible());
            press(d.cmdCancelar);
        },
        {MsgResult::Ok});
    EXPECT_EQ(result, QString());
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.text, noRows);
    EXPECT_EQ(driver->messages().first().message.icon, MsgIcon::Information);
}

// An answer that is no profile list is reported, never shown as a server without profiles.
TEST_F(CrearPerfilesTest, AnUnreadableAnswerOrNoConnectionFailsBeforeTheDialogShows) {
    const struct {
        const char* answer;
    } cases[] = {
        {"this is not XML"}, {"<Nothing/>"}, {"<Profiles><ProfDefinition><Properties/></ProfDefinition></Profiles>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server.profilesAnswer = QString::fromUtf8(c.answer);
        EXPECT_EQ(failureOf([&] { frmCrearPerfiles::Abrir(*sync); }).number, SoapFailure::BadAnswer);
        EXPECT_TRUE(sync->LastCallFailed());
    }
    sync->Disconnect();
    EXPECT_EQ(failureOf([&] { frmCrearPerfiles::Abrir(*sync); }).number, SynchronizerFailure::NotConnected);
    EXPECT_TRUE(driver->asked.isEmpty());
}

// The user's road: logged on, the tree panel's tool on an open document, two profiles ticked;
// they become profiles of the process, named by their letters and digits, and the toolbar's
// profile combo lists them.
class ServerProfilesRoadTest : public ConnectedAppTest {};

TEST_F(ServerProfilesRoadTest, TickedServerProfilesBecomeProfilesOfTheOpenProcess) {
    server.addProfile(QStringLiteral("Sales Team-2"), QStringLiteral("Sales"));
    server.addProfile(QStringLiteral("Audit"), QStringLiteral("Auditors"));
    server.addProfile(QStringLiteral("Legal"), QStringLiteral("Lawyers"));
    startConnected();
    openThroughDialog(writeDocument(QStringLiteral("docs/Server.qmf")));
    cDocument& doc = *app().ActiveDocument();
    frmTrees& trees = *DocumentView::of(doc)->Window()->treesPanel();
    QTabBar* bar = trees.tabs().tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());

    driver->answerModal([](QDialog& d) {
        auto& dialog = dynamic_cast<frmCrearPerfiles&>(d);
        tick(dialog, 1);
        tick(dialog, 2);
        press(dialog.cmdCrear);
    });
    driver->answerMessage(MsgResult::Yes);
    trees.toolbar().tool(QStringLiteral("ID_Profile_Server")).action()->trigger();

    QStringList stored;
    for (const XmlNode& id : doc.Definition().selectNodes(
             QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile/PrfId")))
        stored << id.text();
    EXPECT_EQ(stored, (QStringList{"SalesTeam2", "Audit"}));
    EXPECT_EQ(trees.toolbar().tool(QStringLiteral("ID_Profiles")).text(), QStringLiteral("Audit"));
    QStringList combo;
    for (int i = 1; i < tool(QStringLiteral("ID_Perfil")).listCount(); ++i)
        combo << tool(QStringLiteral("ID_Perfil")).list(i);
    EXPECT_EQ(combo, (QStringList{"SalesTeam2", "Audit"}));
    EXPECT_TRUE(doc.IsChanged());

    // Logged off, the tool says so and asks the server nothing.
    // The tool logs off, then offers the log-on dialog: cancelled.
    driver->answerModal([](QDialog& d) { QTest::mouseClick(control<SSCommand>(d, "cmdCancel"), Qt::LeftButton); });
    click(QStringLiteral("ID_ConnectDisconnect"));
    ASSERT_FALSE(app().IsConnected());
    server.requests.clear();
    driver->asked.clear();
    driver->answerMessage(MsgResult::Ok);
    trees.toolbar().tool(QStringLiteral("ID_Profile_Server")).action()->trigger();
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.text, trees.msgNotConnected);
    EXPECT_TRUE(server.requests.isEmpty());
}
