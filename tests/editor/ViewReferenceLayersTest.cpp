// The reference layers on the real view, probed pixel by pixel: grid lines
// where the step puts them (and none for a broken grid size), guide lines
// solid or dotted in their colours, and the metric lines' colours in place.

#include "GlyphViewPaintFixture.h"

namespace {

const QColor kGridGrey(192, 192, 192);
const QColor kLayerRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

class ViewReferenceLayers : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        m_view->m_Display.scale = false;
        m_view->m_Display.pointMark = false;
        m_view->m_Display.contourStartMark = false;
        Record().m_Outline.clear();
        Place(0.25, QPoint(60, 300));
    }
    // The grey grid pixels on the row between two glyph-unit columns.
    int GridColumnsOnRow(int y, int x0, int x1)
    {
        m_view->m_Display.gridLine = true;
        const QImage frame = Frame();
        int n = 0;
        for (int x = Client(x0, 0).x(); x <= Client(x1, 0).x(); ++x)
            n += frame.pixelColor(x, Client(0, y).y()) == kGridGrey;
        return n;
    }
};

TEST_F(ViewReferenceLayers, GridStepFollowsTheZoomAndABrokenSizeDrawsNothing)
{
    // 16 units are 4 px, below the 8 px minimum: lines every 32 units.
    m_doc->m_Settings.nGridSize = 16;
    EXPECT_EQ(GridColumnsOnRow(-200, -200, -8), 6);
    m_doc->m_Settings.bAdjustGrid = 0;
    EXPECT_EQ(GridColumnsOnRow(-200, -200, -8), 12);
    m_doc->m_Settings.nGridSize = 0;
    EXPECT_EQ(GridColumnsOnRow(-200, -200, -8), 0);
}

TEST_F(ViewReferenceLayers, GuideLinesAreStraightSolidWhenLockedDottedOtherwise)
{
    CGuideLine locked(200, 0);
    locked.locked = true;
    locked.lockedColour = 0x00FF00; // green 0x00BBGGRR
    CGuideLine loose(-100, 0);
    loose.colour = 0xFF0000; // blue
    m_view->m_GuideLines.horizontal = {locked};
    m_view->m_GuideLines.vertical = {loose};
    const QImage frame = Frame();
    const int yLocked = Client(0, 200).y();
    int solid = 0;
    for (int x = 0; x < frame.width(); ++x)
        solid += frame.pixelColor(x, yLocked) == QColor(0, 255, 0);
    // Only the vertical lines drawn later cross it.
    EXPECT_GE(solid, frame.width() - 4);
    const int xLoose = Client(-100, 0).x();
    int blue = 0;
    for (int y = 0; y < frame.height(); ++y)
        blue += frame.pixelColor(xLoose, y) == QColor(0, 0, 255);
    // Dotted: some of the column, not all of it.
    EXPECT_GT(blue, frame.height() / 4);
    EXPECT_LT(blue, frame.height() * 3 / 4);
}

TEST_F(ViewReferenceLayers, GuidePreviewsAreDottedInTheirColourEvenWhenLocked)
{
    CGuideLine preview(150, 0);
    preview.locked = true;
    preview.colour = 0xFF0000; // blue
    preview.lockedColour = 0x00FF00;
    m_view->m_HorzGuidePreviewLine = preview;
    preview.offset = 300;
    m_view->m_VertGuidePreviewLine = preview;
    const auto blueOnRowAndColumn = [&]() {
        const QImage frame = Frame();
        int row = 0, column = 0;
        for (int x = 0; x < frame.width(); ++x)
            row += frame.pixelColor(x, Client(0, 150).y()) == QColor(0, 0, 255);
        for (int y = 0; y < frame.height(); ++y)
            column += frame.pixelColor(Client(300, 0).x(), y) == QColor(0, 0, 255);
        EXPECT_EQ(CountColour(frame, frame.rect(), QColor(0, 255, 0)), 0);
        return std::pair {row, column};
    };
    EXPECT_EQ(blueOnRowAndColumn(), std::pair(0, 0));
    m_view->m_bHorzGuidePreview = m_view->m_bVertGuidePreview = true;
    const auto [row, column] = blueOnRowAndColumn();
    const QSize size = m_view->viewport()->size();
    EXPECT_GT(row, size.width() / 4);
    EXPECT_LT(row, size.width() * 3 / 4);
    EXPECT_GT(column, size.height() / 4);
    EXPECT_LT(column, size.height() * 3 / 4);
}

TEST_F(ViewReferenceLayers, MetricLinesShowTheEmBoxAndAdvance)
{
    Record().m_Flags &= ~CharFlag::FixedWidth;
    const QImage frame = Frame();
    const int w = m_doc->GetAdvanceWidth(uint16_t(m_view->m_nGlyph));
    // The advance line is green, except where the em box covers it in red.
    EXPECT_EQ(frame.pixelColor(Client(w, -160)), kGreen);
    EXPECT_EQ(frame.pixelColor(Client(w / 2, m_doc->m_Ascent)), kLayerRed);
    EXPECT_EQ(frame.pixelColor(Client(w / 2, -int(m_doc->m_Descent))), kLayerRed);
    Record().m_Flags |= CharFlag::FixedWidth;
    EXPECT_NE(Frame().pixelColor(Client(w, -160)), kGreen);
}

// The Windows ascent and descent are drawn as a dotted red box only when they
// differ from the ascent and descent: aj1-winbox.otf is aj1-small.otf with
// usWinAscent 950 and usWinDescent 200 set by fontTools.
class ViewWindowsBox : public GlyphViewPaintTest {
protected:
    // Red pixels on the row of a font-unit height, inside the advance.
    int RedOnRow(int y)
    {
        const QImage frame = Frame();
        int n = 0;
        for (int x = Client(10, 0).x(); x <= Client(990, 0).x(); ++x)
            n += frame.pixelColor(x, Client(0, y).y()) == kLayerRed;
        return n;
    }
};

TEST_F(ViewWindowsBox, DottedOnlyWhereTheWindowsMetricsDiffer)
{
    const struct {
        const char* font;
        bool differs;
    } cases[] = {{"aj1-small.otf", false}, {"aj1-winbox.otf", true}};
    for (const auto& c : cases) {
        m_view->AttachDocument(nullptr);
        m_doc = std::make_unique<CKivrelDoc>();
        Open(FixturePath(QString::fromLatin1(c.font)), 0x3042);
        m_view->m_Display.scale = false;
        Record().m_Outline.clear();
        Place(0.25, QPoint(60, 320));
        ASSERT_EQ(m_doc->m_Ascent, 880) << c.font;
        ASSERT_EQ(m_doc->m_Descent, 120) << c.font;
        EXPECT_EQ(m_doc->m_OS2.usWinAscent, c.differs ? 950 : 880) << c.font;
        EXPECT_EQ(m_doc->m_OS2.usWinDescent, c.differs ? 200 : 120) << c.font;
        const int width = Client(990, 0).x() - Client(10, 0).x() + 1;
        // The em box stays solid either way.
        EXPECT_EQ(RedOnRow(880), width) << c.font;
        EXPECT_EQ(RedOnRow(-120), width) << c.font;
        for (int y : {950, -200}) {
            const int red = RedOnRow(y);
            if (c.differs) {
                EXPECT_GT(red, width / 4) << c.font << " " << y;
                EXPECT_LT(red, width * 3 / 4) << c.font << " " << y;
            } else {
                EXPECT_EQ(red, 0) << c.font << " " << y;
            }
        }
    }
}

} // namespace
