#include "platform/PasswordEncoder.h"

#include <QByteArray>
#include <QList>

namespace {
class Base64Codec : public PasswordCodec {
public:
    QString prefix() const override { return QStringLiteral("b64:"); }
    QString encode(const QString& password) override { return QString::fromLatin1(password.toUtf8().toBase64()); }
    std::optional<QString> decode(const QString& body) override {
        const auto r = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r) return std::nullopt;
        return QString::fromUtf8(*r);
    }
};

// The installed codecs; the last one encodes.
QList<std::shared_ptr<PasswordCodec>>& codecs() {
    static QList<std::shared_ptr<PasswordCodec>> list{std::make_shared<Base64Codec>()};
    return list;
}
}  // namespace

QString PasswordEncoder::Encode(const QString& password) const {
    PasswordCodec& codec = *codecs().last();
    return codec.prefix() + codec.encode(password);
}

QString PasswordEncoder::Decode(const QString& encoded) const {
    for (const auto& codec : codecs()) {
        const QString prefix = codec->prefix();
        if (!encoded.startsWith(prefix)) continue;
        return codec->decode(encoded.mid(prefix.size())).value_or(QString());
    }
    return {};
}

void PasswordEncoder::installCodec(std::shared_ptr<PasswordCodec> codec) {
    if (codec) codecs().append(std::move(codec));
}
