// The bitmap view's geometry without a window: logical points and pixels,
// scroll sizes, the two recentrings of a magnification change, the zoom
// tool's cycle and the position texts.

#include "bitmap/BitmapViewMapping.h"

#include <gtest/gtest.h>

namespace {

TEST(BitmapViewMapping, LogicalPointsTruncateTowardZeroIntoPixels)
{
    struct Case {
        int zoom;
        QPoint logical;
        QPoint pixel;
    };
    const Case cases[] = {
        {100, {0, 0}, {0, 0}},   {400, {-3, -3}, {0, 0}}, {400, {-4, 0}, {-1, 0}}, {400, {7, 9}, {1, 2}},
        {33, {33, 66}, {100, 200}}, {25, {1, 1}, {4, 4}}, {200, {399, 1}, {199, 0}},
    };
    for (const Case& c : cases) {
        const BitmapViewMapping mapping{c.zoom, 10, 10, 200, 100};
        EXPECT_EQ(mapping.PixelOf(c.logical), c.pixel) << c.zoom << ": " << c.logical.x() << "," << c.logical.y();
    }
}

TEST(BitmapViewMapping, TheOriginIsTheImagesLowerLeftCornerInsideTheMargins)
{
    const BitmapViewMapping mapping{200, 10, 12, 50, 40};
    // The lowest row lies just above the bottom margin of the canvas.
    EXPECT_EQ(mapping.DeviceToLogical({10, 12 + 80}, {0, 0}), QPoint(0, 0));
    EXPECT_EQ(mapping.DeviceToLogical({10, 12}, {0, 0}), QPoint(0, 80));
    EXPECT_EQ(mapping.DeviceToLogical({15, 52}, {5, 40}), QPoint(10, 0));
    for (QPoint logical : {QPoint(0, 0), QPoint(-7, 33), QPoint(99, 79)})
        EXPECT_EQ(mapping.DeviceToLogical(mapping.LogicalToDevice(logical, {3, 4}), {3, 4}), logical);
}

TEST(BitmapViewMapping, AThirdDrawsAHundredPixelsThirtyThreeWide)
{
    const BitmapViewMapping mapping{ZoomOfEntry(5), 10, 10, 100, 60};
    EXPECT_EQ(mapping.zoom, 33);
    EXPECT_EQ(mapping.ZoomedWidth(), 33);
    EXPECT_EQ(mapping.ScrollSize(), QSize(33 + 20, 19 + 20));
}

TEST(BitmapViewMapping, AZoomChangeKeepsTheCentredPointUnlessClamped)
{
    const QSize client(200, 100);
    BitmapViewMapping mapping{200, 10, 10, 1000, 1000};
    // At 100 % the centre (100 + 300, 50 + 400) is image point (400, 450).
    const QPoint scroll = mapping.RecentredScroll(client, {300, 400}, 100);
    EXPECT_EQ(scroll, QPoint(800 - 100, 900 - 50));
    // Near the end the scroll stops at total minus client, near the start at 0.
    EXPECT_EQ(mapping.RecentredScroll(client, {900, 0}, 100).x(), mapping.ScrollSize().width() - 200);
    mapping.zoom = 25;
    EXPECT_EQ(mapping.RecentredScroll(client, {10, 10}, 100), QPoint(0, 0));
    // The zoom tool brings the clicked point to the centre.
    mapping.zoom = 200;
    EXPECT_EQ(mapping.ClickCentredScroll(client, {100, 100}, {50, 30}, 100), QPoint(300 - 100, 260 - 50));
}

TEST(BitmapViewMapping, TheZoomToolCyclesBothWays)
{
    int zoom = 25;
    std::vector<int> forward;
    for (int i = 0; i < 7; ++i)
        forward.push_back(zoom = NextZoomInCycle(zoom, true));
    EXPECT_EQ(forward, (std::vector<int>{33, 50, 100, 200, 300, 400, 25}));
    EXPECT_EQ(NextZoomInCycle(25, false), 400);
    EXPECT_EQ(NextZoomInCycle(400, false), 300);
    EXPECT_EQ(NextZoomInCycle(150, true), 150) << "outside the cycle";
    EXPECT_EQ(EntryOfZoom(400), 0);
    EXPECT_EQ(EntryOfZoom(25), 6);
    EXPECT_EQ(EntryOfZoom(150), -1);
}

TEST(BitmapViewMapping, PositionTextsOnlyInsideTheImage)
{
    const BitmapViewMapping mapping{100, 10, 10, 20, 10};
    EXPECT_EQ(StatusPositionTexts(mapping, {0, 0}), std::make_pair(QStringLiteral("X=0"), QStringLiteral("Y=0")));
    EXPECT_EQ(StatusPositionTexts(mapping, {19, 9}), std::make_pair(QStringLiteral("X=19"), QStringLiteral("Y=9")));
    for (QPoint outside : {QPoint(20, 0), QPoint(0, 10), QPoint(-1, 3)})
        EXPECT_EQ(StatusPositionTexts(mapping, outside), std::make_pair(QString(), QString()));
}

} // namespace
