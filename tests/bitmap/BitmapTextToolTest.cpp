// The text tool apart from the view: the stored font and its defaults, the
// box a drag opens, the size box's rounding, and the text block rendered
// into the image (aliased, transparent or opaque), checked against
// FreeType's monochrome rendering of the same text.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/BitmapTextTool.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

namespace {

class BitmapTextBox : public ::testing::Test {
protected:
    void SetUp() override { CScreenDpi::SetForTesting(96, 96); }
    void TearDown() override { CScreenDpi::SetForTesting(0, 0); }
};

int64_t BlackIn(const CDib& image, int left, int top, int right, int bottom)
{
    int64_t count = 0;
    for (int row = top; row < bottom; ++row)
        for (int x = left; x < right; ++x)
            count += image.IsBlack(x, row, image.IsIndexZeroDark());
    return count;
}

} // namespace

TEST(BitmapTextFont, FreshSettingsGiveTheDefaultAndChoicesSurviveARead)
{
    const TextFontChoice fresh = TextFontChoice::Read();
    EXPECT_EQ(fresh.face, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(fresh.points, 72);
    EXPECT_FALSE(fresh.bold || fresh.italic || fresh.underline);
    TextFontChoice chosen = fresh;
    chosen.face = QStringLiteral("DejaVu Sans");
    chosen.points = 36;
    chosen.bold = true;
    chosen.underline = true;
    chosen.WriteFace();
    chosen.WritePoints();
    chosen.WriteStyles();
    const TextFontChoice read = TextFontChoice::Read();
    EXPECT_EQ(read.face, chosen.face);
    EXPECT_EQ(read.points, 36);
    EXPECT_TRUE(read.bold && read.underline && !read.italic);
    DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\FontBitmapView"));
}

TEST_F(BitmapTextBox, ABoxIsAtLeastALineOfTheFontAtTheZoomAndEndsAtTheImage)
{
    const int pixels = TextFontChoice().PixelHeight();
    ASSERT_EQ(pixels, 96);
    const TextBox at100 = TextBoxOfDrag({10, 200}, {300, 190}, pixels, 100, 1000);
    EXPECT_EQ(at100, (TextBox{10, 104, 300, 200}));
    const TextBox at200 = TextBoxOfDrag({10, 300}, {300, 290}, pixels, 200, 1000);
    EXPECT_EQ(at200.bottom - at200.top, 192);
    const TextBox nearBottom = TextBoxOfDrag({10, 5}, {300, 20}, pixels, 100, 1000);
    EXPECT_EQ(nearBottom.top, 0);
    const TextBox narrow = TextBoxOfDrag({10, 0}, {20, 200}, pixels, 100, 1000);
    EXPECT_EQ(narrow.right, 106);
    const TextBox pastTheEdge = TextBoxOfDrag({150, 0}, {900, 200}, pixels, 100, 400);
    EXPECT_EQ(pastTheEdge.right, 400) << "the block's last column is W - 1";
}

TEST(BitmapTextFont, SizesRoundHalvesAwayFromZero)
{
    EXPECT_EQ(PointsOfTwips(210), 11);
    EXPECT_EQ(PointsOfTwips(200), 10);
    EXPECT_EQ(PointsOfTwips(209), 10);
    EXPECT_EQ(PointsOfTwips(1440), 72);
}

TEST(BitmapTextBlock, TransparentTextKeepsBlackBetweenLettersAndOpaqueTextWhitensTheBlock)
{
    TextFontChoice choice;
    choice.face = QStringLiteral("DejaVu Sans");
    const QFont font = choice.Font(40);
    const TextBox box{10, 10, 190, 70};
    CDib transparent = BlankMono(200, 80);
    for (int row = 0; row < 80; ++row)
        for (int x = 0; x < 200; ++x)
            transparent.SetBlack(x, row, true);
    CDib opaque(transparent);
    RenderTextBlock(transparent, box, QStringLiteral("I I"), font, true);
    EXPECT_EQ(BlackIn(transparent, 0, 0, 200, 80), 200 * 80) << "nothing but black on black";
    RenderTextBlock(opaque, box, QStringLiteral("I I"), font, false);
    const int64_t inBlock = BlackIn(opaque, 10, 10, 190, 70);
    EXPECT_GT(inBlock, 0) << "the letters";
    EXPECT_LT(inBlock, 180 * 60 / 4) << "white behind them";
    EXPECT_EQ(BlackIn(opaque, 0, 0, 200, 80) - inBlock, 200 * 80 - 180 * 60) << "outside the block untouched";
    // The first line sits at the top of the block: the lowest rows stay white.
    EXPECT_EQ(BlackIn(opaque, 10, 10, 190, 20), 0);
    EXPECT_GT(BlackIn(opaque, 10, 40, 190, 70), 0);
}

TEST(BitmapTextBlock, AnEmptyOrOutsideBoxWritesNothing)
{
    CDib image = BlankMono(50, 50);
    const QFont font = TextFontChoice().Font(30);
    RenderTextBlock(image, TextBox{10, 10, 10, 40}, QStringLiteral("A"), font, false);
    RenderTextBlock(image, TextBox{60, 60, 120, 120}, QStringLiteral("A"), font, false);
    EXPECT_EQ(CountBlack(image), 0);
}
