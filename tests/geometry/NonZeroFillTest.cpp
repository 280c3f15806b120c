// The measure the overlap-removal checks rest on: the area an outline fills
// under the non-zero rule where contours overlap, cancel or cross, and where
// the filled area ends.

#include "NonZeroFill.h"
#include "OverlapTestShapes.h"

#include <gtest/gtest.h>

namespace {

using namespace OverlapShapes;

TEST(NonZeroFill, AreaCountsEveryPlaceOnceWhateverItsWinding)
{
    const Outline diamond = {{141, 0, S}, {0, 141, On}, {-141, 0, On}, {0, -141, E}};
    const Outline circle = Circle(0, 0, 100);
    const struct {
        const char* name;
        Outline outline;
        double area;
    } cases[] = {
        {"overlapping squares", Join({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)}), 17500},
        {"square inside a square of the same direction", Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200)}),
         90000},
        {"square with a hole", Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200, false)}), 80000},
        {"opposite contours over one square", Join({Rect(0, 0, 100, 100), Rect(0, 0, 100, 100, false)}), 0},
        // Its right loop runs clockwise: winding -1 fills too.
        {"figure eight", {{0, 0, S}, {200, 100, On}, {200, 0, On}, {0, 100, E}}, 10000},
        // Edges that cross between the heights of any two points.
        {"square under a diamond", Join({Rect(-100, -100, 100, 100), diamond}), 46724},
        {"circle", circle, SignedArea(circle)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(NonZeroFill(c.outline, 0.001).Area(), c.area, 1e-4 * c.area + 1e-9);
    }
}

TEST(NonZeroFill, FilledAreaEndsAcrossTheEdgesBetweenFilledAndEmpty)
{
    const Outline holed = Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200, false), Rect(20, 20, 80, 80)});
    // A tenth of a unit thick at x = 90.
    const Outline sliver = {{0, 0, S}, {100, 0, On}, {0, 1, E}};
    const struct {
        const char* name;
        const Outline& outline;
        CDBPoint at, direction;
        bool ends;
    } cases[] = {
        {"outer edge", holed, {150, 0}, {1, 0}, true},
        {"edge of the hole", holed, {150, 100}, {-1, 0}, true},
        {"edge of a square inside the filled area", holed, {50, 20}, {1, 0}, false},
        {"sliver thinner than twice the reach", sliver, {90, 0}, {1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NonZeroFill(c.outline).EndsAcross(c.at, c.direction, 0.5), c.ends);
    }
}

} // namespace
