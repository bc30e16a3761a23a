#pragma once
// The "kr:" codec of the password encoder: the password goes to the desktop's keyring under
// a random id, and only "kr:" + that id is kept in the settings. Writing or reading waits for
// the keyring in a local event loop, for a few seconds at most. When the keyring does not
// answer (no secret service: headless, CI) the codec declines and the encoder keeps the
// "b64:" form; after one refusal the keyring is not asked again in this run.

#include "platform/PasswordEncoder.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where the codec keeps the passwords; the keyring in the program, a fake in tests.
class KeyringStore {
public:
    virtual ~KeyringStore() = default;
    // False when the keyring did not take it.
    virtual bool write(const QString& key, const QString& secret) = 0;
    // None when there is no such entry or the keyring does not answer.
    virtual std::optional<QString> read(const QString& key) = 0;
};

class KeyringCodec : public PasswordCodec {
public:
    explicit KeyringCodec(std::shared_ptr<KeyringStore> store);

    QString prefix() const override { return QStringLiteral("kr:"); }
    std::optional<QString> encode(const QString& password) override;
    std::optional<QString> decode(const QString& body) override;

    // Whether the keyring has refused a write in this run (later encodes decline at once).
    bool declined() const { return declined_; }

private:
    std::shared_ptr<KeyringStore> store_;
    bool declined_ = false;
};

// The desktop keyring through the system's keychain library; none when the program was built
// without it. waitMs bounds every wait for an answer.
std::shared_ptr<KeyringStore> makeSystemKeyring(int waitMs = 5000);

// Installs the keyring codec on the password encoder when the program has a keyring library.
void installKeyringCodec();
