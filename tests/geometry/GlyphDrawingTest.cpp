#include "geometry/GlyphDrawing.h"
#include "OutlineShapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage Canvas()
{
    QImage image(1200, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool Black(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

TEST(GlyphDrawing, FlippedGlyphSitsOnItsBaseline)
{
    // A bar from the baseline to the ascent line.
    const std::vector<CGlyphPoint> outline = Rect(100, 0, 500, 880);
    QImage image = Canvas();
    {
        QPainter painter(&image);
        DrawGlyphOutlineScaled(painter, outline, 880, 120, 100, 100, 1000, true, true);
    }
    // x' = 100 + x; the ascent line at y' = 100, the baseline at y' = 980.
    EXPECT_TRUE(Black(image, 400, 500));
    EXPECT_TRUE(Black(image, 400, 979));
    EXPECT_FALSE(Black(image, 400, 985));
    EXPECT_TRUE(Black(image, 400, 101));
    EXPECT_FALSE(Black(image, 400, 95));
    EXPECT_FALSE(Black(image, 150, 500));
}

TEST(GlyphDrawing, UnflippedGlyphGrowsDownFromTheOrigin)
{
    QImage image = Canvas();
    {
        QPainter painter(&image);
        DrawGlyphOutlineScaled(painter, Rect(0, 0, 200, 200), 880, 120, 0, 1000, 500, false, true);
    }
    // y' = y / 2 + 1000 - 440: the glyph lies below its origin line.
    EXPECT_TRUE(Black(image, 50, 600));
    EXPECT_FALSE(Black(image, 50, 550));
}

TEST(GlyphDrawing, WindingFillLeavesCountersAndOpenContourIsStroked)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 600, 600);
    AppendRect(outline, 200, 200, 400, 400, false);
    // An open path still being drawn: a corner with no contour end.
    outline.emplace_back(800, 100, PointFlag::OnCurveContourStart);
    outline.emplace_back(1000, 100, PointFlag::OnCurve);
    outline.emplace_back(1000, 300, PointFlag::OnCurve);
    QImage image = Canvas();
    {
        QPainter painter(&image);
        DrawGlyphOutlineScaled(painter, outline, 1000, 0, 0, 0, 1000, true, true);
    }
    // Flipped about the ascent line at 0: y' = 1000 - y.
    EXPECT_TRUE(Black(image, 100, 700));
    EXPECT_FALSE(Black(image, 300, 700)); // the counter
    EXPECT_TRUE(Black(image, 900, 900));  // the open path's stroke
    EXPECT_FALSE(Black(image, 950, 850)); // inside its corner: not filled
}

TEST(GlyphDrawing, WithoutFillOnlyEdgesAreDrawn)
{
    QImage image = Canvas();
    {
        QPainter painter(&image);
        DrawGlyphOutlineScaled(painter, Rect(100, 100, 600, 600), 1000, 0, 0, 0, 1000, true, false);
        DrawRectOutline(painter, 700, 700, 800, 800);
    }
    EXPECT_TRUE(Black(image, 100, 650));
    EXPECT_FALSE(Black(image, 300, 650));
    EXPECT_TRUE(Black(image, 700, 750));
    EXPECT_TRUE(Black(image, 750, 800));
    EXPECT_FALSE(Black(image, 750, 750));
}

} // namespace
