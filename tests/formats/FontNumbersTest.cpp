/*
 * Pins the integer and byte arithmetic used for font files against values worked out by hand:
 * table checksums, dates counted from 1904, 16.16 and 2.14 fixed-point numbers, byte swaps and
 * number texts. The tests share no state, so their order does not matter. Checksums are also fed
 * in pieces, where a TableChecksum object carries the sum from one Add call to the next until Sum
 * is read, and compared with the table directory of an installed font. Much of the weight lies on
 * edges: zero length, wrapping, clamping, NaN, odd byte counts and the direction of rounding.
 */
#include "formats/FontNumbers.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(TableChecksum, PadsTheLastWordWithZeros)
{
    const uint8_t five[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    // The lone fifth byte counts as the word 0x05000000, so 0x01020304 + 0x05000000 = 0x06020304.
    EXPECT_EQ(CalcTableChecksum(five, 5), 0x06020304u);
    EXPECT_EQ(CalcTableChecksum(five, 0), 0u);
    EXPECT_EQ(CalcTableChecksum(nullptr, 0), 0u);
    const uint8_t seven[] = {0x00, 0x00, 0x00, 0x01, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(CalcTableChecksum(seven, 7), 0xAABBCC01u);
}

TEST(TableChecksum, WrapsModulo32Bits)
{
    const uint8_t words[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02};
    // 0xFFFFFFFF + 2 is 0x100000001, and dropping the carry leaves 1.
    EXPECT_EQ(CalcTableChecksum(words, 8), 1u);
}

// A table handed over in pieces sums as the whole would, wherever the pieces
// cut its words: the save sums the CharStrings data as it writes it.
TEST(TableChecksum, PiecesSumAsTheWhole)
{
    // 23 bytes make five whole words and a three-byte tail, so padding is exercised along with the
    // cuts. The odd multiplier gives 23 different byte values, so a byte put in the wrong place of
    // a word shows up.
    uint8_t bytes[23];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = uint8_t(0x91 * (i + 1));
    const uint32_t whole = CalcTableChecksum(bytes, sizeof bytes);
    // Ascending end offsets of the pieces. {} leaves the data whole, and {0, 0, 22} starts with
    // two empty pieces, which must not disturb the position within a word.
    const std::vector<std::vector<size_t>> cuts = {{}, {1}, {3, 4}, {1, 2, 3}, {5, 6, 13}, {0, 0, 22}, {2, 9, 10, 11, 19}};
    for (const std::vector<size_t>& cut : cuts) {
        TableChecksum sum;
        size_t from = 0;
        for (size_t to : cut) {
            sum.Add(bytes + from, to - from);
            from = to;
        }
        sum.Add(bytes + from, sizeof bytes - from);
        EXPECT_EQ(sum.Sum(), whole) << "cut into " << cut.size() + 1;
    }
}

// The checksums stored in a real font's table directory (head excepted, whose
// checkSumAdjustment is left out of its own sum).
TEST(TableChecksum, MatchesTheDirectoryOfARealFont)
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray font = file.readAll();
    const auto* data = reinterpret_cast<const uint8_t*>(font.constData());
    ASSERT_GE(font.size(), 12);
    const int numTables = data[4] << 8 | data[5];
    int checked = 0;
    for (int i = 0; i < numTables; ++i) {
        // The 12-byte header is followed by 16-byte entries: tag at 0, checksum at 4, offset at 8,
        // length at 12.
        const uint8_t* entry = data + 12 + 16 * i;
        const uint32_t offset = ReadU32BE(entry + 8);
        const uint32_t length = ReadU32BE(entry + 12);
        // Widened before adding, because two 32-bit values could wrap to a small sum and pass the
        // bound. It has to hold before the table's bytes are summed below.
        ASSERT_LE(static_cast<qsizetype>(offset) + length, font.size());
        if (memcmp(entry, "head", 4) == 0)
            continue;
        EXPECT_EQ(CalcTableChecksum(data + offset, length), ReadU32BE(entry + 4))
            << std::string(reinterpret_cast<const char*>(entry), 4);
        ++checked;
    }
    // Keeps the test from passing when the loop compared next to nothing, for instance on a table
    // count of zero.
    EXPECT_GT(checked, 5);
}

TEST(LongDateTime, AddsTheSecondsFrom1904)
{
    int64_t out = 0;
    // 1904 to 1970 is 66 years with 17 leap days: 24,107 days of 86,400 seconds. The result is
    // both returned and stored in out, so the two are checked separately.
    EXPECT_EQ(TimeToLongDateTime(0, out), 2'082'844'800);
    EXPECT_EQ(out, 2'082'844'800);
    EXPECT_EQ(TimeToLongDateTime(1'700'000'000, out), 3'782'844'800);
    EXPECT_EQ(out, 3'782'844'800);
    EXPECT_EQ(TimeToLongDateTime(-2'082'844'800, out), 0);
}

TEST(LongDateTime, WrapsInsteadOfOverflowing)
{
    int64_t out = 0;
    // Signed overflow is undefined in C++, so the sum has to be formed in unsigned arithmetic; the
    // wrapped result is negative.
    TimeToLongDateTime(std::numeric_limits<int64_t>::max(), out);
    EXPECT_LT(out, 0);
}

struct FixedCase {
    double value;
    int32_t fixed;
};

TEST(Fixed, ConvertsAndTruncatesTowardZero)
{
    // -1.99999 * 65536 is about -131071.3 and gives -131071, where rounding down would give
    // -131072. 1.00001 scales to about 65536.66 and still gives 65536.
    for (const FixedCase& c : {FixedCase{-0.5, -32768}, FixedCase{1.00001, 65536}, FixedCase{1.5, 0x18000},
                               FixedCase{-1.99999, -131071}, FixedCase{0, 0}})
        EXPECT_EQ(DoubleToFixed(c.value), c.fixed) << c.value;
    EXPECT_EQ(FixedToDouble(-32768), -0.5);
    EXPECT_EQ(FixedToDouble(0x18000), 1.5);
}

TEST(Fixed, ClampsValuesOutsideItsRange)
{
    // 16.16 ends just below 32768; 40000 * 65536 is 2,621,440,000, beyond int32_t.
    EXPECT_EQ(DoubleToFixed(40000.0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(DoubleToFixed(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(DoubleToFixed(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
    // NaN compares false with both limits, so a plain clamp lets it through to an undefined
    // integer conversion; it needs a result of its own.
    EXPECT_EQ(DoubleToFixed(std::nan("")), 0);
}

TEST(Fixed, RoundsHalvesUp)
{
    EXPECT_EQ(FixedToRoundedInt(0x00018000), 2);
    // 0xFFFE8000 is -1.5, and halves go towards positive infinity, hence -1 and not -2.
    EXPECT_EQ(FixedToRoundedInt(static_cast<int32_t>(0xFFFE8000)), -1);
    EXPECT_EQ(FixedToRoundedInt(0x00017FFF), 1);
    EXPECT_EQ(FixedToRoundedInt(static_cast<int32_t>(0x80000000)), -32768);
}

TEST(F2Dot14, ScalesAndTruncatesTowardZero)
{
    struct Case {
        int value;
        uint16_t factor;
        int product;
    };
    // The factor is a signed 2.14 number: 0x4000 is 1, 0xC000 is -1, 0x8000 is -2. -3 * 0.5 = -1.5
    // gives -1, and 7 * 0x7FFF / 0x4000, just under 14, gives 13.
    for (const Case& c : {Case{100, 0x4000, 100}, Case{100, 0xC000, -100}, Case{100, 0x2000, 50},
                          Case{-3, 0x2000, -1}, Case{3, 0x8000, -6}, Case{7, 0x7FFF, 13},
                          // Only the low 16 bits of the value count.
                          Case{0x10064, 0x4000, 100}, Case{0xFFFF, 0x4000, -1}})
        EXPECT_EQ(MulF2Dot14(c.value, c.factor), c.product) << c.value << " " << c.factor;
}

TEST(FloorLog2, GivesHighestBit)
{
    // Zero has no highest bit; it shares the answer 0 with 1, so callers can't tell the two apart
    // by the result.
    EXPECT_EQ(FloorLog2(0), 0);
    EXPECT_EQ(FloorLog2(1), 0);
    EXPECT_EQ(FloorLog2(2), 1);
    EXPECT_EQ(FloorLog2(3), 1);
    EXPECT_EQ(FloorLog2(40), 5);
    EXPECT_EQ(FloorLog2(0x8000), 15);
    EXPECT_EQ(FloorLog2(0xFFFF), 15);
}

TEST(ByteOrder, ReadsAndSwapsUnits)
{
    const uint8_t source[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(ReadU32BE(source), 0x12345678u);

    uint8_t target[4] = {};
    SwapBytes32(source, target);
    EXPECT_EQ(ReadU32BE(target), 0x78563412u);
    SwapBytes16(source, target);
    EXPECT_EQ(target[0], 0x34);
    EXPECT_EQ(target[1], 0x12);

    uint8_t inPlace[] = {0x01, 0x02, 0x03, 0x04};
    // With source and target the same, the bytes must be read before they are overwritten; copying
    // one by one from the far end would leave 04 03 03 04.
    SwapBytes32(inPlace, inPlace);
    EXPECT_EQ(ReadU32BE(inPlace), 0x04030201u);
}

TEST(ByteOrder, SwapsBytePairsOfWholeUnits)
{
    const uint8_t source[] = {0x30, 0x42, 0x00, 0x41, 0xEE};
    // 0x55 is a sentinel: an odd last byte is neither swapped nor copied, and the returned pointer
    // stops in front of it.
    uint8_t target[5] = {0, 0, 0, 0, 0x55};
    EXPECT_EQ(SwapBytePairs(source, target, 5), source + 4);
    EXPECT_EQ(target[0], 0x42);
    EXPECT_EQ(target[1], 0x30);
    EXPECT_EQ(target[2], 0x41);
    EXPECT_EQ(target[3], 0x00);
    EXPECT_EQ(target[4], 0x55);
    EXPECT_EQ(SwapBytePairs(source, target, 0), source);
}

TEST(ByteSize, ChoosesUnitAndDecimals)
{
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    // A unit gives way to the next only above 1024 of it, so 1,048,576 bytes stay "1024 KB". From
    // KB up at least three digits are shown: 1.50, 25.0, 150. The largest value stays in TB,
    // rounded up to 2^24.
    for (const Case& c : {Case{0, "0 Bytes"}, Case{1024, "1024 Bytes"}, Case{1025, "1.00 KB"},
                          Case{1536, "1.50 KB"}, Case{1'048'576, "1024 KB"}, Case{157'286'400, "150 MB"},
                          Case{25 * (1ull << 30), "25.0 GB"}, Case{1ull << 40, "1024 GB"},
                          Case{3 * (1ull << 40), "3.00 TB"}, Case{~0ull, "16777216 TB"}})
        EXPECT_EQ(FormatByteSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(GroupedNumber, GroupsDigitsByThree)
{
    struct Case {
        int value;
        const char* text;
    };
    // The minus sign doesn't count as a digit, so -1000 groups as -1,000. The lowest int has no
    // positive counterpart, so simply negating it would overflow.
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                          Case{-1000, "-1,000"}, Case{-12, "-12"},
                          Case{std::numeric_limits<int>::min(), "-2,147,483,648"},
                          Case{std::numeric_limits<int>::max(), "2,147,483,647"}})
        EXPECT_EQ(FormatGroupedNumber(c.value), QString::fromLatin1(c.text)) << c.value;
}

} // namespace
