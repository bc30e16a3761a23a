/*
 * Runs the server's operations over one SoapClient and one session. Connect creates both; call
 * adds the session to the arguments, refreshes the client's settings and returns the answer's
 * text, which the operations with a typed result then parse. Both the sending and the parsing go
 * through recorded, so an answer that arrives but cannot be read replaces the success noted for
 * the call with a failure. A filled session_ is the sign of being connected and is set as the last
 * step of the log-on.
 */
#include "server/SoapSynchronizer.h"

#include "base/Failure.h"
#include "platform/PasswordEncoder.h"
#include "platform/cCustomize.h"
#include "server/ConnectionSettings.h"

#include <QScopeGuard>

// Either function may be empty: without a source currentSettings starts from default SoapSettings,
// and without a consent function plain http counts as declined.
SoapSynchronizer::SoapSynchronizer(SettingsSource settings, PlainHttpConsent consent)
    : settings_(std::move(settings)), consent_(std::move(consent)) {}

SoapSynchronizer::~SoapSynchronizer() = default;

SoapSettings SoapSynchronizer::settingsFromStore() {
    return traced("SoapSynchronizer.settingsFromStore", [] {
        SoapSettings settings;
        const XmlNode element = cCustomize().GetConnectionXml();
        if (!element) return settings;
        cConnectionSettings stored;
        stored.SetConnectionXML(element);
        const qint32 seconds = stored.GetTimeOut();
        // Seconds from 1 to 86399 are taken as they are, so 30 gives 30000 ms; zero, negative or
        // larger values give 300000 ms, five minutes. The upper bound also keeps the
        // multiplication inside qint32.
        settings.timeoutMs = seconds > 0 && seconds < 86400 ? seconds * 1000 : 300000;
        settings.requireTls = stored.GetSSLValue() == 1;
        if (stored.GetProxyValue() == 1) {
            settings.useProxy = true;
            settings.proxyHost = stored.GetProxyServer().trimmed();
            // Text that is no number or exceeds 65535 makes toUShort give 0, so "8080" is kept and
            // "70000" becomes port 0.
            settings.proxyPort = quint16(stored.GetProxyPort().trimmed().toUShort());
            settings.proxyUser = stored.GetProxyUser();
            settings.proxyPassword = PasswordEncoder().Decode(stored.GetProxyPassword());
        }
        return settings;
    });
}

SoapSettings SoapSynchronizer::currentSettings() const {
    SoapSettings settings = settings_ ? settings_() : SoapSettings();
    // The answer given at log-on decides here, whatever the settings source put in this field.
    settings.allowPlainHttp = plainHttpAccepted_;
    return settings;
}

// Runs body under a trace and notes how it ended. The two branches are needed because a void
// result cannot be held in a variable while recordSuccess runs. A Failure leaves as the masked
// copy from recordFailure; other exceptions are not caught here and leave the noted outcome
// unchanged.
template <class F>
auto SoapSynchronizer::recorded(const char* operation, F&& body) -> decltype(body()) {
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            traced(QStringLiteral("Synchronizer.%1").arg(QLatin1String(operation)).toUtf8().constData(), body);
            recordSuccess();
        } else {
            auto result =
                traced(QStringLiteral("Synchronizer.%1").arg(QLatin1String(operation)).toUtf8().constData(), body);
            recordSuccess();
            return result;
        }
    } catch (const Failure& f) {
        throw recordFailure(f);
    }
}

QString SoapSynchronizer::call(const char* operation, QVariantList arguments) {
    // This stands outside recorded because refuseNotConnected notes the failure itself.
    if (!IsConnected() || !client_) refuseNotConnected(operation);
    // The session goes first: GetNextVersion for process 7 sends the session, then 7.
    arguments.prepend(session_);
    return recorded(operation, [&] {
        client_->setSettings(currentSettings());
        return client_->Call(QLatin1String(operation), arguments);
    });
}

void SoapSynchronizer::Connect(const QString&) {
    recorded("Connect", [&] {
        // The old session goes before anything can fail, so a failed Connect leaves the client
        // disconnected, even if it was connected before. Clearing plainHttpAccepted_ also makes
        // each log-on over http ask again.
        session_.clear();
        client_.reset();
        plainHttpAccepted_ = false;
        const QUrl service(url_ + QLatin1String(ServicePath));
        if (!service.isValid() || service.host().isEmpty())
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("The server address is not complete"));
        SoapSettings settings = currentSettings();
        if (service.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !settings.requireTls) {
            // Asked before anything goes out: the user sees the risk before the password travels.
            if (!consent_ || !consent_(url_))
                throw Failure(SynchronizerFailure::Declined,
                              QStringLiteral("The log-on over plain http was not accepted: nothing was sent"));
            plainHttpAccepted_ = true;
            settings.allowPlainHttp = true;
        }
        // Held from the start so that CancelCall reaches the log-on too; dropped when it fails.
        client_ = std::make_unique<SoapClient>(settings);
        // An empty session_ at the end of the scope means the log-on did not reach its last step.
        const auto dropOnFailure = qScopeGuard([&] {
            if (session_.isEmpty()) client_.reset();
        });
        QUrl wsdl = service;
        wsdl.setQuery(QStringLiteral("wsdl"));
        client_->Init(wsdl);
        const QString session = client_->Call(QStringLiteral("Logon"), {user_, password_}).trimmed();
        if (session.isEmpty())
            throw Failure(SynchronizerFailure::LogOnRefused, QStringLiteral("The server gave no session"));
        session_ = session;
    });
}

// Only the session, password and client go; address and user stay, so a new log-on needs
// SetPassword again. The Logoff does not go through recorded, so the last noted outcome stands.
void SoapSynchronizer::Disconnect() {
    if (IsConnected() && client_) {
        // Ending the session on the server is a courtesy: the local log-off happens anyway.
        quietStep([&] {
            client_->setSettings(currentSettings());
            client_->Call(QStringLiteral("Logoff"), {session_});
        });
    }
    session_.clear();
    password_.clear();
    plainHttpAccepted_ = false;
    client_.reset();
}

void SoapSynchronizer::CancelCall() {
    if (client_) client_->cancel();
}

namespace {
qint32 numberAnswer(const QString& text) {
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    if (!ok) throw Failure(SoapFailure::BadAnswer, QStringLiteral("The server's answer is not a number"));
    return value;
}
}  // namespace

qint32 SoapSynchronizer::GetNewProcessId() {
    const QString text = call("GetNewProcessId", {});
    return recorded("GetNewProcessId", [&] { return numberAnswer(text); });
}

qint32 SoapSynchronizer::GetNextVersion(qint32 processId) {
    const QString text = call("GetNextVersion", {processId});
    return recorded("GetNextVersion", [&] { return numberAnswer(text); });
}

void SoapSynchronizer::PublishProcess(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                                      qint32 active) {
    // The answer's text is ignored: the publication counts as done when call returns without a
    // Failure.
    call("PublishProcess", {processId, version, name, documentXml, active});
}

void SoapSynchronizer::PublishVersion(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                                      qint32 active) {
    call("PublishVersion", {processId, version, name, documentXml, active});
}

void SoapSynchronizer::UpdateVersion(qint32 processId, qint32 version, const QString& name, const QString& documentXml,
                                     qint32 active) {
    call("UpdateVersion", {processId, version, name, documentXml, active});
}

void SoapSynchronizer::DeleteVersion(qint32 processId, qint32 version) { call("DeleteVersion", {processId, version}); }

void SoapSynchronizer::SetActiveVersion(qint32 processId, qint32 version, qint32 active) {
    call("SetActiveVersion", {processId, version, active});
}

ServerProcessList SoapSynchronizer::GetProcesses() {
    const QString xml = call("GetProcesses", {});
    return recorded("GetProcesses", [&] { return ServerProcessList::fromXml(xml); });
}

// One process also comes back as a list, read by the same parser as GetProcesses.
ServerProcessList SoapSynchronizer::GetProcess(qint32 processId) {
    const QString xml = call("GetProcess", {processId});
    return recorded("GetProcess", [&] { return ServerProcessList::fromXml(xml); });
}

ServerProcessList SoapSynchronizer::GetProcessVersion(qint32 processId, qint32 version) {
    const QString xml = call("GetProcessVersion", {processId, version});
    return recorded("GetProcessVersion", [&] { return ServerProcessList::fromXml(xml); });
}

ServerOrganizations SoapSynchronizer::GetServerOrganizations() {
    const QString xml = call("GetServerOrganizations", {});
    return recorded("GetServerOrganizations", [&] { return ServerOrganizations::fromXml(xml); });
}

ServerUser SoapSynchronizer::GetConnectedUser() {
    const QString xml = call("GetConnectedUser", {});
    return recorded("GetConnectedUser", [&] { return serverUserFromXml(xml); });
}

ServerProfileList SoapSynchronizer::GetServerProfiles() {
    // The server's operation is named GetProfiles, so the call is traced and refused under that
    // name, while the reading is traced as GetServerProfiles.
    const QString xml = call("GetProfiles", {});
    return recorded("GetServerProfiles", [&] { return ServerProfileList::fromXml(xml); });
}
