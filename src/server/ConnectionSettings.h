#pragma once
// The options of the connection to the process server, kept as one element of the settings
// store (its children TimeOut, UseSSL, UseProxy, ProxyServer, ProxyPort, ProxyUser and
// ProxyPassword). The object works on the very element it is given and never copies it: the
// caller takes a deep copy from the store, changes it here and hands it back to store it.
// The proxy password stays in its encoded form here; PasswordEncoder encodes and decodes it.

#include "platform/Xml.h"

class cConnectionSettings {
public:
    XmlNode GetConnectionXML() const;
    QString GetProxyServer() const;
    QString GetProxyPort() const;
    QString GetProxyUser() const;
    QString GetProxyPassword() const;
    // The three numbers: 0 for an empty, non-numeric or negative text; an overflow beyond 32 bits.
    qint32 GetProxyValue() const;
    qint32 GetSSLValue() const;
    qint32 GetTimeOut() const;

    void SetConnectionXML(const XmlNode& connection);
    void SetProxyValue(qint32 value);
    void SetProxyServer(const QString& value);
    void SetProxyUser(const QString& value);
    void SetProxyPort(const QString& value);
    void SetProxyPassword(const QString& value);
    void SetSSLValue(qint32 value);
    void SetTimeOut(qint32 value);

private:
    XmlNode option(const char* name) const;
    qint32 number(const char* name) const;
    void writeText(const char* name, const QString& value);

    XmlNode connection_;
};
