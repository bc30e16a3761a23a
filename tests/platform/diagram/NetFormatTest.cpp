/*
 * Pins down the text that a net's colours, booleans, numbers, keys and type names take in XML.
 * Writers and readers are tested side by side, so that what one puts out the other reads back as
 * the same value. Text that does not parse has to give an empty optional, or a Failure in the case
 * of keyId, and not a default value.
 */
#include <gtest/gtest.h>

#include "platform/diagram/NetFormat.h"

using namespace NetFormat;

TEST(NetFormat, ColoursAreWrittenAsSixHexDigitsAndReadUnsigned) {
    EXPECT_EQ(colorText(0xFFFF00), QStringLiteral("FFFF00"));
    EXPECT_EQ(colorText(0), QStringLiteral("000000"));
    EXPECT_EQ(colorText(0x80FFFF), QStringLiteral("80FFFF"));
    // Six digits are a minimum width, not a mask: all 32 bits of -1 are set, so it takes eight
    // digits.
    EXPECT_EQ(colorText(-1), QStringLiteral("FFFFFFFF"));

    const struct {
        const char* text;
        std::optional<qint32> value;
    } cases[] = {
        {"FFFF", 65535},  // not -1, as a 16-bit reader would make it
        {"C0C0C0", 0xC0C0C0}, {"&hc0c0c0", 0xC0C0C0}, {"0x80FFFF", 0x80FFFF},      {" 0 ", 0}, {"FFFFFFFF", -1},
        {"", std::nullopt},   {"GG", std::nullopt},   {"123456789", std::nullopt},  // more than 32 bits
        {"-5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readColor(QLatin1String(c.text)), c.value) << c.text;
    // -16777216 is FF000000 in 32 bits, so the reader has to wrap values above the signed range
    // back to negative ones.
    for (qint32 v : {0, 1, 0xFFFFFF, 0x1000000, -1, -16777216}) EXPECT_EQ(readColor(colorText(v)), v);
}

TEST(NetFormat, BooleansReadEveryFormTheFormatAllows) {
    EXPECT_EQ(boolText(true), QStringLiteral("1"));
    EXPECT_EQ(boolText(false), QStringLiteral("0"));
    for (const char* t : {"1", "-1", "true", "True", " TRUE "}) EXPECT_EQ(readBool(QLatin1String(t)), true) << t;
    for (const char* t : {"0", "false", "False"}) EXPECT_EQ(readBool(QLatin1String(t)), false) << t;
    for (const char* t : {"", "2", "yes"}) EXPECT_EQ(readBool(QLatin1String(t)), std::nullopt) << t;
}

TEST(NetFormat, SingleNumbersUseThePointAndTheShortestForm) {
    EXPECT_EQ(singleText(1600), QStringLiteral("1600"));
    EXPECT_EQ(singleText(8.25), QStringLiteral("8.25"));
    EXPECT_EQ(singleText(0.1), QStringLiteral("0.1"));
    // Negative zero drops its sign, so that zero has a single text.
    EXPECT_EQ(singleText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(singleText(-120.5), QStringLiteral("-120.5"));
    EXPECT_EQ(readSingle(QStringLiteral("8,25")), 8.25);
    EXPECT_EQ(readSingle(QStringLiteral(" 120 ")), 120.0);
    EXPECT_EQ(readSingle(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(readSingle(QStringLiteral("inf")), std::nullopt);
    // The comparison is made as float because the shortest text identifies a single, not a double:
    // 12345.678 need not come back with the same double bits.
    for (double v : {0.0, 3.7, 1440.0, 12345.678, -15.25}) EXPECT_EQ(float(*readSingle(singleText(v))), float(v));
}

TEST(NetFormat, KeysNameTheirIdAndAKeyWithoutOneFails) {
    EXPECT_EQ(makeKey(5), QStringLiteral("K|5"));
    EXPECT_EQ(keyId(QStringLiteral("K|12")), 12);
    EXPECT_TRUE(isEntityKey(QStringLiteral("K|3")));
    for (const char* k : {"P|1", "K|", "K|x", "", "HAND"}) {
        EXPECT_FALSE(isEntityKey(QLatin1String(k))) << k;
        try {
            keyId(QLatin1String(k));
            // Reached only when keyId returns instead of throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no failure for " << k;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, FailureNo::TypeMismatch);
        }
    }
}

TEST(NetFormat, TypesAreTheThirteenEntityTypesAndTheOneLinkType) {
    EXPECT_EQ(entityTypes().size(), 13);
    EXPECT_TRUE(isEntityType(QStringLiteral("Organizational_Frame")));
    EXPECT_FALSE(isEntityType(QStringLiteral("activity")));  // letter case matters
    EXPECT_FALSE(isEntityType(QStringLiteral("Common_Link")));
    EXPECT_TRUE(isLinkType(QStringLiteral("Common_Link")));
    EXPECT_TRUE(isBorderType(QStringLiteral("InputEntity")));
    EXPECT_FALSE(isBorderType(QStringLiteral("TitleEntity")));
}
