// The measurements around the glyph's bounds: label texts, where the labels
// go for bearings inside and outside the advance, which sides show at all,
// and the references of the top and bottom distances.

#include "editor/BoundsDimensionPlan.h"

#include <gtest/gtest.h>

namespace {

BoundsDimensionInput Glyph()
{
    BoundsDimensionInput in;
    in.zoom = 0.5;
    in.xmin = 100;
    in.xmax = 900;
    in.ymin = -50;
    in.ymax = 800;
    in.advanceWidth = 1000;
    in.topRef = 880;
    in.bottomRef = -120;
    in.visLeft = -500;
    in.visRight = 1500;
    in.visBottom = -600;
    in.visTop = 1400;
    return in;
}

} // namespace

TEST(BoundsDimensionPlan, LabelTexts)
{
    const std::pair<double, const char*> cases[] = {
        {125, "125"}, {-125, "125"}, {125.04, "125.0"}, {12.56, "12.6"}, {0, "0"}, {-0.3, "0.3"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(DimensionLabel(value), QString::fromLatin1(text)) << value;
}

TEST(BoundsDimensionPlan, SideBearingsInsideTheAdvance)
{
    const BoundsDimensionInput in = Glyph();
    const auto left = PlanDimension(in, DimensionSide::Left, 20, 10);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->value, 100);
    EXPECT_EQ(left->text, "100");
    // Middle of the visible range clamped to the bounds: 400 units.
    EXPECT_EQ(left->y1, 200);
    EXPECT_EQ((std::array {left->x1, left->x2, left->from1x, left->from2x}), (std::array {50, 0, 46, 4}));
    EXPECT_EQ(left->cx, 25);
    const auto right = PlanDimension(in, DimensionSide::Right, 20, 10);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->value, 100);
    EXPECT_EQ((std::array {right->x1, right->x2, right->from1x, right->from2x}), (std::array {450, 500, 454, 496}));
    EXPECT_EQ(right->cx, 475);
}

TEST(BoundsDimensionPlan, NegativeLeftBearingIsLabelledLeftOfTheGlyph)
{
    BoundsDimensionInput in = Glyph();
    in.xmin = -40;
    const auto left = PlanDimension(in, DimensionSide::Left, 20, 10);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->negative());
    EXPECT_EQ(left->text, "40");
    // X = -20; the label's right edge (cx + w/2 + margin) stays a gap left of it.
    EXPECT_EQ(left->cx, -20 - 10 - 4 - 4);
    EXPECT_EQ((std::array {left->from1x, left->from2x}), (std::array {-16, -4}));
}

TEST(BoundsDimensionPlan, SidesOutsideTheVisibleRangeAreNotMeasured)
{
    BoundsDimensionInput in = Glyph();
    in.visLeft = 200;
    in.visRight = 800;
    EXPECT_FALSE(PlanDimension(in, DimensionSide::Left, 20, 10));
    EXPECT_FALSE(PlanDimension(in, DimensionSide::Right, 20, 10));
    EXPECT_TRUE(PlanDimension(in, DimensionSide::Top, 20, 10));
    EXPECT_TRUE(PlanDimension(in, DimensionSide::Bottom, 20, 10));
}

TEST(BoundsDimensionPlan, TopAndBottomMeasureToTheirReferences)
{
    BoundsDimensionInput in = Glyph();
    // Vertical metrics: vertical origin 900 and 900 - 1000.
    in.topRef = 900;
    in.bottomRef = -100;
    const auto top = PlanDimension(in, DimensionSide::Top, 20, 10);
    const auto bottom = PlanDimension(in, DimensionSide::Bottom, 20, 10);
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->value, 100);
    EXPECT_EQ((std::array {top->y1, top->y2}), (std::array {400, 450}));
    EXPECT_EQ(bottom->value, 50);
    EXPECT_EQ((std::array {bottom->y1, bottom->y2}), (std::array {-25, -50}));
    // Both labels run at mid width of the visible range, clamped to the bounds.
    EXPECT_EQ(top->x1, 250);
    // Glyph reaching above its reference: the label sits above the glyph.
    in.ymax = 950;
    const auto over = PlanDimension(in, DimensionSide::Top, 20, 10);
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->negative());
    EXPECT_EQ(over->cy, 475 + 5 + 4 + 2);
}

#include "GlyphViewPaintFixture.h"

namespace {

const QColor kArrowGrey(128, 128, 128);
const QColor kNegativeRed(255, 60, 60);

constexpr int S = PointFlag::ContourStart | PointFlag::OnCurve;
constexpr int On = PointFlag::OnCurve;
constexpr int E = PointFlag::ContourEnd | PointFlag::OnCurve;

class ViewBounds : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        m_view->m_Display.scale = false;
        m_view->m_Display.boundingBox = true;
        m_view->m_Display.pointMark = false;
        m_view->m_bGuideLinesShown = false;
        Place(0.25, QPoint(120, 300));
    }
    void Box(int left, int bottom, int right, int top)
    {
        Record().m_Outline = {{left, bottom, S}, {right, bottom, On}, {right, top, On}, {left, top, E}};
    }
    // Arrowhead pixels on the row of a font-unit height.
    int ArrowsOnRow(const QImage& frame, int y)
    {
        return CountColour(frame, QRect(0, Client(0, y).y(), frame.width(), 1), kArrowGrey);
    }
};

} // namespace

TEST_F(ViewBounds, ANegativeLeftBearingIsARedLabelLeftOfTheGlyph)
{
    Box(-60, 0, 800, 700);
    const QImage frame = Frame();
    const QRect red = [&] {
        QRect r;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.pixelColor(x, y) == kNegativeRed)
                    r |= QRect(x, y, 1, 1);
        return r;
    }();
    ASSERT_FALSE(red.isEmpty());
    EXPECT_LT(red.right(), Client(-60, 0).x());
    EXPECT_GT(red.top(), Client(0, 700).y());
    EXPECT_LT(red.bottom(), Client(0, 0).y());
    // The right side bearing is positive: its label is grey.
    Box(60, 0, 800, 700);
    EXPECT_EQ(CountColour(Frame(), QRect(QPoint(0, 0), frame.size()), kNegativeRed), 0);
}

TEST_F(ViewBounds, TopAndBottomMeasureToTheVerticalOriginWithVerticalMetrics)
{
    Box(100, 0, 800, 700);
    // Without the glyph's own vertical metrics: the ascent and the descent.
    QImage frame = Frame();
    EXPECT_GT(ArrowsOnRow(frame, 880), 0);
    EXPECT_GT(ArrowsOnRow(frame, -120), 0);
    EXPECT_EQ(ArrowsOnRow(frame, 960), 0);
    EXPECT_EQ(ArrowsOnRow(frame, -40), 0);
    // With them: the vertical origin and one em below it.
    Record().m_bOwnVertOrigin = 1;
    Record().m_VertOriginY = 960;
    frame = Frame();
    EXPECT_GT(ArrowsOnRow(frame, 960), 0);
    EXPECT_GT(ArrowsOnRow(frame, -40), 0);
    EXPECT_EQ(ArrowsOnRow(frame, 880), 0);
    EXPECT_EQ(ArrowsOnRow(frame, -120), 0);
}
