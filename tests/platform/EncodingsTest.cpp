/*
 * Checks the conversions between Shift_JIS codes, UTF-16 units and whole code points, first for
 * single characters and then for runs of bytes. Tables of named cases pin down the edges, while
 * loops over the whole code range compare the results with the platform's own conversion through
 * Cp932. The single-character functions report a missing character as zero, whereas the run
 * conversions have to deal with bytes or units that do not convert and carry on. The last tests
 * cover surrogate pairs, the machine-dependent code ranges and text that survives a trip through
 * the code page unchanged.
 */
#include "platform/Encodings.h"

#include "common/TestSupport.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

// Takes values above 0x7F without a cast at every call, and keeps zero bytes, at which a
// QByteArray made from a plain string literal would end.
QByteArray bytes(std::initializer_list<uint8_t> values)
{
    QByteArray out;
    for (const uint8_t v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The code is 32 bits wide so that a case can go past 16: 0x10000 has to give zero, not be cut to
// its low half. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique in its table.
struct ToUnicodeCase {
    const char* name;
    uint32_t shiftJis;
    uint16_t unicode;
};

class ShiftJisToUnicode : public ::testing::TestWithParam<ToUnicodeCase> {};

TEST_P(ShiftJisToUnicode, GivesTheCharacterOrZero)
{
    EXPECT_EQ(ShiftJisCharToUnicode(GetParam().shiftJis), GetParam().unicode);
}

// A two-byte code has its lead byte in the high half, and a single byte stands alone. So 0x4142 is
// no code, being the two characters 0x41 and 0x42, and 0x8220 fails because 0x20 cannot follow the
// lead byte 0x82.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftJisToUnicode,
    ::testing::Values(ToUnicodeCase{"hiragana", 0x82A0, 0x3042}, ToUnicodeCase{"halfwidth_katakana", 0xB1, 0xFF71},
                      ToUnicodeCase{"ascii", 0x41, 0x41}, ToUnicodeCase{"nec_special_row", 0x8740, 0x2460},
                      ToUnicodeCase{"ibm_extension", 0xFA40, 0x2170},
                      ToUnicodeCase{"lead_byte_alone", 0x81, 0}, ToUnicodeCase{"above_16_bits", 0x10000, 0},
                      ToUnicodeCase{"invalid_trail_byte", 0x8220, 0},
                      ToUnicodeCase{"unassigned_pair", 0x8540, 0},
                      ToUnicodeCase{"two_single_bytes", 0x4142, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The count is the number of bytes in the code, with zero for no code. It has to be looked at
// first: U+0000 and U+00E9 both give code 0, but with counts of 1 and 0.
struct ToShiftJisCase {
    const char* name;
    uint32_t unicode;
    int count;
    uint16_t shiftJis;
};

class UnicodeToShiftJis : public ::testing::TestWithParam<ToShiftJisCase> {};

TEST_P(UnicodeToShiftJis, GivesByteCountAndExactCode)
{
    const ToShiftJisCase& c = GetParam();
    // No case expects this starting value, so a conversion that fails without setting the code to
    // zero is caught too.
    uint16_t code = 0x1234;
    EXPECT_EQ(UnicodeCharToShiftJis(c.unicode, code), c.count);
    EXPECT_EQ(code, c.shiftJis);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnicodeToShiftJis,
    ::testing::Values(ToShiftJisCase{"hiragana", 0x3042, 2, 0x82A0},
                      ToShiftJisCase{"halfwidth_katakana", 0xFF71, 1, 0xB1},
                      ToShiftJisCase{"nul", 0x0000, 1, 0x00},
                      ToShiftJisCase{"not_in_code_page", 0x00E9, 0, 0},
                      ToShiftJisCase{"best_fit_only", 0x00A5, 0, 0},
                      ToShiftJisCase{"decodes_elsewhere", 0x00AC, 0, 0},
                      ToShiftJisCase{"beyond_bmp", 0x1F600, 0, 0},
                      ToShiftJisCase{"lone_surrogate", 0xD800, 0, 0},
                      // The IBM extensions are in the code page twice; the IBM row wins.
                      ToShiftJisCase{"duplicated_character", 0x2170, 2, 0xFA40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932Characters, AgreeWithThePlatformForEveryBmpUnit)
{
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        uint16_t code = 0;
        const int count = UnicodeCharToShiftJis(unit, code);
        const auto platform = Cp932::encode(QString(QChar(static_cast<char16_t>(unit))));
        if (!platform) {
            ASSERT_EQ(count, 0) << std::hex << unit;
            continue;
        }
        ASSERT_EQ(count, platform->size()) << std::hex << unit;
        const auto* b = reinterpret_cast<const uint8_t*>(platform->constData());
        // The platform gives bytes, so they are joined with the lead byte high: 0x82 and 0xA0 make
        // 0x82A0. The size check above comes first because the count decides how many bytes are
        // read.
        ASSERT_EQ(code, count == 1 ? b[0] : (b[0] << 8 | b[1])) << std::hex << unit;
        // Whatever code was chosen has to decode to the same unit, which ties the two directions
        // together for each unit that has a code.
        ASSERT_EQ(ShiftJisCharToUnicode(code), unit) << std::hex << unit;
    }
}

// The program carries the code page as data; every code must decode to what
// the platform's conversion gives for it alone (a code the platform reads as
// two characters or refuses is no character).
TEST(Cp932Codes, DecodeAsThePlatformDoesForEveryCode)
{
    auto platformUnit = [](const QByteArray& bytes) -> uint16_t {
        const auto text = Cp932::decode(bytes);
        return text && text->size() == 1 ? text->at(0).unicode() : 0;
    };
    for (uint32_t byte = 0; byte <= 0xFF; ++byte)
        ASSERT_EQ(ShiftJisCharToUnicode(byte), platformUnit(QByteArray(1, char(byte)))) << std::hex << byte;
    // A lead byte below 0x80 is a character of its own: the pair is two.
    for (uint32_t code = 0x8000; code <= 0xFFFF; ++code) {
        // Splits the code with its high byte first, the order in which the bytes stand in text.
        const char pair[2] = {char(code >> 8), char(code & 0xFF)};
        ASSERT_EQ(ShiftJisCharToUnicode(code), platformUnit(QByteArray(pair, 2))) << std::hex << code;
    }
}

struct RunCase {
    const char* name;
    QByteArray shiftJis;
    QByteArray utf16be;
};

class ShiftJisRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ShiftJisRun, ConvertsToBigEndianUtf16)
{
    EXPECT_EQ(ShiftJisToUtf16BE(GetParam().shiftJis), GetParam().utf16be);
}

// A high byte that forms no pair still gives a unit, in these cases the byte plus 0xFEC0: 0x82
// becomes 0xFF42 and 0xFD becomes 0xFFBD. The byte after a failed lead byte is converted by
// itself, as 0x20 is here. An unassigned pair uses up both bytes and gives a single zero unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftJisRun,
    ::testing::Values(
        RunCase{"mixed", bytes({0x82, 0xA0, 0x41, 0xB1}), bytes({0x30, 0x42, 0x00, 0x41, 0xFF, 0x71})},
        RunCase{"lead_byte_last", bytes({0x41, 0x82}), bytes({0x00, 0x41, 0xFF, 0x42})},
        RunCase{"lead_byte_before_non_trail", bytes({0x82, 0x20}), bytes({0xFF, 0x42, 0x00, 0x20})},
        RunCase{"unassigned_pair_gives_zero", bytes({0x85, 0x40, 0x41}), bytes({0x00, 0x00, 0x00, 0x41})},
        RunCase{"high_single_byte", bytes({0xA0, 0xFD}), bytes({0xFF, 0x60, 0xFF, 0xBD})},
        RunCase{"empty", QByteArray(), QByteArray()}),
    [](const auto& info) { return std::string(info.param.name); });

// Every one- and two-byte run gives one unit per character and never reads
// past the run.
TEST(ShiftJisRunEdges, EveryShortRunConvertsWithinBounds)
{
    for (int first = 0; first < 0x100; ++first) {
        const QByteArray single(1, static_cast<char>(first));
        ASSERT_EQ(ShiftJisToUtf16BE(single).size(), 2);
        for (int second = 0; second < 0x100; ++second) {
            const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
            const QByteArray utf16 = ShiftJisToUtf16BE(QByteArray(pair, 2));
            // Two bytes of output mean the input was read as one pair, four that it was read as
            // two characters.
            ASSERT_TRUE(utf16.size() == 2 || utf16.size() == 4) << first << " " << second;
        }
    }
}

TEST(Utf16Run, ConvertsBackToShiftJis)
{
    EXPECT_EQ(Utf16BEToShiftJis(bytes({0x30, 0x42, 0x00, 0x41, 0xFF, 0x71})), bytes({0x82, 0xA0, 0x41, 0xB1}));
}

// Units without a code vanish and nothing takes their place, so the result can hold fewer
// characters than the input.
TEST(Utf16Run, LeavesOutUnitsWithoutCodeAndOddByte)
{
    // U+00E9, a lone high surrogate, then "A" and one stray byte.
    EXPECT_EQ(Utf16BEToShiftJis(bytes({0x00, 0xE9, 0xD8, 0x00, 0x00, 0x41, 0x30})), QByteArray("A"));
    EXPECT_EQ(Utf16BEToShiftJis(QByteArray()), QByteArray());
}

TEST(Utf16Run, RoundTripsShiftJis)
{
    // Each code here is the one chosen for its character. A character that has two codes comes
    // back as the preferred one, so its other code would not survive the trip.
    const QByteArray original = bytes({0x82, 0xA0, 0x41, 0xB1, 0x88, 0x9F, 0x87, 0x40});
    EXPECT_EQ(Utf16BEToShiftJis(ShiftJisToUtf16BE(original)), original);
}

// A zero base or selector adds nothing to the text, and a base beyond Unicode is left out while
// its selector is still written.
struct CodePointsCase {
    const char* name;
    uint32_t base;
    uint32_t selector;
    std::u16string expected;
};

class CodePointsText : public ::testing::TestWithParam<CodePointsCase> {};

TEST_P(CodePointsText, WritesUnitsWithSurrogates)
{
    const CodePointsCase& c = GetParam();
    EXPECT_EQ(CodePointsToUtf16(c.base, c.selector), QString::fromStdU16String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePointsText,
    ::testing::Values(CodePointsCase{"base_and_supplementary_selector", 0x845B, 0xE0100, u"\u845B\U000E0100"},
                      CodePointsCase{"supplementary_base", 0x20B9F, 0, u"\U00020B9F"},
                      CodePointsCase{"bmp_selector", 0x8FBB, 0xFE00, u"\u8FBB\uFE00"},
                      CodePointsCase{"nothing", 0, 0, u""},
                      CodePointsCase{"out_of_range_base", 0x110000, 0xFE00, u"\uFE00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Surrogates, SplitCodePoints)
{
    // Neither output starts at an expected value, so the zero for a character without a high
    // surrogate has to be written, not merely left over.
    uint16_t high = 1;
    uint16_t low = 1;
    CodePointToSurrogates(0x41, high, low);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(low, 0x41);
    // Taking 0x10000 from 0x20B9F leaves 0x10B9F. Its upper ten bits, 0x42, are added to 0xD800
    // and its lower ten, 0x39F, to 0xDC00.
    CodePointToSurrogates(0x20B9F, high, low);
    EXPECT_EQ(high, 0xD842);
    EXPECT_EQ(low, 0xDF9F);
    CodePointToSurrogates(0x10FFFF, high, low);
    EXPECT_EQ(high, 0xDBFF);
    EXPECT_EQ(low, 0xDFFF);
}

TEST(Surrogates, LeaveOutputsAloneBeyondUnicode)
{
    // Two different starting values, so that a swap shows as well as an overwrite.
    uint16_t high = 7;
    uint16_t low = 9;
    CodePointToSurrogates(0x110000, high, low);
    EXPECT_EQ(high, 7);
    EXPECT_EQ(low, 9);
}

// Zero is free to mean "no pair", since the smallest code point a valid pair can give is 0x10000.
// The high surrogate has to come first; the same two units swapped give zero.
TEST(Surrogates, JoinOnlyValidPairs)
{
    EXPECT_EQ(SurrogatesToCodePoint(0xD842, 0xDF9F), 0x20B9Fu);
    EXPECT_EQ(SurrogatesToCodePoint(0xD800, 0xDC00), 0x10000u);
    EXPECT_EQ(SurrogatesToCodePoint(0xDBFF, 0xDFFF), 0x10FFFFu);
    EXPECT_EQ(SurrogatesToCodePoint(0xD842, 0x0041), 0u);
    EXPECT_EQ(SurrogatesToCodePoint(0xDC00, 0xD800), 0u);
    EXPECT_EQ(SurrogatesToCodePoint(0x0041, 0xDC00), 0u);
}

// The first list holds both ends of the three ranges, the second the codes just outside them and
// one ordinary character, 0x82A0.
TEST(MachineDependent, RangesAreInclusive)
{
    for (const uint32_t code : {0x8740u, 0x879Cu, 0xED40u, 0xEEFCu, 0xFA40u, 0xFC4Bu})
        EXPECT_TRUE(IsMachineDependentShiftJis(code)) << std::hex << code;
    for (const uint32_t code : {0x873Fu, 0x879Du, 0xED3Fu, 0xEEFDu, 0xFA3Fu, 0xFC4Cu, 0x82A0u})
        EXPECT_FALSE(IsMachineDependentShiftJis(code)) << std::hex << code;
}

TEST(MachineDependent, FindsFirstSuchCharacterOfName)
{
    // The result is the Unicode character, not its code: U+2460 is found because its code 0x8740
    // lies in a machine-dependent range.
    EXPECT_EQ(FindMachineDependentChar(QString::fromUtf16(u"明朝①体")), 0x2460);
    EXPECT_EQ(FindMachineDependentChar(QString::fromUtf16(u"ⅰ①")), 0x2170);
    EXPECT_EQ(FindMachineDependentChar(QString::fromUtf16(u"明朝体")), 0);
    // Characters without any code are not machine-dependent.
    EXPECT_EQ(FindMachineDependentChar(QString::fromUtf16(u"\u00E9\U0001F600")), 0);
}

// Text passes only if it comes back from the code page unchanged. U+00E9 and U+00A5, which have no
// exact code in the table above, spoil the whole string even when the rest is plain ASCII.
TEST(AnsiRoundTrip, KeepsOnlyExactText)
{
    EXPECT_TRUE(IsAnsiRoundTrip(QString()));
    EXPECT_TRUE(IsAnsiRoundTrip(QString::fromUtf16(u"明朝 Pro W3")));
    EXPECT_FALSE(IsAnsiRoundTrip(QString::fromUtf16(u"caf\u00E9")));
    EXPECT_FALSE(IsAnsiRoundTrip(QString::fromUtf16(u"\u00A5100")));
    EXPECT_FALSE(IsAnsiRoundTrip(QString::fromUtf16(u"\U0001F600")));
}

} // namespace
