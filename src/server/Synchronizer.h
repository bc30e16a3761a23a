#pragma once
// The application's client of the process server, one for the whole run. Callers ask it for
// the connection state, the server's address and the user; there is no way to read the
// password back. The program starts with the offline client, which is never connected and
// answers every server call with a "not connected" failure; SoapSynchronizer is the real one.
//
// Every server call either succeeds or throws a Failure; either way the outcome is kept, so
// LastCallFailed and the GetLastError* texts describe the last call until the next one. A
// server may answer with a text that repeats the request: what the client sent in confidence
// (sentSecrets) is masked in every failure it records and throws, so no dialog, box or log
// gets it back in clear.

#include "server/ServerProfiles.h"
#include "server/ServerResults.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace SynchronizerFailure {
constexpr int NotConnected = 1400;
constexpr int LogOnRefused = 1401;  // the server did not give a session
constexpr int Declined = 1402;      // the user chose not to log on over plain http: nothing was sent
}  // namespace SynchronizerFailure

class Failure;

class Synchronizer {
public:
    virtual ~Synchronizer() = default;

    virtual bool IsConnected() const = 0;
    virtual QString GetUrl() const = 0;
    virtual QString GetUser() const = 0;
    virtual void SetUrl(const QString& url) = 0;
    virtual void SetUser(const QString& user) = 0;
    virtual void SetPassword(const QString& password) = 0;
    // Logs on with the address, user and password set before; fails when the server refuses.
    virtual void Connect(const QString& protocol) = 0;
    // Logs off; harmless when not connected.
    virtual void Disconnect() = 0;
    // Ends a call that is waiting for the server (it then fails as cancelled).
    virtual void CancelCall() {}

    // Server calls; each fails with NotConnected while not connected.
    virtual qint32 GetNewProcessId();
    virtual qint32 GetNextVersion(qint32 processId);
    virtual void PublishProcess(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                                qint32 active);
    virtual void PublishVersion(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                                qint32 active);
    virtual void UpdateVersion(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                               qint32 active);
    virtual void DeleteVersion(qint32 processId, qint32 version);
    virtual void SetActiveVersion(qint32 processId, qint32 version, qint32 active);
    virtual ServerProcessList GetProcesses();
    virtual ServerProcessList GetProcess(qint32 processId);
    virtual ServerProcessList GetProcessVersion(qint32 processId, qint32 version);
    virtual ServerOrganizations GetServerOrganizations();
    virtual ServerUser GetConnectedUser();
    // The profile definitions the server keeps, to be taken over into a process.
    virtual ServerProfileList GetServerProfiles();

    bool LastCallFailed() const { return lastFailed_; }
    qint32 GetLastErrorNumber() const { return lastNumber_; }
    QString GetLastErrorDescription() const { return lastDescription_; }
    QString GetLastErrorSource() const { return lastSource_; }
    // The text of the last failure of a server call, empty after a success.
    QString LastError() const { return lastDescription_; }

protected:
    void recordSuccess();
    // Keeps the failure, its texts masked and bounded, and gives it back masked.
    Failure recordFailure(const Failure& failure);
    // What the client sent that no text may show: its password, its session.
    virtual QStringList sentSecrets() const { return {}; }
    // Records and throws the "not connected" failure of operation.
    [[noreturn]] void refuseNotConnected(const char* operation);

private:
    bool lastFailed_ = false;
    qint32 lastNumber_ = 0;
    QString lastDescription_;
    QString lastSource_;
};

class OfflineSynchronizer : public Synchronizer {
public:
    bool IsConnected() const override { return false; }
    QString GetUrl() const override { return url_; }
    QString GetUser() const override { return user_; }
    void SetUrl(const QString& url) override { url_ = url; }
    void SetUser(const QString& user) override { user_ = user; }
    void SetPassword(const QString&) override {}  // never kept: there is nothing to log on to
    void Connect(const QString& protocol) override;
    void Disconnect() override {}

private:
    QString url_;
    QString user_;
};

std::unique_ptr<Synchronizer> makeOfflineSynchronizer();
