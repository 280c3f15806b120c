// The zoom tool's rectangle and the hand's panning as arithmetic over the
// view's zoom and scroll positions.

#include "editor/ZoomTool.h"

#include <gtest/gtest.h>

namespace {

ZoomRectInput ZoomSquare()
{
    ZoomRectInput in;
    in.zoom = 0.5;
    in.maxZoom = 20;
    in.usable = QSize(400, 400);
    in.scroll = QPoint(1000, 2000);
    in.logicalOrigin = QPoint(100, 300);
    return in;
}

TEST(ZoomTool, AClickDoublesUpToTheMaximum)
{
    ZoomRectInput in = ZoomSquare();
    in.press = in.release = QPoint(10, 20);
    EXPECT_DOUBLE_EQ(ZoomToRect(in).zoom, 1.0);
    in.zoom = 15;
    EXPECT_DOUBLE_EQ(ZoomToRect(in).zoom, 20.0);
}

TEST(ZoomTool, ARectangleWithASideUnderTwoPixelsIsAClick)
{
    for (const QPoint release : {QPoint(300, 20), QPoint(11, 220), QPoint(301, 21)}) {
        ZoomRectInput in = ZoomSquare();
        in.press = QPoint(10, 20);
        in.release = release;
        EXPECT_DOUBLE_EQ(ZoomToRect(in).zoom, 1.0) << release.x() << "," << release.y();
    }
}

TEST(ZoomTool, TheTighterDirectionSetsTheZoomAndTheRectangleIsCentred)
{
    ZoomRectInput in = ZoomSquare();
    // 200 wide, 100 high over a 400 x 400 area: the width ratio, 2.
    in.press = QPoint(0, 0);
    in.release = QPoint(200, -100);
    const ZoomRectResult r = ZoomToRect(in);
    EXPECT_DOUBLE_EQ(r.zoom, 1.0);
    // Corner (0, 0) lies at (100, 300) of the usable area: A = (scroll + corner) * 2,
    // less half of what the doubled rectangle leaves free.
    EXPECT_EQ(r.scroll, QPoint(2200 - 0, 4600 - 100));
}

TEST(ZoomTool, TheZoomIsTruncatedToTwoDecimals)
{
    ZoomRectInput in = ZoomSquare();
    in.zoom = 1;
    in.press = QPoint(0, 0);
    in.release = QPoint(300, -300);
    EXPECT_DOUBLE_EQ(ZoomToRect(in).zoom, 1.33);
}

TEST(Pan, TheScrollFollowsTheHandWithinItsRange)
{
    EXPECT_EQ(PannedScroll({500, 500}, {100, 100}, {130, 90}, {2000, 2000}), QPoint(470, 510));
    EXPECT_EQ(PannedScroll({10, 1990}, {100, 100}, {130, 50}, {2000, 2000}), QPoint(0, 2000));
}

} // namespace
