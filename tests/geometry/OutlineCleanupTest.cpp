/*
 * Checks the outline clean-up passes on small hand-written contours and on one long contour of
 * 60000 points. Passes that edit an outline in place are mostly run from tables: each row pairs an
 * input and a pass with the outline it must give, and the shared OutlineEdit test takes the rows
 * as parameters. Passes that report a result, fill a second outline or work on other point types
 * are called directly. MakeOutline flags the first and last point of expected contours too, so
 * where a pass drops an end point the expected outline has the flag on its neighbour.
 */
#include "geometry/OutlineCleanup.h"

#include "geometry/OutlineBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Outline = std::vector<CGlyphPoint>;

// MakeOutline uses a given flag word in place of its default, so OnCurve has to be repeated here;
// with Smooth alone the point would not be on the curve.
constexpr uint16_t kSmoothOn = PointFlag::OnCurve | PointFlag::Smooth;

using PassCase = OutlineEditCase;

// A square after another contour, to show that other contours stay as they are.
Outline WithSquareBefore(Outline rest)
{
    // Four plain corners with no repeats and no point in mid-edge, so none of the passes run on it
    // finds anything to remove here.
    Outline outline = MakeOutline({{{500, 500}, {600, 500}, {600, 600}, {500, 600}}});
    // With an empty rest the square is returned alone, which is the expected outline where a pass
    // deletes the whole second contour.
    outline.insert(outline.end(), rest.begin(), rest.end());
    return outline;
}

// Repeats are dropped between neighbours and across the closing segment, but only between on-curve
// points: a control point at (0, 0) beside an on-curve (0, 0) shapes the curve and stays. A
// contour that is one point throughout goes entirely, three times (7, 7) leaving nothing. In the
// last row the closing (0, 0) is dropped and the contour then ends on the control point (50, 100),
// which takes the end flag; the curve closes on the start point.
INSTANTIATE_TEST_SUITE_P(
    RemoveDuplicatePoints, OutlineEdit,
    ::testing::Values(
        PassCase{"repeated_point_inside", RemoveDuplicatePoints, MakeOutline({{{0, 0}, {0, 0}, {100, 0}, {100, 100}}}),
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}}})},
        PassCase{"closing_point_repeats_start", RemoveDuplicatePoints,
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 0}}}), MakeOutline({{{0, 0}, {100, 0}, {100, 100}}})},
        PassCase{"two_closing_points_repeat_start", RemoveDuplicatePoints,
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 0}, {0, 0}}}),
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}}})},
        PassCase{"three_equal_points_delete_the_contour", RemoveDuplicatePoints,
                 WithSquareBefore(MakeOutline({{{7, 7}, {7, 7}, {7, 7}}})), WithSquareBefore({})},
        PassCase{"repeated_end_point_moves_the_end_flag", RemoveDuplicatePoints,
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {100, 100}}}),
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}}})},
        PassCase{"control_points_are_not_compared", RemoveDuplicatePoints,
                 MakeOutline({{{0, 0}, {0, 0, kControl}, {100, 100, kControl}, {100, 100}, {100, 0}}}),
                 MakeOutline({{{0, 0}, {0, 0, kControl}, {100, 100, kControl}, {100, 100}, {100, 0}}})},
        PassCase{"curve_closing_on_start_keeps_its_controls", RemoveDuplicatePoints,
                 MakeOutline({{{0, 0}, {100, 0}, {100, 50, kControl}, {50, 100, kControl}, {0, 0}}}),
                 MakeOutline({{{0, 0}, {100, 0}, {100, 50, kControl}, {50, 100, kControl}}})}),
    [](const auto& info) { return std::string(info.param.name); });

// A point goes when it and both on-curve neighbours share an x or a y, even if it is the far end
// of a turn: in (0,0), (100,0), (50,0) the middle point is dropped. Neighbours wrap around the
// contour, so the start (50, 0) lies between (0, 0) and (100, 0) and hands its flag to (100, 0). A
// two-point contour is deleted even when slanted, as (0,0) to (30,40) shows. The point (50, 0)
// between two curves stays although its control points lie on the same line.
INSTANTIATE_TEST_SUITE_P(
    RemoveAxisRedundantPoints, OutlineEdit,
    ::testing::Values(
        PassCase{"point_on_a_horizontal_edge", RemoveAxisRedundantPoints,
                 MakeOutline({{{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}}),
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}})},
        PassCase{"outline_turning_back_along_a_line", RemoveAxisRedundantPoints,
                 MakeOutline({{{0, 0}, {100, 0}, {50, 0}, {50, 100}}}), MakeOutline({{{0, 0}, {50, 0}, {50, 100}}})},
        PassCase{"all_points_on_one_line_delete_the_contour", RemoveAxisRedundantPoints,
                 WithSquareBefore(MakeOutline({{{0, 0}, {30, 0}, {60, 0}, {90, 0}}})), WithSquareBefore({})},
        PassCase{"two_point_contour_is_deleted", RemoveAxisRedundantPoints,
                 WithSquareBefore(MakeOutline({{{0, 0}, {30, 40}}})), WithSquareBefore({})},
        PassCase{"removed_start_passes_its_flag_on", RemoveAxisRedundantPoints,
                 MakeOutline({{{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}}),
                 MakeOutline({{{100, 0}, {100, 100}, {0, 100}, {0, 0}}})},
        PassCase{"removed_end_passes_its_flag_back", RemoveAxisRedundantPoints,
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}}}),
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}})},
        PassCase{"point_between_curves_stays", RemoveAxisRedundantPoints,
                 MakeOutline({{{0, 0}, {20, 0, kControl}, {40, 0, kControl}, {50, 0}, {60, 0, kControl},
                               {80, 0, kControl}, {100, 0}, {50, 100}}}),
                 MakeOutline({{{0, 0}, {20, 0, kControl}, {40, 0, kControl}, {50, 0}, {60, 0, kControl},
                               {80, 0, kControl}, {100, 0}, {50, 100}}})}),
    [](const auto& info) { return std::string(info.param.name); });

// Four points whose last equals the first; the same with three points.
Outline FourWithClosingRepeat()
{
    // The repeat is the fourth point, so dropping it leaves a triangle, the smallest contour with
    // an area.
    return MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 0}}});
}
Outline ThreeWithClosingRepeat()
{
    // Serves as input and as expected outline: RemoveClosingDuplicatePoint leaves three points
    // alone, since dropping the repeat would leave a bare line.
    return MakeOutline({{{0, 0}, {100, 0}, {0, 0}}});
}
// The last point sits on the start but is a control point. Removing it would leave the closing
// curve with one control point instead of two, so both closing passes must keep it.
Outline EndingWithTwoControlsOnStart()
{
    return MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {50, 50, kControl}, {0, 0, kControl}}});
}

// The two closing passes differ in how far they shrink a contour. RemoveClosingOnCurvePoint
// reduces two equal points to one, which then carries the start and the end flag together;
// RemoveClosingDuplicatePoint takes four points to three but does not touch a contour of three.
INSTANTIATE_TEST_SUITE_P(
    ClosingPoints, OutlineEdit,
    ::testing::Values(
        PassCase{"on_curve_closing_repeat", RemoveClosingOnCurvePoint, FourWithClosingRepeat(),
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}}})},
        PassCase{"on_curve_two_equal_points_become_one", RemoveClosingOnCurvePoint,
                 MakeOutline({{{5, 5}, {5, 5}}}),
                 {CGlyphPoint(5, 5, PointFlag::OnCurveContourStart | PointFlag::ContourEnd)}},
        PassCase{"on_curve_control_end_stays", RemoveClosingOnCurvePoint, EndingWithTwoControlsOnStart(),
                 EndingWithTwoControlsOnStart()},
        PassCase{"on_curve_other_end_stays", RemoveClosingOnCurvePoint,
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}}}), MakeOutline({{{0, 0}, {100, 0}, {100, 100}}})},
        PassCase{"duplicate_four_points_lose_the_last", RemoveClosingDuplicatePoint, FourWithClosingRepeat(),
                 MakeOutline({{{0, 0}, {100, 0}, {100, 100}}})},
        PassCase{"duplicate_three_points_stay", RemoveClosingDuplicatePoint, ThreeWithClosingRepeat(),
                 ThreeWithClosingRepeat()},
        PassCase{"duplicate_control_end_on_start_stays", RemoveClosingDuplicatePoint, EndingWithTwoControlsOnStart(),
                 EndingWithTwoControlsOnStart()},
        PassCase{"duplicate_in_each_contour", RemoveClosingDuplicatePoint,
                 WithSquareBefore(FourWithClosingRepeat()),
                 WithSquareBefore(MakeOutline({{{0, 0}, {100, 0}, {100, 100}}}))}),
    [](const auto& info) { return std::string(info.param.name); });

// A point is smooth when it lies on the line between the control points on either side. From
// (0,-1) to (100,1) the line passes through (50, 0), so that is smooth; from (0,0) to (100,2) it
// passes x = 50 at y = 1, one unit off, so that is a corner. A control point lying on its own
// point gives no direction and leaves a corner. The pass only adds flags: a smooth flag between
// straight edges survives.
INSTANTIATE_TEST_SUITE_P(
    MarkSmoothPoints, OutlineEdit,
    ::testing::Values(
        PassCase{"between_controls_on_a_line", MarkSmoothPoints,
                 MakeOutline({{{0, 100}, {0, 0, kControl}, {50, 0}, {100, 0, kControl}, {100, 100}}}),
                 MakeOutline({{{0, 100}, {0, 0, kControl}, {50, 0, kSmoothOn}, {100, 0, kControl}, {100, 100}}})},
        PassCase{"between_controls_on_a_slanted_line", MarkSmoothPoints,
                 MakeOutline({{{0, 100}, {0, -1, kControl}, {50, 0}, {100, 1, kControl}, {100, 100}}}),
                 MakeOutline({{{0, 100}, {0, -1, kControl}, {50, 0, kSmoothOn}, {100, 1, kControl}, {100, 100}}})},
        PassCase{"line_one_unit_away_is_a_corner", MarkSmoothPoints,
                 MakeOutline({{{0, 100}, {0, 0, kControl}, {50, 0}, {100, 2, kControl}, {100, 100}}}),
                 MakeOutline({{{0, 100}, {0, 0, kControl}, {50, 0}, {100, 2, kControl}, {100, 100}}})},
        PassCase{"handle_on_its_point_is_a_corner", MarkSmoothPoints,
                 MakeOutline({{{0, 100}, {50, 0, kControl}, {50, 0}, {100, 0, kControl}, {100, 100}}}),
                 MakeOutline({{{0, 100}, {50, 0, kControl}, {50, 0}, {100, 0, kControl}, {100, 100}}})},
        // The start's predecessor is the contour's closing control point.
        PassCase{"contour_start_between_closing_and_first_control", MarkSmoothPoints,
                 MakeOutline({{{50, 0}, {100, 0, kControl}, {100, 100}, {0, 100}, {0, 0, kControl}}}),
                 MakeOutline({{{50, 0, kSmoothOn}, {100, 0, kControl}, {100, 100}, {0, 100}, {0, 0, kControl}}})},
        PassCase{"existing_flag_is_kept", MarkSmoothPoints,
                 MakeOutline({{{0, 0, kSmoothOn}, {100, 0}, {100, 100}}}),
                 MakeOutline({{{0, 0, kSmoothOn}, {100, 0}, {100, 100}}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoveClosingDuplicatePointDB, PointsWithinHalfAUnitAreEqual)
{
    // A type local to the test works because the pass is a template over the point type; it needs
    // x, y and flags members.
    struct DBGlyphPoint {
        double x;
        double y;
        uint16_t flags;
    };
    // The first point is (10, 5) and the last is chosen by the caller; there are four points, as
    // with the integer pass, which leaves three alone.
    auto contour = [](double lastX, double lastY) {
        return std::vector<DBGlyphPoint>{{10.0, 5.0, 0x0101}, {50, 0, 1}, {50, 50, 1}, {lastX, lastY, 0x0201}};
    };
    // The last point is 0.3 off in x and 0.4 in y, so it counts as a repeat of the first.
    std::vector<DBGlyphPoint> near = contour(10.3, 5.4);
    RemoveClosingDuplicatePointDB(near);
    ASSERT_EQ(near.size(), 3u);
    // The third point was built with flags 1, so finding 0x0201 here shows that it took over the
    // flags of the dropped one.
    EXPECT_EQ(near.back().flags, 0x0201);

    // Exactly half a unit off in x is already apart: the limit itself is excluded. Both 10.5 and
    // 10.0 are exact in binary, so rounding cannot blur the case.
    std::vector<DBGlyphPoint> apart = contour(10.5, 5.0);
    RemoveClosingDuplicatePointDB(apart);
    EXPECT_EQ(apart.size(), 4u);
}

TEST(RemoveDuplicatePoints, AContourOfManyRepeatedPointsKeepsOneOfEach)
{
    // A pasted or imported glyph may hold tens of thousands of points; each
    // point here stands twice in a row.
    const int corners = 30000;
    std::vector<CGlyphPoint> outline;
    // Corners zigzag upwards: (0,0), (100,0), (0,1), (100,1) and so on. Neighbours differ in x,
    // and the last, (100, 14999), differs from the first, so only the deliberate pairs are
    // repeats.
    for (int i = 0; i < corners; ++i) {
        const CGlyphPoint corner(i % 2 ? 100 : 0, i / 2, PointFlag::OnCurve);
        outline.push_back(corner);
        outline.push_back(corner);
    }
    // Each flag sits on just one point of its pair, so it must survive whichever of the two is
    // dropped.
    outline.front().flags |= PointFlag::ContourStart;
    outline.back().flags |= PointFlag::ContourEnd;
    RemoveDuplicatePoints(outline);
    // Stops the test on a wrong size, as the loop below would otherwise read past the end.
    ASSERT_EQ(outline.size(), size_t(corners));
    for (int i = 0; i < corners; ++i) {
        EXPECT_EQ(outline[size_t(i)].x, i % 2 ? 100 : 0) << i;
        EXPECT_EQ(outline[size_t(i)].y, i / 2) << i;
    }
    EXPECT_TRUE(outline.front().HasFlag(PointFlag::ContourStart));
    EXPECT_TRUE(outline.back().HasFlag(PointFlag::ContourEnd));
}

TEST(RemoveTinyContours, RemovesOnlyTwoPointContours)
{
    const CGlyphPoint single(9, 9, PointFlag::OnCurveContourStart | PointFlag::ContourEnd);
    // Two-point contours stand first and last, around a triangle and a single point, so removal is
    // tried at both ends of the outline. The single point stays although it is smaller still.
    Outline outline = MakeOutline({{{0, 0}, {10, 10}}, {{0, 0}, {100, 0}, {0, 100}}});
    outline.push_back(single);
    const Outline line = MakeOutline({{{1, 1}, {2, 2}}});
    outline.insert(outline.end(), line.begin(), line.end());

    EXPECT_TRUE(RemoveTinyContours(outline));
    Outline expected = MakeOutline({{{0, 0}, {100, 0}, {0, 100}}});
    expected.push_back(single);
    EXPECT_EQ(outline, expected);
    // The result tells whether anything was removed, so a second run returns false.
    EXPECT_FALSE(RemoveTinyContours(outline));
}

TEST(RemoveOpenLastContour, RemovesExactlyTheOpenContour)
{
    const Outline closed = MakeOutline({{{0, 0}, {100, 0}, {0, 100}}});
    Outline outline = closed;
    // A start flag with no end flag after it makes the contour open; all three points must go, the
    // control point included.
    outline.emplace_back(300, 300, PointFlag::OnCurveContourStart);
    outline.emplace_back(400, 300, PointFlag::OnCurve);
    outline.emplace_back(450, 350, 0);
    EXPECT_TRUE(RemoveOpenLastContour(outline));
    EXPECT_EQ(outline, closed);
    EXPECT_FALSE(RemoveOpenLastContour(outline));
    EXPECT_EQ(outline, closed);

    Outline empty;
    EXPECT_FALSE(RemoveOpenLastContour(empty));
    // No point carries a start flag, so there is no closed contour to keep and the whole outline
    // is removed.
    Outline noStart = {{1, 1, PointFlag::OnCurve}, {2, 2, PointFlag::OnCurve}};
    EXPECT_TRUE(RemoveOpenLastContour(noStart));
    EXPECT_TRUE(noStart.empty());
}

// The tracer's points derive from outline points and add fields of their own.
struct TracePoint : CGlyphPoint {
    using CGlyphPoint::CGlyphPoint;
    // Not read here; it makes the element type differ from CGlyphPoint, so the pass must work on
    // vectors of derived points.
    int runLength = 0;
};

TEST(RemoveSmallBmpContours, DeletesContoursUpToTheAreaLimit)
{
    // Builds a new set for each limit, since the pass edits its argument. The contours hold 4, 3,
    // 3 and 1 points, 11 in all.
    auto traced = [] {
        std::vector<TracePoint> points;
        for (const CGlyphPoint& p :
             MakeOutline({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {5, 0}, {10, 0}}, {{0, 0}, {2, 0}, {2, 2}}}))
            points.emplace_back(p.x, p.y, p.flags);
        points.emplace_back(7, 7, PointFlag::OnCurveContourStart | PointFlag::ContourEnd);
        return points;
    };
    struct Case {
        int limit;
        size_t remaining;
    };
    // 100, 0, 2 and a one-point speck of area 0.
    for (const Case& c : {Case{-1, 11u}, Case{0, 7u}, Case{1, 7u}, Case{2, 4u}, Case{100, 0u}}) {
        std::vector<TracePoint> points = traced();
        // The limit is inclusive. At 0 the flat contour and the single point go, 11 - 3 - 1 = 7;
        // at 2 the small triangle goes too, leaving 4; at 100 the square follows. A limit of -1
        // removes nothing, so that is the one case returning false.
        EXPECT_EQ(RemoveSmallBmpContours(points, c.limit), c.remaining != 11u) << c.limit;
        EXPECT_EQ(points.size(), c.remaining) << c.limit;
    }
}

struct RotateCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    int mode;
    // Only what the pass adds to the target, without the contour already there.
    Outline expected;
};

class RotateContourStartsModes : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateContourStartsModes, StartsEachContourAtTheChosenPoint)
{
    // Lowest points (10,0) then (5,0); highest (20,50) and (0,50); the
    // curve's controls lie further out and are never chosen.
    const Outline source = MakeOutline({{{20, 50}, {10, 0}, {5, 0}, {-30, -30, kControl}, {-30, 60, kControl}, {0, 50}},
                                        {{300, 0}, {400, 0}, {350, 80}}});
    // The target starts with a contour of its own, because the pass must append to it and not
    // replace it.
    Outline target = MakeOutline({{{1, 1}, {2, 2}, {3, 1}}});
    const Outline before = target;
    RotateContourStarts(source, target, GetParam().mode);
    Outline expected = before;
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(target, expected);
}

// Rotation keeps the cyclic order and moves the flags to the new ends. In mode 0 the first contour
// starts at (5, 0), runs through the curve and ends at (10, 0), the point before it in the source.
// When (0, 50) is chosen, the contour ends on a control point. A mode outside 0 to 3 copies each
// contour with its start unchanged.
INSTANTIATE_TEST_SUITE_P(
    Modes, RotateContourStartsModes,
    ::testing::Values(
        RotateCase{"lowest_then_leftmost", 0,
                   MakeOutline({{{5, 0}, {-30, -30, kControl}, {-30, 60, kControl}, {0, 50}, {20, 50}, {10, 0}},
                                {{300, 0}, {400, 0}, {350, 80}}})},
        RotateCase{"highest_then_leftmost", 1,
                   MakeOutline({{{0, 50}, {20, 50}, {10, 0}, {5, 0}, {-30, -30, kControl}, {-30, 60, kControl}},
                                {{350, 80}, {300, 0}, {400, 0}}})},
        RotateCase{"leftmost_then_lowest", 2,
                   MakeOutline({{{0, 50}, {20, 50}, {10, 0}, {5, 0}, {-30, -30, kControl}, {-30, 60, kControl}},
                                {{300, 0}, {400, 0}, {350, 80}}})},
        RotateCase{"rightmost_then_lowest", 3,
                   MakeOutline({{{20, 50}, {10, 0}, {5, 0}, {-30, -30, kControl}, {-30, 60, kControl}, {0, 50}},
                                {{400, 0}, {350, 80}, {300, 0}}})},
        RotateCase{"other_mode_keeps_starts", 7,
                   MakeOutline({{{20, 50}, {10, 0}, {5, 0}, {-30, -30, kControl}, {-30, 60, kControl}, {0, 50}},
                                {{300, 0}, {400, 0}, {350, 80}}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RotateContourStarts, EarliestAmongEqualPointsAndNoOnePointContours)
{
    // The lowest point occurs at index 1 and index 3. Starting at index 1 puts (50, 50) second,
    // while index 3 would put (9, 9) there, so the expected order tells the two apart.
    Outline source = MakeOutline({{{9, 9}, {0, 0}, {50, 50}, {0, 0}}});
    // A contour of one point is not copied to the target at all.
    source.emplace_back(1, 1, PointFlag::OnCurveContourStart | PointFlag::ContourEnd);
    Outline target;
    RotateContourStarts(source, target, 0);
    EXPECT_EQ(target, MakeOutline({{{0, 0}, {50, 50}, {0, 0}, {9, 9}}}));
}

TEST(SortContours, FewerPointsFirstThenNearerTheOrigin)
{
    // The square touches the origin yet comes last, because the point count outranks nearness. The
    // triangles have equal counts and are listed out of order, so nearness alone must sort them.
    const Outline source = MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                        {{50, 50}, {60, 50}, {55, 60}},
                                        {{5, 5}, {6, 5}, {5, 6}},
                                        {{500, 5}, {600, 5}, {500, 6}}});
    Outline target;
    SortContours(source, target);
    EXPECT_EQ(target, MakeOutline({{{5, 5}, {6, 5}, {5, 6}},
                                   {{50, 50}, {60, 50}, {55, 60}},
                                   {{500, 5}, {600, 5}, {500, 6}},
                                   {{0, 0}, {100, 0}, {100, 100}, {0, 100}}}));
}

TEST(SortContours, OpenLastContourRunsToTheEnd)
{
    Outline source = MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    // This contour has no end flag. With two points against the square's four it sorts first, so
    // it ends up open in front of a closed contour.
    source.emplace_back(7, 7, PointFlag::OnCurveContourStart | PointFlag::Smooth);
    source.emplace_back(8, 8, PointFlag::OnCurve);
    Outline target;
    SortContours(source, target);
    // The points are taken over as they stand: the smooth flag stays and no end flag is added to
    // (8, 8).
    const Outline expected = {source[4], source[5], source[0], source[1], source[2], source[3]};
    EXPECT_EQ(target, expected);
}

} // namespace
