/*
 * Drives the SOAP client against a stub process server and checks both ends: what the client
 * returns or throws, and which requests and sessions the server holds. client() builds a
 * synchronizer over the fixture's settings and a fixed answer to the plain-http question; logOn()
 * hands it the credentials and the address, then connects. The tests change the settings before
 * they build the client concerned, and order a misbehaviour just before the call it should hit.
 * The failure a call throws is then compared with the last-error values the client keeps.
 */
#include "StubProcessServer.h"
#include "TestSupport.h"

#include "server/SoapSynchronizer.h"

// GoogleTest builds a new fixture for each test, so requests, sessions, settings and asked start
// afresh and the counts below need no reset.
class SoapSynchronizerTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        server.addUser(QStringLiteral("ana"), QStringLiteral("s3cret"), QStringLiteral("Ana Ruiz"));
        // The publishing test reads this organization back and expects the unit U1.
        server.addOrganization(QStringLiteral("O1"), QStringLiteral("Sales"), QStringLiteral("U1"));
    }
    // A client whose user says yes (or no) to plain http.
    std::unique_ptr<SoapSynchronizer> client(bool consent = true) {
        // Both callbacks capture the fixture, so a client must not outlive it; the tests hold
        // theirs in locals of the test body, which are destroyed first.
        return std::make_unique<SoapSynchronizer>([this] { return settings; },
                                                  [this, consent](const QString& url) {
                                                      asked.append(url);
                                                      return consent;
                                                  });
    }
    // Sets all three values on each call, so a test can log on again with the same client after a
    // refusal.
    void logOn(Synchronizer& sync, const QString& password = QStringLiteral("s3cret")) {
        sync.SetPassword(password);
        sync.SetUser(QStringLiteral("ana"));
        sync.SetUrl(server.url());
        sync.Connect(QStringLiteral("SOAP"));
    }

    StubProcessServer server;
    SoapSettings settings;
    // The addresses put to the user, in order. Its size counts the questions, whichever client
    // asked them.
    QStringList asked;
};

TEST_F(SoapSynchronizerTest, LogOnWithGoodCredentialsGivesASessionThatLaterCallsCarryInsteadOfThePassword) {
    const auto sync = client();
    logOn(*sync);
    EXPECT_TRUE(sync->IsConnected());
    EXPECT_FALSE(sync->LastCallFailed());
    // One entry although two operations went out: the consent covers the whole log-on and is not
    // asked again for the second request.
    EXPECT_EQ(asked, QStringList{server.url()});
    EXPECT_EQ(sync->GetConnectedUser().GetDisplayName(), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(server.operations(), (QStringList{"Logon", "GetConnectedUser"}));
    // The password went out once, with the log-on.
    EXPECT_TRUE(server.requests.at(1).body.contains("s3cret"));
    EXPECT_FALSE(server.requests.last().body.contains("s3cret"));

    sync->Disconnect();
    EXPECT_FALSE(sync->IsConnected());
    EXPECT_TRUE(server.sessions.isEmpty());  // the session ended on the server too
    // Offline, the call fails under the synchronizer's own number, not a SoapFailure one, and
    // still counts as the last call that failed.
    EXPECT_EQ(failureOf([&] { sync->GetProcesses(); }).number, SynchronizerFailure::NotConnected);
    EXPECT_TRUE(sync->LastCallFailed());
}

TEST_F(SoapSynchronizerTest, ARefusedLogOnKeepsTheServersTextAndLeavesTheClientOffline) {
    const auto sync = client();
    // A password that is no word of the server's text: what the client sent is masked in it.
    const Failure f = failureOf([&] { logOn(*sync, QStringLiteral("n0t-it")); });
    EXPECT_EQ(f.number, SoapFailure::Fault);
    EXPECT_EQ(f.description, QStringLiteral("The user name or the password is wrong"));
    EXPECT_FALSE(sync->IsConnected());
    EXPECT_TRUE(sync->LastCallFailed());
    // The kept values must agree with the failure thrown, since a caller may read either; the
    // source also names the method that failed.
    EXPECT_EQ(sync->GetLastErrorDescription(), f.description);
    EXPECT_EQ(sync->GetLastErrorNumber(), SoapFailure::Fault);
    EXPECT_TRUE(sync->GetLastErrorSource().contains(QStringLiteral("Synchronizer.Connect()")));
}

TEST_F(SoapSynchronizerTest, PlainHttpRefusedByTheUserSendsNothing) {
    const auto sync = client(/*consent=*/false);
    const Failure f = failureOf([&] { logOn(*sync); });
    EXPECT_EQ(f.number, SynchronizerFailure::Declined);  // the user's choice, no failure of the server
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_FALSE(sync->IsConnected());

    // With the secure-transport option on, http is refused without asking.
    settings.requireTls = true;
    // This client's user would say yes, and asked is shared by both clients. A size that stays at
    // 1 therefore shows that the option is applied before the question is put.
    const auto strict = client(true);
    EXPECT_EQ(failureOf([&] { logOn(*strict); }).number, SoapFailure::InsecureRefused);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(server.requests.isEmpty());
}

// A server that answers a bad call with the call itself: what the client sent in confidence (the
// password at the log-on, the session later) comes back masked, in the failure thrown and in
// the texts kept for the dialogs.
TEST_F(SoapSynchronizerTest, AFaultThatRepeatsTheRequestKeepsNoSecretOfTheClient) {
    // Holds three characters that XML must or may escape, so the secret can come back in two
    // spellings, plain and escaped.
    const QString password = QStringLiteral("p&ss<Word>9");
    const auto sync = client();
    server.addUser(QStringLiteral("ana"), password, QStringLiteral("Ana Ruiz"));

    server.misbehaveNext(StubProcessServer::Misbehaviour::Echo);
    const Failure refused = failureOf([&] { logOn(*sync, password); });
    ASSERT_EQ(refused.number, SoapFailure::Fault);
    // The echo was ordered for one request, so the same credentials now succeed and give the
    // session that the second half looks for.
    logOn(*sync, password);
    ASSERT_TRUE(sync->IsConnected());
    const QString session = server.sessions.value(0);
    // The session is searched for as a substring below, which proves something just when there is
    // a real value to find.
    ASSERT_FALSE(session.isEmpty());
    server.misbehaveNext(StubProcessServer::Misbehaviour::Echo);
    const Failure later = failureOf([&] { sync->GetNewProcessId(); });

    const QString escaped = QStringLiteral("p&amp;ss&lt;Word&gt;9");
    // Six texts against three secrets. The failure of the log-on is checked as well as the later
    // one, since the first carries the password and the second the session.
    for (const QString& text : {refused.description, refused.source, later.description, later.source,
                                sync->GetLastErrorDescription(), sync->GetLastErrorSource()}) {
        for (const QString& secret : {password, escaped, session})
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }
    // What is shown is the server's text, with the mask where the secret was.
    EXPECT_TRUE(refused.description.contains(QStringLiteral("<user>ana</user><password>***</password>")))
        << refused.description.toStdString();
    EXPECT_TRUE(later.description.contains(QStringLiteral("***"))) << later.description.toStdString();
    EXPECT_EQ(sync->GetLastErrorDescription(), later.description);
    // The name of the operation is still there: the mask replaces the secret and leaves the rest
    // of the echoed request readable.
    EXPECT_TRUE(later.description.contains(QStringLiteral("GetNewProcessId")));
}

TEST_F(SoapSynchronizerTest, AServerThatFailsMidSessionFailsTheCallAndKeepsTheSession) {
    // Small limits keep the silent and the oversized case quick: the client gives up after one
    // second, or once an answer passes 65536 bytes.
    settings.timeoutMs = 1000;
    settings.maxAnswerBytes = 64 * 1024;
    const auto sync = client();
    logOn(*sync);
    const struct {
        StubProcessServer::Misbehaviour how;
        int number;
    } cases[] = {
        {StubProcessServer::Misbehaviour::Fault, SoapFailure::Fault},
        {StubProcessServer::Misbehaviour::Silent, SoapFailure::TimedOut},
        {StubProcessServer::Misbehaviour::Garbage, SoapFailure::BadAnswer},
        {StubProcessServer::Misbehaviour::Oversized, SoapFailure::TooLarge},
    };
    // All four cases share one session. Were it dropped after the first failure, the next call
    // would fail as NotConnected instead of with the number in the table.
    for (const auto& c : cases) {
        server.misbehaveNext(c.how, QStringLiteral("Publishing is closed for maintenance"));
        const Failure f = failureOf([&] { sync->GetNewProcessId(); });
        EXPECT_EQ(f.number, c.number) << f.description.toStdString();
        EXPECT_EQ(sync->GetLastErrorNumber(), c.number);
        EXPECT_TRUE(sync->IsConnected());
    }
    EXPECT_EQ(sync->GetLastErrorDescription(), sync->LastError());
    // An ordinary call on the same session now works, and its success clears the failed mark left
    // by the last case.
    EXPECT_GT(sync->GetNewProcessId(), 0);
    EXPECT_FALSE(sync->LastCallFailed());
}

TEST_F(SoapSynchronizerTest, APublishedVersionComesBackByteForByte) {
    const auto sync = client();
    logOn(*sync);
    const qint32 id = sync->GetNewProcessId();
    // Chosen to break a careless transport: a CDATA section with markup characters, letters that
    // take two or three bytes in UTF-8, and a CR LF pair, which an XML parser turns into a bare LF
    // when it stands unescaped in the text.
    const QString document = QStringLiteral(
        "<BPDefinition><Name><![CDATA[Orders & <returns>]]></Name>\r\n"
        "<Text>ñandú – 100 €</Text></BPDefinition>");
    sync->PublishProcess(id, 1, QStringLiteral("Orders"), document, 1);
    EXPECT_EQ(sync->GetNextVersion(id), 2);
    // Published with 0 where version 1 had 1, so version 1 is still the active one when the list
    // is read below.
    sync->PublishVersion(id, 2, QStringLiteral("Orders v2"), QStringLiteral("<BPDefinition/>"), 0);

    const ServerProcessList all = sync->GetProcesses();
    // These lists count from 1: with a Count of 1 the sole element is Item(1).
    ASSERT_EQ(all.Count(), 1);
    EXPECT_EQ(all.Item(1).GetId(), id);
    ASSERT_EQ(all.Item(1).GetVersions().Count(), 2);
    EXPECT_TRUE(all.Item(1).GetVersions().Item(1).IsActive());
    EXPECT_EQ(all.Item(1).GetVersions().Item(1).GetUser().GetDisplayName(), QStringLiteral("Ana Ruiz"));

    const ServerProcessList one = sync->GetProcessVersion(id, 1);
    EXPECT_EQ(one.Item(1).GetVersions().Item(1).GetDocumentXml(), document);

    // Version 2 is made active before version 1 goes, so the version that is left is the active
    // one.
    sync->SetActiveVersion(id, 2, 1);
    sync->DeleteVersion(id, 1);
    const ServerProcessList after = sync->GetProcess(id);
    ASSERT_EQ(after.Item(1).GetVersions().Count(), 1);
    EXPECT_TRUE(after.Item(1).GetVersions().Item(1).IsActive());

    const ServerOrganizations orgs = sync->GetServerOrganizations();
    ASSERT_EQ(orgs.Count(), 1);
    EXPECT_EQ(orgs.Item(1).GetUOId(), QStringLiteral("U1"));

    // A refusal of the server keeps its words.
    const Failure f = failureOf([&] { sync->PublishProcess(id, 1, QStringLiteral("Again"), document, 1); });
    // The process lives on through version 2, so publishing it as new is refused even though its
    // version 1 was deleted. The comparison is exact: the client adds nothing around the server's
    // sentence.
    EXPECT_EQ(f.description, QStringLiteral("Process %1 exists already").arg(id));
}
