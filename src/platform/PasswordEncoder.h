#pragma once
// The stored form of the proxy password. Encode gives the text kept in the connection
// settings; Decode gives the password back. The only codec today is "b64:" + base64: an
// obfuscation, not encryption. What protects the password is that the settings file is
// readable by its owner only (0600). A keyring codec can be installed later without
// changing the callers. The password itself is never logged.

#include <QString>

#include <memory>
#include <optional>

class PasswordCodec {
public:
    virtual ~PasswordCodec() = default;
    // The marker that starts every text this codec encodes, such as "b64:".
    virtual QString prefix() const = 0;
    // The text after the prefix.
    virtual QString encode(const QString& password) = 0;
    // The password of a text after the prefix; none when the text is not one of ours
    // (damaged, or a keyring entry that no longer exists).
    virtual std::optional<QString> decode(const QString& body) = 0;
};

class PasswordEncoder {
public:
    QString Encode(const QString& password) const;
    // Decode(Encode(x)) == x. A text that no installed codec recognises decodes to "".
    QString Decode(const QString& encoded) const;

    // Makes codec the one Encode uses; Decode keeps recognising every codec installed before.
    static void installCodec(std::shared_ptr<PasswordCodec> codec);
};
