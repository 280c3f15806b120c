// Glyph cells: an outline fitted into a square cell, filled by the non-zero
// winding rule, 2 pixels inside the cell at any screen resolution, and as
// much ink as FreeType's anti-aliased rendering of the same glyph puts down.

#include "chartable/GlyphCellRenderer.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/ScreenDpi.h"

#include "common/FreeTypeRaster.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

constexpr int On = PointFlag::OnCurve;
constexpr int Start = PointFlag::ContourStart | PointFlag::OnCurve;
constexpr int End = PointFlag::ContourEnd;
constexpr int kPad = 5;
const QString kNotoCollection = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// A rectangle from (x0, y0) to (x1, y1), counter-clockwise or clockwise.
std::vector<CGlyphPoint> Box(int x0, int y0, int x1, int y1, bool clockwise = false)
{
    if (clockwise)
        return {{x0, y0, Start}, {x0, y1, On}, {x1, y1, On}, {x1, y0, On | End}};
    return {{x0, y0, Start}, {x1, y0, On}, {x1, y1, On}, {x0, y1, On | End}};
}

class GlyphCellRenderer : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_doc.m_head.unitsPerEm = 1000;
        m_doc.m_Ascent = 880;
        m_doc.m_Descent = 120;
    }
    void TearDown() override { CScreenDpi::SetForTesting(0, 0); }

    // The cell drawn with its top-left corner at (kPad, kPad) of a white image.
    QImage Cell(const std::vector<CGlyphPoint>& outline, int size, bool inset)
    {
        QImage image(size + 2 * kPad, size + 2 * kPad, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const int left = kPad + (inset ? CScreenDpi::ScaleX(2) : 0);
        const int top = kPad + (inset ? CScreenDpi::ScaleY(2) : 0);
        DrawGlyphOutlineInCell(painter, &outline, left, top, true, &m_doc, size, RGB(0, 0, 0), inset);
        return image;
    }

    CKivrelDoc m_doc;
};

// Pixels inked more than half: darker than mid-grey.
QRect DarkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST_F(GlyphCellRenderer, AGlyphTouchingTheEmBoxStaysTwoPixelsInsideTheCell)
{
    const std::vector<CGlyphPoint> em = Box(0, -120, 1000, 880);
    for (int dpi : {96, 120, 144}) {
        CScreenDpi::SetForTesting(dpi, dpi);
        for (int size : {32, 48, 64}) {
            const QImage image = Cell(em, size, true);
            const QRect dark = DarkBounds(image);
            const QRect inside(kPad + 2, kPad + 2, size - 4, size - 4);
            EXPECT_TRUE(inside.contains(dark)) << dpi << " dpi, " << size << " px";
            // It reaches that margin (within the pen's half pixel) on all four sides.
            EXPECT_LE(dark.left() - inside.left(), 1) << dpi << " " << size;
            EXPECT_LE(dark.top() - inside.top(), 1) << dpi << " " << size;
            EXPECT_LE(inside.right() - dark.right(), 1) << dpi << " " << size;
            EXPECT_LE(inside.bottom() - dark.bottom(), 1) << dpi << " " << size;
        }
    }
}

TEST_F(GlyphCellRenderer, WithoutInsetTheEmBoxFillsTheCellFromTheBaselineUp)
{
    CScreenDpi::SetForTesting(96, 96);
    // A bar from the baseline to the ascent, in the left half.
    const QImage image = Cell(Box(0, 0, 500, 880), 100, false);
    const int baseline = kPad + 88;
    EXPECT_LT(qGray(image.pixel(kPad + 25, baseline - 2)), 50);
    EXPECT_EQ(qGray(image.pixel(kPad + 25, baseline + 3)), 255);
    EXPECT_EQ(qGray(image.pixel(kPad + 75, baseline - 40)), 255);
    EXPECT_LT(qGray(image.pixel(kPad + 2, kPad + 2)), 50);
}

TEST_F(GlyphCellRenderer, OverlapsOfOneDirectionStayFilledAndReversedCountersStayEmpty)
{
    CScreenDpi::SetForTesting(96, 96);
    std::vector<CGlyphPoint> overlapping = Box(100, 0, 600, 500);
    const std::vector<CGlyphPoint> second = Box(400, 300, 900, 800);
    overlapping.insert(overlapping.end(), second.begin(), second.end());
    const QImage filled = Cell(overlapping, 100, false);
    EXPECT_LT(qGray(filled.pixel(kPad + 50, kPad + 88 - 40)), 50);

    std::vector<CGlyphPoint> ring = Box(100, 0, 900, 800);
    const std::vector<CGlyphPoint> counter = Box(300, 200, 700, 600, true);
    ring.insert(ring.end(), counter.begin(), counter.end());
    const QImage withCounter = Cell(ring, 100, false);
    EXPECT_EQ(qGray(withCounter.pixel(kPad + 50, kPad + 88 - 40)), 255);
    EXPECT_LT(qGray(withCounter.pixel(kPad + 20, kPad + 88 - 40)), 50);
}

TEST_F(GlyphCellRenderer, AContourStillBeingDrawnIsStrokedNotFilled)
{
    CScreenDpi::SetForTesting(96, 96);
    std::vector<CGlyphPoint> outline = Box(0, 0, 400, 400);
    const std::vector<CGlyphPoint> open = {{500, 0, Start}, {900, 0, On}, {900, 400, On}, {700, 600, 0}};
    outline.insert(outline.end(), open.begin(), open.end());
    const QImage image = Cell(outline, 100, false);
    EXPECT_LT(qGray(image.pixel(kPad + 20, kPad + 88 - 20)), 50);
    EXPECT_EQ(qGray(image.pixel(kPad + 80, kPad + 88 - 10)), 255);
    EXPECT_LT(qGray(image.pixel(kPad + 70, kPad + 88)), 200);
}

TEST_F(GlyphCellRenderer, AnEmptyOutlineTouchesNothing)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 3));
    painter.setBrush(Qt::green);
    const std::vector<CGlyphPoint> empty;
    DrawGlyphOutlineInCell(painter, &empty, 0, 0, true, &m_doc, 32, RGB(0, 0, 0), true);
    DrawGlyphOutlineInCell(painter, nullptr, 0, 0, true, &m_doc, 32, RGB(0, 0, 0), true);
    EXPECT_EQ(painter.pen(), QPen(Qt::red, 3));
    EXPECT_EQ(painter.brush(), QBrush(Qt::green));
    painter.end();
    QImage white(40, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(image, white);
}

TEST_F(GlyphCellRenderer, AFontWithoutAscentAndDescentIsFittedByItsEm)
{
    CScreenDpi::SetForTesting(96, 96);
    m_doc.m_Ascent = 0;
    m_doc.m_Descent = 0;
    const QImage image = Cell(Box(0, -1000, 500, 0), 100, false);
    // The em square stands in for the em box: the bar fills the left half below the top.
    EXPECT_LT(qGray(image.pixel(kPad + 25, kPad + 50)), 50);
    EXPECT_EQ(qGray(image.pixel(kPad + 75, kPad + 50)), 255);
}

// Ink of an image drawn black on white, in pixels of full coverage.
double InkOf(const QImage& image)
{
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (255 - qGray(image.pixel(x, y))) / 255.0;
    return ink;
}

double InkOf(const FreeTypeBitmap& bitmap)
{
    double ink = 0;
    for (uint8_t value : bitmap.coverage)
        ink += value / 255.0;
    return ink;
}

class GlyphCellInk : public GlyphCellRenderer {
protected:
    // The glyphs' ink in a 64-pixel cell against FreeType's anti-aliased
    // rendering of the outline widened by the one-pixel pen the cell strokes:
    // within 2 % over the run and 5 % for each glyph.
    void CompareInk(const QString& path, uint32_t firstCode, uint32_t lastCode)
    {
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        doc.m_LoadContext.automationFace = 0;
        ASSERT_TRUE(doc.LoadFontFile(path));
        const FreeTypeRaster raster(path);
        ASSERT_TRUE(raster.IsOpen());
        constexpr int kCell = 64;
        const double scale = double(float(kCell) / float(doc.m_Ascent + doc.m_Descent));
        int compared = 0;
        double oursTotal = 0;
        double theirsTotal = 0;
        for (uint32_t code = firstCode; code <= lastCode; ++code) {
            const uint16_t glyph = doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
            if (glyph == 0xFFFF || !doc.LoadGlyph(glyph) || doc.m_CharData[glyph].m_Outline.empty())
                continue;
            QImage image(kCell * 2, kCell * 2, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            DrawGlyphOutlineInCell(painter, &doc.m_CharData[glyph].m_Outline.Expanded(), kCell / 2, kCell / 2, true, &doc, kCell,
                                   RGB(0, 0, 0), false);
            painter.end();
            const std::optional<FreeTypeBitmap> reference = raster.Render(glyph, scale, false, 1.0);
            ASSERT_TRUE(reference) << code;
            const double ours = InkOf(image);
            const double theirs = InkOf(*reference);
            // Sharp corners of small strokes widen a little more under
            // FreeType's emboldening than under the pen.
            EXPECT_NEAR(ours / theirs, 1.0, 0.05) << "U+" << std::hex << code << ": " << ours << " / " << theirs;
            oursTotal += ours;
            theirsTotal += theirs;
            ++compared;
        }
        EXPECT_GT(compared, 10);
        EXPECT_NEAR(oursTotal / theirsTotal, 1.0, 0.02);
    }
};

TEST_F(GlyphCellInk, TheSmallJapaneseFontCoversAsMuchAsFreeType)
{
    CompareInk(FixturePath("aj1-small.otf"), 0x3041, 0x30FF);
}

TEST_F(GlyphCellInk, NotoSansCjkCoversAsMuchAsFreeType)
{
    CompareInk(kNotoCollection, 0x4E00, 0x4E00 + 120);
}

} // namespace
