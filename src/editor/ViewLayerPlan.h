#pragma once
// Which layers the editing view paints for one frame, and in which order:
// each layer paints over the ones before it. The view fills a ViewDrawState
// from the document, the glyph record, its switches and the keys held at the
// moment of painting, and runs the steps of the plan in order.

#include "editor/GlyphViewColours.h"
#include <cstdint>
#include <vector>

enum class ViewLayer {
    Wallpaper,
    TemplateGlyph,
    Grid,
    GuideLines,
    MetricLines,
    BoundsDimensions,
    StrokePoints,
    Outline,
    CutRemainderOutline,
    GuideLineDimensions,
    CutPieceOutline,
    CutPieceMarks,
    ControlPolygon,
    DragHandles,
    PointMarks,
    PointCoordinates,
    PointNumbers,
    SelectionRect,
    TransformBox,
    Rulers,
    AdvanceMark,
    PaltMark,
    VertOriginMark,
    VertAdvanceMark,
    VpalMark,
};

struct ViewLayerStep {
    ViewLayer layer;
    // TemplateGlyph: its colour as a COLORREF; the ruler marks: the position in
    // font units; PointMarks: 1 when winding arrows are drawn.
    int value = 0;

    bool operator==(const ViewLayerStep&) const = default;
};

// The display switches a new glyph window starts from ("Settings" values).
struct ViewDisplayFlags {
    bool fill = false;
    bool pointText = false;
    bool pointMark = true;
    bool connectLine = false;
    bool scale = true;
    bool gridLine = false;
    bool templateFont = false;
    bool contourStartMark = true;
    bool boundingBox = false;
};

struct ViewDrawState {
    // Display switches of the view.
    ViewDisplayFlags display;
    bool guideLines = true;
    bool wallpaper = false;
    bool wallpaperLoaded = false;
    // Document options.
    bool templateWhenNoPoint = false;
    bool drawCoordinateValue = false;
    // Keys held now (Ctrl already taken into account: none is set while it is held).
    bool spaceHeld = false;
    bool bHeld = false;
    bool cHeld = false;
    bool vHeld = false;
    // The glyph record and the view's transient state.
    int tool = 0;
    bool outlineEmpty = true;
    bool cutPieceEmpty = true;
    bool showCutRemainder = false;
    bool selection = false;
    bool dragging = false;
    bool strokeEmpty = true;
    // Ruler marks.
    bool fixedWidth = false;
    int advanceWidth = 0;
    bool palt = false;
    int paltPlacement = 0;
    int paltAdvance = 0;
    bool ownVerticalMetrics = false;
    bool vertOriginRecord = false;
    int fontKind = 0;
    int vertOrigin = 0;
    int advanceHeight = 0;
    bool vpal = false;
    int vpalPlacement = 0;
    int vpalAdvance = 0;

    bool FillShown() const { return display.fill != spaceHeld; }
    bool BoundsShown() const { return display.boundingBox != bHeld; }
    bool PointMarksShown() const { return display.pointMark != cHeld; }
};

inline constexpr int kTemplateCyan = int(ViewColour::kTemplateGlyph);
inline constexpr int kTemplateGrey = int(ViewColour::kTemplateGlyphNoPoints);

std::vector<ViewLayerStep> PlanViewLayers(const ViewDrawState& state);
