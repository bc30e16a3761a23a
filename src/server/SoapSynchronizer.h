#pragma once
// The client of the process server on SOAP (docs/server-protocol.md). Connect reads the
// service description under the server's address, logs on with the user and password and
// keeps the session the server gives; every later call sends the session, never the
// password again. The password stays in memory for the session and is dropped at log-off.
//
// The connection settings (time-out, proxy, secure transport) are read afresh for every
// call. A plain http address is used only when the consent function, asked before anything
// is sent, says yes (a no fails the log-on as Declined); the settings' secure-transport option
// refuses http altogether.

#include "platform/soap/SoapClient.h"
#include "server/Synchronizer.h"

#include <functional>
#include <memory>

class SoapSynchronizer : public Synchronizer {
public:
    // The path of the service under the server's address.
    static constexpr const char* ServicePath = "/UsrSync/ProcessSync.asmx";

    using SettingsSource = std::function<SoapSettings()>;
    // Asked with the server's address before credentials would go over plain http.
    using PlainHttpConsent = std::function<bool(const QString& url)>;

    SoapSynchronizer(SettingsSource settings, PlainHttpConsent consent);
    // The stored connection settings: time-out, secure transport, proxy (its password decoded).
    static SoapSettings settingsFromStore();
    ~SoapSynchronizer() override;

    bool IsConnected() const override { return !session_.isEmpty(); }
    QString GetUrl() const override { return url_; }
    QString GetUser() const override { return user_; }
    void SetUrl(const QString& url) override { url_ = url; }
    void SetUser(const QString& user) override { user_ = user; }
    void SetPassword(const QString& password) override { password_ = password; }
    void Connect(const QString& protocol) override;
    void Disconnect() override;
    void CancelCall() override;

    qint32 GetNewProcessId() override;
    qint32 GetNextVersion(qint32 processId) override;
    void PublishProcess(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                        qint32 active) override;
    void PublishVersion(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                        qint32 active) override;
    void UpdateVersion(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                       qint32 active) override;
    void DeleteVersion(qint32 processId, qint32 version) override;
    void SetActiveVersion(qint32 processId, qint32 version, qint32 active) override;
    ServerProcessList GetProcesses() override;
    ServerProcessList GetProcess(qint32 processId) override;
    ServerProcessList GetProcessVersion(qint32 processId, qint32 version) override;
    ServerOrganizations GetServerOrganizations() override;
    ServerUser GetConnectedUser() override;
    ServerProfileList GetServerProfiles() override;

protected:
    QStringList sentSecrets() const override { return {password_, session_}; }

private:
    // Runs one call of the session with the current settings; records its outcome.
    QString call(const char* operation, QVariantList arguments);
    template <class F>
    auto recorded(const char* operation, F&& body) -> decltype(body());
    SoapSettings currentSettings() const;

    SettingsSource settings_;
    PlainHttpConsent consent_;
    QString url_;
    QString user_;
    QString password_;
    QString session_;
    bool plainHttpAccepted_ = false;
    std::unique_ptr<SoapClient> client_;
};
