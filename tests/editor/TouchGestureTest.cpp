// Two-finger zooming and panning of the editing view, fed event by event.

#include "editor/TouchGesture.h"

#include <gtest/gtest.h>

namespace {

// The three flags are positional: pressed, released, moved. Swapping two of them would still
// compile, so each helper sets exactly one.
TouchInput Down(int id, QPointF p) { return {id, p, true, false, false}; }
TouchInput Move(int id, QPointF p) { return {id, p, false, false, true}; }
TouchInput Up(int id, QPointF p) { return {id, p, false, true, false}; }

TEST(TouchGesture, NothingHappensBeforeTenPixels)
{
    CTouchGesture g;
    g.Feed({Down(1, {100, 100}), Down(2, {200, 100})}, 1.0, {0, 0});
    // Each finger is 9 pixels from where it went down, one short of the threshold.
    EXPECT_EQ(g.Feed({Move(1, {91, 100}), Move(2, {209, 100})}, 1.0, {0, 0}).kind, TouchStep::Kind::None);
    // This event moves each finger by only 1 pixel, but the distance counts from the Down points
    // (100 to 90, 200 to 210), so the threshold of 10 is reached.
    const TouchStep step = g.Feed({Move(1, {90, 100}), Move(2, {210, 100})}, 1.0, {0, 0});
    EXPECT_EQ(step.kind, TouchStep::Kind::Zoom);
}

TEST(TouchGesture, SpreadingToTwiceTheDistanceDoublesTheStartZoom)
{
    for (int steps : {1, 3, 10}) {
        CTouchGesture g;
        g.Feed({Down(1, {100, 100}), Down(2, {200, 100})}, 0.8, {0, 0});
        TouchStep step;
        for (int i = 1; i <= steps; ++i) {
            // The last step always has d = 50, so the fingers go from 100 to 200 pixels apart and
            // 0.8 becomes 1.6 however many steps lead there.
            const double d = 50.0 * i / steps;
            // The view's zoom changes as the steps are applied; the result does not depend on it.
            step = g.Feed({Move(1, {100 - d, 100}), Move(2, {200 + d, 100})}, 0.8 + i, {0, 0});
        }
        ASSERT_EQ(step.kind, TouchStep::Kind::Zoom);
        EXPECT_DOUBLE_EQ(step.zoom, 1.6) << steps;
        EXPECT_EQ(step.fixedPoint, QPointF(150, 100));
    }
}

TEST(TouchGesture, FingersMovingTogetherPanWithTheFartherOne)
{
    CTouchGesture g;
    g.Feed({Down(1, {100, 100}), Down(2, {200, 100})}, 1.0, {500, 600});
    // Finger 1 moves by (10, 20) and finger 2 by (15, 25). The larger move is subtracted from the
    // scroll position: 500 - 15 and 600 - 25.
    const TouchStep step = g.Feed({Move(1, {110, 120}), Move(2, {215, 125})}, 1.0, {500, 600});
    ASSERT_EQ(step.kind, TouchStep::Kind::Pan);
    EXPECT_EQ(step.scroll, QPointF(485, 575));
    // The start points move on: the next step pans from here.
    g.RefreshScroll({485, 575});
    // One pixel is enough now, since the ten-pixel threshold only holds back the start of a
    // gesture.
    const TouchStep next = g.Feed({Move(1, {111, 121}), Move(2, {216, 126})}, 1.0, {485, 575});
    ASSERT_EQ(next.kind, TouchStep::Kind::Pan);
    EXPECT_EQ(next.scroll, QPointF(484, 574));
}

TEST(TouchGesture, ALiftedFingerEndsTheGestureWithItsStartZoom)
{
    CTouchGesture g;
    g.Feed({Down(1, {100, 100}), Down(2, {200, 100})}, 0.7, {0, 0});
    EXPECT_TRUE(g.IsActive());
    // The view is at 1.4 by now, yet the step reports 0.7, the zoom passed in when both fingers
    // went down.
    const TouchStep end = g.Feed({Up(1, {100, 100}), Move(2, {200, 100})}, 1.4, {0, 0});
    EXPECT_EQ(end.kind, TouchStep::Kind::End);
    EXPECT_DOUBLE_EQ(end.startZoom, 0.7);
    EXPECT_FALSE(g.IsActive());
    // The finger left on the glass moves 50 pixels, but one finger alone neither continues the
    // gesture nor starts another.
    EXPECT_EQ(g.Feed({Move(2, {250, 100})}, 1.4, {0, 0}).kind, TouchStep::Kind::None);
}

TEST(TouchGesture, EndingAZoomInRemembersTheStartOnceAndAZoomOutTrims)
{
    std::vector<double> history {0.5};
    EndTouchZoom(history, 1.0, 2.0);
    EndTouchZoom(history, 1.0, 2.0);
    EXPECT_EQ(history, (std::vector<double> {0.5, 1.0}));
    // Going from 2.0 down to 0.6 drops the remembered 1.0, which lies above the new zoom, and does
    // not add 2.0.
    EndTouchZoom(history, 2.0, 0.6);
    EXPECT_EQ(history, (std::vector<double> {0.5}));
}

} // namespace
