// The lasso cut on small outlines whose pieces are known: what goes to the
// piece, what stays, and the shape of the two outputs.

#include "OverlapTestShapes.h"

#include "geometry/ContourWalk.h"
#include "geometry/CubicBezier.h"
#include "geometry/CutGlyphFreeSelect.h"
#include "geometry/LassoCutList.h"
#include "geometry/OverlapRemoval.h"

#include <QPoint>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using namespace OverlapShapes;
using Lasso = std::vector<QPoint>;

Lasso CircleLasso(int cx, int cy, int r, int points = 48)
{
    Lasso lasso;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * std::numbers::pi * i / points;
        // Rounding to the nearest integer keeps the points near the circle on both sides. For r =
        // 150 and i = 1 the offsets 148.72 and 19.58 become 149 and 20; a plain cast would drop
        // them to 148 and 19 and shrink the loop.
        lasso.emplace_back(cx + static_cast<int>(std::lround(r * std::cos(a))),
                           cy + static_cast<int>(std::lround(r * std::sin(a))));
    }
    return lasso;
}

struct Cut {
    CutResult result;
    Outline piece;
    Outline remainder;
};

// Makes a new cutter for each call, so nothing a cutter may hold passes from one case of a table
// to the next.
Cut DoCut(const Outline& glyph, const Lasso& lasso)
{
    Cut cut;
    CCutGlyphFreeSelect cutter;
    cut.result = cutter.DoCutGlyphFreeSelect(glyph, lasso, cut.piece, cut.remainder);
    return cut;
}

::testing::AssertionResult WellFormedPieces(const Cut& cut)
{
    for (const Outline* o : {&cut.piece, &cut.remainder}) {
        if (!IsOutlineWellFormed(*o))
            return ::testing::AssertionFailure() << "IsOutlineWellFormed fails";
        // This check explains its own failure, so its result is handed on as it is; the one before
        // yields only a bool and needs a message added.
        const auto formed = IsWellFormed(*o);
        if (!formed)
            return formed;
    }
    return ::testing::AssertionSuccess();
}

TEST(LassoCut, LassoMeetingNoContourLeavesTheOutlineWhole)
{
    const Outline glyph = Join({Rect(0, 0, 100, 100), Circle(500, 500, 80)});
    // The lasso spans 1900 to 2100 on both axes, while the glyph ends at 580. The remainder must
    // match point for point, not just in area.
    const Cut cut = DoCut(glyph, CircleLasso(2000, 2000, 100));
    EXPECT_EQ(cut.result, CutResult::Nothing);
    EXPECT_EQ(cut.remainder, glyph);
    EXPECT_TRUE(cut.piece.empty());
}

TEST(LassoCut, TooShortLassoOrEmptyOutlineCutsNothing)
{
    // Two points enclose no area, so this lasso is refused although its one line runs right across
    // the rectangle.
    EXPECT_EQ(DoCut(Rect(0, 0, 100, 100), {{-10, -10}, {200, 200}}).result, CutResult::Nothing);
    EXPECT_EQ(DoCut({}, CircleLasso(0, 0, 50)).result, CutResult::Nothing);
}

TEST(LassoCut, LassoAroundWholeContoursMovesExactlyThose)
{
    const Outline left = Rect(0, 0, 100, 100);
    const Outline right = Rect(300, 0, 400, 100);
    // The lasso box, x from 250 to 450, holds the right square with 50 units to spare and stays
    // 150 away from the left one. As no contour is crossed, both squares must come out with their
    // points unchanged.
    const Cut cut = DoCut(Join({left, right}), {{250, -50}, {450, -50}, {450, 150}, {250, 150}});
    EXPECT_EQ(cut.result, CutResult::Cut);
    EXPECT_EQ(cut.piece, right);
    EXPECT_EQ(cut.remainder, left);
}

TEST(LassoCut, StraightCutSplitsARectangleInTwo)
{
    // Only the lasso's edge at x = 500 meets the glyph; the other three pass 100 units outside it.
    // Each side is therefore 500 by 1000, and the positive signed areas show that both pieces keep
    // the rectangle's direction.
    const Cut cut = DoCut(Rect(0, 0, 1000, 1000), {{-100, -100}, {500, -100}, {500, 1100}, {-100, 1100}});
    ASSERT_EQ(cut.result, CutResult::Cut);
    EXPECT_TRUE(WellFormedPieces(cut));
    EXPECT_NEAR(SignedArea(cut.piece), 500000, 1);
    EXPECT_NEAR(SignedArea(cut.remainder), 500000, 1);
    EXPECT_EQ(ContourCount(cut.piece), 1u);
    EXPECT_EQ(ContourCount(cut.remainder), 1u);
}

TEST(LassoCut, LoopInsideTheInkIsCutOutAndLeavesAHole)
{
    const Outline glyph = Rect(0, 0, 1000, 1000);
    const Cut cut = DoCut(glyph, CircleLasso(500, 500, 150));
    ASSERT_EQ(cut.result, CutResult::Cut);
    EXPECT_TRUE(WellFormedPieces(cut));
    ASSERT_EQ(ContourCount(cut.piece), 1u);
    // An assertion rather than an expectation, because the test goes on to take the first four
    // points of the remainder, which a missing contour could leave too short.
    ASSERT_EQ(ContourCount(cut.remainder), 2u);
    const double loop = SignedArea(cut.piece);
    // The lasso is a 48-sided polygon, not a circle: its area before rounding is about 70,484
    // against the circle's 70,686. The 2% allowance, some 1,400, covers this and the rounding of
    // its points to integers.
    EXPECT_NEAR(loop, std::numbers::pi * 150 * 150, 0.02 * loop);
    // The same loop, turned the other way, as a hole of the glyph.
    EXPECT_NEAR(SignedArea(cut.remainder), 1000000 - loop, 1);
    // The outer contour comes first in the remainder and keeps the rectangle's four points in
    // their order; the hole follows it.
    const Outline outer(cut.remainder.begin(), cut.remainder.begin() + 4);
    EXPECT_EQ(outer, glyph);
}

TEST(LassoCut, LoopInACounterOrOutsideTheGlyphCutsNothingButStillSucceeds)
{
    struct Case {
        const char* name;
        Outline glyph;
    };
    const Case cases[] = {
        {"counter", Join({Rect(0, 0, 1000, 1000), Rect(200, 200, 800, 800, false)})},
        // Two contours turning opposite ways over each other fill nothing.
        {"cancelled", Join({Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000, false)})},
    };
    for (const Case& c : cases) {
        Outline filled;
        RemoveOutlineOverlaps(c.glyph, filled);
        // The lasso reaches from 350 to 650, inside the counter's 200 to 800, so it touches no
        // contour and surrounds no ink. The result is still Cut with an empty piece: a caller that
        // needs a piece has to look at the piece, not only at the result.
        const Cut cut = DoCut(c.glyph, CircleLasso(500, 500, 150));
        EXPECT_EQ(cut.result, CutResult::Cut) << c.name;
        EXPECT_TRUE(cut.piece.empty()) << c.name;
        // The areas are compared exactly, since a loop over empty ground must neither take away
        // nor add anything. The measure is the outline after overlap removal.
        EXPECT_EQ(SignedArea(cut.remainder), SignedArea(filled)) << c.name;
    }
}

TEST(LassoCut, LassoTouchingAnEdgeAtOnePointMakesNoCrossing)
{
    // A triangle inside the ink whose tip rests on the top edge: it cuts out
    // a loop of its own and leaves the glyph's outer edge whole.
    const Outline glyph = Rect(0, 0, 1000, 1000);
    const Cut cut = DoCut(glyph, {{300, 400}, {700, 400}, {500, 1000}});
    ASSERT_EQ(cut.result, CutResult::Cut);
    EXPECT_TRUE(WellFormedPieces(cut));
    EXPECT_EQ(ContourCount(cut.piece), 1u);
    ASSERT_EQ(ContourCount(cut.remainder), 2u);
    EXPECT_EQ(Outline(cut.remainder.begin(), cut.remainder.begin() + 4), glyph);
}

TEST(LassoCut, CutThroughCurvesSharesTheAreaOut)
{
    struct Case {
        const char* name;
        Outline glyph;
        Lasso lasso;
    };
    const Case cases[] = {
        {"circle halved", Circle(500, 500, 300), {{500, 100}, {900, 100}, {900, 900}, {500, 900}}},
        {"ring crossed", Join({Circle(500, 500, 300), Moved(Circle(0, 0, 150), 500, 500)}), CircleLasso(800, 500, 200)},
        {"two overlapping squares", Join({Rect(0, 0, 400, 400), Rect(200, 200, 600, 600)}), CircleLasso(300, 300, 120)},
        {"lasso along a straight edge",
         Rect(0, 0, 1000, 1000),
         {{-100, 0}, {200, 0}, {400, 0}, {600, 0}, {800, 0}, {800, 500}, {-100, 500}}},
    };
    for (const Case& c : cases) {
        Outline reference;
        // The pieces are measured against the filled area, because signed areas count overlaps
        // twice. The two squares of 400 by 400 sum to 320,000, but their common 200 by 200 part is
        // filled once, which leaves 280,000.
        RemoveOutlineOverlaps(c.glyph, reference);
        const Cut cut = DoCut(c.glyph, c.lasso);
        ASSERT_EQ(cut.result, CutResult::Cut) << c.name;
        EXPECT_TRUE(WellFormedPieces(cut)) << c.name;
        EXPECT_GT(SignedArea(cut.piece), 0) << c.name;
        EXPECT_GT(SignedArea(cut.remainder), 0) << c.name;
        // What the piece gains the remainder must lose, so only the sum is checked, to 0.2%. For
        // the lasso along the bottom edge the shares are 400,000 and 600,000.
        EXPECT_NEAR(SignedArea(cut.piece) + SignedArea(cut.remainder), SignedArea(reference),
                    0.002 * SignedArea(reference))
            << c.name;
    }
}

TEST(LassoCut, PointsAfterTheLastContourEndGoNowhere)
{
    Outline glyph = Rect(0, 0, 1000, 1000);
    // Starts a contour that never gets an end flag: the two points after it are plain on-curve
    // points.
    glyph.emplace_back(3000, 3000, PointFlag::OnCurveContourStart);
    glyph.emplace_back(3100, 3000, PointFlag::OnCurve);
    glyph.emplace_back(3100, 3100, PointFlag::OnCurve);
    const Cut cut = DoCut(glyph, {{-100, -100}, {500, -100}, {500, 1100}, {-100, 1100}});
    ASSERT_EQ(cut.result, CutResult::Cut);
    for (const Outline* o : {&cut.piece, &cut.remainder}) {
        for (const CGlyphPoint& p : *o)
            EXPECT_LT(p.x, 3000);
    }
}

TEST(LassoCut, ASelfCrossingLassoCutsEachOfItsLoops)
{
    // A bow tie over a wide bar: both loops take a piece of the bar.
    const Outline glyph = Rect(0, 400, 1000, 600);
    // The lasso's diagonals cross at (500, 500). The left loop runs counter-clockwise and the
    // right one clockwise, yet both must cut. Each takes 300 by 200 of the bar plus a triangle of
    // 10,000, together 140,000 of its 200,000.
    const Cut cut = DoCut(glyph, {{100, 100}, {900, 900}, {900, 100}, {100, 900}});
    ASSERT_EQ(cut.result, CutResult::Cut);
    EXPECT_TRUE(WellFormedPieces(cut));
    EXPECT_EQ(ContourCount(cut.piece), 2u);
    EXPECT_NEAR(SignedArea(cut.piece) + SignedArea(cut.remainder), 200000, 200);
}

using namespace LassoCut;

// Builds one list entry by hand. In these tests 0x0100 in the flags marks a contour start, 0x0200
// a contour end, and flags of 0 a curve's control point. Ordinary points keep the number -1.
CDBGlyphPointExt Record(double x, double y, uint16_t flags, bool crossing = false, int number = -1)
{
    CDBGlyphPointExt r(CDBGlyphPoint(x, y, flags));
    r.crossing = crossing ? 1 : 0;
    r.crossingNumber = number;
    return r;
}

TEST(LassoCutLists, CoincidentPointsMerge)
{
    struct Case {
        const char* name;
        CutList input;
        std::vector<std::pair<int, uint16_t>> expected; // crossing number (or -1), flags
    };
    const Case cases[] = {
        {"two crossings at one place both stay",
         {Record(0, 0, 0x0101), Record(5, 0, 1, true, 1), Record(5, 0, 1, true, 2), Record(10, 0, 1),
          Record(10, 10, 0x0201)},
         {{-1, 0x0101}, {1, 1}, {2, 1}, {-1, 1}, {-1, 0x0201}}},
        {"a crossing on a contour start takes its place and its start flag",
         {Record(0, 0, 0x0101), Record(0, 0, 1, true, 7), Record(10, 0, 1), Record(10, 10, 0x0201)},
         {{7, 0x0101}, {-1, 1}, {-1, 0x0201}}},
        {"a crossing on an ordinary point takes its place",
         {Record(0, 0, 0x0101), Record(10, 0, 1), Record(10, 0, 1, true, 3), Record(10, 10, 0x0201)},
         {{-1, 0x0101}, {3, 1}, {-1, 0x0201}}},
        {"a point repeating a crossing goes, passing on the contour end",
         {Record(0, 0, 0x0101), Record(10, 0, 1), Record(10, 10, 1, true, 4), Record(10, 10, 0x0201)},
         {{-1, 0x0101}, {-1, 1}, {4, 0x0201}}},
        {"two ordinary points at one place both stay",
         {Record(0, 0, 0x0101), Record(10, 0, 1), Record(10, 0, 1), Record(10, 10, 0x0201)},
         {{-1, 0x0101}, {-1, 1}, {-1, 1}, {-1, 0x0201}}},
    };
    for (const Case& c : cases) {
        const CutList merged = MergeCoincidentPoints(c.input);
        std::vector<std::pair<int, uint16_t>> got;
        // Only numbers and flags are compared, not positions. An ordinary point is reported as -1
        // whatever its number field holds. The flags matter because a crossing that replaces the
        // last point without taking over 0x0200 would leave the contour open.
        for (const CDBGlyphPointExt& r : merged)
            got.emplace_back(r.crossing ? r.crossingNumber : -1, r.flags);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(LassoCutLists, CurvesSplitAtTheirCrossingsAndTinyPiecesGoStraight)
{
    // The crossing's position is computed from the same curve and parameter that the record
    // carries, so the two agree. At t = 0.5 it is (50, 75).
    auto curveCrossing = [](double t, int number) {
        const CDBPoint at = EvalCubicBezier({0, 0}, {0, 100}, {100, 100}, {100, 0}, t);
        CDBGlyphPointExt r = Record(at.x, at.y, 1, true, number);
        r.curveCrossing = 1;
        r.curveParam = t;
        return r;
    };
    struct Case {
        const char* name;
        double t;
        size_t expectedSize;
    };
    const Case cases[] = {
        {"in the middle: two cubics", 0.5, 8},
        // The piece from the crossing to the end spans less than 5e-5.
        {"next to the end: the last piece straight", 1 - 1e-8, 6},
    };
    for (const Case& c : cases) {
        // The crossing is listed between the curve's two control points. Splitting gives each
        // cubic its own pair, so six entries become eight. At t = 1 - 1e-8 the crossing lies about
        // 3e-6 from the curve's end; the last piece needs no controls and the count stays at six.
        const CutList contour = {Record(0, 0, 0x0101), Record(0, 100, 0), curveCrossing(c.t, 1),
                                 Record(100, 100, 0),  Record(100, 0, 1), Record(50, -50, 0x0201)};
        const CutList split = SplitCurvesAtCrossings(contour);
        ASSERT_EQ(split.size(), c.expectedSize) << c.name;
        // The start and the first piece's two controls come before the crossing, so it sits at
        // index 3 in both cases.
        EXPECT_EQ(split[3].crossingNumber, 1) << c.name;
        EXPECT_TRUE(split[3].crossing) << c.name;
        EXPECT_EQ(split.front().flags, 0x0101) << c.name;
        EXPECT_EQ(split.back().flags & 0x0200, 0x0200) << c.name;
    }
}

TEST(LassoCutLists, CrossingsAlongAStraightEdgeGoWhenCollinear)
{
    // The lasso runs along the bottom edge of a square, each lasso edge
    // crossing it once; the middle crossing and its lasso point are surplus
    // when everything lies on one line within 0.1 degree.
    struct Case {
        const char* name;
        int middleY;
        bool removed;
    };
    // With the lasso point (150, 9), the line on to (250, 0) leans by about 5 degrees, far over
    // the limit, so both lists must keep their full length.
    const Case cases[] = {{"on the line", 0, true}, {"off the line", 9, false}};
    for (const Case& c : cases) {
        auto crossing = [](double x, int edge) {
            CDBGlyphPointExt r = Record(x, 0, 1, true, edge + 1);
            // Ties the crossing to the lasso edge that starts at this index: edge 0 runs from x =
            // 50 to 150 and is met at 100.
            r.partnerIndex = edge;
            return r;
        };
        CutList outline = {Record(0, 0, 0x0101), crossing(100, 0),      crossing(200, 1),       crossing(300, 2),
                           Record(1000, 0, 1),   Record(1000, 1000, 1), Record(0, 1000, 0x0201)};
        CutList lasso = {Record(50, 0, 0x0101), Record(150, c.middleY, 1), Record(250, 0, 1), Record(350, 0, 1),
                         Record(350, -300, 0x0201)};
        // Every lasso entry gets its own position as its source index before the call, which
        // shortens both lists in place.
        for (size_t i = 0; i < lasso.size(); ++i)
            lasso[i].sourceIndex = static_cast<int32_t>(i);
        RemoveCollinearCrossings(outline, lasso);
        EXPECT_EQ(outline.size(), c.removed ? 6u : 7u) << c.name;
        EXPECT_EQ(lasso.size(), c.removed ? 4u : 5u) << c.name;
    }
}

TEST(LassoCutPointTests, PointsAgainstTheLassoCountCrossingsOnAFreeRay)
{
    CutList square = {Record(0, 0, 0x0101), Record(100, 0, 1), Record(100, 100, 1), Record(0, 100, 0x0201)};
    // Points on the lasso are undecided; a ray running along an edge, as the
    // one of (150, 100) along the top, counts the lasso only where it goes
    // on to the other side.
    struct Case {
        double x, y;
        int expected;
    };
    // The answer is 1 inside, 0 on the lasso and -1 outside. The points at (-1, 100) and (50, -1)
    // are only one unit away and must not be taken for points on it.
    const Case cases[] = {{50, 50, 1},   {150, 50, -1}, {50, 100, 0},   {100, 100, 0}, {0, 50, 0},
                          {-1, 100, -1}, {50, -1, -1},  {150, 100, -1}, {150, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CCutGlyphFreeSelect::IsPointInLasso(c.x, c.y, square), c.expected) << c.x << ", " << c.y;
}

TEST(LassoCutPointTests, PointsAgainstTheOutlineCountTheWinding)
{
    // A curve almost quadratic in x, seen by a ray 30,000 units long: the
    // kind of curve whose crossing a solver scaled by the ray's length loses.
    const CutList nearlyQuadratic = {Record(834.54939329475474, -20.314315486727502, 0x0101),
                                     Record(863.29023567538491, -42.533134574865045, 0),
                                     Record(894.77377124379996, -61.095029412622537, 0),
                                     Record(929, -76, 1),
                                     Record(929, 100, 1),
                                     Record(834.54939329475474, 100, 0x0201)};
    // At x = 857.4 the curve runs at a height of about -37. The point at -6 lies between it and
    // the top edge at 100, so it is inside; the one at -60 lies below the curve and is outside.
    EXPECT_EQ(CCutGlyphFreeSelect::IsPointInOutline(857.4, -6, false, nearlyQuadratic), 1);
    EXPECT_EQ(CCutGlyphFreeSelect::IsPointInOutline(857.4, -6, true, nearlyQuadratic), 1);
    EXPECT_EQ(CCutGlyphFreeSelect::IsPointInOutline(857.4, -60, false, nearlyQuadratic), -1);

    // Two squares, one inside the other turning the same way: winding 2.
    CutList nested;
    for (const CGlyphPoint& p : Join({Rect(0, 0, 100, 100), Rect(25, 25, 75, 75)}))
        nested.emplace_back(p);
    // A winding of 2 still gives 1: the answer tells where the point lies, not how often the
    // outline goes round it.
    EXPECT_EQ(CCutGlyphFreeSelect::IsPointInOutline(50, 50, true, nested), 1);
    EXPECT_EQ(CCutGlyphFreeSelect::IsPointInOutline(50, 50, false, nested), 1);
    EXPECT_EQ(CCutGlyphFreeSelect::IsPointInOutline(150, 50, true, nested), -1);
}

TEST(LassoCutWellFormed, OutlinesAreCheckedForClosedContoursAndPairedControls)
{
    struct Case {
        const char* name;
        Outline outline;
        bool expected;
    };
    // Control points must stand in pairs between on-curve points, so one or three in a row fail. A
    // contour has to start on the curve, be closed before the next one starts and have more than
    // two points. An empty outline passes, which a cut that yields no piece relies on.
    const Case cases[] = {
        {"empty", {}, true},
        {"square", Rect(0, 0, 10, 10), true},
        {"circle closing with a curve", Circle(0, 0, 50), true},
        {"two points", {{0, 0, S}, {10, 0, E}}, false},
        {"open", {{0, 0, S}, {10, 0, On}, {10, 10, On}}, false},
        {"lone control point", {{0, 0, S}, {5, 5, Off}, {10, 0, On}, {10, 10, E}}, false},
        {"three control points", {{0, 0, S}, {5, 5, Off}, {6, 6, Off}, {7, 7, Off}, {10, 0, E}}, false},
        {"start inside a contour", {{0, 0, S}, {10, 0, S}, {10, 10, E}}, false},
        {"control point as contour start",
         {{0, 0, PointFlag::ContourStart}, {5, 5, Off}, {10, 0, On}, {10, 10, E}},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOutlineWellFormed(c.outline), c.expected) << c.name;
}

} // namespace
