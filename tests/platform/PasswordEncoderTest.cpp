/*
 * Turns passwords into text that can be stored and back again, with a prefix telling which form a
 * text has. Without a keyring the text is b64: followed by Base64; with a keyring codec installed,
 * the password goes into the store and only a kr: id is returned. Codecs are installed through
 * static functions and shared by all encoders, so a test that installs one must also remove it.
 */
#include "platform/PasswordEncoder.h"
#include "platform/KeyringCodec.h"

#include <QMap>

#include <gtest/gtest.h>

TEST(PasswordEncoder, DecodingAnEncodedPasswordGivesItBack) {
    const PasswordEncoder encoder;
    for (const QString& password :
         {QStringLiteral("p@ss w"), QString(), QStringLiteral(" blanks "), QStringLiteral("ünïcode \u20AC"),
          QStringLiteral("b64:looks encoded"), QStringLiteral("<![CDATA[ ]]> & '\"")}) {
        const QString encoded = encoder.Encode(password);
        EXPECT_EQ(encoder.Decode(encoded), password) << password.toStdString();
        EXPECT_TRUE(encoded.startsWith(QStringLiteral("b64:")));
        // Every string contains the empty one, so the check makes sense only for a real password.
        if (!password.isEmpty()) {
            EXPECT_FALSE(encoded.contains(password)) << password.toStdString();
        }
    }
}

TEST(PasswordEncoder, ATextNoCodecRecognisesDecodesToNothing) {
    const PasswordEncoder encoder;
    // The kr: text finds no keyring codec installed here, the asterisks are not Base64 characters,
    // and the last text has the wrong case in its prefix.
    for (const char* text : {"", "plain text", "kr:4f1d-stale-keyring-id", "b64:***", "B64:cA=="})
        EXPECT_EQ(encoder.Decode(QString::fromLatin1(text)), QString()) << text;
}

namespace {

// A keyring that answers, or one that has gone away.
class FakeKeyring : public KeyringStore {
public:
    bool write(const QString& key, const QString& secret) override {
        // Counted before the answer is decided, so refused attempts show up in the totals too.
        ++writes;
        if (!answers) return false;
        entries[key] = secret;
        return true;
    }
    std::optional<QString> read(const QString& key) override {
        ++reads;
        // A keyring gone away and an unknown key look the same to the caller.
        if (!answers || !entries.contains(key)) return std::nullopt;
        return entries.value(key);
    }
    bool answers = true;
    int writes = 0;
    int reads = 0;
    QMap<QString, QString> entries;
};

// Installs a keyring codec for one test and takes it away after.
struct InstalledKeyring {
    explicit InstalledKeyring(std::shared_ptr<KeyringStore> store)
        : codec(std::make_shared<KeyringCodec>(std::move(store))) {
        PasswordEncoder::installCodec(codec);
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests do not inherit this
    // keyring.
    ~InstalledKeyring() { PasswordEncoder::removeCodec(codec); }
    std::shared_ptr<KeyringCodec> codec;
};

}  // namespace

TEST(PasswordEncoder, WithAKeyringOnlyAnIdIsStoredAndOlderFormsStillDecode) {
    // Encoded before the keyring is installed, and therefore in the Base64 form.
    const QString older = PasswordEncoder().Encode(QStringLiteral("before"));
    auto keyring = std::make_shared<FakeKeyring>();
    InstalledKeyring installed(keyring);
    const PasswordEncoder encoder;

    const QString encoded = encoder.Encode(QStringLiteral("s3cret"));
    ASSERT_TRUE(encoded.startsWith(QStringLiteral("kr:"))) << encoded.toStdString();
    EXPECT_FALSE(encoded.contains(QStringLiteral("s3cret")));
    EXPECT_NE(encoder.Encode(QStringLiteral("s3cret")), encoded);  // a fresh entry each time
    EXPECT_EQ(encoder.Decode(encoded), QStringLiteral("s3cret"));
    EXPECT_EQ(encoder.Decode(older), QStringLiteral("before"));

    // An entry the keyring lost, a text that is not one of our ids, a keyring gone away.
    keyring->entries.remove(encoded.mid(3));
    // The store's key is the id without its three-character prefix, hence mid(3) in the removal
    // above.
    EXPECT_EQ(encoder.Decode(encoded), QString());
    const int reads = keyring->reads;
    EXPECT_EQ(encoder.Decode(QStringLiteral("kr:../other-program/entry")), QString());
    EXPECT_EQ(keyring->reads, reads);  // never asked for a name it did not give
    const QString kept = encoder.Encode(QStringLiteral("again"));
    keyring->answers = false;
    EXPECT_EQ(encoder.Decode(kept), QString());
}

TEST(PasswordEncoder, WhenNoKeyringAnswersTheBase64FormIsStoredAndTheKeyringNotAskedAgain) {
    auto keyring = std::make_shared<FakeKeyring>();
    keyring->answers = false;
    InstalledKeyring installed(keyring);
    const PasswordEncoder encoder;
    for (const QString& password : {QStringLiteral("first"), QStringLiteral("second")}) {
        const QString encoded = encoder.Encode(password);
        EXPECT_TRUE(encoded.startsWith(QStringLiteral("b64:"))) << encoded.toStdString();
        EXPECT_EQ(encoder.Decode(encoded), password);
    }
    // Two passwords but one write: the first refusal marks the codec as declined, and the second
    // Encode goes straight to Base64.
    EXPECT_EQ(keyring->writes, 1);
    EXPECT_TRUE(installed.codec->declined());
}

TEST(PasswordEncoder, TheSystemKeyringWithoutASessionBusFallsBackToBase64) {
    // Headless, as on a build machine: no session bus, so no secret service can answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/procyra-test-bus");
    InstalledKeyring installed(makeSystemKeyring(3000));
    // A temporary encoder is enough, because the installed codec is not tied to any one encoder
    // object.
    const QString encoded = PasswordEncoder().Encode(QStringLiteral("proxy pass"));
    EXPECT_TRUE(encoded.startsWith(QStringLiteral("b64:"))) << encoded.toStdString();
    EXPECT_EQ(PasswordEncoder().Decode(encoded), QStringLiteral("proxy pass"));
}
