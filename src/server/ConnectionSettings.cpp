/*
 * Reads and writes the connection options as child elements of one XML node. SetConnectionXML must
 * come first: apart from GetConnectionXML, every getter and setter reaches its child through
 * option(), which throws when the node or the child is absent. Text options are returned as
 * stored, while numeric ones pass through number(), which turns unusable text into 0. Setters
 * change existing children and never create a missing one.
 */
#include "server/ConnectionSettings.h"

#include "base/Failure.h"

#include <QLocale>

#include <cmath>

XmlNode cConnectionSettings::option(const char* name) const {
    if (!connection_) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    const XmlNode child = connection_.child(name);
    if (!child)
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("The connection settings have no %1").arg(QLatin1String(name)));
    return child;
}

// A number as the user's locale writes it (or as C does); anything else, and a negative
// value, is 0.
qint32 cConnectionSettings::number(const char* name) const {
    // The user's locale is tried before the C form, and that order decides ambiguous text: where
    // the dot groups thousands, 1.500 is read as 1500, not as 1.5.
    const QString text = option(name).text().trimmed();
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok) value = QLocale::c().toDouble(text, &ok);
    // The finite test is needed because the conversion can accept words such as inf or nan, which
    // could not be cast to an integer.
    if (!ok || !std::isfinite(value) || value < 0) return 0;
    // Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
    // 4. The limit is tested after rounding, so 2147483647.4 still fits while 2147483647.5 becomes
    // 2147483648 and throws, before the cast could go out of range.
    const double rounded = std::nearbyint(value);
    if (rounded > 2147483647.0) throw Failure(FailureNo::Overflow, QStringLiteral("Overflow"));
    return qint32(rounded);
}

void cConnectionSettings::writeText(const char* name, const QString& value) {
    XmlNode child = option(name);
    // The first child keeps its kind; an empty child gets one CDATA section.
    if (child.hasChildNodes())
        child.setFirstChildText(value);
    else
        child.appendCData(value);
}

// Gives the node without going through option(), so it doesn't throw when none has been set.
XmlNode cConnectionSettings::GetConnectionXML() const {
    return traced("cConnectionSettings.GetConnectionXML", [&] { return connection_; });
}
QString cConnectionSettings::GetProxyServer() const {
    return traced("cConnectionSettings.GetProxyServer", [&] { return option("ProxyServer").text(); });
}
// The port is handled as text, so it is neither trimmed nor checked for being a number.
QString cConnectionSettings::GetProxyPort() const {
    return traced("cConnectionSettings.GetProxyPort", [&] { return option("ProxyPort").text(); });
}
QString cConnectionSettings::GetProxyUser() const {
    return traced("cConnectionSettings.GetProxyUser", [&] { return option("ProxyUser").text(); });
}
QString cConnectionSettings::GetProxyPassword() const {
    return traced("cConnectionSettings.GetProxyPassword", [&] { return option("ProxyPassword").text(); });
}
qint32 cConnectionSettings::GetProxyValue() const {
    return traced("cConnectionSettings.GetProxyValue", [&] { return number("UseProxy"); });
}
qint32 cConnectionSettings::GetSSLValue() const {
    return traced("cConnectionSettings.GetSSLValue", [&] { return number("UseSSL"); });
}
qint32 cConnectionSettings::GetTimeOut() const {
    return traced("cConnectionSettings.GetTimeOut", [&] { return number("TimeOut"); });
}

void cConnectionSettings::SetConnectionXML(const XmlNode& connection) {
    traced("cConnectionSettings.SetConnectionXML", [&] { connection_ = connection; });
}
// The numeric setters store any value as plain digits without grouping. A negative one is written
// too, but reads back as 0: after SetProxyValue(-1) the text is -1 and GetProxyValue gives 0.
void cConnectionSettings::SetProxyValue(qint32 value) {
    traced("cConnectionSettings.SetProxyValue", [&] { option("UseProxy").setText(QString::number(value)); });
}
void cConnectionSettings::SetProxyServer(const QString& value) {
    traced("cConnectionSettings.SetProxyServer", [&] { writeText("ProxyServer", value); });
}
void cConnectionSettings::SetProxyUser(const QString& value) {
    traced("cConnectionSettings.SetProxyUser", [&] { writeText("ProxyUser", value); });
}
void cConnectionSettings::SetProxyPort(const QString& value) {
    traced("cConnectionSettings.SetProxyPort", [&] { writeText("ProxyPort", value); });
}
void cConnectionSettings::SetProxyPassword(const QString& value) {
    traced("cConnectionSettings.SetProxyPassword", [&] { writeText("ProxyPassword", value); });
}
void cConnectionSettings::SetSSLValue(qint32 value) {
    traced("cConnectionSettings.SetSSLValue", [&] { option("UseSSL").setText(QString::number(value)); });
}
void cConnectionSettings::SetTimeOut(qint32 value) {
    traced("cConnectionSettings.SetTimeOut", [&] { option("TimeOut").setText(QString::number(value)); });
}
