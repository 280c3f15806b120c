// The editing view's geometry apart from its window: zoom requests held in
// their limits, Ctrl+wheel steps, fitting, scrolling and arrow-key steps, and
// the divisions that must never turn into an infinite or NaN position.

#include "editor/ViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An em of 1000 and a base of 80 give the limits 120 / 1000 = 0.12 and 80 * 250 / 1000 = 20.
constexpr ZoomLimits kEm1000{1000, 80};

TEST(ViewZoom, RequestsAreTruncatedToTwoDecimalsAndHeldInTheLimits)
{
    struct Case {
        double requested;
        double expected;
    };
    // 0.57 is here because 0.57 * 100 is slightly below 57 in floating point, and plain truncation
    // would turn it into 0.56.
    const Case cases[] = {{0.129, 0.12}, {0.05, 0.12}, {25, 20}, {0.57, 0.57}, {1.999, 1.99}, {INFINITY, 20}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampZoomRequest(c.requested, kEm1000), c.expected) << c.requested;
    // A 2048 em and a smaller base move both limits.
    EXPECT_NEAR(ClampZoomRequest(100, {2048, 40}), 40 * 250.0 / 2048, 1e-12);
    // The limits here are about 0.0586 and 4.8828. They come back with all their decimals, so the
    // truncation applies to the request and not to the limit.
    EXPECT_NEAR(ClampZoomRequest(0, {2048, 40}), 120.0 / 2048, 1e-12);
    // A font that claims an em of 0 is held in the limits of a 1000-unit em.
    EXPECT_EQ(ClampZoomRequest(25, {0, 80}), 20);
}

TEST(ViewZoom, CtrlWheelStepsFivePercentAndRoundsToTensAbove1000)
{
    struct Case {
        double zoom;
        bool zoomIn;
        int percent;
    };
    // 10.51 * 1.05 = 11.0355: 1104 %, then above 1000 % rounded to 1100.
    const Case cases[] = {{10.51, true, 1100}, {12.0, true, 1260}, {1.0, true, 105}, {1.0, false, 95}, {0.12, false, 11}};
    // 0.12 * 0.95 = 0.114 gives 11 %, below the lower limit of a 1000-unit em, so this function
    // does not apply the limits itself.
    for (const Case& c : cases)
        EXPECT_EQ(WheelZoomPercent(c.zoom, c.zoomIn), c.percent) << c.zoom;
}

TEST(ViewZoom, ZoomingAViewNeverLaidOutKeepsItsPositionsFinite)
{
    ViewGeometry geometry;
    PlaceCanvas(geometry, 1000, 880);
    // PlaceCanvas leaves the zoom at 0, so the next call has no usable ratio between the new and
    // the old zoom.
    ASSERT_EQ(geometry.zoom, 0);
    // With true the window's centre is kept in place and the point is not used; with false the
    // given point is kept.
    SetViewZoom(geometry, 2.0, true, {}, QSize(400, 300), kEm1000);
    EXPECT_EQ(geometry.zoom, 2.0);
    EXPECT_EQ(geometry.scrollX, 125);
    EXPECT_EQ(geometry.scrollY, 100);
    // The point (10, 10) stays in place: 125 * 1.5 + 10 * 0.5.
    SetViewZoom(geometry, 3.0, false, {10, 10}, QSize(0, 0), kEm1000);
    EXPECT_EQ(geometry.pageX, 0);
    // The sum is 192.5, and the half is rounded up to 193.
    EXPECT_EQ(geometry.scrollX, 193);
}

TEST(ViewZoom, ZoomKeepsTheWindowCentreOrTheGivenPoint)
{
    ViewGeometry geometry;
    PlaceCanvas(geometry, 1000, 880);
    // The zoom has to be set before the scroll position, which is clamped to the canvas in pixels.
    // At zoom 0 that canvas has no size and 5000 would not survive.
    geometry.zoom = 1.0;
    SetScrollGeometry(geometry, 5000, 5000, QSize(400, 300));
    SetViewZoom(geometry, 2.0, true, {}, QSize(400, 300), kEm1000);
    // The centre (5200, 5150) at zoom 1 lies at (10400, 10300) at zoom 2.
    EXPECT_EQ(geometry.scrollX, 10400 - 200);
    EXPECT_EQ(geometry.scrollY, 10300 - 150);
    // With the point (0, 0) kept in place only the ratio counts: 10200 * 1 / 2 = 5100.
    SetViewZoom(geometry, 1.0, false, {0, 0}, QSize(400, 300), kEm1000);
    EXPECT_EQ(geometry.scrollX, 5100);
}

TEST(ViewFit, AdvanceAndVerticalExtentAreCentredInTheWindow)
{
    ViewGeometry geometry;
    PlaceCanvas(geometry, 1000, 880);
    FitGlyph(geometry, {1000, 880, -120}, QSize(550, 550), kEm1000);
    // 550 / 1100 = 0.5 across, 550 / (968 + 132) = 0.5 down.
    EXPECT_EQ(geometry.zoom, 0.5);
    // The advance's 500 px and the em's 500 px sit 25 px in from each edge.
    EXPECT_EQ(geometry.originX * geometry.zoom - geometry.scrollX, 25);
    // The baseline lies the ascent below the em's top edge: 880 * 0.5 = 440 pixels.
    EXPECT_EQ(ViewportOrigin(geometry, 880, QSize(0, 0)).y(), 25 + 440);
}

TEST(ViewFit, AZeroAdvanceFitsTheVerticalExtentAlone)
{
    ViewGeometry geometry;
    PlaceCanvas(geometry, 1000, 880);
    // An advance of 0 cannot be divided by, so the width of 100 pixels has no say. An advance of
    // 1000 would have pulled the zoom far below 0.5.
    FitGlyph(geometry, {0, 880, -120}, QSize(100, 550), kEm1000);
    EXPECT_EQ(geometry.zoom, 0.5);
}

TEST(ViewFit, NothingToFitLeavesAFiniteZoomAndPositions)
{
    ViewGeometry geometry;
    PlaceCanvas(geometry, 1000, 0);
    // Neither direction has an extent to divide by. Only a finite, positive zoom and scroll
    // positions that are not negative are required, not particular values.
    FitGlyph(geometry, {0, 0, 0}, QSize(400, 300), kEm1000);
    EXPECT_TRUE(std::isfinite(geometry.zoom));
    EXPECT_GT(geometry.zoom, 0);
    EXPECT_GE(geometry.scrollX, 0);
    EXPECT_GE(geometry.scrollY, 0);
    // An empty window is not fitted at all.
    ViewGeometry untouched;
    FitGlyph(untouched, {1000, 880, -120}, QSize(0, 300), kEm1000);
    EXPECT_EQ(untouched.zoom, 0);
}

TEST(ViewFit, ATypoAscenderBelowTheWindowsAscentLowersTheBaseline)
{
    ViewGeometry geometry;
    PlaceCanvas(geometry, 1000, 880);
    geometry.zoom = 1.0;
    SetScrollGeometry(geometry, 0, 0, QSize(400, 300));
    EXPECT_EQ(ViewportOrigin(geometry, 880, QSize(0, 0)).y(), 6000);
    // The baseline drops by the difference of the two ascents, 1000 - 880 = 120 pixels at zoom 1.
    EXPECT_EQ(ViewportOrigin(geometry, 1000, QSize(0, 0)).y(), 6120);
    // The size passed last shifts the origin right and down by its 20 pixels.
    EXPECT_EQ(ViewportOrigin(geometry, 1000, QSize(20, 20)), QPoint(6020, 6140));
}

TEST(ViewScroll, PositionsAreClampedToTheCanvas)
{
    ViewGeometry geometry;
    PlaceCanvas(geometry, 1000, 880);
    geometry.zoom = 0.1; // a 1200-pixel canvas
    // Across, 5000 is cut to 1200 - 400 = 800. Down, the 1300-pixel window is taller than the
    // canvas, so there is nothing to scroll and both page and position become 0.
    SetScrollGeometry(geometry, 5000, -5, QSize(400, 1300));
    EXPECT_EQ(geometry.pageX, 400);
    EXPECT_EQ(geometry.scrollX, 800);
    EXPECT_EQ(geometry.pageY, 0);
    EXPECT_EQ(geometry.scrollY, 0);
}

TEST(ViewScroll, BarActionsMoveByTwentiethsAndHalvesOfThePage)
{
    struct Case {
        ScrollAction action;
        int position;
        int expected;
    };
    // With a page of 400 a line is 400 / 20 = 20 and a page step 400 / 2 = 200. Targets stay
    // between 0 and 1000: 10 - 20 ends at 0, and 900 + 200 at 1000.
    const Case cases[] = {{ScrollAction::LineDown, 100, 120}, {ScrollAction::LineUp, 10, 0},
                          {ScrollAction::PageDown, 100, 300}, {ScrollAction::PageUp, 300, 100},
                          {ScrollAction::Top, 300, 0},        {ScrollAction::Bottom, 0, 1000},
                          {ScrollAction::PageDown, 900, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(ScrollActionTarget(c.action, c.position, 400, 1000), c.expected) << int(c.action);
}

TEST(ViewScroll, WheelStepsATwentiethOfThePageOrAShareForFineDeltas)
{
    EXPECT_EQ(WheelScrollStep(400, 120), 20);
    // The step is a size without a direction, so the sign of the wheel delta is left to the
    // caller.
    EXPECT_EQ(WheelScrollStep(400, -120), 20);
    EXPECT_EQ(WheelScrollStep(400, 5), 1); // 5 * 20 / 200 = 0.5, rounded up
    EXPECT_EQ(WheelScrollStep(0, 120), 0);
}

TEST(ViewKeys, ArrowStepsFollowTheZoom)
{
    struct Case {
        double zoom;
        bool shift;
        bool ctrl;
        int step;
    };
    // The step is 4 up to zoom 1, 2 up to zoom 2 and 1 above. Shift multiplies it by four, as in 2
    // * 4 = 8 at zoom 1.5, and Ctrl makes it 1 even with Shift held.
    const Case cases[] = {{0.5, false, false, 4}, {1.0, false, false, 4}, {1.5, false, false, 2},
                          {1.5, true, false, 8},  {1.5, false, true, 1},  {1.5, true, true, 1},
                          {2.0, false, false, 2}, {2.01, false, false, 1}, {3.0, true, false, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(ArrowKeyStep(c.zoom, c.shift, c.ctrl), c.step) << c.zoom << c.shift << c.ctrl;
}

TEST(ViewNumbers, NearRoundsHalvesAwayFromZeroAndRefusesNonFiniteValues)
{
    EXPECT_EQ(NearOr(2.5, 0), 3);
    EXPECT_EQ(NearOr(-2.5, 0), -3);
    EXPECT_EQ(NearOr(NAN, 7), 7);
    EXPECT_EQ(NearOr(INFINITY, 7), 7);
    // A finite value can be refused too: 1e12 does not fit a 32-bit int, so the fallback is
    // returned.
    EXPECT_EQ(NearOr(1e12, 7), 7);
}

} // namespace
