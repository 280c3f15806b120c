#include "NonZeroFill.h"
#include "OverlapTestShapes.h"

#include "common/OutlineNearness.h"
#include "geometry/ContourWalk.h"
#include "geometry/OverlapRemoval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

using namespace OverlapShapes;

std::set<std::pair<int, int>> Positions(const Outline& outline)
{
    std::set<std::pair<int, int>> positions;
    for (const CGlyphPoint& p : outline)
        positions.insert({p.x, p.y});
    return positions;
}

// Every contour turns counter-clockwise (positive area) or clockwise.
std::vector<double> ContourAreas(const Outline& outline)
{
    std::vector<double> areas;
    for (const ContourRange& c : FindContours(outline)) {
        Outline contour(outline.begin() + static_cast<std::ptrdiff_t>(c.first),
                        outline.begin() + static_cast<std::ptrdiff_t>(c.last) + 1);
        areas.push_back(SignedArea(contour));
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

// The check the overlap tests apply where they claim simple contours.
TEST(SimpleContourCheck, TellsSimpleContoursFromOnesThatMeetThemselves)
{
    const struct {
        const char* name;
        Outline outline;
        bool simple;
    } cases[] = {
        {"a square and a circle", Join({Rect(0, 0, 100, 100), Circle(300, 50, 50)}), true},
        {"a bow tie crossing itself", {{0, 0, S}, {100, 100, On}, {100, 0, On}, {0, 100, E}}, false},
        {"two loops touching at a corner",
         {{0, 0, S}, {50, 50, On}, {100, 0, On}, {100, 100, On}, {50, 50, On}, {0, 100, E}}, false},
        {"a corner lying on another segment", {{0, 0, S}, {100, 0, On}, {50, 0, On}, {50, 100, E}}, false},
        {"a curve crossing a line",
         {{0, 0, S}, {100, 0, On}, {100, 100, On}, {150, -50, Off}, {-50, -50, Off}, {0, 100, E}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bool(HasSimpleContours(c.outline)), c.simple) << c.name;
}

TEST(RemoveOutlineOverlaps, OverlappingSquaresOfOneDirectionBecomeTheirUnion)
{
    Outline output;
    EXPECT_EQ(RemoveOutlineOverlaps(Join({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)}), output), 1);
    ASSERT_TRUE(IsWellFormed(output));
    EXPECT_EQ(ContourCount(output), 1u);
    EXPECT_EQ(Positions(output), (std::set<std::pair<int, int>>{
                                     {0, 0}, {100, 0}, {100, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 100}, {0, 100}}));
    EXPECT_DOUBLE_EQ(SignedArea(output), 17500.0);
    EXPECT_EQ(output.front().flags, S);
}

TEST(RemoveOutlineOverlaps, SquareWithAHoleIsUnchanged)
{
    const Outline input = Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200, false)});
    Outline output;
    EXPECT_EQ(RemoveOutlineOverlaps(input, output), 0);
    ASSERT_TRUE(IsWellFormed(output));
    EXPECT_EQ(output.size(), input.size());
    EXPECT_EQ(Positions(output), Positions(input));
    EXPECT_EQ(ContourAreas(output), (std::vector<double>{-10000.0, 90000.0}));
}

TEST(RemoveOutlineOverlaps, FigureEightBecomesTwoFilledLoops)
{
    // One contour crossing itself at (100, 50): the right loop runs clockwise.
    const Outline eight = {{0, 0, S}, {200, 100, On}, {200, 0, On}, {0, 100, E}};
    Outline output;
    EXPECT_EQ(RemoveOutlineOverlaps(eight, output), 1);
    ASSERT_TRUE(IsWellFormed(output));
    EXPECT_EQ(ContourCount(output), 2u);
    // Both loops run with their area on the left.
    EXPECT_EQ(ContourAreas(output), (std::vector<double>{5000.0, 5000.0}));
}

TEST(RemoveOutlineOverlaps, CleanUpsBeforeAndAfterTheCount)
{
    const struct {
        const char* name;
        Outline input;
        int result;
        size_t points;
    } cases[] = {
        // Removed before the cleaned count is taken: no change to report.
        {"repeated on-curve point", {{0, 0, S}, {100, 0, On}, {100, 0, On}, {100, 100, On}, {0, 100, E}}, 0, 4},
        {"last point repeating the first", {{0, 0, S}, {100, 0, On}, {100, 100, On}, {0, 100, On}, {0, 0, E}}, 0, 4},
        {"curve with both control points on its start",
         {{0, 0, S}, {0, 0, Off}, {0, 0, Off}, {100, 0, On}, {100, 100, On}, {0, 100, E}}, 0, 4},
        {"curve with control points on its ends",
         {{0, 0, S}, {0, 0, Off}, {100, 0, Off}, {100, 0, On}, {100, 100, On}, {0, 100, E}}, 0, 4},
        {"contour of two points", Join({Rect(0, 0, 100, 100), {{500, 500, S}, {600, 600, E}}}), 0, 4},
        // Removed after the count: a change.
        {"collinear triple", {{0, 0, S}, {50, 0, On}, {100, 0, On}, {100, 100, On}, {0, 100, E}}, 1, 4},
        // Merging would stretch the curve away from where the segment ran.
        {"straight segment before a curve on its tangent",
         {{0, 0, S}, {1000, 0, On}, {1500, 10, Off}, {2000, 15, Off}, {2500, 1000, On}, {0, 1000, E}}, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outline output;
        EXPECT_EQ(RemoveOutlineOverlaps(c.input, output), c.result);
        EXPECT_TRUE(IsWellFormed(output));
        EXPECT_EQ(output.size(), c.points);
    }
}

// Where a straight segment and a curve meet on one tangent, the clean-up
// before the crossing search once dropped the point between them and
// stretched the curve over the segment. Outlines with nothing to remove come
// back as they were: same points, same area, no point off the outline.
TEST(RemoveOutlineOverlaps, OutlinesWithNothingToRemoveComeBackAsTheyWere)
{
    const struct {
        const char* name;
        Outline input;
    } cases[] = {
        // A 6-unit curve rounds the inner corner, both handles on the corner.
        {"L with a nick at its inner corner",
         {{0, 0, S}, {600, 0, On}, {600, 200, On}, {206, 200, On}, {200, 200, Off}, {200, 200, Off}, {200, 206, On},
          {200, 400, On}, {0, 400, E}}},
        {"stem into a curve whose handle is drawn back onto the junction",
         {{0, 0, S}, {300, 0, On}, {300, 0, Off}, {400, 0, Off}, {400, 100, On}, {0, 100, E}}},
        {"curve arriving along the straight segment after it",
         {{0, 0, S}, {200, 50, Off}, {200, 100, Off}, {200, 200, On}, {200, 400, On}, {0, 400, E}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outline output;
        EXPECT_EQ(RemoveOutlineOverlaps(c.input, output), 0);
        EXPECT_EQ(Positions(output), Positions(c.input));
        EXPECT_EQ(SignedArea(output), SignedArea(c.input));
        EXPECT_EQ(FarthestPointFrom(OutlineNearness(c.input), output, 100.0).distance, 0.0);
    }
}

TEST(RemoveOutlineOverlaps, InnerContourOfTheSameDirectionVanishes)
{
    Outline output;
    EXPECT_EQ(RemoveOutlineOverlaps(Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200)}), output), 1);
    EXPECT_EQ(Positions(output), Positions(Rect(0, 0, 300, 300)));
}

TEST(RemoveOutlineOverlaps, ClockwiseContourIsTurnedAround)
{
    Outline output;
    RemoveOutlineOverlaps(Rect(0, 0, 100, 100, false), output);
    ASSERT_TRUE(IsWellFormed(output));
    EXPECT_DOUBLE_EQ(SignedArea(output), 10000.0);
}

TEST(RemoveOutlineOverlaps, OppositeContoursOverTheSameAreaCancel)
{
    Outline output;
    EXPECT_EQ(RemoveOutlineOverlaps(Join({Rect(0, 0, 100, 100), Rect(0, 0, 100, 100, false)}), output), 1);
    EXPECT_TRUE(output.empty());
}

TEST(RemoveOutlineOverlaps, OverlappingCirclesBecomeOneCurvedContour)
{
    const Outline a = Circle(0, 0, 100);
    const Outline input = Join({a, Moved(a, 120, 0)});
    Outline output;
    EXPECT_EQ(RemoveOutlineOverlaps(input, output), 1);
    ASSERT_TRUE(IsWellFormed(output));
    EXPECT_EQ(ContourCount(output), 1u);
    // The union: two circles less their lens.
    const double circle = SignedArea(a);
    const double r = 100, d = 120;
    const double lens = 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
    EXPECT_NEAR(SignedArea(output), 2 * circle - lens, 0.005 * circle);
}

// A hole whose notch crosses itself, touched at the notch's point by another
// hole: the crossing of the two holes found there once lay a billionth of a
// unit off the point, the hair between it and the other records there was
// taken for a piece with sides of its own, and the walk left the touching
// hole for the notch and lost it whole. Every counter stays, and the result
// fills what the input filled with well-formed contours whose signed areas
// add up to that area (no two overlap, none turns the wrong way). Inside the
// square they are simple too. Alone, the notch's crossing rounded to whole
// units leaves its sliver as a loop that meets its contour there again: the
// contour passes twice through that point, which the areas cannot tell.
TEST(RemoveOutlineOverlaps, HoleTouchingAContourThatCrossesItselfStays)
{
    const Outline holes = TouchingHoles();
    const struct {
        const char* name;
        Outline input;
        int scale;
        double tolerance; // of the filled area
        bool simple;
    } cases[] = {
        {"in a square", Join({Rect(400, 300, 800, 800), holes}), 1, 0.002, true},
        // At this size, rounding the notch's crossing and the controls of the
        // curve cut there to whole units moves the outline by up to half a
        // unit beside a 174-unit edge: 0.3 % of the 2,906 unit^2 on its own.
        {"alone", holes, 1, 0.004, false},
        // Four times as large, the rounding weighs a quarter as much.
        {"alone, four times as large", holes, 4, 0.002, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outline input = c.input;
        for (CGlyphPoint& p : input) {
            p.x = static_cast<int16_t>(p.x * c.scale);
            p.y = static_cast<int16_t>(p.y * c.scale);
        }
        Outline output;
        EXPECT_EQ(RemoveOutlineOverlaps(input, output), 1);
        ASSERT_TRUE(IsWellFormed(output));
        if (c.simple)
            EXPECT_TRUE(HasSimpleContours(output));
        // Curves flattened within a thousandth of a unit: the shapes are
        // small, and the measure must not stray by more than the rounding.
        const double before = NonZeroFill(input, 0.001).Area();
        const double after = NonZeroFill(output, 0.001).Area();
        EXPECT_NEAR(after, before, c.tolerance * before);
        EXPECT_NEAR(SignedArea(output), after, 0.0001 * after);
    }
}

TEST(RemoveOutlineOverlaps, OpenLastContourIsLeftAlone)
{
    const Outline input = Join({Rect(0, 0, 100, 100), {{200, 0, S}, {300, 0, On}, {300, 100, On}}});
    Outline output{{7, 7, S}};
    EXPECT_EQ(RemoveOutlineOverlaps(input, output), 0);
    EXPECT_EQ(output, (Outline{{7, 7, S}}));
}

TEST(RemoveOutlineOverlaps, OutlineWithMoreCrossingsThanAnyGlyphIsLeftAlone)
{
    // 80 bars across 80 bars: 25,600 crossings.
    const int kBars = 80;
    Outline grid;
    for (int i = 0; i < kBars; ++i) {
        const Outline across = Rect(0, i * 50, 4000, i * 50 + 10);
        const Outline down = Rect(i * 50, 0, i * 50 + 10, 4000);
        grid.insert(grid.end(), across.begin(), across.end());
        grid.insert(grid.end(), down.begin(), down.end());
    }
    Outline output;
    EXPECT_EQ(RemoveOutlineOverlaps(grid, output), 0);
    EXPECT_TRUE(output.empty());
}

TEST(RemoveOutlineOverlaps, EmptyOutlineGivesNothing)
{
    Outline output;
    EXPECT_EQ(RemoveOutlineOverlaps({}, output), 0);
    EXPECT_TRUE(output.empty());
}

TEST(RemoveOutlineOverlaps, ResultNeedsNoFurtherCleaning)
{
    Outline once;
    RemoveOutlineOverlaps(Join({Rect(0, 0, 100, 100), Moved(Circle(0, 0, 60), 100, 100)}), once);
    Outline twice;
    EXPECT_EQ(RemoveOutlineOverlaps(once, twice), 0);
    EXPECT_EQ(Positions(twice), Positions(once));
}

TEST(RemoveDuplicateContourPoints, ContourEndMovesToTheKeptPoint)
{
    Outline outline = {{0, 0, S}, {100, 0, On}, {100, 100, On}, {100, 100, E}};
    RemoveDuplicateContourPoints(outline);
    EXPECT_EQ(outline, (Outline{{0, 0, S}, {100, 0, On}, {100, 100, E}}));
}

TEST(RemoveCollinearPoints, RulesOfOnePass)
{
    const struct {
        const char* name;
        DBOutline contour;
        DBOutline expected;
    } cases[] = {
        {"middle of three on a line", {{0, 0, S}, {50, 0.03, On}, {100, 0, On}, {100, 100, E}},
         {{0, 0, S}, {100, 0, On}, {100, 100, E}}},
        {"corner kept", {{0, 0, S}, {50, 5, On}, {100, 0, On}, {100, 100, E}},
         {{0, 0, S}, {50, 5, On}, {100, 0, On}, {100, 100, E}}},
        {"curve on its chord becomes straight",
         {{0, 0, S}, {30, 0.1, Off}, {60, -0.1, Off}, {100, 0, On}, {100, 100, On}, {0, 100, E}},
         {{0, 0, S}, {100, 0, On}, {100, 100, On}, {0, 100, E}}},
        {"curve with a handle drawn back onto its start, on its chord",
         {{0, 0, S}, {0, 0, Off}, {60, 0.1, Off}, {100, 0, On}, {100, 100, On}, {0, 100, E}},
         {{0, 0, S}, {100, 0, On}, {100, 100, On}, {0, 100, E}}},
        // A point goes only where the outline stays within a quarter unit.
        {"middle point a fifth of a unit off a long line", {{0, 0, S}, {500, 0.2, On}, {1000, 0, On}, {1000, 100, E}},
         {{0, 0, S}, {1000, 0, On}, {1000, 100, E}}},
        {"middle point half a unit off a long line", {{0, 0, S}, {2000, 0.5, On}, {4000, 0, On}, {4000, 100, E}},
         {{0, 0, S}, {2000, 0.5, On}, {4000, 0, On}, {4000, 100, E}}},
        // Each point lies within 0.1 unit of its neighbours' line, the middle
        // one 0.4 off the line through the ends: not all of them may go.
        {"gentle bend",
         {{0, 0, S}, {1000, 0.3, On}, {2000, 0.4, On}, {3000, 0.3, On}, {4000, 0, On}, {4000, 100, E}},
         {{0, 0, S}, {1000, 0.3, On}, {4000, 0, On}, {4000, 100, E}}},
        // Merging a line into a curve moves the curve unless the line is a
        // sliver of it.
        {"curve followed by a straight segment on its line",
         {{0, 0, S}, {60, 100.5, Off}, {80, 100.2, Off}, {100, 100, On}, {200, 100, On}, {200, 0, E}},
         {{0, 0, S}, {60, 100.5, Off}, {80, 100.2, Off}, {100, 100, On}, {200, 100, On}, {200, 0, E}}},
        {"straight segment into a curve whose handle is drawn back onto the junction",
         {{0, 0, S}, {300, 0, On}, {300, 0, Off}, {400, 0, Off}, {400, 100, On}, {0, 100, E}},
         {{0, 0, S}, {300, 0, On}, {300, 0, Off}, {400, 0, Off}, {400, 100, On}, {0, 100, E}}},
        {"unit-long straight segment into a long curve on its tangent",
         {{0, 0, S}, {1, 0, On}, {300, 0, Off}, {600, 0, Off}, {900, 300, On}, {0, 300, E}},
         {{0, 0, S}, {300, 0, Off}, {600, 0, Off}, {900, 300, On}, {0, 300, E}}},
        // The merged curve runs within a hundredth of a unit of the old
        // stretch, but the stretch first steps 0.3 unit back along the line:
        // only measured from the stretch does the merge move the outline.
        {"straight segment stepping back 0.3 unit before a curve on its line",
         {{0, 0, S}, {-0.3, 0, On}, {300, 0, Off}, {600, 0, Off}, {900, 300, On}, {0, 300, E}},
         {{0, 0, S}, {-0.3, 0, On}, {300, 0, Off}, {600, 0, Off}, {900, 300, On}, {0, 300, E}}},
        // The other way round: the stretch runs within a hair of the merged
        // curve, but the curve's controls carry it on past the stretch and
        // back: only measured from the curve does the merge move the outline.
        {"curve whose controls run past the stretch and back",
         {{0, 0, S}, {0, 0, Off}, {200, 0, Off}, {50, 0, On}, {100, 0, On}, {100, 100, On}, {0, 100, E}},
         {{0, 0, S}, {0, 0, Off}, {200, 0, Off}, {50, 0, On}, {100, 0, On}, {100, 100, On}, {0, 100, E}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBOutline contour = c.contour;
        RemoveCollinearPoints(contour);
        ASSERT_EQ(contour.size(), c.expected.size());
        for (size_t i = 0; i < contour.size(); ++i) {
            EXPECT_EQ(contour[i], c.expected[i]) << i;
            EXPECT_EQ(contour[i].flags, c.expected[i].flags) << i;
        }
    }
}

TEST(IsNearlyCollinear, SameDirectionAndOppositeDirectionsBothCount)
{
    EXPECT_TRUE(IsNearlyCollinear({0, 0}, {50, 0}, {100, 0.5}, 1.0));
    EXPECT_TRUE(IsNearlyCollinear({100, 0}, {0, 0}, {50, 0.5}, 1.0));
    EXPECT_TRUE(IsNearlyCollinear({0, 0}, {0, 0}, {100, 100}, 0.1));
    EXPECT_FALSE(IsNearlyCollinear({0, 0}, {50, 0}, {100, 5}, 1.0));
    EXPECT_FALSE(IsCollinearWithinTenthDegree({0, 0}, {50, 0}, {100, 0.5}));
}

// Directions from B that differ by less than the tolerance, or by a half turn
// within it, count; just beyond either bound they do not, whichever way the
// three points lie.
TEST(IsNearlyCollinear, AnglesEitherSideOfTheTolerance)
{
    const double pi = std::acos(-1.0);
    for (const double degrees : {0.1, 1.0}) {
        const double tolerance = pi / 180.0 * degrees;
        const struct {
            double angle;
            bool collinear;
        } cases[] = {
            {0.5 * tolerance, true},       {0.9 * tolerance, true},       {1.1 * tolerance, false},
            {1.9 * tolerance, false},      {2.1 * tolerance, false},      {pi / 2, false},
            {pi - 2.1 * tolerance, false}, {pi - 1.1 * tolerance, false}, {pi - 0.9 * tolerance, true},
            {pi, true},
        };
        for (const double turn : {0.0, 0.6, 2.5, 4.5}) {
            for (const auto& c : cases) {
                const CDBPoint b(10, 20);
                const CDBPoint a(b.x + 100 * std::cos(turn), b.y + 100 * std::sin(turn));
                const CDBPoint e(b.x + 70 * std::cos(turn + c.angle), b.y + 70 * std::sin(turn + c.angle));
                EXPECT_EQ(IsNearlyCollinear(a, b, e, degrees), c.collinear)
                    << degrees << " degrees, angle " << c.angle << ", turned " << turn;
                EXPECT_EQ(IsNearlyCollinear(e, b, a, degrees), c.collinear);
            }
        }
    }
}

} // namespace
