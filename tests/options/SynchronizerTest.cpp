#include "TestSupport.h"

#include "server/Synchronizer.h"

class SynchronizerTest : public ProcyraTest {};

TEST_F(SynchronizerTest, TheOfflineClientIsNeverConnectedAndRefusesEveryLogOn) {
    const std::unique_ptr<Synchronizer> client = makeOfflineSynchronizer();
    client->SetUrl(QStringLiteral("https://server.example/bpm"));
    client->SetUser(QStringLiteral("ana"));
    client->SetPassword(QStringLiteral("secret"));
    EXPECT_FALSE(client->IsConnected());
    const Failure f = failureOf([&] { client->Connect(QStringLiteral("SOAP")); });
    EXPECT_EQ(f.number, SynchronizerFailure::NotConnected);
    EXPECT_EQ(f.description, QStringLiteral("not connected"));
    EXPECT_EQ(client->LastError(), QStringLiteral("not connected"));
    EXPECT_FALSE(client->IsConnected());
    client->Disconnect();
    EXPECT_EQ(client->GetUrl(), QStringLiteral("https://server.example/bpm"));
    EXPECT_EQ(client->GetUser(), QStringLiteral("ana"));
}
