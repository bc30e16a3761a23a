#include "platform/KeyringCodec.h"

#include <QUuid>

#ifdef PROCYRA_HAVE_KEYCHAIN
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#endif

KeyringCodec::KeyringCodec(std::shared_ptr<KeyringStore> store) : store_(std::move(store)) {}

std::optional<QString> KeyringCodec::encode(const QString& password) {
    if (!store_ || declined_) return std::nullopt;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!store_->write(id, password)) {
        declined_ = true;
        return std::nullopt;
    }
    return id;
}

std::optional<QString> KeyringCodec::decode(const QString& body) {
    // Only our own ids are looked up: a settings file could otherwise name any entry.
    if (!store_ || QUuid::fromString(body).isNull()) return std::nullopt;
    return store_->read(body);
}

#ifdef PROCYRA_HAVE_KEYCHAIN
namespace {
const QString Service = QStringLiteral("Procyra");

class SystemKeyring : public KeyringStore {
public:
    explicit SystemKeyring(int waitMs) : waitMs_(waitMs) {}

    bool write(const QString& key, const QString& secret) override {
        auto* job = new QKeychain::WritePasswordJob(Service);
        job->setKey(key);
        job->setTextData(secret);
        return finish(job);
    }
    std::optional<QString> read(const QString& key) override {
        auto* job = new QKeychain::ReadPasswordJob(Service);
        job->setKey(key);
        if (!finish(job)) return std::nullopt;
        return job->textData();
    }

private:
    // Runs the job and waits for its answer; the job deletes itself later, answered or not.
    bool finish(QKeychain::Job* job) {
        job->setAutoDelete(false);
        job->setInsecureFallback(false);  // never a plain file instead of the keyring
        QEventLoop loop;
        bool answered = false;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
            answered = true;
            loop.quit();
        });
        QTimer::singleShot(waitMs_, &loop, &QEventLoop::quit);
        job->start();
        if (!answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
        const bool ok = answered && job->error() == QKeychain::NoError;
        if (answered) {
            job->deleteLater();
        } else {
            // Still waiting on the keyring: it is deleted when the answer comes.
            QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        }
        return ok;
    }
    int waitMs_;
};
}  // namespace

std::shared_ptr<KeyringStore> makeSystemKeyring(int waitMs) { return std::make_shared<SystemKeyring>(waitMs); }
#else
std::shared_ptr<KeyringStore> makeSystemKeyring(int) { return nullptr; }
#endif

void installKeyringCodec() {
    if (auto store = makeSystemKeyring()) PasswordEncoder::installCodec(std::make_shared<KeyringCodec>(store));
}
