#pragma once
// The application's client of the process server, one for the whole run. Callers ask it for
// the connection state, the server's address and the user; there is no way to read the
// password back. The program starts with the offline client, which is never connected and
// answers every server call with a "not connected" failure; the server's commands bring the
// real client.

#include <QString>

#include <memory>

namespace SynchronizerFailure {
constexpr int NotConnected = 1400;
}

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
    // The text of the last failure of a server call, empty after a success.
    virtual QString LastError() const = 0;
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
    QString LastError() const override { return lastError_; }

private:
    QString url_;
    QString user_;
    QString lastError_;
};

std::unique_ptr<Synchronizer> makeOfflineSynchronizer();
