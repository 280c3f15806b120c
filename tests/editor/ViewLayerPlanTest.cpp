// Which layers a frame of the editing view paints, and in which order, for
// the view's switches, the glyph record's state and the keys held.

#include "editor/ViewLayerPlan.h"

#include "model/GlyphTool.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Only the layer is compared, so a step counts whatever value it carries.
bool Has(const std::vector<ViewLayerStep>& steps, ViewLayer layer)
{
    return std::any_of(steps.begin(), steps.end(), [&](const ViewLayerStep& s) { return s.layer == layer; });
}

std::vector<ViewLayerStep> Only(const std::vector<ViewLayerStep>& steps, ViewLayer layer)
{
    // The steps are kept whole and in order, which lets a test check their values and that there
    // is no second step for the layer.
    std::vector<ViewLayerStep> found;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(found),
                 [&](const ViewLayerStep& s) { return s.layer == layer; });
    return found;
}

TEST(ViewLayerPlanTest, TheTemplateGlyphShowsGreyOnlyForAnEmptyOutlineInTheSelectTool)
{
    // The first check rests on the defaults of ViewDrawState, which are the Select tool and an
    // empty outline.
    ViewDrawState s;
    s.templateWhenNoPoint = true;
    EXPECT_EQ(Only(PlanViewLayers(s), ViewLayer::TemplateGlyph),
              (std::vector<ViewLayerStep>{{ViewLayer::TemplateGlyph, kTemplateGrey}}));
    s.tool = GlyphTool::Pen;
    EXPECT_FALSE(Has(PlanViewLayers(s), ViewLayer::TemplateGlyph));
    s.tool = GlyphTool::Select;
    s.outlineEmpty = false;
    EXPECT_FALSE(Has(PlanViewLayers(s), ViewLayer::TemplateGlyph));
    s.templateWhenNoPoint = false;
    EXPECT_FALSE(Has(PlanViewLayers(s), ViewLayer::TemplateGlyph));
    // The template-font switch shows it in cyan whatever the tool.
    s.display.templateFont = true;
    // The Pen tool and the filled outline each hid the grey template above, but neither hides the
    // cyan one.
    s.tool = GlyphTool::Pen;
    EXPECT_EQ(Only(PlanViewLayers(s), ViewLayer::TemplateGlyph),
              (std::vector<ViewLayerStep>{{ViewLayer::TemplateGlyph, kTemplateCyan}}));
}

TEST(ViewLayerPlanTest, ALassoCutPieceReplacesPolygonHandlesAndLabels)
{
    ViewDrawState s;
    // Polygon and labels are switched on so that their absence below can only come from the cut
    // piece.
    s.display.connectLine = true;
    s.display.pointText = true;
    s.display.pointMark = false;
    s.cutPieceEmpty = false;
    const std::vector<ViewLayerStep> steps = PlanViewLayers(s);
    for (ViewLayer absent : {ViewLayer::ControlPolygon, ViewLayer::DragHandles, ViewLayer::PointMarks,
                             ViewLayer::PointNumbers, ViewLayer::PointCoordinates, ViewLayer::CutRemainderOutline})
        EXPECT_FALSE(Has(steps, absent)) << int(absent);
    // The piece's marks show even with point marks off, after the piece itself.
    const auto piece = std::find(steps.begin(), steps.end(), ViewLayerStep{ViewLayer::CutPieceOutline});
    // This has to stop the test, because the next line steps on from the iterator and must not
    // start from end().
    ASSERT_NE(piece, steps.end());
    EXPECT_EQ(*(piece + 1), ViewLayerStep{ViewLayer::CutPieceMarks});
    // While the piece is dragged, the remainder stands in for the outline.
    s.showCutRemainder = true;
    EXPECT_TRUE(Has(PlanViewLayers(s), ViewLayer::CutRemainderOutline));
    EXPECT_FALSE(Has(PlanViewLayers(s), ViewLayer::Outline));
}

TEST(ViewLayerPlanTest, LabelsAreCoordinatesInTheRulerToolOrWithVElseNumbers)
{
    // The coordinate option counts only in the Ruler tool, as the third row shows by setting it
    // with Select. Holding V gives coordinates without the option.
    const struct {
        int tool;
        bool coordinateOption;
        bool vHeld;
        ViewLayer expected;
    } cases[] = {
        {GlyphTool::Ruler, true, false, ViewLayer::PointCoordinates},
        {GlyphTool::Ruler, false, false, ViewLayer::PointNumbers},
        {GlyphTool::Select, true, false, ViewLayer::PointNumbers},
        {GlyphTool::Select, false, true, ViewLayer::PointCoordinates},
    };
    for (const auto& c : cases) {
        ViewDrawState s;
        s.display.pointText = true;
        s.tool = c.tool;
        s.drawCoordinateValue = c.coordinateOption;
        s.vHeld = c.vHeld;
        const std::vector<ViewLayerStep> steps = PlanViewLayers(s);
        EXPECT_TRUE(Has(steps, c.expected)) << c.tool << c.coordinateOption << c.vHeld;
        // The two bools add up as integers, so exactly one kind of label is planned, never both
        // and never neither.
        EXPECT_EQ(Has(steps, ViewLayer::PointCoordinates) + Has(steps, ViewLayer::PointNumbers), 1);
    }
}

TEST(ViewLayerPlanTest, NoSelectionRectangleWhileDraggingButTheTransformBoxStays)
{
    ViewDrawState s;
    s.selection = true;
    s.tool = GlyphTool::RotateSkewBox;
    // Checked before the drag starts, so that the rectangle's absence afterwards is due to the
    // dragging alone.
    EXPECT_TRUE(Has(PlanViewLayers(s), ViewLayer::SelectionRect));
    s.dragging = true;
    EXPECT_FALSE(Has(PlanViewLayers(s), ViewLayer::SelectionRect));
    EXPECT_TRUE(Has(PlanViewLayers(s), ViewLayer::TransformBox));
}

TEST(ViewLayerPlanTest, TheStrokeGoesUnderTheHollowOutlineAndOverTheFilledOne)
{
    ViewDrawState s;
    s.dragging = true;
    s.strokeEmpty = false;
    // Iterators into one vector compare by position, and an earlier step is painted first and so
    // lies underneath. True therefore means the stroke is under the outline.
    const auto order = [](const ViewDrawState& state) {
        const std::vector<ViewLayerStep> steps = PlanViewLayers(state);
        const auto stroke = std::find(steps.begin(), steps.end(), ViewLayerStep{ViewLayer::StrokePoints});
        const auto outline = std::find(steps.begin(), steps.end(), ViewLayerStep{ViewLayer::Outline});
        return stroke < outline;
    };
    EXPECT_TRUE(order(s));
    // The filled shape would cover a stroke painted before it, so the order turns round.
    s.spaceHeld = true; // fill shown
    EXPECT_FALSE(order(s));
}

TEST(ViewLayerPlanTest, RulerMarksFollowTheMetricsAndVanishWithTheRulers)
{
    ViewDrawState s;
    s.advanceWidth = 1000;
    s.palt = true;
    s.paltPlacement = 60;
    s.paltAdvance = -120;
    s.ownVerticalMetrics = true;
    s.vertOriginRecord = true;
    s.fontKind = 3;
    s.vertOrigin = 880;
    s.advanceHeight = 1000;
    s.vpal = true;
    s.vpalPlacement = -50;
    s.vpalAdvance = -100;
    // The palt marks are the negated placement, -60, and that plus the adjusted advance: -60 +
    // 1000 - 120 = 820. The vertical advance ends at 880 - 1000 = -120. The vpal marks are 880 +
    // 50 = 930 and 930 - (1000 - 100) = 30.
    const std::vector<ViewLayerStep> expected = {
        {ViewLayer::Rulers},         {ViewLayer::AdvanceMark, 1000}, {ViewLayer::PaltMark, -60},
        {ViewLayer::PaltMark, 820},  {ViewLayer::VertOriginMark, 880}, {ViewLayer::VertAdvanceMark, -120},
        {ViewLayer::VpalMark, 930},  {ViewLayer::VpalMark, 30},
    };
    const std::vector<ViewLayerStep> steps = PlanViewLayers(s);
    // Everything from the Rulers step to the end is compared, so the marks must come last in the
    // plan and no other step may follow them.
    EXPECT_EQ(std::vector<ViewLayerStep>(std::find(steps.begin(), steps.end(), expected[0]), steps.end()), expected);

    s.display.scale = false;
    const std::vector<ViewLayerStep> off = PlanViewLayers(s);
    // This relies on the order of the ViewLayer enum: the ruler marks must be declared after
    // Rulers, and layers that stay without the rulers before it.
    EXPECT_TRUE(std::none_of(off.begin(), off.end(), [](const ViewLayerStep& step) {
        return step.layer >= ViewLayer::Rulers;
    }));
}

TEST(ViewLayerPlanTest, FixedWidthGlyphsAndFontsWithoutOwnOriginsLoseTheirMarks)
{
    ViewDrawState s;
    s.fixedWidth = true;
    s.ownVerticalMetrics = true;
    s.vertOriginRecord = true;
    // The origin record is set here as in the test above, where font kind 3 showed the mark. With
    // kind 5 it is not shown, while the vertical advance keeps its mark.
    s.fontKind = 5;
    const std::vector<ViewLayerStep> steps = PlanViewLayers(s);
    EXPECT_FALSE(Has(steps, ViewLayer::AdvanceMark));
    EXPECT_FALSE(Has(steps, ViewLayer::VertOriginMark));
    EXPECT_TRUE(Has(steps, ViewLayer::VertAdvanceMark));
}

} // namespace
