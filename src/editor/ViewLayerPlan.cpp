/*
 * Turns the view's state at one moment into an ordered list of layers, painting nothing itself.
 * PlanViewLayers hands one vector to five planners in turn, and each appends its steps, so the
 * order of those calls is the paint order: background, outline, points, selection, rulers. The
 * planners read nothing but the state passed in, so equal states give equal plans.
 */
#include "editor/ViewLayerPlan.h"

#include "model/GlyphTool.h"

namespace {

// Vertical origins of this font kind are not the glyph's own.
constexpr int kFontKindWithoutOwnOrigins = 5;

void planBackground(const ViewDrawState& s, std::vector<ViewLayerStep>& steps)
{
    if (s.wallpaper && s.wallpaperLoaded)
        steps.push_back({ViewLayer::Wallpaper});
    // The template font switch wins over the grey template, so a frame gets at most one template
    // glyph. The grey one needs the Select tool and an empty outline.
    if (s.display.templateFont)
        steps.push_back({ViewLayer::TemplateGlyph, kTemplateCyan});
    else if (s.templateWhenNoPoint && s.tool == GlyphTool::Select && s.outlineEmpty)
        steps.push_back({ViewLayer::TemplateGlyph, kTemplateGrey});
    if (s.display.gridLine)
        steps.push_back({ViewLayer::Grid});
    if (s.guideLines)
        steps.push_back({ViewLayer::GuideLines});
    steps.push_back({ViewLayer::MetricLines});
    if (s.BoundsShown())
        steps.push_back({ViewLayer::BoundsDimensions});
}

void planOutline(const ViewDrawState& s, std::vector<ViewLayerStep>& steps)
{
    // Stroke points go under an unfilled outline but over a filled one, because a fill painted
    // after them would cover them.
    const bool stroke = s.dragging && !s.strokeEmpty;
    if (stroke && !s.FillShown())
        steps.push_back({ViewLayer::StrokePoints});
    const bool remainder = !s.cutPieceEmpty && s.showCutRemainder;
    steps.push_back({remainder ? ViewLayer::CutRemainderOutline : ViewLayer::Outline});
    if (stroke && s.FillShown())
        steps.push_back({ViewLayer::StrokePoints});
    if (s.guideLines)
        steps.push_back({ViewLayer::GuideLineDimensions});
}

void planPoints(const ViewDrawState& s, std::vector<ViewLayerStep>& steps)
{
    // While a cut piece exists, its outline and marks replace the control polygon, handles, point
    // marks and point texts.
    if (!s.cutPieceEmpty) {
        steps.push_back({ViewLayer::CutPieceOutline});
        steps.push_back({ViewLayer::CutPieceMarks});
        return;
    }
    if (s.display.connectLine)
        steps.push_back({ViewLayer::ControlPolygon});
    steps.push_back({ViewLayer::DragHandles});
    if (s.PointMarksShown())
        steps.push_back({ViewLayer::PointMarks, s.display.contourStartMark ? 1 : 0});
    // Coordinates and numbers exclude each other, and coordinates win. Holding V shows them with
    // any tool.
    if ((s.tool == GlyphTool::Ruler && s.drawCoordinateValue) || s.vHeld)
        steps.push_back({ViewLayer::PointCoordinates});
    else if (s.display.pointText)
        steps.push_back({ViewLayer::PointNumbers});
}

void planSelection(const ViewDrawState& s, std::vector<ViewLayerStep>& steps)
{
    if (!s.selection)
        return;
    if (!s.dragging)
        steps.push_back({ViewLayer::SelectionRect});
    if (s.tool == GlyphTool::RotateSkewBox)
        steps.push_back({ViewLayer::TransformBox});
}

void planRulers(const ViewDrawState& s, std::vector<ViewLayerStep>& steps)
{
    if (!s.display.scale)
        return;
    steps.push_back({ViewLayer::Rulers});
    if (!s.fixedWidth)
        steps.push_back({ViewLayer::AdvanceMark, s.advanceWidth});
    if (s.palt) {
        // With advance width 1000, placement -100 and advance -200 the marks fall at 100 and 900,
        // which is 800 apart: the adjusted advance.
        steps.push_back({ViewLayer::PaltMark, -s.paltPlacement});
        steps.push_back({ViewLayer::PaltMark, s.advanceWidth + s.paltAdvance - s.paltPlacement});
    }
    if (s.ownVerticalMetrics) {
        if (s.fontKind != kFontKindWithoutOwnOrigins && s.vertOriginRecord)
            steps.push_back({ViewLayer::VertOriginMark, s.vertOrigin});
        // The advance runs downward from the origin: origin 880 and height 1000 put the mark at
        // -120.
        steps.push_back({ViewLayer::VertAdvanceMark, s.vertOrigin - s.advanceHeight});
    }
    if (s.vpal) {
        steps.push_back({ViewLayer::VpalMark, s.vertOrigin - s.vpalPlacement});
        steps.push_back({ViewLayer::VpalMark, s.vertOrigin - s.vpalPlacement - s.vpalAdvance - s.advanceHeight});
    }
}

} // namespace

std::vector<ViewLayerStep> PlanViewLayers(const ViewDrawState& state)
{
    std::vector<ViewLayerStep> steps;
    planBackground(state, steps);
    planOutline(state, steps);
    planPoints(state, steps);
    planSelection(state, steps);
    planRulers(state, steps);
    return steps;
}
