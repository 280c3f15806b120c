/*
 * Checks the index arithmetic that walks a glyph outline held as one flat vector, in which flags
 * on the points mark where a contour starts and ends. TwoContours builds a fresh outline on each
 * call, so a test may append points or change flags without disturbing another. Two tables drive
 * the parameterized tests, one for stepping within a contour and one for finding the handle across
 * an anchor. Separate tests cover open, one-point and empty outlines, and insertion.
 */
#include "geometry/ContourNavigation.h"

#include "geometry/OutlineBuilder.h"

#include <gtest/gtest.h>

namespace {

// Contours 0-5 and 6-9; point 3 of the first is smooth between two curves.
std::vector<CGlyphPoint> TwoContours()
{
    // The second contour starts at index 6, not 0, so a function that wraps to the start or end of
    // the whole vector instead of its own contour fails the cases below.
    return MakeOutline({{{0, 0}, {10, 0, kControl}, {20, 10, kControl}, {30, 10, PointFlag::OnCurve | PointFlag::Smooth},
                         {40, 10, kControl}, {50, 0, kControl}},
                        {{100, 100}, {200, 100}, {200, 200}, {100, 200}}});
}

// Holding the operation as a function pointer lets one test body run four functions, which all
// take an outline and an index and return an index.
struct NavigationCase {
    const char* name;
    int (*operation)(const std::vector<CGlyphPoint>&, int);
    int index;
    int expected;
};

class ContourNavigation : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(ContourNavigation, FindsThePointWithinItsContour)
{
    const NavigationCase& c = GetParam();
    EXPECT_EQ(c.operation(TwoContours(), c.index), c.expected);
}

// An index past the end is not treated alike: the next point and the contour end give -1, but the
// contour start falls back to the last contour, so 40 gives 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContourNavigation,
    ::testing::Values(NavigationCase{"next_of_end_wraps_to_start", NextContourPoint, 5, 0},
                      NavigationCase{"next_of_inner_point", NextContourPoint, 2, 3},
                      NavigationCase{"next_of_last_end_wraps", NextContourPoint, 9, 6},
                      NavigationCase{"next_out_of_range", NextContourPoint, 10, -1},
                      NavigationCase{"prev_of_start_wraps_to_end", PrevContourPoint, 6, 9},
                      NavigationCase{"prev_of_first_start", PrevContourPoint, 0, 5},
                      NavigationCase{"prev_of_inner_point", PrevContourPoint, 8, 7},
                      NavigationCase{"prev_negative", PrevContourPoint, -1, -1},
                      NavigationCase{"start_of_inner_point", FindContourStart, 8, 6},
                      NavigationCase{"start_of_start_itself", FindContourStart, 6, 6},
                      NavigationCase{"start_beyond_the_end", FindContourStart, 40, 6},
                      NavigationCase{"end_of_inner_point", FindContourEnd, 2, 5},
                      NavigationCase{"end_of_end_itself", FindContourEnd, 9, 9},
                      NavigationCase{"end_beyond_the_end", FindContourEnd, 10, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContourNavigation, LastContourStart)
{
    EXPECT_EQ(FindLastContourStart(TwoContours()), 6);
    // An empty outline gives 0 rather than -1, so the result alone doesn't prove that a point
    // exists there.
    EXPECT_EQ(FindLastContourStart({}), 0);
}

TEST(ContourNavigation, OpenLastContourHasNoWrap)
{
    std::vector<CGlyphPoint> outline = TwoContours();
    // Points 10 and 11 form a contour without an end flag. Stepping back from its start or forward
    // from its last point has nowhere to wrap to, while the start can still be found from 11.
    outline.emplace_back(300, 300, PointFlag::OnCurveContourStart);
    outline.emplace_back(400, 300, PointFlag::OnCurve);
    EXPECT_EQ(FindContourEnd(outline, 10), -1);
    EXPECT_EQ(PrevContourPoint(outline, 10), -1);
    EXPECT_EQ(NextContourPoint(outline, 11), -1);
    EXPECT_EQ(FindContourStart(outline, 11), 10);
}

TEST(ContourNavigation, OnePointContourStaysInItself)
{
    std::vector<CGlyphPoint> outline = TwoContours();
    // One point carries both flags, so its contour starts and ends at index 10 and a step either
    // way returns to it.
    outline.emplace_back(5, 5, PointFlag::OnCurveContourStart | PointFlag::ContourEnd);
    EXPECT_EQ(NextContourPoint(outline, 10), 10);
    EXPECT_EQ(PrevContourPoint(outline, 10), 10);
}

struct HandleCase {
    const char* name;
    int index;
    int expectedHandle;
    int expectedAnchor;
};

class OppositeHandle : public ::testing::TestWithParam<HandleCase> {};

TEST_P(OppositeHandle, FindsTheControlAcrossTheAnchor)
{
    std::vector<CGlyphPoint> outline = TwoContours();
    // Point 0 is a corner in the shared outline; the two cases anchored there need it smooth to
    // have an opposite handle.
    outline[0].flags |= PointFlag::Smooth;
    const HandleCase& c = GetParam();
    // A value no case expects shows that the anchor is written on failure too, where it must
    // become -1.
    int anchor = 123;
    EXPECT_EQ(GetOppositeHandle(outline, c.index, anchor), c.expectedHandle);
    EXPECT_EQ(anchor, c.expectedAnchor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OppositeHandle,
    ::testing::Values(HandleCase{"first_control_after_smooth_point", 4, 2, 3},
                      HandleCase{"second_control_before_point", 2, 4, 3},
                      HandleCase{"first_control_after_contour_start", 1, 5, 0},
                      HandleCase{"closing_control_wraps_to_start", 5, 1, 0},
                      HandleCase{"index_zero", 0, -1, -1},
                      HandleCase{"beyond_the_outline", 10, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OppositeHandle, CornerPointHasNone)
{
    std::vector<CGlyphPoint> outline = TwoContours();
    outline[3].flags &= ~PointFlag::Smooth;
    int anchor = 0;
    EXPECT_EQ(GetOppositeHandle(outline, 4, anchor), -1);
    EXPECT_EQ(anchor, -1);
}

TEST(OppositeHandle, SecondControlWithoutFollowingHandle)
{
    // An open contour ending in a curve: the handle after the anchor is missing.
    std::vector<CGlyphPoint> outline = {{0, 0, PointFlag::OnCurveContourStart}, {10, 0, 0}, {20, 10, 0},
                                        {30, 10, PointFlag::OnCurve}};
    int anchor = 0;
    EXPECT_EQ(GetOppositeHandle(outline, 2, anchor), -1);
}

TEST(InsertPointAfter, InsertsOrAppends)
{
    const CGlyphPoint added(7, 7, 0);
    std::vector<CGlyphPoint> outline = MakeOutline({{{0, 0}, {1, 1}, {2, 2}}});
    InsertPointAfter(outline, 0, added);
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_EQ(outline[1], added);
    // Index 3 is the last of four points, so inserting after it appends.
    InsertPointAfter(outline, 3, added);
    EXPECT_EQ(outline.back(), added);
    InsertPointAfter(outline, 50, added);
    EXPECT_EQ(outline.size(), 6u);
    // An index of -1 means before the first point, whereas the 50 above is clamped to the end.
    InsertPointAfter(outline, -1, added);
    EXPECT_EQ(outline.front(), added);
}

} // namespace
