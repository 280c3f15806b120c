// The option strip's bands, values and markers, at 96 and 144 dpi.

#include "bitmap/BmpToolStripLayout.h"

#include <gtest/gtest.h>

namespace {

// Checks both directions between a tool's options and the strip: a click point goes through
// HitToolStrip to a choice, and current options go through StripMarker to the rectangle that marks
// them. ApplyStripChoice joins the two by writing a choice into the options. Points lie on either
// side of band edges, so a shift of one pixel shows up. Sizes at 144 dpi are checked against those
// at 96.
constexpr StripDpi k96{96, 96};
constexpr StripDpi k144{144, 144};

int ValueAt(int tool, int y, const StripDpi& dpi = k96, int x = 20, int width = 60)
{
    const std::optional<StripChoice> choice = HitToolStrip(tool, {x, y}, width, dpi);
    return choice ? choice->value : -1;
}

TEST(BmpToolStripLayout, EachToolsBandsGiveItsValues)
{
    struct Case {
        int tool;
        int y;
        int value;
    };
    // The pairs 15/16 and 47/48 straddle eraser band edges: the edge row belongs to the band below
    // it, so 15 still gives 4 and 16 gives 6.
    const Case cases[] = {
        {Eraser, 0, 4},        {Eraser, 15, 4},      {Eraser, 16, 6},       {Eraser, 47, 8},   {Eraser, 48, 10},
        {Pen, 14, 1},          {Line, 15, 3},        {Curve, 27, 5},        {Pen, 39, 8},      {Pen, 51, 10},
        {RectangleTool, 21, 0}, {PolygonTool, 30, 1}, {EllipseTool, 44, 2}, {ZoomTool, 0, 100}, {ZoomTool, 16, 200},
        {ZoomTool, 32, 300},   {ZoomTool, 60, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueAt(c.tool, c.y), c.value) << c.tool << " at " << c.y;
    // These tools must give no choice at all, not a value of 0, since 0 is a real value for the
    // rectangle tool.
    for (int tool : {FreeFormSelect, RectSelect, Fill, TextTool})
        EXPECT_FALSE(HitToolStrip(tool, {20, 20}, 60, k96).has_value()) << tool;
}

TEST(BmpToolStripLayout, TheBrushRowPicksTheShapeAndTheColumnTheSize)
{
    const int width = 61; // b = 10
    struct Case {
        int x, y;
        int shape, size;
    };
    // A size depends on row as well as column: near the left edge, rows 0, 1 and 2 give 7, 8 and
    // 10.
    const Case cases[] = {{1, 1, 0, 7},   {30, 1, 0, 4},  {59, 1, 0, 1},  {1, 20, 1, 8},
                          {45, 20, 1, 2}, {10, 40, 2, 10}, {30, 40, 2, 7}, {50, 60, 3, 3}};
    for (const Case& c : cases) {
        const std::optional<StripChoice> choice = HitToolStrip(Brush, {c.x, c.y}, width, k96);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->value, c.shape) << c.x << "," << c.y;
        EXPECT_EQ(choice->size, c.size) << c.x << "," << c.y;
        BitmapToolOptions options;
        ApplyStripChoice(*choice, options);
        EXPECT_EQ(options.brushShape, c.shape);
        EXPECT_EQ(options.brushSize, c.size);
    }
}

TEST(BmpToolStripLayout, At144DpiEveryBandIsOneAndAHalfTimesAsLarge)
{
    EXPECT_EQ(StripHeight(k96), 65);
    // 65 * 1.5 is 97.5, which rounds up to 98.
    EXPECT_EQ(StripHeight(k144), 98);
    const int eraser[][2] = {{23, 4}, {24, 6}, {47, 6}, {48, 8}, {71, 8}, {72, 10}};
    for (const auto& [y, size] : eraser)
        EXPECT_EQ(ValueAt(Eraser, y, k144), size) << y;
    EXPECT_EQ(ValueAt(PolygonTool, 45, k144), 1);
    EXPECT_EQ(ValueAt(PolygonTool, 66, k144), 2);
    BitmapToolOptions options;
    options.tool = Eraser;
    options.eraserSize = 10;
    // The band for size 10 starts at 72, so the marker begins 3 pixels into it; the integer
    // division puts its left side at 34.
    EXPECT_EQ(StripMarker(options, 90, k144), QRect((90 - 21) / 2, 75, 21, 21));
}

TEST(BmpToolStripLayout, MarkersFollowTheCurrentChoiceAndNoneForForeignValues)
{
    BitmapToolOptions options;
    options.tool = ZoomTool;
    options.zoom = 300;
    EXPECT_EQ(StripMarker(options, 60, k96), QRect(1, 33, 59, 15));
    options.zoom = 50;
    EXPECT_FALSE(StripMarker(options, 60, k96).has_value()) << "1/2 has no entry";
    options.tool = Brush;
    options.brushShape = 2;
    options.brushSize = 3;
    EXPECT_EQ(StripMarker(options, 61, k96), QRect(10 + 29, 34, 11, 14));
    options.brushSize = 5;
    // Size 5 is not among the sizes shape 2 offers, so no cell is marked, not even the nearest
    // one.
    EXPECT_FALSE(StripMarker(options, 61, k96).has_value());
    options.tool = Pen;
    options.lineWidth = 8;
    EXPECT_EQ(StripMarker(options, 60, k96), QRect(3, 40, 54, 10));
    options.tool = Fill;
    EXPECT_FALSE(StripMarker(options, 60, k96).has_value());
}

} // namespace
