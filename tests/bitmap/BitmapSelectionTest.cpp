// The floating selection's geometry apart from the view: which pixels a
// rectangle drag selects (and that a drag meeting nothing selects nothing),
// the free-form outline's inside by the alternate rule, and how a dropped
// selection treats the pixels under its white ones.

#include "bitmap/BitmapSelection.h"
#include "bitmap/BitmapTestSupport.h"
#include "bitmap/MonoRaster.h"

#include <gtest/gtest.h>

namespace {

CDib AllBlack(int width, int height)
{
    CDib image = BlankMono(width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            image.SetBlack(x, row, image.IsIndexZeroDark());
    return image;
}

} // namespace

TEST(BitmapSelectionRect, ADragSelectsItsBoxWithBothEndsCutToTheImage)
{
    struct Case {
        QPoint press, release;
        QRect expected; // empty: nothing selected
    };
    const Case cases[] = {
        {{2, 2}, {4, 4}, QRect(2, 2, 3, 3)},
        {{4, 4}, {2, 2}, QRect(2, 2, 3, 3)},
        {{-5, -5}, {3, 2}, QRect(0, 0, 4, 3)},
        {{7, 1}, {30, 30}, QRect(7, 1, 3, 9)},      // 10 x 10: up to the last column and row
        {{-9, -9}, {-2, -3}, QRect()},              // wholly left of and below the image
        {{12, 3}, {20, 8}, QRect()},                // wholly right of it
        {{3, 1}, {3, 8}, QRect()},                  // one column
        {{1, 5}, {8, 5}, QRect()},                  // one row
        {{9, 2}, {15, 6}, QRect()},                 // starts in the last column
        {{2, 9}, {6, 20}, QRect()},                 // starts in the last row
    };
    for (const Case& c : cases) {
        const QRect rect = DraggedSelectionRect(c.press, c.release, 10, 10);
        EXPECT_EQ(rect, c.expected) << c.press.x() << "," << c.press.y() << " -> " << c.release.x() << ","
                                    << c.release.y();
    }
}

TEST(BitmapSelectionRect, AnEmptyRectangleLiftsNothingAndLeavesPixelZeroBlack)
{
    CDib image = AllBlack(10, 10);
    const auto before = MonoRows(image);
    CDib floating;
    EXPECT_FALSE(LiftRectSelection(image, floating, DraggedSelectionRect({12, 3}, {20, 8}, 10, 10)));
    EXPECT_EQ(MonoRows(image), before);
    EXPECT_TRUE(floating.IsEmpty());
}

TEST(BitmapSelectionRect, LiftingTakesThePixelsAndLeavesWhite)
{
    CDib image = MonoImage({"#.#.", "####", "..#.", "...."});
    CDib floating;
    ASSERT_TRUE(LiftRectSelection(image, floating, QRect(1, 0, 2, 2)));
    EXPECT_EQ(MonoRows(floating), (std::vector<std::string>{".#", "##"}));
    EXPECT_EQ(MonoRows(image), (std::vector<std::string>{"#...", "#..#", "..#.", "...."}));
}

TEST(BitmapSelectionDrop, TransparencyDecidesWhetherWhitePixelsCover)
{
    const CDib floating = MonoImage({"#.", ".#"});
    CDib transparent = AllBlack(4, 2);
    DropSelection(floating, transparent, QRect(1, 0, 2, 2), true, nullptr);
    EXPECT_EQ(MonoRows(transparent), (std::vector<std::string>{"####", "####"}));
    CDib opaque = AllBlack(4, 2);
    DropSelection(floating, opaque, QRect(1, 0, 2, 2), false, nullptr);
    EXPECT_EQ(MonoRows(opaque), (std::vector<std::string>{"##.#", "#.##"}));
    // Partly outside the target: the rest is skipped.
    CDib edge = AllBlack(4, 2);
    DropSelection(floating, edge, QRect(3, 1, 2, 2), false, nullptr);
    EXPECT_EQ(MonoRows(edge), (std::vector<std::string>{"####", "####"}));
}

TEST(BitmapSelectionFreeForm, TwoPointsSelectNothing)
{
    CDib image = AllBlack(8, 8);
    const auto before = MonoRows(image);
    CDib floating, mask;
    QRect rect;
    EXPECT_FALSE(LiftFreeFormSelection(image, floating, mask, rect, {{1, 1}, {6, 6}}));
    EXPECT_EQ(MonoRows(image), before);
}

TEST(BitmapSelectionFreeForm, TheMaskIsTheAlternateFillAndAnOpaqueDropWhitensOnlyInside)
{
    // A bow-tie: the alternate rule fills its two triangles, not the whole box.
    const std::vector<QPoint> outline = {{1, 1}, {15, 1}, {1, 12}, {15, 12}};
    CDib image = AllBlack(16, 14);
    CDib floating, mask;
    QRect rect;
    ASSERT_TRUE(LiftFreeFormSelection(image, floating, mask, rect, outline));
    EXPECT_EQ(rect, QRect(1, 1, 14, 11));
    // The mask is the polygon's fill as the drawing tools make it.
    CDib reference = BlankMono(16, 14);
    MonoRaster(reference).FillPolygonInside(outline, false);
    CDib expectedMask;
    expectedMask.CopyFrom(reference);
    ASSERT_TRUE(expectedMask.ExtractRect(reference, 1, 1, 14, 11));
    EXPECT_EQ(MonoRows(mask), MonoRows(expectedMask));
    // The image is white exactly inside; the floating image black there.
    const bool zeroDark = image.IsIndexZeroDark();
    for (int row = 0; row < 14; ++row)
        for (int x = 0; x < 16; ++x) {
            const bool inside = reference.IsBlack(x, row, zeroDark);
            EXPECT_EQ(image.IsWhite(x, row, zeroDark), inside) << x << "," << row;
            if (rect.contains(x, row))
                EXPECT_EQ(floating.IsBlack(x - 1, row - 1, zeroDark), inside) << x << "," << row;
        }
    // An empty floating image dropped opaquely onto black whitens only the inside.
    CDib white;
    white.CopyFrom(floating);
    white.ClearAll();
    CDib target = AllBlack(16, 14);
    DropSelection(white, target, rect, false, &mask);
    EXPECT_EQ(MonoRows(target), MonoRows(image));
}

TEST(BitmapSelectionFreeForm, AnOutlineOutsideTheImageSelectsNothing)
{
    CDib image = AllBlack(8, 8);
    CDib floating, mask;
    QRect rect;
    EXPECT_FALSE(LiftFreeFormSelection(image, floating, mask, rect, {{20, 20}, {30, 20}, {25, 30}}));
}

TEST(BitmapSelectionMove, AMoveFollowsTheDragAtTheZoomTruncatingTowardZero)
{
    const QRect start(2, 3, 3, 3);
    EXPECT_EQ(MovedSelectionRect(start, {10, -7}, 200), start.translated(5, -3));
    EXPECT_EQ(MovedSelectionRect(start, {-5, 5}, 300), start.translated(-1, 1));
    EXPECT_EQ(MovedSelectionRect(start, {5, 0}, 100), start.translated(5, 0));
}
