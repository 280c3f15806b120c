// Where the wallpaper goes for each fit mode: the rectangles of the four
// modes, one image pixel per font unit in mode 2 with its bottom on the
// descent line, and nothing for other modes or an empty image; and the real
// view drawing it there.

#include "editor/WallpaperPlacement.h"

#include "GlyphViewPaintFixture.h"
#include "platform/ScreenDpi.h"

#include <gtest/gtest.h>

TEST(WallpaperPlacement, RectanglesOfTheFitModes)
{
    // Advance 1000, ascent 880, descent 120, an image 500 x 250, zoom 0.5.
    struct Case {
        int mode;
        std::optional<WallpaperRect> rect;
    } cases[] = {
        {0, WallpaperRect {439, 500, 500}},
        {1, WallpaperRect {189, 500, 250}}, // 500 units high, 380 above the baseline
        {2, WallpaperRect {64, 250, 125}},  // 250 units high, 130 above the baseline
        {3, WallpaperRect {439, 1000, 500}},
        {4, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceWallpaper(c.mode, 0.5, 1000, 880, 120, 500, 250), c.rect) << c.mode;
    EXPECT_FALSE(PlaceWallpaper(0, 0.5, 1000, 880, 120, 0, 0));
}

TEST(WallpaperPlacement, ModeTwoKeepsOnePixelPerUnitAtEveryZoom)
{
    for (double zoom : {0.1, 0.25, 1.0, 3.0}) {
        const auto rect = PlaceWallpaper(2, zoom, 1000, 880, 120, 400, 200);
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->width, RoundToInt(400 * zoom));
        EXPECT_EQ(rect->height, RoundToInt(200 * zoom));
        // The bottom row lies on the descent line (the top is one pixel up for
        // the inclusive edge, as the em box's).
        EXPECT_NEAR(rect->top + 1 - rect->height, RoundToInt(-120 * zoom), 1) << zoom;
    }
}

class ViewWallpaper : public GlyphViewPaintTest {};

TEST_F(ViewWallpaper, TheViewDrawsTheImageOnTheDescentLine)
{
    Open(FixturePath("aj1-small.otf"), 0x3042);
    m_view->m_Display.scale = false;
    Record().m_Outline.clear();
    Place(0.25, QPoint(60, 300));
    m_view->m_Wallpaper = CDib(400, 200, 24); // black
    m_view->m_bWallpaperShown = true;
    m_view->m_nWallpaperFitMode = 2;
    const int descent = -int(m_doc->m_Descent);
    QImage frame = Frame();
    EXPECT_EQ(frame.pixelColor(Client(20, descent + 4)), QColor(Qt::black));
    EXPECT_EQ(frame.pixelColor(Client(396, descent + 196)), QColor(Qt::black));
    EXPECT_EQ(frame.pixelColor(Client(200, descent - 8)), QColor(Qt::white));
    EXPECT_EQ(frame.pixelColor(Client(420, descent + 100)), QColor(Qt::white));
    m_view->m_nWallpaperFitMode = 4;
    frame = Frame();
    EXPECT_EQ(frame.pixelColor(Client(20, descent + 4)), QColor(Qt::white));
}
