/*
 * Checks how a pencil stroke, given as an open run of on-curve points, becomes a closed outline of
 * a given half width. StrokeToOutline returns 1 in the tests where an outline is expected and 0
 * where the result stays empty. Simple strokes are compared point by point, others by area, extent
 * or point spacing. The half width worked out from the em size and the removal of points lying
 * close together are also tested on their own.
 */
#include "OverlapTestShapes.h"

#include "geometry/ThickPencil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace OverlapShapes;

Outline PencilStroke(std::initializer_list<std::pair<int, int>> points)
{
    Outline stroke;
    for (const auto& [x, y] : points)
        stroke.emplace_back(x, y, On);
    return stroke;
}

int MaxY(const Outline& outline)
{
    // An empty outline gives -32768, which can never pass for a half width.
    int top = -32768;
    for (const CGlyphPoint& p : outline)
        top = std::max<int>(top, p.y);
    return top;
}

TEST(ThickPenHalfWidth, SizeEntriesInThousandthsOfTheEm)
{
    // Entries 7 and -1 give 32, the same as entry 3 at 1000 units. Entry 0 gives 16 at 2048 units,
    // so at 10 units its share is below one and the result is held at 1.
    const struct {
        int unitsPerEm, entry, w;
    } cases[] = {
        {1000, 3, 32}, {2048, 0, 16}, {1000, 6, 96}, {1000, 7, 32}, {1000, -1, 32}, {10, 0, 1}, {256, 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThickPenHalfWidth(c.unitsPerEm, c.entry), c.w) << c.unitsPerEm << " " << c.entry;
}

TEST(StrokeToOutline, RightAngleTurnGivesSixPointsWithMitredCorners)
{
    Outline result;
    EXPECT_EQ(StrokeToOutline(PencilStroke({{0, 0}, {100, 0}, {100, 100}}), result, 10, 1000), 1);
    // Up the left side, across the end, down the right side; the corners
    // stand w / sin 45 degrees from the stroke's corner.
    EXPECT_EQ(result, (Outline{{0, 10, S}, {90, 10, On}, {90, 100, On}, {110, 100, On}, {110, -10, On}, {0, -10, E}}));
}

TEST(StrokeToOutline, StraightStrokeIsABarOfTwiceTheHalfWidth)
{
    Outline result;
    EXPECT_EQ(StrokeToOutline(PencilStroke({{0, 0}, {100, 0}, {200, 0}}), result, 16, 1000), 1);
    ASSERT_TRUE(IsWellFormed(result));
    // Overlap removal drops the offsets of the straight middle point.
    EXPECT_EQ(result.size(), 4u);
    // The stroke is 200 long and the bar 2 * 16 = 32 wide, so the ends add nothing beyond the
    // stroke. The positive sign means the outline runs counter-clockwise.
    EXPECT_DOUBLE_EQ(SignedArea(result), 200.0 * 32);
}

TEST(StrokeToOutline, HairpinMitreIsCappedAtTwiceTheHalfWidth)
{
    Outline result;
    // The stroke turns back at an angle of about 0.013 radians, where an uncapped mitre would
    // reach some 10 / sin 0.0067, or 1500 units. The cap of 20 keeps it near x = 320, with one
    // unit of slack below.
    StrokeToOutline(PencilStroke({{0, 0}, {300, 0}, {0, 4}}), result, 10, 1000);
    ASSERT_TRUE(IsWellFormed(result));
    int farthest = 0;
    for (const CGlyphPoint& p : result)
        farthest = std::max<int>(farthest, p.x);
    EXPECT_LE(farthest, 300 + 20);
    EXPECT_GE(farthest, 300 + 19);
}

TEST(StrokeToOutline, ShortHookAtEitherEndIsTrimmed)
{
    const int w = 20; // hooks under 1.2 w = 24 units go
    // The short hooks are 17 units long, hypot(15, 8), and the long one about 46. The gentle bend
    // is also 17 units but carries on in the stroke's direction, so length alone must not trim it.
    const struct {
        const char* name;
        Outline stroke;
        bool trimmed;
    } cases[] = {
        {"short hook at the end", PencilStroke({{0, 0}, {200, 0}, {400, 0}, {385, 8}}), true},
        {"long hook at the end", PencilStroke({{0, 0}, {200, 0}, {400, 0}, {365, 30}}), false},
        {"short hook at the start", PencilStroke({{15, 8}, {0, 0}, {200, 0}, {400, 0}}), true},
        {"gentle bend at the end", PencilStroke({{0, 0}, {200, 0}, {400, 0}, {415, 8}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outline result;
        EXPECT_EQ(StrokeToOutline(c.stroke, result, w, 1000), 1);
        ASSERT_TRUE(IsWellFormed(result));
        // A trimmed stroke is a straight bar along y = 0.
        EXPECT_EQ(MaxY(result) == w, c.trimmed);
    }
}

TEST(StrokeToOutline, TooShortAStrokeGivesNothing)
{
    Outline result;
    // The two points are 100 units apart, so what is too short here is the number of points, not
    // the distance.
    EXPECT_EQ(StrokeToOutline(PencilStroke({{0, 0}, {100, 0}}), result, 10, 1000), 0);
    EXPECT_TRUE(result.empty());
}

TEST(StrokeToOutline, RepeatedStrokePointDoesNotBreakTheOutline)
{
    Outline result;
    EXPECT_EQ(StrokeToOutline(PencilStroke({{0, 0}, {100, 0}, {100, 0}, {100, 100}}), result, 10, 1000), 1);
    EXPECT_TRUE(IsWellFormed(result));
    // The repeated point makes a segment without a direction. A proper outline reaches about 110 +
    // 100 = 210 here, so the bound of 400 catches offsets thrown far away.
    for (const CGlyphPoint& p : result)
        EXPECT_LT(std::abs(p.x) + std::abs(p.y), 400);
}

TEST(StrokeToOutline, LoopIsCleanedOfOverlapsAndClosePoints)
{
    // A stroke that crosses itself: right, up, left and back down across the
    // first segment.
    const Outline stroke = PencilStroke({{0, 0}, {200, 0}, {200, 200}, {100, 200}, {100, -100}});
    Outline result;
    EXPECT_EQ(StrokeToOutline(stroke, result, 20, 1000), 1);
    ASSERT_TRUE(IsWellFormed(result));
    EXPECT_GT(SignedArea(result), 0.0);
    for (size_t i = 1; i < result.size(); ++i) {
        // The point before a contour's start belongs to another contour, so that distance says
        // nothing about spacing.
        if (result[i].HasFlag(PointFlag::ContourStart))
            continue;
        EXPECT_GT(std::hypot(result[i].x - result[i - 1].x, result[i].y - result[i - 1].y), 6.0) << i;
    }
}

TEST(RemoveClosePoints, PointsNearTheLastKeptOneGo)
{
    // With a limit of 6, (104, 3) is 5 units from the kept (100, 0) and goes. Control points go in
    // pairs, since one alone could not form a cubic curve. The last point stays even at 2.2 units,
    // and a contour left with two points is removed whole.
    const struct {
        const char* name;
        Outline outline;
        Outline expected;
    } cases[] = {
        {"on-curve point before a corner",
         {{0, 0, S}, {100, 0, On}, {104, 3, On}, {100, 100, E}},
         {{0, 0, S}, {100, 0, On}, {100, 100, E}}},
        {"last point always stays",
         {{0, 0, S}, {100, 0, On}, {100, 100, On}, {102, 101, E}},
         {{0, 0, S}, {100, 0, On}, {100, 100, On}, {102, 101, E}}},
        {"near control pair is dropped",
         {{0, 0, S}, {100, 0, On}, {102, 2, Off}, {103, 1, Off}, {100, 100, E}},
         {{0, 0, S}, {100, 0, On}, {100, 100, E}}},
        {"on-curve point with its near control points",
         {{0, 0, S}, {100, 0, On}, {103, 0, On}, {104, 2, Off}, {101, 4, Off}, {100, 100, E}},
         {{0, 0, S}, {100, 0, On}, {100, 100, E}}},
        {"contour left with two points vanishes",
         Join({Rect(0, 0, 100, 100), {{500, 500, S}, {502, 500, On}, {600, 600, E}}}),
         Rect(0, 0, 100, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outline outline = c.outline;
        RemoveClosePoints(outline, 6);
        EXPECT_EQ(outline, c.expected);
    }
}

} // namespace
