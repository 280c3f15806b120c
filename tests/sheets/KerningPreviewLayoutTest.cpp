// Where the kerning previews put glyphs, boxes and titles, in pixels and in
// font units.

#include "sheets/KerningPreviewLayout.h"

#include <gtest/gtest.h>

namespace {

// Every glyph gets the same metrics and only the pair at index 0 is kerned, so a shift seen on the
// third glyph has been carried over from the first pair. Ascent and descent are both positive and
// add up to 2000 units, so an em of 1000 pixels gives a scale of 0.5.
KerningPreviewInput ThreeGlyphs(int kern01, PreviewGlyphMetrics metrics = {1000, 1000, 0, 0})
{
    KerningPreviewInput input;
    input.glyphs = {1, 2, 3};
    input.ascent = 1600;
    input.descent = 400; // 2000 units
    input.metrics = [metrics](uint16_t) { return metrics; };
    input.kerning = [kern01](size_t i) { return i == 0 ? kern01 : 0; };
    return input;
}

TEST(KerningPreviewLayout, EmFollowsThePreviewSizeAtAnyDpi)
{
    const struct {
        // The size counts as points at 96 pixels per inch and the fraction is cut off: 20 * 96 /
        // 72 = 26.67 gives 26, not 27.
        int size;
        int em;
    } cases[] = {{117, 156}, {20, 26}, {150, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(CharPreviewFrame(c.size, 600, 400, false).em, c.em) << c.size;
}

TEST(KerningPreviewLayout, NegativeKerningMovesTheNextGlyphsLeft)
{
    PreviewFrame frame = CharPreviewFrame(75, 600, 400, false);
    frame.em = 1000; // s = 0.5
    const KerningPreviewLayout layout = LayoutKerningPreview(frame, ThreeGlyphs(-100));
    EXPECT_DOUBLE_EQ(layout.scale, 0.5);
    ASSERT_EQ(layout.kerned.size(), 3u);
    // -100 units at 0.5 are 50 pixels. The third glyph moves as far as the second although its own
    // pair is not kerned, because the pen carries the shift on: 1000 - 100 = 900, then 900 + 1000
    // = 1900.
    EXPECT_EQ(layout.plain[1].drawX - layout.kerned[1].drawX, 50);
    EXPECT_EQ(layout.plain[2].drawX - layout.kerned[2].drawX, 50);
    EXPECT_EQ(layout.kerned[1].penUnits, 900);
    EXPECT_EQ(layout.kerned[2].penUnits, 1900);
    // The kerned line is one box: inner edges open, the first box narrower than its glyph.
    EXPECT_TRUE(layout.kerned[0].leftEdge);
    EXPECT_FALSE(layout.kerned[0].rightEdge);
    EXPECT_TRUE(layout.kerned[2].rightEdge);
    EXPECT_DOUBLE_EQ(layout.kerned[0].box.width(), 450);
    EXPECT_TRUE(layout.plain[1].rightEdge && !layout.plain[1].leftEdge);
}

TEST(KerningPreviewLayout, ProportionalMetricsShiftTheGlyphAndNarrowItsCell)
{
    PreviewFrame frame = CharPreviewFrame(75, 600, 400, false);
    frame.em = 1000;
    const KerningPreviewLayout layout = LayoutKerningPreview(frame, ThreeGlyphs(0, {1000, 1000, 100, -200}));
    // The 100 moves the glyph 50 pixels inside its cell, and the -200 narrows the cell to (1000 -
    // 200) * 0.5 = 400.
    EXPECT_EQ(layout.plain[0].drawX - int(layout.plain[0].box.left()), 50);
    EXPECT_DOUBLE_EQ(layout.plain[0].box.width(), 400);
    EXPECT_DOUBLE_EQ(layout.kerned[0].box.width(), 400);

    frame.vertical = true;
    frame.titleExtent = 40;
    const KerningPreviewLayout column = LayoutKerningPreview(frame, ThreeGlyphs(0, {1000, 1000, 100, 0}));
    // In a column the positive 100 moves the glyph up, and pixel y grows downward, hence the
    // cell's top minus the drawing position.
    EXPECT_EQ(int(column.plain[0].box.top()) - column.plain[0].drawY, 50);
}

TEST(KerningPreviewLayout, OneGlyphIsClosedOnAllSidesAndNoGlyphsLeaveOnlyTitles)
{
    KerningPreviewInput input = ThreeGlyphs(-100);
    input.glyphs = {7};
    const KerningPreviewLayout layout = LayoutKerningPreview(CharPreviewFrame(100, 600, 400, false), input);
    for (const PreviewCell* cell : {&layout.plain[0], &layout.kerned[0]})
        EXPECT_TRUE(cell->leftEdge && cell->rightEdge && cell->topEdge && cell->bottomEdge);
    input.glyphs.clear();
    const KerningPreviewLayout none = LayoutKerningPreview(CharPreviewFrame(100, 600, 400, true), input);
    EXPECT_TRUE(none.plain.empty() && none.kerned.empty());
    EXPECT_FALSE(none.plainTitle.isEmpty());
    EXPECT_FALSE(none.kernedTitle.isEmpty());
}

TEST(KerningPreviewLayout, GroupPreviewTakesItsEmFromTheControl)
{
    const PreviewFrame rows = GroupPreviewFrame(500, 300, false);
    // Each line has half the control less 30 pixels on both sides: 300 / 2 - 60 = 90. Columns
    // halve the width instead, 400 / 2 - 60 = 140, and the second starts at 200 + 30 = 230.
    EXPECT_EQ(rows.em, 150 - 2 * 30);
    EXPECT_EQ(rows.firstLine, 30);
    const PreviewFrame columns = GroupPreviewFrame(400, 600, true);
    EXPECT_EQ(columns.em, 200 - 2 * 30);
    EXPECT_EQ(columns.secondLine, 230);
}

} // namespace
