/*
 * Checks the sorted-array helpers for 16-bit and 32-bit values, the ordering of character codes by
 * Shift-JIS, and the sorting of points by one coordinate. The inserts and binary searches rely on
 * arrays in ascending unsigned order, which the sort functions must produce, so the tests favour
 * values with the top bit set. Point comparison works with a tolerance, and point sorting must
 * also cope with NaN.
 */
#include "platform/SortedArrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Words = std::vector<uint16_t>;
using DWords = std::vector<uint32_t>;

TEST(InsertSortedWord, InsertsInOrderAndReportsPosition)
{
    Words words;
    int index = -1;
    // The values arrive out of order to hit an empty array, the end, the front and the middle. The
    // return value says whether something was inserted, and index says where.
    EXPECT_EQ(InsertSortedWord(words, 30, index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(InsertSortedWord(words, 0xFFFF, index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(InsertSortedWord(words, 10, index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(InsertSortedWord(words, 20, index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(words, (Words{10, 20, 30, 0xFFFF}));
}

TEST(InsertSortedWord, LeavesPresentValueAlone)
{
    Words words{10, 20, 30};
    int index = -1;
    EXPECT_EQ(InsertSortedWord(words, 20, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(words, (Words{10, 20, 30}));
}

// Unlike the 16-bit insert, this one returns the position itself, so a value already present needs
// -1, as 0 is a valid index.
TEST(InsertSortedDWord, ReturnsIndexOrMinusOneWhenPresent)
{
    DWords dwords;
    EXPECT_EQ(InsertSortedDWord(dwords, 500), 0);
    EXPECT_EQ(InsertSortedDWord(dwords, 0x80000000u), 1);
    EXPECT_EQ(InsertSortedDWord(dwords, 7), 0);
    EXPECT_EQ(InsertSortedDWord(dwords, 600), 2);
    EXPECT_EQ(InsertSortedDWord(dwords, 600), -1);
    EXPECT_EQ(dwords, (DWords{7, 500, 600, 0x80000000u}));
}

TEST(FindSorted, FindsEveryValueAndMissesTheGaps)
{
    const Words words{1, 5, 9, 0x8000, 0xFFFF};
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(FindSortedWord(words, words[i]), static_cast<int>(i));
    // The absent values fall below the first element and into each gap, including right next to
    // 0x8000 and 0xFFFF.
    for (const uint16_t absent : {0, 2, 6, 10, 0x7FFF, 0xFFFE})
        EXPECT_EQ(FindSortedWord(words, absent), -1) << absent;

    const DWords dwords{3, 0x1F600, 0x80000000u, 0xFFFFFFFFu};
    for (size_t i = 0; i < dwords.size(); ++i)
        EXPECT_EQ(FindSortedDWord(dwords, dwords[i]), static_cast<int>(i));
    EXPECT_EQ(FindSortedDWord(dwords, 4), -1);
    EXPECT_EQ(FindSortedDWord(dwords, 0x7FFFFFFF), -1);
}

TEST(FindSorted, EmptyAndSingleElementArrays)
{
    EXPECT_EQ(FindSortedWord({}, 0), -1);
    EXPECT_EQ(FindSortedDWord({}, 0), -1);
    EXPECT_EQ(FindSortedWord({42}, 42), 0);
    EXPECT_EQ(FindSortedWord({42}, 41), -1);
    EXPECT_EQ(FindSortedWord({42}, 43), -1);
}

TEST(LowerBoundWord, FindsFirstNotBelow)
{
    const uint16_t values[] = {10, 20, 20, 30};
    EXPECT_EQ(LowerBoundWord(values, 4, 5), 0u);
    // With duplicates the first one counts, so 20 gives 1. A value in a gap gives the next larger
    // element, and one above them all gives the count, 4, which is not a valid index.
    EXPECT_EQ(LowerBoundWord(values, 4, 20), 1u);
    EXPECT_EQ(LowerBoundWord(values, 4, 25), 3u);
    EXPECT_EQ(LowerBoundWord(values, 4, 31), 4u);
    EXPECT_EQ(LowerBoundWord(nullptr, 0, 1), 0u);
}

TEST(SortArrays, AscendInUnsignedOrder)
{
    Words words{0xFFFF, 3, 0x8000, 1};
    SortWordArray(words);
    EXPECT_EQ(words, (Words{1, 3, 0x8000, 0xFFFF}));

    // Values of 2^31 and above sort after the others, as the search expects.
    DWords dwords{0xFFFFFFFFu, 0x80000000u, 16, 0, 0x80000001u, 1};
    SortDWordArray(dwords);
    EXPECT_EQ(dwords, (DWords{0, 1, 16, 0x80000000u, 0x80000001u, 0xFFFFFFFFu}));
    for (const uint32_t v : dwords)
        EXPECT_GE(FindSortedDWord(dwords, v), 0);
}

TEST(SortCodesByShiftJis, OrdersByShiftJisWithUnencodableFirst)
{
    // 0x41 keeps its code in Shift-JIS and 0x4E9C becomes 0x889F, while 0x1F600 has no code and
    // goes first.
    DWords codes{0x4E9C, 0x0041, 0x1F600};
    SortCodesByShiftJis(codes);
    EXPECT_EQ(codes, (DWords{0x1F600, 0x0041, 0x4E9C}));

    // No code, then 0xB1, 0x8260, 0x82A0, 0x889F.
    DWords mixed{0x4E9C, 0x3042, 0xFF21, 0xFF71, 0x00E9};
    // The half-width 0xFF71 is the largest code point here, yet it sorts second because its single
    // byte 0xB1 is below the two-byte codes.
    SortCodesByShiftJis(mixed);
    EXPECT_EQ(mixed, (DWords{0x00E9, 0xFF71, 0xFF21, 0x3042, 0x4E9C}));
}

TEST(SortPoints, OrdersByOneCoordinate)
{
    std::vector<PointXY> points{{3, 0}, {-1, 5}, {2, -7}};
    SortPointsByX(points);
    EXPECT_EQ(points[0].x, -1);
    EXPECT_EQ(points[1].x, 2);
    EXPECT_EQ(points[2].x, 3);
    SortPointsByY(points);
    EXPECT_EQ(points[0].y, -7);
    EXPECT_EQ(points[1].y, 0);
    EXPECT_EQ(points[2].y, 5);
}

TEST(SortPoints, SurvivesNanAndNearTies)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<PointXY> points;
    // Every third x is NaN. The others repeat 0 to 6 with tiny offsets: i = 1 and i = 8 both give
    // about 1, only 7e-12 apart.
    for (int i = 0; i < 100; ++i)
        points.push_back({i % 3 == 0 ? nan : (i % 7) + 1e-12 * i, 0});
    SortPointsByX(points);
    EXPECT_EQ(points.size(), 100u);
    for (size_t i = 1; i < points.size(); ++i) {
        // Only neighbours that are both numbers are compared, so the test does not fix where NaN
        // values end up.
        if (!std::isnan(points[i].x) && !std::isnan(points[i - 1].x))
            EXPECT_LE(ComparePointsByX(points[i - 1], points[i]), 0);
    }
}

TEST(ComparePoints, TreatsNearValuesAsEqual)
{
    // The y values 0 and 5 differ but play no part in comparing by x.
    EXPECT_EQ(ComparePointsByX({1.0, 0}, {1.0 + 1e-12, 5}), 0);
    EXPECT_EQ(ComparePointsByX({1.0, 0}, {2.0, 0}), -1);
    EXPECT_EQ(ComparePointsByX({2.0, 0}, {1.0, 0}), 1);
    EXPECT_EQ(ComparePointsByY({0, -3}, {0, -3 - 1e-12}), 0);
    EXPECT_EQ(ComparePointsByY({0, 4}, {0, 3}), 1);
}

} // namespace
