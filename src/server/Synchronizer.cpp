/*
 * Holds what the clients share: the record of the last call's outcome and the default server
 * operations, which here only refuse. A subclass that talks to a server overrides those operations
 * and reports each outcome through recordSuccess or recordFailure; OfflineSynchronizer keeps the
 * refusals as they are.
 */
#include "server/Synchronizer.h"

#include "base/Failure.h"
#include "platform/ErrorLogger.h"
#include "platform/soap/SoapClient.h"

void Synchronizer::recordSuccess() {
    lastFailed_ = false;
    lastNumber_ = 0;
    lastDescription_.clear();
    lastSource_.clear();
}

Failure Synchronizer::recordFailure(const Failure& failure) {
    Failure masked = failure;
    // The secrets come from the subclass in use, so they must still be held when this runs: a
    // password or session cleared earlier would not be masked.
    const QStringList secrets = sentSecrets();
    // Masking comes before the cut to a bounded length, since a secret cut in two could no longer
    // be found whole. The failure given back is masked but not shortened.
    masked.description = ErrorLogger::redactCredentials(failure.description, secrets);
    masked.source = ErrorLogger::redactCredentials(failure.source, secrets);
    lastFailed_ = true;
    lastNumber_ = failure.number;
    // The dialogs show and log these: a server's text is kept bounded.
    lastDescription_ = boundedServerText(masked.description);
    lastSource_ = boundedServerText(masked.source);
    return masked;
}

void Synchronizer::refuseNotConnected(const char* operation) {
    throw recordFailure(Failure(SynchronizerFailure::NotConnected, QStringLiteral("not connected"),
                                QStringLiteral(" Synchronizer.%1() ").arg(QLatin1String(operation))));
}

// These bodies need no return value, as refuseNotConnected is declared noreturn and always throws.
qint32 Synchronizer::GetNewProcessId() { refuseNotConnected("GetNewProcessId"); }
qint32 Synchronizer::GetNextVersion(qint32) { refuseNotConnected("GetNextVersion"); }
void Synchronizer::PublishProcess(qint32, qint32, const QString&, const QString&, qint32) {
    refuseNotConnected("PublishProcess");
}
void Synchronizer::PublishVersion(qint32, qint32, const QString&, const QString&, qint32) {
    refuseNotConnected("PublishVersion");
}
void Synchronizer::UpdateVersion(qint32, qint32, const QString&, const QString&, qint32) {
    refuseNotConnected("UpdateVersion");
}
void Synchronizer::DeleteVersion(qint32, qint32) { refuseNotConnected("DeleteVersion"); }
void Synchronizer::SetActiveVersion(qint32, qint32, qint32) { refuseNotConnected("SetActiveVersion"); }
ServerProcessList Synchronizer::GetProcesses() { refuseNotConnected("GetProcesses"); }
ServerProcessList Synchronizer::GetProcess(qint32) { refuseNotConnected("GetProcess"); }
ServerProcessList Synchronizer::GetProcessVersion(qint32, qint32) { refuseNotConnected("GetProcessVersion"); }
ServerOrganizations Synchronizer::GetServerOrganizations() { refuseNotConnected("GetServerOrganizations"); }
ServerUser Synchronizer::GetConnectedUser() { refuseNotConnected("GetConnectedUser"); }

// The log-on fails with the same NotConnected number as the other operations, so setting an
// address and user never leads to a session.
void OfflineSynchronizer::Connect(const QString&) { refuseNotConnected("Connect"); }

std::unique_ptr<Synchronizer> makeOfflineSynchronizer() { return std::make_unique<OfflineSynchronizer>(); }
