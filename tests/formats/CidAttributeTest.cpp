/*
 * Checks the CID classes through two views of the same data, the range tables and the membership
 * predicates. One parameterised test compares the predicates with the tables at the range edges
 * and by total count, another looks up chosen CIDs in all classes at once. Between them, a test
 * checks that full width is what the other four classes leave over.
 */
#include "formats/CidAttribute.h"

#include <gtest/gtest.h>

namespace {

using Predicate = bool (*)(uint32_t);

// Each class as the collection defines it: the number of ranges and the
// number of CIDs they cover.
struct ClassCase {
    const char* name;
    Predicate test;
    std::span<const CidRange> (*ranges)();
    size_t rangeCount;
    int cidCount;
};

// Asks the predicate about each 16-bit CID instead of adding up the ranges, so a predicate that
// strays from its table changes the total.
int CountMembers(Predicate test)
{
    int count = 0;
    for (uint32_t cid = 0; cid <= 0xFFFF; ++cid)
        count += test(cid) ? 1 : 0;
    return count;
}

class CidClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(CidClass, CoversExactlyItsRanges)
{
    const ClassCase& c = GetParam();
    const std::span<const CidRange> ranges = c.ranges();
    EXPECT_EQ(ranges.size(), c.rangeCount);
    EXPECT_EQ(CountMembers(c.test), c.cidCount);

    for (size_t i = 0; i < ranges.size(); ++i) {
        const CidRange& range = ranges[i];
        ASSERT_LE(range.first, range.last);
        // At least one CID must lie between neighbours: after a range ending at 10 the next may
        // start at 12, not 11. The checks below need this gap, since they expect the CID just
        // outside each edge to be in no range of the class.
        if (i > 0)
            ASSERT_LT(ranges[i - 1].last + 1, range.first) << "ranges must be ascending and apart";
        EXPECT_TRUE(c.test(range.first));
        EXPECT_TRUE(c.test(range.last));
        EXPECT_FALSE(c.test(range.first - 1u)) << range.first;
        EXPECT_FALSE(c.test(range.last + 1u)) << range.last;
    }
}

// The case name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    AdobeJapan1, CidClass,
    ::testing::Values(
        // 230 + 384 + 527 + 110
        ClassCase{"proportional", CCIDAttribute::IsProportional, CCIDAttribute::ProportionalRanges, 4, 1251},
        // 632 + 2 + 425 + 25 + 6 + 53 + 251 + 110
        ClassCase{"narrow", CCIDAttribute::IsNarrowWidth, CCIDAttribute::NarrowWidthRanges, 8, 1504},
        // 634 + 450 + 310 + 110: one rotated form per narrow glyph
        ClassCase{"rotated", CCIDAttribute::IsRotated, CCIDAttribute::RotatedRanges, 4, 1504},
        // 4 + 1 + 208
        ClassCase{"vertical_proportional", CCIDAttribute::IsVerticalProportional,
                  CCIDAttribute::VerticalProportionalRanges, 3, 213}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CidClasses, FullWidthIsEverythingOutsideTheOtherClasses)
{
    // The union of the four classes: narrow 1504, proportional beyond narrow
    // 7 + 2 + 208, rotated 1504, vertical-proportional 213.
    EXPECT_EQ(CountMembers(CCIDAttribute::IsFullWidth), 65536 - 3438);
    // CID 0 lies in none of the four classes, so it counts as full width.
    EXPECT_TRUE(CCIDAttribute::IsFullWidth(0));
}

struct CidCase {
    uint32_t cid;
    // Proportional and narrow can both hold, as for CID 230; full width holds only when the other
    // four do not.
    bool proportional, narrow, rotated, verticalProportional, fullWidth;
};

class CidMembership : public ::testing::TestWithParam<CidCase> {};

TEST_P(CidMembership, MatchesTheCollection)
{
    const CidCase& c = GetParam();
    EXPECT_EQ(CCIDAttribute::IsProportional(c.cid), c.proportional) << c.cid;
    EXPECT_EQ(CCIDAttribute::IsNarrowWidth(c.cid), c.narrow) << c.cid;
    EXPECT_EQ(CCIDAttribute::IsRotated(c.cid), c.rotated) << c.cid;
    EXPECT_EQ(CCIDAttribute::IsVerticalProportional(c.cid), c.verticalProportional) << c.cid;
    EXPECT_EQ(CCIDAttribute::IsFullWidth(c.cid), c.fullWidth) << c.cid;
}

// 230 and 231 straddle the end of a proportional range inside a narrow one, and 15980 to 15984
// surround the range that holds 15982 alone. The test name uses the unmasked value, so 0xFFFF0000
// + 8720 does not collide with the plain 8720 case; duplicate names are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CidMembership,
    ::testing::Values(CidCase{0, false, false, false, false, true},
                      CidCase{230, true, true, false, false, false},
                      CidCase{231, false, true, false, false, false},
                      CidCase{633, false, false, false, false, true},
                      CidCase{9737, true, true, false, false, false},
                      CidCase{9738, false, true, false, false, false},
                      CidCase{9778, false, true, false, false, false},
                      CidCase{15449, true, false, false, false, false},
                      CidCase{15982, false, false, false, true, false},
                      CidCase{15980, false, false, false, false, true},
                      CidCase{15981, false, false, false, false, true},
                      CidCase{15983, false, false, false, false, true},
                      CidCase{15984, false, false, false, false, true},
                      CidCase{8720, false, false, true, false, false},
                      // Only the low 16 bits count.
                      CidCase{65536 + 100, true, true, false, false, false},
                      CidCase{0xFFFF0000u + 8720, false, false, true, false, false}),
    [](const auto& info) { return "cid_" + std::to_string(info.param.cid); });

} // namespace
