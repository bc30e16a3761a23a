// The server process manager as the user takes it: logged on to the stub server, the manage
// tool opens the tree of the server's processes; versions load when a process's Versions node
// opens; the tools follow the selected node; versions are deleted, made active and saved as
// local copies, and the tree shows what the server then has.

#include "ConnectedApp.h"

#include "platform/ErrorLogger.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/TreeViewX.h"
#include "platform/Xml.h"
#include "core/General.h"
#include "server/Synchronizer.h"
#include "server/frmManageProcess.h"

#include <QFile>
#include <QLocale>

namespace {
const char* const Document =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BPDefinition><Properties><FileName><![CDATA[orders.qmf]]></FileName>"
    "</Properties><DazuvaBPEngine/></BPDefinition>";

// Every node in tree order, indented by level.
QStringList shown(const platform::TreeViewX& tree) {
    QStringList lines;
    for (platform::TreeNode n = tree.root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
        lines << QString(n.level(), QLatin1Char(' ')) + n.text();
    return lines;
}
platform::TreeNode find(const platform::TreeViewX& tree, const QString& text) {
    for (platform::TreeNode n = tree.root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
        if (n.text() == text) return n;
    ADD_FAILURE() << "no node " << text.toStdString();
    return {};
}
// The user picks the node and opens it; the tree raises the same events for both ways.
void open(platform::TreeViewX&, platform::TreeNode node) {
    node.select();
    node.setExpanded(true);
}
void clickNode(platform::TreeViewX&, platform::TreeNode node) { node.select(); }
QStringList enabledTools(frmManageProcess& d) {
    QStringList on;
    for (const char* id :
         {"ID_LocalCopy", "ID_SetVersionAsActive", "ID_DeleteVersion", "ID_RefreshVersions", "ID_RefreshProcess"})
        if (d.ssToolbarManage->tool(QLatin1String(id)).enabled()) on << QLatin1String(id);
    return on;
}
void toolClick(frmManageProcess& d, const char* id) { d.ssToolbarManage->tool(QLatin1String(id)).action()->trigger(); }
}  // namespace

class ManageProcessTest : public ConnectedAppTest {
protected:
    void SetUp() override {
        ConnectedAppTest::SetUp();
        StubProcessServer::Process orders;
        orders.name = QStringLiteral("Orders");
        orders.versions = {
            {1, QStringLiteral("Orders"), QString::fromUtf8(Document), false, QStringLiteral("ana"), {}, {}},
            {2, QStringLiteral("Orders v2"), QString::fromUtf8(Document), true, QStringLiteral("ana"), {}, {}}};
        StubProcessServer::Process invoices;
        invoices.name = QStringLiteral("Invoices - EU");
        invoices.versions = {
            {1, QStringLiteral("Invoices - EU"), QString::fromUtf8(Document), true, QStringLiteral("ana"), {}, {}}};
        StubProcessServer::Process bare;
        bare.name = QStringLiteral("Bare");
        server.processes = {{101, orders}, {205, invoices}, {300, bare}};
    }
    // Opens the manager through the main toolbar; the action runs while it is shown.
    void manage(std::function<void(frmManageProcess&)> action) {
        driver->answerModal([action](QDialog& d) { action(dynamic_cast<frmManageProcess&>(d)); });
        click(QStringLiteral("ID_ManageProcesses"));
    }
};

TEST_F(ManageProcessTest, ProcessesAreListedAndTheirVersionsLoadTheFirstTimeTheyAreOpened) {
    startConnected();
    manage([&](frmManageProcess& d) {
        platform::TreeViewX& tree = *d.TreeProcess;
        // A process is named after the last version of its list; one without versions keeps its own name.
        EXPECT_EQ(shown(tree), (QStringList{"101 - Orders v2", " Versions", "  Loading Versions ...",
                                            "205 - Invoices - EU", " Versions", "  Loading Versions ...", "300 - Bare",
                                            " Versions", "  Loading Versions ..."}));
        EXPECT_EQ(enabledTools(d), QStringList{"ID_RefreshProcess"});
        EXPECT_TRUE(d.lblConnection->Caption().endsWith(server.url().toLower()));
        EXPECT_EQ(server.operations(), QStringList{"GetProcesses"});

        open(tree, find(tree, QStringLiteral("101 - Orders v2")));
        platform::TreeNode versions = find(tree, QStringLiteral("101 - Orders v2")).firstChild();
        open(tree, versions);
        EXPECT_EQ(server.operations().last(), QStringLiteral("GetProcess"));
        EXPECT_EQ(versions.loadedMark(), 1);
        EXPECT_EQ(versions.picture(), QStringLiteral("Open"));
        QStringList loaded;
        for (platform::TreeNode n = versions.firstChild(); n.isValid(); n = n.nextSibling()) loaded << n.text();
        EXPECT_EQ(loaded, (QStringList{"Version: 1 - Orders", "(ACTIVE) Version: 2 - Orders v2"}));
        const platform::TreeNode active = versions.lastChild();
        EXPECT_EQ(active.picture(), QStringLiteral("Active"));
        EXPECT_TRUE(active.bold());
        EXPECT_EQ(active.foreColor(), QColor(255, 0, 0));
        QStringList details;
        for (platform::TreeNode n = versions.firstChild().firstChild(); n.isValid(); n = n.nextSibling())
            details << n.text().section(QLatin1Char(':'), 0, 0);
        EXPECT_EQ(details, (QStringList{"Descriptions", "Last Update", "User", "Organizations"}));
        EXPECT_EQ(versions.firstChild().firstChild().nextSibling().nextSibling().text(),
                  QStringLiteral("User: Ana Ruiz"));

        // The tools follow the selected node; the placeholder of a process not yet loaded is no version.
        const struct {
            platform::TreeNode node;
            QStringList tools;
        } selections[] = {
            {find(tree, QStringLiteral("101 - Orders v2")), {"ID_RefreshProcess"}},
            {versions, {"ID_RefreshVersions", "ID_RefreshProcess"}},
            {versions.firstChild(), {"ID_LocalCopy", "ID_SetVersionAsActive", "ID_DeleteVersion", "ID_RefreshProcess"}},
            {versions.firstChild().firstChild(), {"ID_RefreshProcess"}},
            {find(tree, QStringLiteral("205 - Invoices - EU")).firstChild().firstChild(), {"ID_RefreshProcess"}},
        };
        for (const auto& s : selections) {
            SCOPED_TRACE(s.node.text().toStdString());
            clickNode(tree, s.node);
            EXPECT_EQ(enabledTools(d), s.tools);
        }

        // Opened again, the loaded versions show without asking the server.
        const qsizetype asked = server.operations().size();
        versions.setExpanded(false);
        versions.setExpanded(true);
        EXPECT_EQ(server.operations().size(), asked);
        EXPECT_EQ(versions.childCount(), 2);

        // The process id comes from the number before the first "-", whatever the name holds.
        EXPECT_EQ(frmManageProcess::GetPngIdFromNode(find(tree, QStringLiteral("205 - Invoices - EU")).firstChild()),
                  205);

        // A process removed from the server meanwhile goes from the tree when its versions are asked for.
        server.processes.remove(300);
        open(tree, find(tree, QStringLiteral("300 - Bare")));
        open(tree, find(tree, QStringLiteral("300 - Bare")).firstChild());
        EXPECT_FALSE(shown(tree).contains(QStringLiteral("300 - Bare")));

        // A failing call keeps the placeholder, says why, and the next opening tries again.
        driver->answerMessage(MsgResult::Ok);
        server.misbehaveNext(StubProcessServer::Misbehaviour::Fault, QStringLiteral("The server is busy"));
        platform::TreeNode invoices = find(tree, QStringLiteral("205 - Invoices - EU"));
        open(tree, invoices);
        open(tree, invoices.firstChild());
        EXPECT_EQ(invoices.firstChild().loadedMark(), 0);
        EXPECT_EQ(invoices.firstChild().firstChild().text(), QStringLiteral("Loading Versions ..."));
        ASSERT_EQ(driver->messages().size(), 1);
        EXPECT_TRUE(driver->messages().first().message.text.contains(QStringLiteral("The server is busy")));
        toolClick(d, "ID_RefreshVersions");
        EXPECT_EQ(invoices.firstChild().loadedMark(), 1);
        EXPECT_EQ(invoices.firstChild().firstChild().text(), QStringLiteral("(ACTIVE) Version: 1 - Invoices - EU"));

        // Refreshing the processes unloads every Versions node again.
        toolClick(d, "ID_RefreshProcess");
        EXPECT_EQ(shown(tree), (QStringList{"101 - Orders v2", " Versions", "  Loading Versions ...",
                                            "205 - Invoices - EU", " Versions", "  Loading Versions ..."}));
        EXPECT_EQ(enabledTools(d), QStringList{"ID_RefreshProcess"});
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(driver->pendingAnswers(), 0);
}

TEST_F(ManageProcessTest, VersionsAreDeletedMadeActiveAndSavedAsLocalCopies) {
    startConnected();
    const QString copy = root.filePath(QStringLiteral("Orders"));
    manage([&](frmManageProcess& d) {
        platform::TreeViewX& tree = *d.TreeProcess;
        const auto versionsOf101 = [&] { return find(tree, QStringLiteral("101 - Orders v2")).firstChild(); };
        open(tree, find(tree, QStringLiteral("101 - Orders v2")));
        open(tree, versionsOf101());

        // Made active: the tree shows the server's new active version, the Versions node selected.
        clickNode(tree, versionsOf101().firstChild());
        toolClick(d, "ID_SetVersionAsActive");
        EXPECT_EQ(server.processes[101].versions.at(0).active, true);
        EXPECT_EQ(server.processes[101].versions.at(1).active, false);
        EXPECT_EQ(versionsOf101().firstChild().text(), QStringLiteral("(ACTIVE) Version: 1 - Orders"));
        EXPECT_TRUE(versionsOf101().isSelected());
        EXPECT_EQ(enabledTools(d), (QStringList{"ID_RefreshVersions", "ID_RefreshProcess"}));

        // A local copy: the version's document, its file name the path written.
        clickNode(tree, versionsOf101().firstChild());
        driver->answerSaveFile(copy);
        toolClick(d, "ID_LocalCopy");
        const AskedRequest& asked = driver->asked.last();
        EXPECT_EQ(asked.kind, QStringLiteral("saveFile"));
        EXPECT_EQ(asked.file.fileName, QStringLiteral("Orders"));
        EXPECT_EQ(asked.file.defaultExt, QStringLiteral("qmf"));
        XmlDocument written;
        ASSERT_TRUE(written.loadFile(copy + QStringLiteral(".qmf")));
        EXPECT_EQ(written.selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text(),
                  copy + QStringLiteral(".qmf"));

        // Deleting asks first; No leaves server and tree alone.
        clickNode(tree, versionsOf101().lastChild());
        driver->answerMessage(MsgResult::No);
        toolClick(d, "ID_DeleteVersion");
        EXPECT_EQ(server.processes[101].versions.size(), 2);
        EXPECT_EQ(versionsOf101().childCount(), 2);
        EXPECT_EQ(driver->messages().last().message.defaultButton, 1);
        driver->answerMessage(MsgResult::Yes);
        toolClick(d, "ID_DeleteVersion");
        EXPECT_EQ(server.processes[101].versions.size(), 1);
        QStringList left;
        for (platform::TreeNode n = versionsOf101().firstChild(); n.isValid(); n = n.nextSibling()) left << n.text();
        EXPECT_EQ(left, QStringList{"(ACTIVE) Version: 1 - Orders"});

        // A refusal of the server is reported and changes nothing.
        clickNode(tree, versionsOf101().firstChild());
        driver->answerMessage(MsgResult::Yes);
        driver->answerMessage(MsgResult::Ok);
        server.misbehaveNext(StubProcessServer::Misbehaviour::Fault, QStringLiteral("The active version stays"));
        toolClick(d, "ID_DeleteVersion");
        EXPECT_EQ(server.processes[101].versions.size(), 1);
        EXPECT_TRUE(driver->messages().last().message.text.contains(QStringLiteral("The active version stays")));
        EXPECT_EQ(versionsOf101().childCount(), 1);
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
}

TEST_F(ManageProcessTest, WithoutAConnectionTheToolSaysSoAndOpensNothing) {
    start();
    driver->answerMessage(MsgResult::Ok);
    app().ManageProcesses();
    ASSERT_EQ(driver->asked.size(), 1);
    EXPECT_EQ(driver->asked.first().kind, QStringLiteral("message"));
    EXPECT_EQ(driver->asked.first().message.icon, MsgIcon::Information);
}

// A server that answers the manager's call with the call itself: the box and the error log show
// its text with the session the client sent masked, as every server dialog gets its texts from
// the client.
TEST_F(ManageProcessTest, AFaultThatRepeatsTheRequestShowsNoSessionOfTheClient) {
    startConnected();
    const QString session = server.sessions.value(0);
    ASSERT_FALSE(session.isEmpty());
    server.misbehaveNext(StubProcessServer::Misbehaviour::Echo);
    driver->answerModal([](QDialog& d) { QTest::mouseClick(control<SSCommand>(d, "cmdCancel"), Qt::LeftButton); });
    driver->answerMessage(MsgResult::Ok);  // the refused listing, as the manager opens
    click(QStringLiteral("ID_ManageProcesses"));

    ASSERT_TRUE(server.requests.last().body.contains(session.toUtf8()));
    ASSERT_EQ(driver->messages().size(), 1);
    const QString shown = driver->messages().first().message.text;
    EXPECT_TRUE(shown.contains(QStringLiteral("<GetProcesses"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("***"))) << shown.toStdString();
    QFile log(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("<GetProcesses")));
    for (const QString& text : {shown, logged}) {
        EXPECT_FALSE(text.contains(session)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    }
}

// What a version was published for: its organisations with their profiles, read from the
// organisation set the server keeps with the version. A client in the test plays the server.
namespace {
class ListingClient : public OfflineSynchronizer {
public:
    bool IsConnected() const override { return true; }
    ServerProcessList GetProcesses() override { return list; }
    ServerProcessList GetProcess(qint32) override { return list; }
    ServerProcessList list;
};
}  // namespace

TEST_F(ManageProcessTest, AVersionShowsTheOrganisationsAndProfilesItWasPublishedFor) {
    ListingClient client;
    ServerVersion version;
    version.version = 4;
    version.name = QStringLiteral("Orders");
    version.description = QStringLiteral("Second quarter");
    version.date = QStringLiteral("46036");
    version.time = QStringLiteral("0");
    version.user.displayName = QStringLiteral("Ana Ruiz");
    version.organizationsXml = QStringLiteral(
        "<Organizations><Organization><OrgId>O1</OrgId><UOId>U1</UOId><Name>Sales</Name>"
        "<Profiles><Profile><PrfId>Clerk</PrfId></Profile><Profile><PrfId>Audit</PrfId></Profile></Profiles>"
        "</Organization></Organizations>");
    ServerProcess process;
    process.id = 7;
    process.versions.versions = {version};
    client.list.processes = {process};

    frmManageProcess dialog;
    dialog.oSyncro = &client;
    QStringList lines;
    driver->answerModal([&](QDialog&) {
        platform::TreeViewX& tree = *dialog.TreeProcess;
        open(tree, find(tree, QStringLiteral("7 - Orders")));
        open(tree, find(tree, QStringLiteral("7 - Orders")).firstChild());
        tree.setAllExpanded(true);
        lines = shown(tree);
    });
    ui().runModal(dialog);
    const QString midnight = QLocale().toString(General::fromSerialDate(46036).date(), QLocale::ShortFormat);
    EXPECT_EQ(lines, (QStringList{"7 - Orders", " Versions", "  Version: 4 - Orders", "   Descriptions",
                                  "    Second quarter", "   Last Update: " + midnight, "   User: Ana Ruiz",
                                  "   Organizations", "    Sales - OrgId: O1 - UOId: U1", "     Clerk", "     Audit"}));

    // An organisation set that is no XML is reported; the dialog stays usable.
    client.list.processes.first().versions.versions.first().organizationsXml = QStringLiteral("<Organizations>");
    frmManageProcess again;
    again.oSyncro = &client;
    driver->answerModal([&](QDialog&) {
        platform::TreeViewX& tree = *again.TreeProcess;
        open(tree, find(tree, QStringLiteral("7 - Orders")));
        open(tree, find(tree, QStringLiteral("7 - Orders")).firstChild());
        EXPECT_FALSE(again.isBusy());
    });
    driver->answerMessage(MsgResult::Ok);
    ui().runModal(again);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.icon, MsgIcon::Critical);
}
