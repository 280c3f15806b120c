/*
 * Checks the conversion between code page 932 bytes and Unicode text in both directions. Strict
 * decoding and encoding return an optional, which is empty as soon as one part of the input has no
 * exact counterpart, whereas lenient encoding always yields bytes and puts a substitute in place
 * of what is missing.
 */
#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

// An expected nullopt means the bytes are refused as a whole; an empty QString means they were
// accepted and hold no text.
struct DecodeCase {
    const char* name;
    QByteArray bytes;
    std::optional<QString> expected;
};

class Cp932Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Cp932Decode, GivesExactTextOrRefuses)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Cp932::decode(c.bytes), c.expected) << c.name;
}

// The case names become part of the test names, so they must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Decode,
    ::testing::Values(
        DecodeCase{"hiragana_ascii_halfwidth", QByteArray("\x82\xA0\x41\xB1"),
                   QString::fromUtf16(u"\u3042A\uFF71")},
        DecodeCase{"nec_special_row", QByteArray("\x87\x40"), QString::fromUtf16(u"\u2460")},
        DecodeCase{"ibm_extension", QByteArray("\xFA\x40"), QString::fromUtf16(u"\u2170")},
        DecodeCase{"lead_byte_cut_short", QByteArray("\x81"), std::nullopt},
        DecodeCase{"invalid_trail_byte", QByteArray("\x82\x20"), std::nullopt},
        DecodeCase{"empty", QByteArray(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932Encode, EncodesExactCharacters)
{
    EXPECT_EQ(Cp932::encode(QString::fromUtf16(u"\u3042A\uFF71")), QByteArray("\x82\xA0\x41\xB1"));
}

TEST(Cp932Encode, RefusesBestFitAndMissingCharacters)
{
    // U+00A5 only has the look-alike 0x5C; U+00E9 and emoji have nothing.
    EXPECT_EQ(Cp932::encode(QString::fromUtf16(u"\u00A5")), std::nullopt);
    EXPECT_EQ(Cp932::encode(QString::fromUtf16(u"\u00E9")), std::nullopt);
    EXPECT_EQ(Cp932::encode(QString::fromUtf16(u"\U0001F600")), std::nullopt);
}

TEST(Cp932Encode, LenientEncodingSubstitutes)
{
    EXPECT_EQ(Cp932::encodeLenient(QString::fromUtf16(u"\u00A5")), QByteArray("\\"));
    // Only the ends are compared, which leaves open what stands for the emoji and how many bytes
    // it takes; its neighbours must survive.
    EXPECT_EQ(Cp932::encodeLenient(QString::fromUtf16(u"a\U0001F600b")).front(), 'a');
    EXPECT_EQ(Cp932::encodeLenient(QString::fromUtf16(u"a\U0001F600b")).back(), 'b');
}

} // namespace
