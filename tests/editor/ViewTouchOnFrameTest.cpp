// Two-finger gestures on the glyph window, as QTest touch events from a
// touch screen that exists before the window is made.

#include "ViewToolsOnFrameFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace view_tools;

class TouchOnFrame : public ViewToolsOnFrame {
protected:
    // A touch screen must exist before the view is made, as on a real machine.
    static QPointingDevice* screen()
    {
        static QPointingDevice* device = QTest::createTouchDevice();
        return device;
    }
    void SetUp() override
    {
        screen();
        ViewToolsOnFrame::SetUp();
        ASSERT_TRUE(port()->testAttribute(Qt::WA_AcceptTouchEvents));
        m_centre = port()->rect().center();
    }
    // Both fingers, each `spread` pixels from the centre along x, shifted by `by`.
    void fingers(int spread, QPoint by = {}, bool press = false)
    {
        auto touch = QTest::touchEvent(port(), screen());
        const QPoint a = m_centre - QPoint(spread, 0) + by, b = m_centre + QPoint(spread, 0) + by;
        if (press)
            touch.press(0, a).press(1, b);
        else
            touch.move(0, a).move(1, b);
    }
    void lift(int spread)
    {
        QTest::touchEvent(port(), screen()).release(0, m_centre - QPoint(spread, 0)).release(1, m_centre + QPoint(spread, 0));
    }
    QPoint scroll() { return QPoint(view()->m_geom.scrollX, view()->m_geom.scrollY); }

    QPoint m_centre;
};

TEST_F(TouchOnFrame, FingersMustMoveTenPixelsBeforeTheGestureStarts)
{
    const QPoint before = scroll();
    fingers(50, {}, true);
    fingers(59);
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.4);
    EXPECT_EQ(scroll(), before);
    fingers(60);
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.48);
    lift(60);
}

TEST_F(TouchOnFrame, SpreadingToTwiceTheDistanceDoublesTheZoomAndRemembersItOnce)
{
    view()->m_ZoomHistory = {0.2};
    fingers(50, {}, true);
    for (int spread = 55; spread <= 100; spread += 5)
        fingers(spread);
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.8);
    EXPECT_FALSE(view()->m_bFitToWindow);
    lift(100);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double> {0.2, 0.4}));
    // Pinching back to half trims the history back to where the view is.
    view()->m_ZoomHistory = {0.2, 0.4, 0.6};
    fingers(100, {}, true);
    for (int spread = 90; spread >= 50; spread -= 10)
        fingers(spread);
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.4);
    lift(50);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double> {0.2}));
}

TEST_F(TouchOnFrame, FingersMovingTogetherScrollTheView)
{
    const QPoint before = scroll();
    fingers(50, {}, true);
    fingers(50, QPoint(20, 15));
    fingers(50, QPoint(30, 25));
    lift(50);
    EXPECT_EQ(scroll(), before - QPoint(30, 25));
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.4);
}

} // namespace
