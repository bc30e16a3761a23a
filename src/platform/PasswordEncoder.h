#pragma once
// The stored form of the proxy password. Encode gives the text kept in the connection
// settings; Decode gives the password back. The built-in codec is "b64:" + base64: an
// obfuscation, not encryption, protected by the settings file being readable by its owner
// only (0600). The program installs the keyring codec ("kr:", KeyringCodec.h) when it has
// a keyring library; a codec that cannot store (no keyring answers) declines and the one
// installed before it encodes instead. The password itself is never logged.

#include <QString>

#include <memory>
#include <optional>

class PasswordCodec {
public:
    virtual ~PasswordCodec() = default;
    // The marker that starts every text this codec encodes, such as "b64:".
    virtual QString prefix() const = 0;
    // The text after the prefix; none when this codec cannot store the password now.
    virtual std::optional<QString> encode(const QString& password) = 0;
    // The password of a text after the prefix; none when the text is not one of ours
    // (damaged, or a keyring entry that no longer exists).
    virtual std::optional<QString> decode(const QString& body) = 0;
};

class PasswordEncoder {
public:
    QString Encode(const QString& password) const;
    // Decode(Encode(x)) == x. A text that no installed codec recognises decodes to "".
    QString Decode(const QString& encoded) const;

    // Makes codec the first one Encode tries; Decode keeps recognising every codec installed before.
    static void installCodec(std::shared_ptr<PasswordCodec> codec);
    // Takes an installed codec away again (the built-in one stays).
    static void removeCodec(const std::shared_ptr<PasswordCodec>& codec);
};
