// The view's fill mode against FreeType's monochrome rendering of the same
// glyphs at the same scale: the two pictures may differ only along the
// outline's edges, never inside or away from the shape. The view rounds each
// point to a pixel, which may open a one-pixel slit where two contours almost
// meet, and strokes the outline with a one-pixel pen whose pixels lie outside
// some edges, so its own extra ink may reach one pixel further.

#include "GlyphViewPaintFixture.h"

#include "common/FreeTypeRaster.h"

#include <QCoreApplication>

#include <numeric>

namespace {

const QString kNoto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
constexpr double kZoom = 0.5;

class FillModeAgainstFreeType : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        m_view->resize(640, 640);
        QCoreApplication::processEvents();
    }

    void OpenFont(const QString& path)
    {
        Open(path, 0x3042);
        m_view->m_Display.scale = false;
        m_view->m_Display.pointMark = false;
        m_view->m_Display.contourStartMark = false;
        m_view->m_Display.fill = true;
        Place(kZoom, QPoint(70, 520));
    }

    // Pixels where the view and FreeType disagree more than one pixel from an
    // edge of either picture (two for the view's own ink).
    std::vector<QPoint> FarDifferences(int glyph, const FreeTypeBitmap& reference)
    {
        m_view->m_nGlyph = glyph;
        const QImage frame = Frame();
        const QPoint origin = Client(0, 0);
        // FreeType's pixel (column, row) lies at the view pixel (origin.x + left + column, origin.y - top + row).
        const auto referenceInk = [&](int x, int y) {
            return reference.At(x - origin.x() - reference.left, y - origin.y() + reference.top) != 0;
        };
        std::vector<QPoint> far;
        for (int y = 0; y < frame.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                const bool ink = qRed(line[x]) != 255 || qGreen(line[x]) != 255 || qBlue(line[x]) != 255;
                if (ink == referenceInk(x, y))
                    continue;
                const auto viewInk = [&](int px, int py) {
                    if (!frame.rect().contains(px, py))
                        return false;
                    const QRgb pixel = frame.pixel(px, py);
                    return qRed(pixel) != 255 || qGreen(pixel) != 255 || qBlue(pixel) != 255;
                };
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = referenceInk(x + dx, y + dy) == ink || viewInk(x + dx, y + dy) == !ink;
                // The pen's pixel outside a rounded edge may add one more.
                for (int dy = -2; dy <= 2 && ink && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx)
                        near = referenceInk(x + dx, y + dy);
                if (!near)
                    far.push_back({x, y});
            }
        }
        return far;
    }

    void CompareGlyphs(const QString& path, const std::vector<int>& glyphs)
    {
        const FreeTypeRaster raster(path);
        ASSERT_TRUE(raster.IsOpen());
        int compared = 0;
        FontFileView file; // one mapping for all the glyphs, not one each
        for (int glyph : glyphs) {
            ASSERT_TRUE(m_doc->LoadGlyph(uint16_t(glyph), &file));
            if (m_doc->m_CharData[size_t(glyph)].m_Outline.empty())
                continue;
            const std::optional<FreeTypeBitmap> reference = raster.Render(glyph, kZoom, true);
            ASSERT_TRUE(reference) << glyph;
            const std::vector<QPoint> far = FarDifferences(glyph, *reference);
            EXPECT_TRUE(far.empty()) << "glyph " << glyph << ": " << far.size() << " pixels, first at "
                                     << far.front().x() << "," << far.front().y();
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
};

TEST_F(FillModeAgainstFreeType, EveryOutlinedGlyphOfTheSmallJapaneseFont)
{
    OpenFont(FixturePath("aj1-small.otf"));
    std::vector<int> glyphs(m_doc->m_CharData.size());
    std::iota(glyphs.begin(), glyphs.end(), 0);
    CompareGlyphs(FixturePath("aj1-small.otf"), glyphs);
}

TEST_F(FillModeAgainstFreeType, FiveHundredGlyphsOfNotoSansCjk)
{
    OpenFont(kNoto);
    std::vector<int> glyphs;
    const int count = int(m_doc->m_CharData.size());
    for (int i = 0; i < 500; ++i)
        glyphs.push_back(1 + int(int64_t(i) * (count - 2) / 500));
    CompareGlyphs(kNoto, glyphs);
}

} // namespace
