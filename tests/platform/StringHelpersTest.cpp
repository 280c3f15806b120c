/*
 * Pins down the text helpers that decode character references, hex dumps and RTF escapes, and
 * those that normalize, trim, split and classify strings. The two decoders with the most edge
 * cases run from tables of named cases, where an output argument is filled with a marker first to
 * show whether the helper writes it. The last test feeds pseudo-random text to the three decoders
 * and checks only bounds on their results.
 */
#include "platform/StringHelpers.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// One call of ParseNumericCharRef: the text and start position, then the expected return value and
// outputs.
struct RefCase {
    const char* name;
    const char16_t* text;
    int pos;
    int parsed;
    // Compared only when parsed is 1; a failed parse must leave the caller's value alone.
    uint32_t value;
    // Index of the last character consumed, not the one after it; on failure it equals pos.
    int posAfter;
};

class NumericCharRef : public ::testing::TestWithParam<RefCase> {};

TEST_P(NumericCharRef, ParsesReferenceAtPosition)
{
    const RefCase& c = GetParam();
    int pos = c.pos;
    // A marker that none of the cases parses to, so a write on failure would show.
    uint32_t value = 0xDEAD;
    EXPECT_EQ(ParseNumericCharRef(u16(c.text), pos, value), c.parsed);
    EXPECT_EQ(pos, c.posAfter);
    EXPECT_EQ(value, c.parsed ? c.value : 0xDEADu);
}

// The closing semicolon is optional and is consumed when present. In "&#x4E00;" the position ends
// on the semicolon at 7, but in "&#65B" it ends on the 5 at index 3, and B stays for the caller.
// Positions outside the text fail without being changed, and a number too large for the range
// becomes 0x7FFFFFFF instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericCharRef,
    ::testing::Values(RefCase{"hex_with_semicolon", u"&#x4E00;", 0, 1, 0x4E00, 7},
                      RefCase{"upper_x", u"a&#X20b9f;b", 1, 1, 0x20B9F, 9},
                      RefCase{"decimal_at_end", u"x&#12354", 1, 1, 12354, 7},
                      RefCase{"decimal_followed_by_text", u"&#65B", 0, 1, 65, 3},
                      RefCase{"no_digits", u"&#;", 0, 0, 0, 0},
                      RefCase{"hex_without_digits", u"&#x;", 0, 0, 0, 0},
                      RefCase{"full_width_digits_are_not_digits", u"&#１２;", 0, 0, 0, 0},
                      RefCase{"no_hash", u"&amp;", 0, 0, 0, 0},
                      RefCase{"cut_short", u"&#", 0, 0, 0, 0},
                      RefCase{"not_at_ampersand", u"&#65;", 1, 0, 0, 1},
                      RefCase{"position_past_end", u"&#65;", 9, 0, 0, 9},
                      RefCase{"negative_position", u"&#65;", -1, 0, 0, -1},
                      RefCase{"huge_value_clamped", u"&#99999999999999999999;", 0, 1, 0x7FFFFFFF, 22}),
    [](const auto& info) { return std::string(info.param.name); });

// Only CR and LF are skipped, even between the two digits of a pair. Any other character that
// isn't a hex digit ends the decoding, so "12 34" gives one byte, and an unpaired last digit is
// dropped, as the C in "ABC".
TEST(HexTextToBytes, DecodesPairsSkippingLineEnds)
{
    EXPECT_EQ(HexTextToBytes("4a\r\nF0zz"), QByteArray("\x4A\xF0"));
    EXPECT_EQ(HexTextToBytes("ABC"), QByteArray("\xAB"));
    EXPECT_EQ(HexTextToBytes("A\nB"), QByteArray("\xAB"));
    EXPECT_EQ(HexTextToBytes("12 34"), QByteArray("\x12"));
    EXPECT_EQ(HexTextToBytes(""), QByteArray());
}

struct RtfCase {
    const char* name;
    QByteArray fragment;
    QByteArray decoded;
    int metUnicode;
};

class RtfEscapes : public ::testing::TestWithParam<RtfCase> {};

TEST_P(RtfEscapes, DecodesTheThreeEscapes)
{
    const RtfCase& c = GetParam();
    // The old content must be replaced, not appended to.
    QByteArray decoded("stale");
    EXPECT_EQ(DecodeRtfEscapes(c.fragment, decoded), c.metUnicode);
    EXPECT_EQ(decoded, c.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfEscapes,
    ::testing::Values(RtfCase{"hex_bytes", "\\'82\\'a0", "\x82\xA0", 0},
                      RtfCase{"unicode_with_replacement", "a\\u12354?b", QByteArray("a\x30\x42" "b"), 1},
                      RtfCase{"negative_unicode", "\\u-3 x", QByteArray("\xFF\xFD" "x"), 1},
                      RtfCase{"unicode_at_end", "\\u65", QByteArray("\x00\x41", 2), 1},
                      RtfCase{"only_six_characters_count", "\\u1234567?z", QByteArray("\xE2\x40" "z"), 1},
                      RtfCase{"backslash", "a\\\\b", "a\\b", 0},
                      RtfCase{"unknown_escape_dropped", "\\fab", "ab", 0},
                      RtfCase{"control_word_u_without_number", "\\ulx", "lx", 0},
                      RtfCase{"short_hex_escape", "\\'8", "8", 0},
                      RtfCase{"lone_backslash_at_end", "ab\\", "ab", 0},
                      RtfCase{"stops_at_nul", QByteArray("ab\0cd", 5), "ab", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NormalizeFullWidthNumber, MapsDigitsSignsAndFullStop)
{
    EXPECT_EQ(NormalizeFullWidthNumber(u16(u"－１２．５")), QStringLiteral("-12.5"));
    EXPECT_EQ(NormalizeFullWidthNumber(u16(u"＋０９")), QStringLiteral("+09"));
    // Characters without a mapping pass through unchanged, including a comma and ASCII digits.
    EXPECT_EQ(NormalizeFullWidthNumber(u16(u"1,2あ")), u16(u"1,2あ"));
}

TEST(Blanks, TrimOnlyAsciiSpacesAtTheEnd)
{
    QString text = u16(u" a b  ");
    TrimTrailingSpaces(text);
    EXPECT_EQ(text, QStringLiteral(" a b"));
    // The ideographic space U+3000 isn't trimmed; only U+0020 counts as a blank.
    QString ideographic = u16(u"名前\u3000");
    TrimTrailingSpaces(ideographic);
    EXPECT_EQ(ideographic, u16(u"名前\u3000"));
    QString blanks = QStringLiteral("   ");
    TrimTrailingSpaces(blanks);
    EXPECT_TRUE(blanks.isEmpty());
}

TEST(Blanks, RemoveSpacesEverywhere)
{
    EXPECT_EQ(RemoveSpaces(u16(u" Kozuka  Mincho\u3000Pro ")), u16(u"KozukaMincho\u3000Pro"));
}

TEST(ReplaceInvalidPathChars, ReplacesEveryForbiddenCharacter)
{
    QString name = QStringLiteral("A/B:C");
    EXPECT_TRUE(ReplaceInvalidPathChars(name, u'_'));
    EXPECT_EQ(name, QStringLiteral("A_B_C"));

    // Nine punctuation marks and the control characters 0x01 and 0x1F are replaced one for one,
    // giving eleven dashes. The return value tells whether anything was changed.
    QString all = QStringLiteral("\"<>|/*?\\:") + QChar(0x01) + QChar(0x1F) + QStringLiteral("ok");
    EXPECT_TRUE(ReplaceInvalidPathChars(all, u'-'));
    EXPECT_EQ(all, QStringLiteral("-----------ok"));

    QString clean = u16(u"明朝 Pro-W3.otf");
    EXPECT_FALSE(ReplaceInvalidPathChars(clean, u'_'));
    EXPECT_EQ(clean, u16(u"明朝 Pro-W3.otf"));
}

struct SplitCase {
    const char* text;
    QStringList pieces;
};

TEST(SplitStringAtChar, KeepsOnlyNonEmptyPieces)
{
    for (const SplitCase& c : {SplitCase{"a;b;c", {"a", "b", "c"}}, SplitCase{"a;b;", {"a", "b"}},
                               SplitCase{";a", {"a"}}, SplitCase{"a;;b", {"a", "b"}},
                               SplitCase{"a;;;b", {"a", "b"}}, SplitCase{"", {}}, SplitCase{";;", {}},
                               SplitCase{"abc", {"abc"}}}) {
        // Leftover pieces must be gone afterwards, even when the text is empty and yields none.
        QStringList pieces{QStringLiteral("stale")};
        SplitStringAtChar(QString::fromLatin1(c.text), u';', pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(CharacterClasses, TestEveryCharacter)
{
    // An empty string passes all three tests, so a caller that needs at least one character has to
    // check for that itself.
    EXPECT_TRUE(IsAsciiString(QString()));
    EXPECT_TRUE(IsAsciiString(QStringLiteral("Abc 123~\x7F")));
    EXPECT_FALSE(IsAsciiString(u16(u"Abcé")));

    EXPECT_TRUE(IsDecimalString(QString()));
    EXPECT_TRUE(IsDecimalString(QStringLiteral("0123456789")));
    EXPECT_FALSE(IsDecimalString(QStringLiteral("12a")));
    EXPECT_FALSE(IsDecimalString(QStringLiteral("-1")));
    EXPECT_FALSE(IsDecimalString(u16(u"１２")));

    EXPECT_TRUE(IsHexString(QString()));
    EXPECT_TRUE(IsHexString(QStringLiteral("09afAF")));
    EXPECT_FALSE(IsHexString(QStringLiteral("0x1F")));
    EXPECT_FALSE(IsHexString(QStringLiteral("G")));
}

// Every fragment cut from escape-heavy text, and every start position,
// decodes without reading past the input (checked under the sanitizers).
TEST(ArbitraryInput, StaysWithinTheText)
{
    // The fixed seed makes the same texts come up on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    // The characters that steer the decoders are packed in here so that short texts often form
    // whole or broken escapes. Picking an index below sizeof minus 1 leaves out the terminating
    // zero.
    const char alphabet[] = "\\'u-+0123456789abcdefABCDEFxX&#;?\r\n";
    for (int round = 0; round < 2000; ++round) {
        QByteArray text;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            text.append(alphabet[random() % (sizeof alphabet - 1)]);
        QByteArray decoded;
        DecodeRtfEscapes(text, decoded);
        EXPECT_LE(decoded.size(), text.size());
        EXPECT_LE(HexTextToBytes(text).size(), text.size() / 2);
        const QString wide = QString::fromLatin1(text);
        // Starting at each index also puts the parser in the middle of references, where it must
        // fail or stop on a character inside the text.
        for (int start = 0; start < wide.size(); ++start) {
            int pos = start;
            uint32_t value = 0;
            if (ParseNumericCharRef(wide, pos, value))
                EXPECT_TRUE(pos > start && pos < wide.size()) << text.constData();
        }
    }
}

} // namespace
