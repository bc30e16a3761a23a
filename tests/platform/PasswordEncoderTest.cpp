#include "platform/PasswordEncoder.h"

#include <gtest/gtest.h>

TEST(PasswordEncoder, DecodingAnEncodedPasswordGivesItBack) {
    const PasswordEncoder encoder;
    for (const QString& password : {QStringLiteral("p@ss w"), QString(), QStringLiteral(" blanks "),
                                    QStringLiteral("ünïcode \u20AC"), QStringLiteral("b64:looks encoded"),
                                    QStringLiteral("<![CDATA[ ]]> & '\"")}) {
        const QString encoded = encoder.Encode(password);
        EXPECT_EQ(encoder.Decode(encoded), password) << password.toStdString();
        EXPECT_TRUE(encoded.startsWith(QStringLiteral("b64:")));
        if (!password.isEmpty()) {
            EXPECT_FALSE(encoded.contains(password)) << password.toStdString();
        }
    }
}

TEST(PasswordEncoder, ATextNoCodecRecognisesDecodesToNothing) {
    const PasswordEncoder encoder;
    for (const char* text : {"", "plain text", "kr:4f1d-stale-keyring-id", "b64:***", "B64:cA=="})
        EXPECT_EQ(encoder.Decode(QString::fromLatin1(text)), QString()) << text;
}
