/*
 * Tests the SOAP client from the inside out: first the parsing of a service description, the
 * building of a request and the reading of answers, all on bytes in memory, then whole calls
 * against a stub server. A call needs a client made from settings, then Init with the address of
 * the description, then Call with the name of an operation and its values. Failures are compared
 * by number through failureOf, because the number is what separates a fault sent by the server
 * from a timeout, a refusal or an unreadable answer.
 */
#include "StubProcessServer.h"
#include "TestSupport.h"

#include "platform/soap/SoapClient.h"

#include <QFile>
#include <QTimer>

namespace {

// A small rpc description whose details are chosen to tell right from wrong: the body namespace
// differs from the target namespace, and the address of the service is relative. The text starts
// directly after the opening bracket because an XML declaration must be the very first thing in a
// document.
const QByteArray RpcWsdl = R"(<?xml version="1.0"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
  xmlns:tns="urn:types" targetNamespace="urn:types">
  <message name="GetAllNodeIn"><part name="user"/><part name="password"/><part name="withProfiles"/></message>
  <portType name="P"><operation name="GetAllNode"><input message="tns:GetAllNodeIn"/></operation></portType>
  <binding name="B" type="tns:P"><soap:binding style="rpc" transport="http://schemas.xmlsoap.org/soap/http"/>
    <operation name="GetAllNode"><soap:operation soapAction="urn:types#GetAllNode"/>
      <input><soap:body use="literal" namespace="urn:profiles"/></input></operation></binding>
  <service name="S"><port name="Q" binding="tns:B"><soap:address location="/UsrSync/Profiles.asmx"/></port></service>
</definitions>)";

}  // namespace

// Settings and address for a given stub server, so that a test changes only the setting it is
// about.
class SoapClientTest : public ProcyraTest {
protected:
    SoapSettings settingsFor(const StubProcessServer& server) {
        SoapSettings settings;
        // Consent to plain HTTP is given only when the stub speaks it; for a TLS server the client
        // keeps its stricter setting.
        settings.allowPlainHttp = !server.url().startsWith(QLatin1String("https"));
        settings.timeoutMs = 3000;
        return settings;
    }
    QUrl wsdlOf(const StubProcessServer& server) {
        return QUrl(server.url() + QStringLiteral("/UsrSync/ProcessSync.asmx?wsdl"));
    }
};

TEST_F(SoapClientTest, AnRpcDescriptionGivesTheOperationItsActionNamespaceAndPartsInOrder) {
    // The address in the description begins with a slash, so it replaces the path and query of
    // this URL and keeps scheme, host and port: /a/b?wsdl becomes /UsrSync/Profiles.asmx, still on
    // 8443.
    const ServiceDescription d = ServiceDescription::parse(RpcWsdl, QUrl(QStringLiteral("https://host:8443/a/b?wsdl")));
    EXPECT_EQ(d.endpoint, QUrl(QStringLiteral("https://host:8443/UsrSync/Profiles.asmx")));
    const std::optional<SoapOperation> op = d.operation(QStringLiteral("GetAllNode"));
    // ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->rpc);
    EXPECT_EQ(op->action, QStringLiteral("urn:types#GetAllNode"));
    // Taken from the soap:body element, not from the targetNamespace, which is urn:types.
    EXPECT_EQ(op->ns, QStringLiteral("urn:profiles"));
    // The order matters: callers pass values by position, and these names are put to them in turn.
    EXPECT_EQ(op->parts, (QStringList{"user", "password", "withProfiles"}));

    // One value of each awkward sort: text with characters that XML reserves, a null string and a
    // boolean. The null string still gets its element, so the values after it keep their names.
    const QByteArray request = SoapEnvelope::request(*op, {QStringLiteral("ana & <co>"), QString(), false});
    // Only the operation element is in the namespace; its parts are written without a prefix.
    EXPECT_TRUE(request.contains("<m:GetAllNode xmlns:m=\"urn:profiles\">")) << request.constData();
    EXPECT_TRUE(
        request.contains("<user>ana &amp; &lt;co&gt;</user><password></password><withProfiles>false</withProfiles>"))
        << request.constData();
}

TEST_F(SoapClientTest, AnswersAreReadAsResultsFaultsOrRefusedAsUnreadable) {
    const QByteArray head = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)";
    const QByteArray tail = "</s:Body></s:Envelope>";
    // Text and CDATA are joined into one value, and the <b> inside CDATA stays text and does not
    // become an element.
    EXPECT_EQ(SoapEnvelope::result(head + "<R><X>a<![CDATA[<b>]]></X></R>" + tail), QStringLiteral("a<b>"));
    // Compares equal for an empty string as well as a null one, so callers should not tell the two
    // apart.
    EXPECT_EQ(SoapEnvelope::result(head + "<R/>" + tail), QString());

    const Failure fault = failureOf([&] {
        SoapEnvelope::result(
            head + "<s:Fault><faultcode>s:Client</faultcode><faultstring>Version 3 is locked</faultstring></s:Fault>" +
            tail);
    });
    EXPECT_EQ(fault.number, SoapFailure::Fault);
    EXPECT_EQ(fault.description, QStringLiteral("Version 3 is locked"));

    // Each must give BadAnswer and not an empty result, which would look like a valid answer. The
    // row with a document type is well-formed XML and has a proper envelope, so it is the DOCTYPE
    // that has it refused, before an entity can expand.
    const struct {
        const char* name;
        QByteArray answer;
    } unreadable[] = {
        {"not XML", "<html><body>Bad gateway"},
        {"no envelope", "<R><X>1</X></R>"},
        {"wrong envelope namespace",
         R"(<s:Envelope xmlns:s="urn:other"><s:Body><R><X>1</X></R></s:Body></s:Envelope>)"},
        {"a document type", "<!DOCTYPE e [<!ENTITY x \"yyyy\">]>" + head + "<R><X>&x;</X></R>" + tail},
        {"an empty body", head + tail},
    };
    for (const auto& c : unreadable) {
        EXPECT_EQ(failureOf([&] { SoapEnvelope::result(c.answer); }).number, SoapFailure::BadAnswer) << c.name;
    }
}

// A fault's text becomes the failure's description as far as it can be shown: whole characters
// and a count of the rest, however the server wrote it.
TEST_F(SoapClientTest, AHugeFaultKeepsItsBeginningAndCountsTheRest) {
    const QByteArray head = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault>)"
                            "<faultcode>s:Server</faultcode><faultstring>";
    const QByteArray tail = "</faultstring></s:Fault></s:Body></s:Envelope>";
    // 5242880 characters, of which 2000 are shown and 5240880 counted.
    const QString x(5 * 1024 * 1024, QLatin1Char('x'));
    // 9000 bytes but 3000 characters: the limit and the count go by characters, so 1000 remain.
    const QString euros(3000, QChar(0x20AC));
    // The leading "a" shifts the pairs so that each starts at an odd index, the last one in reach
    // at 1999. A cut at 2000 would split it, so 1999 units are kept and 6001 - 1999 = 4002 are
    // counted.
    QString faces = QStringLiteral("a");
    for (int i = 0; i < 3000; ++i) faces += QString::fromUcs4(U"\U0001F600", 1);
    // The count is in UTF-16 units, as QString measures length, so a character beyond the basic
    // plane adds two.
    const auto note = [](qsizetype more) { return QStringLiteral(" \u2026 (%1 more characters)").arg(more); };
    const struct {
        const char* name;
        QByteArray faultstring;
        QString description;
    } cases[] = {
        {"short, with blanks", "  Version 3 is locked \n", QStringLiteral("Version 3 is locked")},
        {"a little longer than shown", QByteArray(2030, 'y'), QString(2030, QLatin1Char('y'))},
        {"megabytes", "  " + x.toUtf8(), x.left(2000) + note(x.size() - 2000)},
        {"three bytes a character", euros.toUtf8(), euros.left(2000) + note(1000)},
        // 2000 units would end inside a pair: the pair goes whole to the rest.
        {"characters beyond the basic plane", faces.toUtf8(), faces.left(1999) + note(faces.size() - 1999)},
        {"text and CDATA", x.left(1500).toUtf8() + "<![CDATA[" + x.left(1500).toUtf8() + "]]>" + "&lt;",
         x.left(2000) + note(1001)},
    };
    for (const auto& c : cases) {
        const Failure f = failureOf([&] { SoapEnvelope::result(head + c.faultstring + tail); });
        EXPECT_EQ(f.number, SoapFailure::Fault) << c.name;
        EXPECT_EQ(f.description, c.description) << c.name;
        // A cut text is itself longer than 2000. The longest here is 2000 plus a note of 28, and
        // must come through unchanged; the row with 2030 characters shows that there is room for
        // it. Otherwise a second pass would cut the note off and count anew.
        EXPECT_EQ(boundedServerText(f.description), f.description) << c.name << ": bounded once is enough";
    }
}

TEST_F(SoapClientTest, ADescriptionWithoutSoapBindingOrEndpointIsRefused) {
    QByteArray noBinding = RpcWsdl;
    // Leaves the document well-formed and changes only what the prefix soap stands for, so the
    // binding is no longer recognised as one.
    noBinding.replace("http://schemas.xmlsoap.org/wsdl/soap/", "http://schemas.xmlsoap.org/wsdl/soap12/");
    EXPECT_EQ(failureOf([&] { ServiceDescription::parse(noBinding, QUrl("https://h/x")); }).number,
              SoapFailure::BadAnswer);
    EXPECT_EQ(failureOf([&] { ServiceDescription::parse("<definitions/>", QUrl("https://h/x")); }).number,
              SoapFailure::BadAnswer);
}

TEST_F(SoapClientTest, ACallReachesTheStubServerAndComesBackWithItsResult) {
    StubProcessServer server;
    server.addUser(QStringLiteral("ana"), QStringLiteral("pw"), QStringLiteral("Ana"));
    SoapClient client(settingsFor(server));
    // Init comes before Call, which takes the operation and the endpoint from the description.
    client.Init(wsdlOf(server));
    EXPECT_EQ(client.description().endpoint.path(), QStringLiteral("/bpm/UsrSync/ProcessSync.asmx"));
    const QString session = client.Call(QStringLiteral("Logon"), {QStringLiteral("ana"), QStringLiteral("pw")});
    // The result is compared with what the server itself recorded, so an invented or mangled
    // session would not pass.
    EXPECT_TRUE(server.sessions.contains(session));
    EXPECT_EQ(server.requests.last().action, QStringLiteral("urn:procyra:process-server/Logon"));

    const Failure refused = failureOf([&] {
        client.Call(QStringLiteral("Logon"), {QStringLiteral("ana"), QStringLiteral("wrong")});
    });
    EXPECT_EQ(refused.number, SoapFailure::Fault);
    EXPECT_EQ(refused.description, QStringLiteral("The user name or the password is wrong"));
    // The name is not in the description, which has a number of its own, distinct from a fault.
    EXPECT_EQ(failureOf([&] { client.Call(QStringLiteral("Nothing")); }).number, SoapFailure::NoOperation);
}

TEST_F(SoapClientTest, MisbehavingServersFailTheCallWithTheirOwnNumber) {
    StubProcessServer server;
    server.addUser(QStringLiteral("ana"), QStringLiteral("pw"), QStringLiteral("Ana"));
    SoapSettings settings = settingsFor(server);
    // Shorter than usual, because the silent case waits for the full time.
    settings.timeoutMs = 1000;
    settings.maxAnswerBytes = 64 * 1024;
    SoapClient client(settings);
    // Done before the server is told to misbehave, so that the trouble strikes the call and not
    // the loading of the description.
    client.Init(wsdlOf(server));
    const struct {
        StubProcessServer::Misbehaviour how;
        int number;
    } cases[] = {
        {StubProcessServer::Misbehaviour::Silent, SoapFailure::TimedOut},
        {StubProcessServer::Misbehaviour::Garbage, SoapFailure::BadAnswer},
        {StubProcessServer::Misbehaviour::Oversized, SoapFailure::TooLarge},
        {StubProcessServer::Misbehaviour::NotFound, SoapFailure::Transport},
        {StubProcessServer::Misbehaviour::Fault, SoapFailure::Fault},
    };
    for (const auto& c : cases) {
        // Holds for one request only, which is why the plain call after the loop can succeed.
        server.misbehaveNext(c.how);
        const Failure f = failureOf([&] {
            client.Call(QStringLiteral("Logon"), {QStringLiteral("ana"), QStringLiteral("pw")});
        });
        EXPECT_EQ(f.number, c.number) << int(c.how) << " " << f.description.toStdString();
        // A failed call must be over as well as reported; a client still marked as calling could
        // not be used again.
        EXPECT_FALSE(client.isCalling());
    }
    // The client is whole again after each of them.
    EXPECT_FALSE(client.Call(QStringLiteral("Logon"), {QStringLiteral("ana"), QStringLiteral("pw")}).isEmpty());
}

TEST_F(SoapClientTest, AWaitingCallCanBeCancelled) {
    StubProcessServer server;
    SoapClient client(settingsFor(server));
    client.Init(wsdlOf(server));
    server.misbehaveNext(StubProcessServer::Misbehaviour::Silent);
    // Set before Call, which does not return until it is finished. The timer can fire only because
    // Call lets events run while it waits, and 50 ms lies well before the timeout of 3000, so the
    // result must be Cancelled and not TimedOut.
    QTimer::singleShot(50, &client, [&] { client.cancel(); });
    EXPECT_EQ(failureOf([&] {
                  client.Call(QStringLiteral("Logon"), {QString(), QString()});
              }).number,
              SoapFailure::Cancelled);
}

TEST_F(SoapClientTest, PlainHttpIsRefusedBeforeAnythingIsSentUnlessAllowed) {
    StubProcessServer server;
    SoapSettings settings = settingsFor(server);
    settings.allowPlainHttp = false;
    SoapClient refused(settings);
    EXPECT_EQ(failureOf([&] { refused.Init(wsdlOf(server)); }).number, SoapFailure::InsecureRefused);
    settings.allowPlainHttp = true;
    settings.requireTls = true;  // the secure-transport option wins over any consent
    SoapClient secureOnly(settings);
    EXPECT_EQ(failureOf([&] { secureOnly.Init(wsdlOf(server)); }).number, SoapFailure::InsecureRefused);
    // Covers both clients: the refusal comes before the first request, so no name or password
    // could have left in clear text.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(SoapClientTest, HttpsIsVerifiedAgainstTheTrustedAuthorities) {
    StubProcessServer server(/*tls=*/true);
    server.addUser(QStringLiteral("ana"), QStringLiteral("pw"), QStringLiteral("Ana"));

    SoapClient untrusted(settingsFor(server));
    // The authority of the stub has not been given to this client, so the connection fails on the
    // certificate, and the next check shows that the server received no request.
    EXPECT_EQ(failureOf([&] { untrusted.Init(wsdlOf(server)); }).number, SoapFailure::Certificate);
    EXPECT_TRUE(server.requests.isEmpty());

    SoapSettings settings = settingsFor(server);
    QFile authority(StubProcessServer::authorityPath());
    // Without the file the list of authorities would be empty and the test would fail later with a
    // misleading certificate error.
    ASSERT_TRUE(authority.open(QIODevice::ReadOnly));
    settings.extraAuthorities = QSslCertificate::fromData(authority.readAll());
    SoapClient trusted(settings);
    trusted.Init(wsdlOf(server));
    EXPECT_FALSE(trusted.Call(QStringLiteral("Logon"), {QStringLiteral("ana"), QStringLiteral("pw")}).isEmpty());
}
