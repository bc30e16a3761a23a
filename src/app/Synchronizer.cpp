/*
 * Refuses each logon of the offline client, storing the text before the throw so that LastError()
 * can return it.
 */
#include "app/Synchronizer.h"

#include "base/Failure.h"

void OfflineSynchronizer::Connect(const QString&) {
    lastError_ = QStringLiteral("not connected");
    throw Failure(SynchronizerFailure::NotConnected, lastError_, QStringLiteral(" Synchronizer.Connect() "));
}

std::unique_ptr<Synchronizer> makeOfflineSynchronizer() { return std::make_unique<OfflineSynchronizer>(); }
