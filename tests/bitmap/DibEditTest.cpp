// The 1-bit editing operations of CDib: colours by the colour table, writing
// as 1 bit, shears, canvas and scaling, rotation, the median filter, fills
// and region copies.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/Dib.h"
#include "platform/MemoryFile.h"

#include <QPainter>
#include <gtest/gtest.h>

using Rows = std::vector<std::string>;

// Runs the editing operations of CDib on tiny pictures and compares every pixel, or a few telling
// ones, with the expected result. Pictures are written as strings, with # for black and a dot for
// white, and MonoRows turns an image back into such strings. The strings follow memory order, so
// in a bottom-up image the first string is the bottom row of the picture. Most operations change
// the image in place, so a test that needs the source again copies it first.
TEST(DibColours, WhiteBlackPaletteMakesBitOneBlackAndClearsToZero)
{
    CDib image(9, 2, 1);
    image.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
    image.GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
    ASSERT_FALSE(image.IsIndexZeroDark());
    image.ClearAll();
    // Clearing means filling with white, and white is index 0 here, so the bytes become 0x00.
    // After the swap below, white is index 1 and the fill byte is 0xFF.
    for (int i = 0; i < image.GetBitsSize(); ++i)
        ASSERT_EQ(image.GetBits()[i], 0x00);
    // The last argument says whether index 0 is the dark one. It has to match the colour table, or
    // black and white change places; after the swap the same pixels are therefore read with true.
    image.SetBlack(3, 1, false);
    EXPECT_TRUE(image.Bit(3, 1));
    EXPECT_TRUE(image.IsBlack(3, 1, false));
    EXPECT_TRUE(image.IsWhite(2, 1, false));

    // Swapping the indices keeps the picture and moves the dark index.
    image.SwapMonochromeIndices();
    EXPECT_TRUE(image.IsIndexZeroDark());
    EXPECT_TRUE(image.IsBlack(3, 1, true));
    EXPECT_TRUE(image.IsWhite(2, 1, true));
    EXPECT_EQ(image.WhiteByte(), 0xFF);
}

TEST(DibColours, MonochromeOfTopDownGreysThresholdsAtHalfAndComesOutBottomUp)
{
    // Top-down 24-bit, 2 x 2: top row grey 128 and grey 127, bottom row black and white.
    CDib colour(2, -2, 24);
    // The row is a memory row, and the negative height stores the top row first, so row 0 is the
    // top here. Stepping by the stride matters because the 6 bytes of two pixels are padded to a
    // multiple of 4.
    auto put = [&](int x, int row, uint8_t v) {
        uint8_t* p = colour.GetBits() + row * colour.GetStride() + 3 * x;
        p[0] = p[1] = p[2] = v;
    };
    // 128 and 127 lie on either side of the threshold: 128 becomes white and 127 black.
    put(0, 0, 128);
    put(1, 0, 127);
    put(0, 1, 0);
    put(1, 1, 255);
    MemoryFile file;
    ASSERT_TRUE(colour.WriteMonochromeBmp(file));
    const CDib mono = ReadBmpBytes(file.data());
    ASSERT_EQ(mono.BitCount(), 1);
    ASSERT_GT(mono.GetHeader()->biHeight, 0);
    // Bottom-up: memory row 0 is the picture's bottom row.
    EXPECT_EQ(MonoRows(mono), (Rows{"#.", ".#"}));
}

TEST(DibShear, HorizontalShearWidensAndShiftsRowsByAngle)
{
    CDib image = BlankMono(10, 10);
    for (int r = 0; r < 10; ++r)
        image.SetBlack(0, r, true);
    // Both directions must start from the same unsheared column, as a shear changes the image it
    // is called on.
    CDib forward = image;
    ASSERT_TRUE(forward.ShearHorizontal(45));
    EXPECT_EQ(forward.Width(), 20);
    EXPECT_TRUE(forward.IsBlack(9, 9, true));

    ASSERT_TRUE(image.ShearHorizontal(-45));
    ASSERT_EQ(image.Width(), 20);
    const Rows rows = MonoRows(image);
    // At 45 degrees each row moves one column more than its neighbour, so with -45 row r moves 10
    // - r columns. This is why the width grows from 10 to 20.
    EXPECT_EQ(rows[0].find('#'), 10u); // bottom row moves 10
    EXPECT_EQ(rows[9].find('#'), 1u);  // top row moves 1
    EXPECT_EQ(image.Height(), 10);
}

TEST(DibShear, VerticalShearGrowsHeight)
{
    CDib image = MonoImage({"####"});
    ASSERT_TRUE(image.ShearVertical(45));
    // Column x moves by x rows. The height grows by the full width, 1 + 4 = 5, which leaves the
    // last row empty.
    EXPECT_EQ(MonoRows(image), (Rows{"#...", ".#..", "..#.", "...#", "...."}));
}

TEST(DibShear, RightAngleShearIsRefusedAndLeavesTheImage)
{
    CDib image = MonoImage({"#.", ".#"});
    EXPECT_FALSE(image.ShearHorizontal(90));
    EXPECT_FALSE(image.ShearVertical(-90));
    EXPECT_EQ(MonoRows(image), (Rows{"#.", ".#"}));
}

TEST(DibCanvas, ResizeCarriesTheOldLastBytesBitsAndAddsWhite)
{
    CDib image = MonoImage({"###", "#.#"});
    // A black bit past the old width, in the same byte.
    image.SetBlack(5, 0, true);
    ASSERT_TRUE(image.ResizeCanvas(12, 3));
    EXPECT_EQ(MonoRows(image), (Rows{"###..#......", "#.#.........", "............"}));
    // 12 pixels take 2 bytes, padded to 4 per row, and 3 rows make 12 bytes.
    EXPECT_EQ(image.GetHeader()->biSizeImage, 12u);
}

TEST(DibScale, WidthByHundredIsIdentityAndByFiftyTakesEverySecondColumn)
{
    const CDib source = MonoImage({"#.##..#.#", ".#..##.#."});
    CDib same = source;
    ASSERT_TRUE(same.ScaleWidth(100));
    EXPECT_EQ(MonoRows(same), MonoRows(source));
    CDib half = source;
    ASSERT_TRUE(half.ScaleWidth(50));
    // Columns 0, 2, 4, 6 and 8 are kept, so 9 columns become 5: the odd one is not dropped.
    EXPECT_EQ(MonoRows(half), (Rows{"##.##", "..#.."}));
    CDib tall = source;
    ASSERT_TRUE(tall.ScaleHeight(200));
    EXPECT_EQ(MonoRows(tall), (Rows{"#.##..#.#", "#.##..#.#", ".#..##.#.", ".#..##.#."}));
}

TEST(DibRotate, QuarterTurnMovesPixelsAndFourRestoreTheImage)
{
    const CDib source = MonoImage({"##.", "#..", "..."});
    CDib image = source;
    ASSERT_TRUE(image.Rotate90());
    // Old (x, r) goes to (r, width - 1 - x).
    EXPECT_EQ(MonoRows(image), (Rows{"...", "#..", "##."}));
    // Width and height differ here, so each turn also has to swap the dimensions, which a square
    // picture would not show.
    CDib wide = MonoImage({"#......", "..##..#"});
    const Rows before = MonoRows(wide);
    for (int turn = 0; turn < 4; ++turn)
        ASSERT_TRUE(wide.Rotate90());
    EXPECT_EQ(MonoRows(wide), before);
}

TEST(DibRotate, FlipsMirrorThePicture)
{
    CDib image = MonoImage({"##.", "#.."});
    ASSERT_TRUE(image.FlipHorizontal());
    EXPECT_EQ(MonoRows(image), (Rows{".##", "..#"}));
    // This works on the picture already flipped sideways, so the expected rows show both flips
    // together, a half turn.
    ASSERT_TRUE(image.FlipVertical());
    EXPECT_EQ(MonoRows(image), (Rows{"..#", ".##"}));
}

TEST(DibMedian, SmallImagesStayAndSpecksGo)
{
    CDib tiny = MonoImage({"#.", ".#"});
    // A 2 x 2 image is smaller than the 3 x 3 window and comes back unchanged.
    tiny.MedianFilter(3);
    EXPECT_EQ(MonoRows(tiny), (Rows{"#.", ".#"}));

    CDib speck = MonoImage({".....", ".....", "..#..", ".....", "....."});
    speck.MedianFilter(3);
    // The lone speck is 1 black pixel of 9 in its window and loses; the hole below has 8 black of
    // 9 and is filled.
    EXPECT_EQ(MonoRows(speck)[2], ".....");
    CDib hole = MonoImage({"#####", "#####", "##.##", "#####", "#####"});
    hole.MedianFilter(3);
    EXPECT_EQ(MonoRows(hole)[2], "#####");
}

TEST(DibFill, BlackFillHoldsAtADiagonalOnlyBoundary)
{
    CDib image = MonoImage({
        "...#....",
        "..#.#...",
        ".#...#..",
        "..#.#...",
        "...#....",
        "........",
    });
    // The outline's pixels touch only at their corners. The fill must not step diagonally, or it
    // would slip between them and flood the whole image.
    image.SeedFillBlack(3, 2);
    EXPECT_EQ(MonoRows(image), (Rows{
                                   "...#....",
                                   "..###...",
                                   ".#####..",
                                   "..###...",
                                   "...#....",
                                   "........",
                               }));
}

TEST(DibFill, WhiteFillOpensABlackAreaUpToWhiteAndEdges)
{
    CDib image = MonoImage({"####", "#..#", "####"});
    image.SeedFillWhite(0, 0);
    EXPECT_EQ(MonoRows(image), (Rows{"....", "....", "...."}));
}

TEST(DibFill, LargeFillReachesFarCoordinates)
{
    // The widest image there is fills from its far corner; a wider one is
    // never made.
    CDib image = BlankMono(32767, 2);
    image.SeedFillBlack(32766, 1);
    EXPECT_EQ(CountBlack(image), 2 * 32767);
    // The first is refused for a side over 32767. The second has sides within that limit, so it is
    // its area that is too large.
    EXPECT_TRUE(CDib(32768, 2, 1).IsEmpty());
    EXPECT_TRUE(CDib(8193, 8193, 1).IsEmpty());
}

TEST(DibRegion, PolygonCopiesOnlyBlackPixelsInsideTheOddEvenArea)
{
    const CDib source = MonoImage({"######", "######", "######", "######"});
    CDib floating;
    // A triangle over the top-left corner, offset one pixel in.
    ASSERT_TRUE(ExtractDibRegion(source, floating, QPolygon({QPoint(1, 0), QPoint(5, 0), QPoint(1, 4)})));
    // The result is cut to the polygon's box, so source column 1 becomes column 0. Pixels on the
    // slanting edge are left out, which gives 3, 2, 1 and 0 pixels per row.
    EXPECT_EQ(MonoRows(floating), (Rows{"###.", "##..", "#...", "...."}));
}

TEST(DibRegion, BlitSkipsOutsidePixelsAndHonoursTransparency)
{
    const CDib stamp = MonoImage({"#.", ".#"});
    CDib canvas = MonoImage({"###", "###"});
    // With transparency, white stamp pixels leave the canvas alone, so an all-black canvas does
    // not change. The next call writes white too.
    BlitDibRect(stamp, canvas, 1, 0, 0, 0, 2, 2, true);
    EXPECT_EQ(MonoRows(canvas), (Rows{"###", "###"}));
    BlitDibRect(stamp, canvas, 1, 0, 0, 0, 2, 2, false);
    EXPECT_EQ(MonoRows(canvas), (Rows{"##.", "#.#"}));
    // Only the stamp's pixel (1, 0) lands on the canvas, at (0, 1). It is white and clears that
    // pixel; the other three fall outside.
    BlitDibRect(stamp, canvas, -1, 1, 0, 0, 2, 2, false);
    EXPECT_EQ(MonoRows(canvas), (Rows{"##.", "..#"}));
}

TEST(DibDevice, DeviceCopyRoundTripsRowsInMemoryOrder)
{
    CDib image = MonoImage({"#......#.#", "..##......"});
    const DeviceBitmap device = image.CopyBitsToBitmap();
    // Device rows are padded to 2 bytes, not to 4 as in the DIB, so rows have to be copied one by
    // one.
    EXPECT_EQ(device.widthBytes, 2);
    EXPECT_EQ(device.bits[0], 0x7E); // entry 0 is black: black pixels are 0 bits
    CDib other = BlankMono(10, 2);
    ASSERT_TRUE(other.CopyBitsFromBitmap(device));
    EXPECT_EQ(MonoRows(other), MonoRows(image));
}

TEST(DibDraw, MaskedDrawingLeavesTheBackgroundUnderWhite)
{
    // Image and mask alike: black where the picture is.
    const CDib picture = MonoImage({"#.", ".."});
    QImage target(2, 2, QImage::Format_RGB32);
    target.fill(qRgb(10, 200, 30));
    {
        // The painter has to be finished before the target's pixels are read, hence the inner
        // scope.
        QPainter painter(&target);
        ASSERT_TRUE(picture.DrawMasked(painter, picture, 0, 0, 2, 2));
    }
    // Memory row 0 is the bottom of the bottom-up picture.
    EXPECT_EQ(target.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(10, 200, 30));
    EXPECT_EQ(target.pixel(0, 0), qRgb(10, 200, 30));
}
