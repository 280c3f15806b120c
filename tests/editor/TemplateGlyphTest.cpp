// The template font's glyph behind the outline, against FreeType's own
// rendering of that face's glyph at the same scale: cyan inside the shape,
// nothing away from it, and nothing at all once the switch is off.

#include "GlyphViewPaintFixture.h"

#include "common/FreeTypeOutline.h"
#include "common/FreeTypeRaster.h"

#include <QCoreApplication>

namespace {

const QString kIpaex = QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");
constexpr double kZoom = 0.5;

class TemplateGlyph : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        m_view->resize(640, 640);
        QCoreApplication::processEvents();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        // Only the template: no outline, marks or rulers over it.
        Record().m_Outline.clear();
        m_view->m_Display.scale = false;
        m_view->m_Display.pointMark = false;
        m_view->m_Display.contourStartMark = false;
        m_view->m_Display.templateFont = true;
        m_doc->m_TemplateFont.faceName = QStringLiteral("IPAexGothic");
        Place(kZoom, QPoint(70, 520));
    }
};

TEST_F(TemplateGlyph, TheFacesGlyphOfTheCharacterIsFilledInCyanWhereFreeTypeDrawsIt)
{
    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(kIpaex);
    const FreeTypeRaster raster(kIpaex);
    ASSERT_TRUE(face.IsOpen() && raster.IsOpen());
    const int glyph = face.GlyphOf(0x3042);
    ASSERT_NE(glyph, 0xFFFF);
    // IPAex has 2048 units per em; the document 1000.
    const std::optional<FreeTypeBitmap> reference = raster.Render(glyph, kZoom * 1000.0 / 2048.0, true);
    ASSERT_TRUE(reference);

    const QImage frame = Frame();
    const QPoint origin = Client(0, 0);
    const auto ink = [&](int x, int y) {
        return reference->At(x - origin.x() - reference->left, y - origin.y() + reference->top) != 0;
    };
    const QRgb cyan = qRgb(0, 255, 255);
    int inside = 0, cyanInside = 0, cyanAway = 0;
    for (int y = 1; y + 1 < frame.height(); ++y) {
        for (int x = 1; x + 1 < frame.width(); ++x) {
            int around = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    around += ink(x + dx, y + dy) ? 1 : 0;
            const QRgb pixel = frame.pixel(x, y);
            if (around == 25) {
                ++inside;
                // Metric lines may cross the shape; white inside is a miss.
                cyanInside += pixel == cyan || pixel != qRgb(255, 255, 255);
            } else if (around == 0) {
                cyanAway += pixel == cyan;
            }
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(cyanInside, inside);
    EXPECT_EQ(cyanAway, 0);

    m_view->m_Display.templateFont = false;
    EXPECT_EQ(CountColour(Frame(), Frame().rect(), QColor(cyan)), 0);
}

TEST_F(TemplateGlyph, AGlyphWithoutACharacterHasNone)
{
    ASSERT_GT(CountColour(Frame(), QRect(0, 0, 640, 640), QColor(0, 255, 255)), 0);
    m_view->m_nGlyph = 0;
    Record().m_Outline.clear();
    EXPECT_EQ(CountColour(Frame(), QRect(0, 0, 640, 640), QColor(0, 255, 255)), 0);
}

TEST_F(TemplateGlyph, GreyWhenAskedForEmptyGlyphsOnly)
{
    m_view->m_Display.templateFont = false;
    m_doc->m_Settings.bDispTmplFontWhenNoPoint = 1;
    const QImage frame = Frame();
    EXPECT_EQ(CountColour(frame, frame.rect(), QColor(0, 255, 255)), 0);
    EXPECT_GT(CountInk(frame, frame.rect()), 500) << "the grey glyph";
}

} // namespace
