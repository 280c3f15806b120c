// The text tool apart from the view: the stored font and its defaults, the
// box a drag opens, the size box's rounding, and the text block rendered
// into the image (aliased, transparent or opaque), checked against
// FreeType's monochrome rendering of the same text.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/BitmapTextTool.h"
#include "platform/FreeTypeFace.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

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

const QString kNotoCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// FreeType's monochrome picture of the text at that pixel size, hinted
// for a 1-bit target: each glyph rendered on its own and set with its
// top-left pixel at Qt's pen position plus the bitmap offset. Rows from the
// top; true is ink.
std::vector<std::vector<bool>> FreeTypeLine(const QGlyphRun& run, int width, int height, int pixelSize)
{
    std::vector<std::vector<bool>> picture(size_t(height), std::vector<bool>(size_t(width), false));
    FreeTypeFace font;
    if (!font.open(kNotoCjk, 0) || FT_Set_Pixel_Sizes(font.face(), 0, FT_UInt(pixelSize)) != 0)
        return picture;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> pens = run.positions();
    const FT_GlyphSlot slot = font.face()->glyph;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (FT_Load_Glyph(font.face(), glyphs[i], FT_LOAD_TARGET_MONO) != 0 ||
            FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            continue;
        const int left = int(std::lround(pens[i].x())) + slot->bitmap_left;
        const int top = int(std::lround(pens[i].y())) - slot->bitmap_top;
        for (int row = 0; row < int(slot->bitmap.rows); ++row)
            for (int x = 0; x < int(slot->bitmap.width); ++x) {
                const bool set = (slot->bitmap.buffer[row * slot->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
                if (set && top + row >= 0 && top + row < height && left + x >= 0 && left + x < width)
                    picture[size_t(top + row)][size_t(left + x)] = true;
            }
    }
    return picture;
}

// Whether the pixel lies on an edge of the picture: a neighbour differs from it.
bool OnEdge(const std::vector<std::vector<bool>>& picture, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            const bool inside = ny >= 0 && ny < int(picture.size()) && nx >= 0 && nx < int(picture[0].size());
            if ((inside ? picture[size_t(ny)][size_t(nx)] : false) != picture[size_t(y)][size_t(x)])
                return true;
        }
    return false;
}

TEST_F(BitmapTextBox, CommittedTextIsFreeTypesMonochromeRenderingAtQtsPenPositions)
{
    if (!QFile::exists(kNotoCjk))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    TextFontChoice choice;
    choice.face = QStringLiteral("Noto Sans CJK JP");
    const int pixels = choice.PixelHeight();
    ASSERT_EQ(pixels, 96) << "72 points at 96 dpi";
    const QFont font = choice.Font(pixels);
    const QString text = QStringLiteral("永あA");
    constexpr int kWidth = 400, kHeight = 140;
    CDib image = BlankMono(kWidth, kHeight);
    RenderTextBlock(image, TextBox{0, 0, kWidth, kHeight}, text, font, false);

    // Where Qt sets each glyph on the first line of the block.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(kWidth);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_EQ(runs.size(), 1) << "one face for all three";
    ASSERT_EQ(runs[0].rawFont().familyName(), QStringLiteral("Noto Sans CJK JP"));
    ASSERT_EQ(runs[0].glyphIndexes().size(), 3);
    const auto expected = FreeTypeLine(runs[0], kWidth, kHeight, pixels);

    int ink = 0, differences = 0, awayFromEdges = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool want = expected[size_t(y)][size_t(x)];
            ink += want;
            // The block's first row is the image's top row (rows count upward).
            if (image.IsBlack(x, kHeight - 1 - y, image.IsIndexZeroDark()) != want) {
                ++differences;
                awayFromEdges += !OnEdge(expected, x, y);
            }
        }
    ASSERT_GT(ink, 2000);
    EXPECT_EQ(awayFromEdges, 0) << "differences only along the strokes' edges";
    // Above 64 pixels Qt fills the glyph outlines with its own scan
    // converter, whose choice of pixels on slanted edges differs from
    // FreeType's: about 3 % of the ink here, all of it on edges.
    EXPECT_LE(differences, ink / 25) << "at most 4 % of the ink";
}

} // namespace
