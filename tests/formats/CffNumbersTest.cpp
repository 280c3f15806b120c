/*
 * Checks the CFF number code in both directions: decoding one number, a list, and operands rounded
 * to integers, then encoding integers and reading them back. A decoder reports how many bytes it
 * used, and 0 used means that no number was there. The last test checks the string ID picked for a
 * weight class.
 */
#include "formats/CffNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bytes = std::vector<uint8_t>;

struct NumberCase {
    Bytes run;
    double value;
    size_t used;
};

TEST(CffNumberDecoding, EveryFormGivesItsValueAndByteCount)
{
    // 247 to 254 take a second byte: {250, 255} is (250 - 247) * 256 + 255 + 108 = 1131. After 30
    // come nibbles, with A the point, C a negative exponent, E a minus and F the end, so A1 C2 FF
    // reads .1E-2. After 255 comes 16.16 fixed point: 1 + 32768 / 65536 = 1.5.
    const NumberCase cases[] = {
        {{139}, 0, 1},
        {{32}, -107, 1},
        {{246}, 107, 1},
        {{247, 0}, 108, 2},
        {{250, 255}, 1131, 2},
        {{251, 0}, -108, 2},
        {{254, 255}, -1131, 2},
        {{28, 255, 255}, -1, 3},
        {{29, 255, 255, 255, 255}, -1, 5},
        {{30, 0x1A, 0x2F}, static_cast<double>(1.2f), 3},
        {{30, 0xA1, 0xC2, 0xFF}, static_cast<double>(0.001f), 4},
        {{30, 0xE2, 0xA5, 0xFF}, static_cast<double>(-2.5f), 4},
        {{255, 0, 1, 128, 0}, 1.5, 5},
        // Not numbers, or cut short by the end of the run: 0 with 0 bytes used.
        {{}, 0, 0},
        {{27}, 0, 0},
        {{247}, 0, 0},
        {{28, 1}, 0, 0},
        {{29, 0, 0, 0}, 0, 0},
        {{30, 0x12}, 0, 0},
        {{255, 0, 1, 0}, 0, 0},
    };
    for (const NumberCase& c : cases) {
        // No case expects 99, so a failure that leaves the count unwritten shows up.
        size_t used = 99;
        EXPECT_EQ(DecodeCffNumber(c.run, &used), c.value) << "first byte " << (c.run.empty() ? -1 : c.run[0]);
        EXPECT_EQ(used, c.used);
    }
}

TEST(CffNumberDecoding, ListStopsAtTheFirstByteThatIsNoNumber)
{
    // The 42 must vanish: the list is replaced, not extended. The last 139 would decode to 0 but
    // lies behind the 27 that stops the reading.
    std::vector<double> values{42};
    DecodeCffNumberList(Bytes{139, 140, 28, 1, 0, 27, 139}, values);
    EXPECT_EQ(values, (std::vector<double>{0, 1, 256}));
}

TEST(CffOperandDecoding, RealAndFixedFormsRoundHalfAwayFromZeroAndReportIt)
{
    int isReal = 0;
    EXPECT_EQ(DecodeCffOperand(Bytes{255, 0, 1, 128, 0}, nullptr, &isReal), 2);
    EXPECT_EQ(isReal, 1);
    isReal = 0;
    EXPECT_EQ(DecodeCffOperand(Bytes{30, 0xE2, 0xA5, 0xFF}, nullptr, &isReal), -3);
    EXPECT_EQ(isReal, 1);
    isReal = 0;
    EXPECT_EQ(DecodeCffOperand(Bytes{247, 0}, nullptr, &isReal), 108);
    EXPECT_EQ(isReal, 0);

    std::vector<int32_t> values;
    EXPECT_FALSE(DecodeCffOperands(Bytes{139, 140}, values));
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1}));
    // One fixed-point operand among integers is enough for true; 2.5 becomes 3.
    EXPECT_TRUE(DecodeCffOperands(Bytes{139, 255, 0, 2, 128, 0}, values));
    EXPECT_EQ(values, (std::vector<int32_t>{0, 3}));
}

TEST(CffOperandPop, DropsTheLastOperandOnlyWhenTheRunDecodesWhole)
{
    Bytes run{139, 140};
    EXPECT_EQ(PopCffOperand(run), 1);
    EXPECT_EQ(run, Bytes{139});

    Bytes withFixed{139, 255, 0, 3, 0, 0};
    EXPECT_EQ(PopCffOperand(withFixed), 3);
    EXPECT_EQ(withFixed, Bytes{139});

    // The last byte alone would decode to 1, but the 27 before it makes the whole run fail, so
    // nothing is removed. A result of 0 can therefore also mean failure; only the run's length
    // tells them apart.
    Bytes broken{139, 27, 140};
    EXPECT_EQ(PopCffOperand(broken), 0);
    EXPECT_EQ(broken, (Bytes{139, 27, 140}));

    Bytes empty;
    EXPECT_EQ(PopCffOperand(empty), 0);
}

TEST(CffIntegerEncoding, WritesTheShortestForm)
{
    const std::pair<int32_t, Bytes> cases[] = {
        {0, {139}},
        {107, {246}},
        {-107, {32}},
        {108, {247, 0}},
        {1131, {250, 255}},
        {-108, {251, 0}},
        {-1131, {254, 255}},
        {1132, {28, 4, 108}},
        {-32768, {28, 128, 0}},
        {32767, {28, 127, 255}},
        {32768, {29, 0, 0, 128, 0}},
        {-32769, {29, 255, 255, 127, 255}},
    };
    for (const auto& [value, expected] : cases) {
        // Encoding replaces what the buffer held, while AppendCffNumber adds to its end.
        Bytes bytes{1, 2, 3};
        EXPECT_EQ(EncodeCffInteger(value, bytes), static_cast<int>(expected.size()));
        EXPECT_EQ(bytes, expected) << value;
    }
}

TEST(CffIntegerEncoding, DecodesBackToTheSameValue)
{
    for (int64_t v = -70000; v <= 70000; v += 7) {
        Bytes bytes;
        AppendCffNumber(static_cast<int32_t>(v), bytes);
        size_t used = 0;
        ASSERT_EQ(DecodeCffOperand(bytes, &used), v);
        ASSERT_EQ(used, bytes.size());
    }
    // 1000 - 108 = 892 = 3 * 256 + 124, hence 250, 124.
    Bytes buffer{139};
    AppendCffNumber(1000, buffer);
    EXPECT_EQ(buffer, (Bytes{139, 250, 124}));
}

TEST(CffWeightSid, FollowsTheWeightClass)
{
    // The IDs do not rise or fall steadily with the weight, so the pairs on both sides of a step
    // matter, such as 749 and 750.
    const std::pair<uint16_t, uint16_t> cases[] = {
        {100, 386}, {300, 386}, {310, 385}, {359, 385}, {400, 388}, {500, 387},
        {600, 390}, {700, 384}, {749, 384}, {750, 383}, {900, 383},
    };
    for (const auto& [weightClass, sid] : cases)
        EXPECT_EQ(CffWeightSidForClass(weightClass), sid) << weightClass;
}

} // namespace
