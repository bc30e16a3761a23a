/*
 * Turns a password into prefixed text and back through a process-wide list of codecs. Encode walks
 * the list from the newest to the built-in base64 codec at index 0; Decode picks the codec by
 * prefix.
 */
#include "platform/PasswordEncoder.h"

#include <QByteArray>
#include <QList>

namespace {
class Base64Codec : public PasswordCodec {
public:
    QString prefix() const override { return QStringLiteral("b64:"); }
    std::optional<QString> encode(const QString& password) override {
        // Goes through UTF-8, so characters beyond Latin-1 survive; "abc" becomes "YWJj".
        return QString::fromLatin1(password.toUtf8().toBase64());
    }
    std::optional<QString> decode(const QString& body) override {
        // Strict mode: a damaged body yields none instead of a password with characters missing.
        const auto r = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r) return std::nullopt;
        return QString::fromUtf8(*r);
    }
};

// The installed codecs; the last one that accepts encodes, the built-in one always does.
QList<std::shared_ptr<PasswordCodec>>& codecs() {
    static QList<std::shared_ptr<PasswordCodec>> list{std::make_shared<Base64Codec>()};
    return list;
}
}  // namespace

QString PasswordEncoder::Encode(const QString& password) const {
    const auto& list = codecs();
    for (auto codec = list.crbegin(); codec != list.crend(); ++codec) {
        if (const auto body = (*codec)->encode(password)) return (*codec)->prefix() + *body;
    }
    return {};
}

QString PasswordEncoder::Decode(const QString& encoded) const {
    for (const auto& codec : codecs()) {
        const QString prefix = codec->prefix();
        if (!encoded.startsWith(prefix)) continue;
        // The first matching prefix decides; if its codec fails, the result is "" and no other is
        // tried.
        return codec->decode(encoded.mid(prefix.size())).value_or(QString());
    }
    return {};
}

void PasswordEncoder::installCodec(std::shared_ptr<PasswordCodec> codec) {
    if (codec) codecs().append(std::move(codec));
}

void PasswordEncoder::removeCodec(const std::shared_ptr<PasswordCodec>& codec) {
    auto& list = codecs();
    // Stops before index 0 to keep the built-in codec, and runs backwards so that removals do not
    // shift unvisited entries.
    for (qsizetype i = list.size() - 1; i > 0; --i) {
        if (list.at(i) == codec) list.removeAt(i);
    }
}
