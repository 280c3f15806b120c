// The clipboard outline blocks: our own writer and reader and the sibling
// editor's quadratic contours.

#include "formats/GlyphClipboardFormat.h"
#include "formats/LittleEndian.h"

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;
// Shorthand for the selection bit, combined with the flags in the point lists below.
constexpr uint16_t S = PointFlag::Selected;

// Builds a block by hand: six header words, then the records. The count is passed separately from
// the words, so a test can make the two disagree.
QByteArray Block(int16_t count, const std::vector<int16_t>& words, uint16_t ascent = 880, uint16_t descent = 120,
                 uint16_t unitsPerEm = 1000)
{
    LittleEndianWriter out;
    // The ints are cut to 16 bits on writing, so a count of -1 is stored as 0xFFFF.
    for (int v : {int(ascent), int(descent), int(unitsPerEm), 0, 0, int(count)})
        out.u16(uint16_t(v));
    for (int16_t w : words)
        out.s16(w);
    return out.take();
}

TEST(KivrelClipboard, WritesExactlyTheSelectedWholeContours)
{
    const Outline points {
        {0, 0, 0x0101 | S},   {100, 0, 1 | S},   {100, 100, 0x0201 | S}, // whole
        {200, 0, 0x0101 | S}, {300, 0, 1},       {300, 100, 0x0201 | S}, // partly
        {400, 0, 0x0101 | S}, {500, 0, 0 | S},   {500, 50, 0 | S},       {450, 100, 0x0201 | S},
    };
    const QByteArray block = WriteKivrelClipboard(points, 880, 120, 1000);
    // 12 + 6n bytes, nothing uninitialised behind the records.
    ASSERT_EQ(block.size(), 12 + 6 * 7);
    const auto read = ReadClipboardOutline(BytesOf(block));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ascent, 880);
    EXPECT_EQ(read->descent, 120);
    EXPECT_EQ(read->unitsPerEm, 1000);
    // One unselected point leaves out the whole middle contour. The expected points are the
    // originals, so the selection bit has to survive the round trip.
    const Outline expected {points[0], points[1], points[2], points[6], points[7], points[8], points[9]};
    EXPECT_EQ(read->points, expected);
}

TEST(KivrelClipboard, PartialSelectionOrAnUnendedRunWritesCountZero)
{
    const Outline partial {{0, 0, 0x0101 | S}, {100, 0, 1}, {100, 100, 0x0201}};
    // Every point is selected here, but none carries the end mark 0x0200, so the run doesn't count
    // as a contour.
    const Outline unended {{0, 0, 0x0101 | S}, {100, 0, 1 | S}, {100, 100, 1 | S}};
    for (const Outline& points : {partial, unended}) {
        const QByteArray block = WriteKivrelClipboard(points, 880, 120, 1000);
        // A header is still written with nothing to copy, and it must read back as a valid empty
        // outline, not as a refusal.
        ASSERT_EQ(block.size(), 12);
        const auto read = ReadClipboardOutline(BytesOf(block));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->points.empty());
    }
}

TEST(KivrelClipboard, BlocksThatLieAboutTheirCountAreRefused)
{
    EXPECT_FALSE(ReadClipboardOutline(BytesOf(Block(-1, {}))));
    // Three records need nine words and five are given. The next check cuts the header itself to
    // 11 of its 12 bytes.
    EXPECT_FALSE(ReadClipboardOutline(BytesOf(Block(3, {0, 0, 0x101, 5, 5}))));
    EXPECT_FALSE(ReadClipboardOutline(BytesOf(Block(2, {}).left(11))));
    EXPECT_FALSE(ReadClipboardOutline({}));
    // Bytes past the last record are not read as points.
    const auto extra = ReadClipboardOutline(BytesOf(Block(1, {7, 8, 0x0101, 9, 9, 9})));
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->points, Outline({{7, 8, 0x0101}}));
}

TEST(KivrelClipboard, ScalingRoundsHalvesAwayFromZeroAndClearsSelection)
{
    ClipboardOutlineBlock block;
    block.points = {{1, -1, 0x0101 | S}, {250, -250, 1}, {3, 7, 0x0201}};
    // 0.5 becomes 1 and -0.5 becomes -1; 1.5 and 3.5 become 2 and 4. The selection bit goes, while
    // the contour marks stay.
    const Outline scaled = KivrelPointsFromBlock(block, 0.5);
    const Outline expected {{1, -1, 0x0101}, {125, -125, 1}, {2, 4, 0x0201}};
    EXPECT_EQ(scaled, expected);
    // 1000 to 2048 units.
    block.points = {{125, -125, 0x0101}, {1000, 1, 0x0201}};
    EXPECT_EQ(KivrelPointsFromBlock(block, 2.048), Outline({{256, -256, 0x0101}, {2048, 2, 0x0201}}));
}

TEST(KivrelClipboard, SourceEmFallsBackToAscentPlusDescent)
{
    // With a stored em of zero the size comes from 880 + 120.
    const auto block = ReadClipboardOutline(BytesOf(Block(0, {}, 880, 120, 0)));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->SourceEm(), 1000);
}

TEST(MendroClipboard, QuadraticContoursBecomeCubic)
{
    struct Case {
        const char* name;
        Outline records;
        Outline expected;
    };
    // Cubic controls lie two thirds of the way from each end to the quadratic one: (0, 0), (300,
    // 0), (300, 300) gives (200, 0) and (300, 100). Neighbouring controls (300, 0) and (300, 300)
    // imply the on-curve point (300, 150) between them. When the last record is a control, the
    // curve closes to the start and the end mark moves to its second cubic control.
    const Case cases[] = {
        {"square of on-curve points",
         {{0, 0, 0x0101}, {0, 300, 1}, {300, 300, 1}, {300, 0, 0x0201}},
         {{0, 0, 0x0101}, {0, 300, 1}, {300, 300, 1}, {300, 0, 0x0201}}},
        {"on, off, on, off",
         {{0, 0, 0x0101}, {300, 0, 0}, {300, 300, 1}, {0, 300, 0x0200}},
         {{0, 0, 0x0101}, {200, 0, 0}, {300, 100, 0}, {300, 300, 1}, {100, 300, 0}, {0, 200, 0x0200}}},
        {"two control points imply their midpoint",
         {{0, 0, 0x0101}, {300, 0, 0}, {300, 300, 0}, {0, 300, 0x0201}},
         {{0, 0, 0x0101}, {200, 0, 0}, {300, 50, 0}, {300, 150, 1}, {300, 250, 0}, {200, 300, 0}, {0, 300, 0x0201}}},
        {"a contour starting on a control point is skipped",
         {{0, 0, 0x0100}, {300, 0, 1}, {300, 300, 0x0201}, {9, 9, 0x0101}, {19, 9, 1}, {19, 19, 0x0201}},
         {{9, 9, 0x0101}, {19, 9, 1}, {19, 19, 0x0201}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardOutlineBlock block;
        block.points = c.records;
        EXPECT_EQ(MendroPointsFromBlock(block, 1.0), c.expected);
    }
}

} // namespace

namespace {

TEST(ClipboardScaling, PointsScaledBeyond16BitsGiveNothing)
{
    ClipboardOutlineBlock block;
    block.points = {{0, 0, 0x0101}, {20000, 0, 1}, {20000, 100, 0x0201}};
    // 20000 * 2.048 is 40960, above the 16-bit limit of 32767. The outline is dropped whole, since
    // wrapped or clamped points would distort the shape; at 1.5 the same point reaches 30000 and
    // fits.
    EXPECT_TRUE(KivrelPointsFromBlock(block, 2.048).empty());
    EXPECT_TRUE(MendroPointsFromBlock(block, 2.048).empty());
    EXPECT_EQ(KivrelPointsFromBlock(block, 1.0).size(), 3u);
    EXPECT_EQ(MendroPointsFromBlock(block, 1.5).size(), 3u);
}

} // namespace
