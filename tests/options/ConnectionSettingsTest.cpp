/*
 * Checks how cConnectionSettings reads and writes the option elements of a Connection node. The
 * tests build or clone a node, hand it over with SetConnectionXML, then call getters and setters
 * and compare values, element text or failures. The node has to be set first, because an option
 * read without one fails with ObjectNotSet. The object works on the very element it was given, so
 * a test can watch a setter's effect through its own handle.
 */
#include "TestSupport.h"

#include "platform/cCustomize.h"
#include "server/ConnectionSettings.h"

namespace {

XmlNode connection(const QString& xml) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadText(xml));
    // The node outlives doc, which is destroyed on return, so callers rely on the node handle
    // keeping its tree alive.
    return doc.documentElement();
}

const QString Empty = QStringLiteral(
    "<Connection><TimeOut>0</TimeOut><UseSSL>0</UseSSL><UseProxy>0</UseProxy>"
    "<ProxyServer/><ProxyPort/><ProxyUser/><ProxyPassword/></Connection>");

}  // namespace

class ConnectionSettingsTest : public ProcyraTest {};

TEST_F(ConnectionSettingsTest, NumbersReadByTheIntegerRule) {
    struct Case {
        const char* text;
        qint32 expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Empty text, a word and a
    // negative number give 0, while surrounding spaces and an exponent are accepted.
    const Case cases[] = {{"", 0}, {"abc", 0}, {"-5", 0}, {"30", 30}, {"2.5", 2}, {"3.5", 4}, {" 7 ", 7}, {"1e2", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XmlNode node = connection(Empty);
        node.child("TimeOut").setText(QString::fromLatin1(c.text));
        node.child("UseSSL").setText(QString::fromLatin1(c.text));
        cConnectionSettings settings;
        settings.SetConnectionXML(node);
        EXPECT_EQ(settings.GetTimeOut(), c.expected);
        EXPECT_EQ(settings.GetSSLValue(), c.expected);
    }
    XmlNode node = connection(Empty);
    // The value is above the qint32 limit of 2147483647. Handing the node over still succeeds; the
    // failure belongs to the getter that converts the text.
    node.child("UseProxy").setText(QStringLiteral("99999999999"));
    cConnectionSettings settings;
    settings.SetConnectionXML(node);
    const Failure f = failureOf([&] { settings.GetProxyValue(); });
    EXPECT_EQ(f.number, FailureNo::Overflow);
    EXPECT_TRUE(f.source.contains(QStringLiteral(" cConnectionSettings.GetProxyValue() ")));
}

TEST_F(ConnectionSettingsTest, SettersChangeTheGivenElementAndKeepTheKindOfItsText) {
    XmlNode node =
        connection(QStringLiteral("<Connection><TimeOut>0</TimeOut><UseSSL>0</UseSSL><UseProxy>0</UseProxy>"
                                  "<ProxyServer/><ProxyPort>80</ProxyPort><ProxyUser/><ProxyPassword/></Connection>"));
    cConnectionSettings settings;
    settings.SetConnectionXML(node);
    settings.SetTimeOut(-5);
    settings.SetSSLValue(1);
    settings.SetProxyValue(1);
    settings.SetProxyServer(QString());
    settings.SetProxyPort(QStringLiteral(" 8080 "));
    settings.SetProxyUser(QStringLiteral("ana"));
    settings.SetProxyPassword(QStringLiteral("ENCODED"));

    EXPECT_EQ(settings.GetConnectionXML(), node);
    // The setter stores -5 as given and the getter turns it into 0, so stored text and read value
    // may differ.
    EXPECT_EQ(node.child("TimeOut").text(), QStringLiteral("-5"));
    EXPECT_EQ(settings.GetTimeOut(), 0);
    EXPECT_EQ(settings.GetSSLValue(), 1);
    // An empty child gets one CDATA section, also for an empty value; a text child stays text.
    EXPECT_EQ(node.child("ProxyServer").xml(), QStringLiteral("<ProxyServer><![CDATA[]]></ProxyServer>"));
    EXPECT_EQ(node.child("ProxyPort").xml(), QStringLiteral("<ProxyPort> 8080 </ProxyPort>"));
    EXPECT_EQ(node.child("ProxyUser").xml(), QStringLiteral("<ProxyUser><![CDATA[ana]]></ProxyUser>"));
    EXPECT_EQ(settings.GetProxyPassword(), QStringLiteral("ENCODED"));
}

TEST_F(ConnectionSettingsTest, NoElementOrAMissingChildFailsAndChangesNothing) {
    cConnectionSettings none;
    EXPECT_EQ(failureOf([&] { none.GetTimeOut(); }).number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(none.GetConnectionXML().isNull());

    XmlNode node = connection(QStringLiteral("<Connection><TimeOut>4</TimeOut></Connection>"));
    const QString before = node.xml();
    cConnectionSettings settings;
    settings.SetConnectionXML(node);
    // A setter does not create a missing child. It fails before touching the element, which the
    // comparison of the whole XML confirms.
    const Failure f = failureOf([&] { settings.SetProxyUser(QStringLiteral("x")); });
    EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(f.source.contains(QStringLiteral(" cConnectionSettings.SetProxyUser() ")));
    EXPECT_EQ(node.xml(), before);
}

TEST_F(ConnectionSettingsTest, TheShippedDefaultsHaveEveryOption) {
    cConnectionSettings settings;
    // The deep copy keeps the password written below out of the node that cCustomize handed out.
    settings.SetConnectionXML(cCustomize().GetConnectionXml().cloneNode(true));
    EXPECT_EQ(settings.GetTimeOut(), 0);
    EXPECT_EQ(settings.GetProxyValue(), 0);
    EXPECT_EQ(settings.GetProxyServer(), QString());
    settings.SetProxyPassword(QStringLiteral("p"));
}
