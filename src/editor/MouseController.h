#pragma once
// The select tool and the rotate/skew box of the glyph editing view, over
// abstract mouse events: a press, moves, a release and double clicks turn
// into edits of the shown glyph record. The view supplies the events in its
// logical pixels (y up, the glyph origin at 0, 0), and answers what the
// controller asks through CMouseHost; the controller keeps the drag state.

#include "editor/HitTest.h"
#include "editor/MetricValues.h"
#include "editor/SegmentDrag.h"
#include "editor/SelectionHandles.h"
#include "geometry/GlyphPoint.h"
#include "geometry/GuideLine.h"
#include "geometry/ViewScale.h"
#include "model/CharData.h"
#include "model/EditSettings.h"

#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct MouseInput {
    QPoint device;
    QPoint logical;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // Milliseconds, from any fixed start.
    uint64_t time = 0;
};

// Command ids the controller sends through the command route.
namespace MouseCommand {
inline constexpr unsigned RotateSlant = 33176;
inline constexpr unsigned TransformCentre = 32865;
inline constexpr unsigned PointCorner = 32823;
inline constexpr unsigned PointSmooth = 32824;
inline constexpr unsigned PointNumericEntry = 33175;
} // namespace MouseCommand

// What the size dialog of the shape tools answered: the size, and whether
// Alt was held when it was confirmed (the click is then the centre).
struct ShapeSizeAnswer {
    int width = 100;
    int height = 100;
    bool centred = false;
};

// A drawing tool's drag figure, in font units (the trace in logical pixels).
struct DrawToolFeedback {
    enum class Kind { None, Rectangle, Ellipse, Line, Trace };
    Kind kind = Kind::None;
    QPoint from;
    QPoint to;
    const std::vector<QPoint>* trace = nullptr;
    // The lasso's trace is shown closed back to its start.
    bool closed = false;
};

struct GuideLineLists;

// ---- Metric lines, guide lines and the view tools: what they read of the view ----
// The glyph's metrics with the rules that tie them and where their marks are.
struct MetricDragContext {
    MetricValues values;
    MetricDragRules rules;
    bool fixedWidth = false;
    // The glyph keeps vertical metrics of its own.
    bool ownVerticalMetrics = false;
    // The vertical-origin line can be dragged (a VORG entry, not an
    // identity-ordered font).
    bool vertOriginMovable = false;
};

// The view's zoom and scroll state for the zoom tool and the hand.
struct ViewPlace {
    double zoom = 1;
    double maxZoom = 20;
    QPoint scroll;
    QPoint maxScroll;
    // The client area less the rulers when they are shown.
    QSize usable;
};

// What the controller asks of the view it works in. Every hook a real view
// must answer is pure, so that a host that forgets one does not build; only
// the capture keeps a quiet default, since a toolkit that grabs the mouse
// for the pressed button has nothing more to do.
class CMouseHost {
public:
    virtual ~CMouseHost() = default;
    // The shown glyph's record; null when there is none.
    virtual CCharData* Glyph() = 0;
    virtual const CEditSettings& Settings() const = 0;
    virtual ViewScale Scale() const = 0;
    // Outline changed: modified byte and flag, the undo step, repaint.
    virtual void CompleteEdit() = 0;
    virtual void RunCommand(unsigned id) = 0;
    virtual void SetCurrentPoint(int index) = 0;
    virtual void Repaint() = 0;
    // The selection or the outline changed: the point table beside the view
    // applies its pending cell edit and shows the glyph's points anew.
    virtual void SyncPointTable() = 0;
    virtual void SetCursorCode(int code) = 0;
    virtual void ShowCursorPosition(int x, int y) = 0;
    virtual void SetCapture(bool) {}

    // ---- The drawing tools (MouseController_Shape/_Pen/_Freehand/_CutOut.cpp) ----
    // The tool bar keeps its tool after a finished shape ("bPaletteToolContinue").
    virtual bool PaletteToolContinue() const = 0;
    virtual int UnitsPerEm() const = 0;
    // The thick-pen size box's entry (0..6).
    virtual int ThickPenSelection() const = 0;
    // The size dialog of a click with the rectangle or ellipse tool; nullopt on Cancel.
    virtual std::optional<ShapeSizeAnswer> AskShapeSize(bool ellipse) = 0;
    // The polygon tool keeps the mouse between clicks.
    virtual void HoldCapture(bool on) = 0;
    // A drawing in progress changed the outline: modified byte and flag, no undo step yet.
    virtual void MarkModified() = 0;
    // A finished shape or path put the glyph back to another tool.
    virtual void ToolChanged() = 0;
    // A cut piece is dragged out: the view draws the remainder in place of the outline.
    virtual void ShowCutRemainder(bool on) = 0;

    // ---- Metric lines, guide lines and the view tools ----
    // False when there is no glyph whose metrics could be dragged.
    virtual bool ReadMetrics(MetricDragContext& context) const = 0;
    // Writes the values that differ from the glyph's.
    virtual void WriteMetrics(const MetricValues& values) = 0;
    // The origin line previewed at x while it is dragged; none ends it.
    virtual void PreviewOriginLine(std::optional<int> x) = 0;
    // Null when there are no guide lines to hit.
    virtual GuideLineLists* GuideLines() = 0;
    virtual bool GuidesShown() const = 0;
    virtual bool RulersShown() const = 0;
    virtual QSize RulerSize() const = 0;
    virtual QSize ClientSize() const = 0;
    // The guides being dragged, drawn over the picture; null for none.
    virtual void ShowWorkingGuides(const CGuideLine* vertical, const CGuideLine* horizontal) = 0;
    virtual ViewPlace Place() const = 0;
    virtual void SetPlace(double zoom, QPoint scroll) = 0;
    virtual void SetScroll(QPoint scroll) = 0;
    virtual void PushZoomHistory(double zoom) = 0;
    // Ends the scroll tool taken while a key was held; false when it was not.
    virtual bool EndTemporaryScroll() = 0;
    // A cursor by id while the hand grabs; 0 gives the tool's own back.
    virtual void ShowViewCursor(int id) = 0;
    // Repaints at once, not at the next turn of the event loop.
    virtual void UpdateNow() = 0;
    virtual void OpenGuideProperties(int vertical, int horizontal) = 0;
};

class CMouseController {
public:
    explicit CMouseController(CMouseHost& host) : m_host(host) {}

    void OnLButtonDown(const MouseInput& in);
    void OnMouseMove(const MouseInput& in);
    void OnLButtonUp(const MouseInput& in);
    void OnLButtonDblClk(const MouseInput& in);

    // What the view draws over the picture while a drag lasts.
    bool IsTracking() const { return m_bTracking; }
    bool IsRubberBand() const { return m_bRubberBand; }
    bool IsBoxDrag() const { return m_bTracking && m_nHandle != HandleCode::None && m_nHandle != HandleCode::Point; }
    // The band's rectangle in font units.
    GlyphRect RubberBand() const;
    // The previewed selection box corners in font units.
    const std::array<QPoint, 4>& BoxPreview() const { return m_BoxPreview; }
    int HandleCodeNow() const { return m_nHandle; }
    // The point a point drag moves; -1 when no point is dragged.
    int DraggedPoint() const { return m_bTracking && m_bPointDrag ? m_nDragPoint : -1; }
    QPoint StrokeWidths() const { return m_StrokeWidths; }

    // ---- The drawing tools (MouseController_Shape/_Pen/_Freehand/_CutOut.cpp) ----
    // A right click: true when it closed the contour being drawn (no menu
    // opens then).
    bool OnRButtonDown(const MouseInput& in);
    // The view lost the focus or the mouse: a polygon in progress lets go.
    void OnCaptureLost();
    bool HoldsPolygonCapture() const { return m_bPolygonCapture; }
    DrawToolFeedback DrawFeedback() const;

    // ---- Metric lines, guide lines and the view tools (MouseController_Metric.cpp,
    // MouseController_Tools.cpp) ----
    void OnMButtonDown(const MouseInput& in);
    void OnMButtonUp(const MouseInput& in);
    // What the view draws while a tool of these drags.
    enum class ToolDrag { None, Metric, Guide, GuideTool, Ruler, Zoom, Pan, KnifeGlue };
    ToolDrag ToolDragNow() const { return m_Tool.drag; }
    // Guide tool, ruler, knife and glue: from and to in font units; the zoom
    // rectangle in logical pixels.
    QPoint ToolDragFrom() const { return m_Tool.press; }
    QPoint ToolDragTo() const { return m_Tool.last; }

private:
    // ---- Metric lines, guide lines and the view tools ----
    struct ToolState {
        ToolDrag drag = ToolDrag::None;
        // The MetricLine dragged (editor/MetricHitTest.h).
        int metric = 0;
        bool vertGuide = false, horzGuide = false;
        CGuideLine vertLine, horzLine, vertBackup, horzBackup;
        bool middle = false;
        QPoint press, last, pressLogical, scroll;
    };
    bool ToolPress(const MouseInput& in);
    bool ToolMove(const MouseInput& in);
    bool ToolRelease(const MouseInput& in);
    bool ToolDoubleClick(const MouseInput& in);
    bool MetricOrGuidePress(const MouseInput& in);
    bool RulerPress(const MetricDragContext& m, const MouseInput& in);
    bool ShiftLinePress(const MetricDragContext& m, const MouseInput& in);
    bool LiftGuides(const MouseInput& in);
    void StartMetricDrag(int line);
    void StartNewGuides(bool vertical, bool horizontal, QPoint font, QPoint logical);
    void MetricMove(const MouseInput& in);
    void MetricRelease(CCharData& glyph, const MouseInput& in);
    void GuideMove(const MouseInput& in);
    void GuideRelease(const MouseInput& in);
    void AlignPress(CCharData& glyph, const MouseInput& in);
    void ZoomRelease(CCharData& glyph, const MouseInput& in);
    void PanMove(const MouseInput& in);
    void ScrollRelease(CCharData& glyph);
    void GuideToolRelease(CCharData& glyph);
    void KnifeGlueRelease(CCharData& glyph, const MouseInput& in);
    void BackToPreviousTool(CCharData& glyph);
    bool ToolReturns(const CCharData& glyph) const;
    void ClearSelectionForTool(CCharData& glyph);
    ToolState m_Tool;

    struct FontPoint {
        QPoint raw;
        QPoint snapped;
    };
    FontPoint ToFont(const MouseInput& in, bool clamp) const;
    HandleHit HandleAt(const CCharData& glyph, QPoint cursor) const;
    void AutoRotate();
    void AfterSelectionChange();

    // Presses.
    bool TripleClick(CCharData& glyph, const MouseInput& in);
    // A press that does not add to the selection drops it and leaves the
    // rotate and skew box; true when marks went and the view needs repainting.
    static bool DropSelectionForPress(CCharData& glyph);
    bool CtrlPressOnSelection(CCharData& glyph, const MouseInput& in);
    void PointPress(CCharData& glyph, int index, const MouseInput& in, const FontPoint& p);
    int PullHandle(CCharData& glyph, int index);
    void EmptySpacePress(CCharData& glyph, const MouseInput& in, const FontPoint& p);

    // Drags.
    void PointDrag(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void PointRelease(CCharData& glyph, const MouseInput& in);
    void SegmentRelease(CCharData& glyph);
    void BandRelease(CCharData& glyph, const MouseInput& in);
    void Hover(CCharData& glyph, const MouseInput& in);

    // The selection box (MouseController_Box.cpp).
    void BoxPress(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void BoxStep(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void BoxRelease(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void BoxMove(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void BoxScale(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void SetPreview(const GlyphRect& r);

    // Double clicks.
    void PointDoubleClick(CCharData& glyph, int index, const MouseInput& in);
    bool SegmentAt(const CCharData& glyph, QPoint cursor, SegmentHit& hit, double wide = 10.0) const;

    // ---- The drawing tools ----
    bool DrawToolDown(const MouseInput& in);
    bool DrawToolMove(const MouseInput& in);
    bool DrawToolUp(const MouseInput& in);
    bool DrawToolDblClk(const MouseInput& in);
    bool DrawPressPrologue(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void DrawToolPress(CCharData& glyph, int index, const MouseInput& in, const FontPoint& p);
    void ApplyToolReset(CCharData& glyph);
    // The closing steps of the contour being drawn; false when it has fewer
    // than three points (or, with openOnly, is already closed).
    bool CloseDrawnContour(CCharData& glyph, bool openOnly);
    void ShapePress(CCharData& glyph);
    void ShapeMove(const MouseInput& in, const FontPoint& p);
    void ShapeRelease(CCharData& glyph, const MouseInput& in);
    void LinePress(CCharData& glyph, int index, const FontPoint& p);
    void LineMove(const MouseInput& in, const FontPoint& p);
    void LineRelease(CCharData& glyph, const MouseInput& in);
    void PolygonPress(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void PenPress(CCharData& glyph, int index, const MouseInput& in, const FontPoint& p);
    void PenDrag(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void PenClosingDrag(CCharData& glyph, const MouseInput& in, QPoint d);
    void PenRelease(CCharData& glyph);
    bool InsertPointPress(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void EraserPress(CCharData& glyph, int index);
    void EraserMove(CCharData& glyph, const MouseInput& in);
    void EraserRelease(CCharData& glyph);
    void TracePress(const MouseInput& in);
    void TraceMove(const MouseInput& in);
    void PencilRelease(CCharData& glyph, const MouseInput& in);
    void ThickPencilRelease(CCharData& glyph, const MouseInput& in);
    void LassoRelease(CCharData& glyph, const MouseInput& in);
    void CutOutRelease(CCharData& glyph, const MouseInput& in);
    bool CutPiecePress(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void CutPieceMove(CCharData& glyph, const MouseInput& in, const FontPoint& p);
    void CutPieceRelease(CCharData& glyph, const FontPoint& p);
    bool IsOnCutPiece(const CCharData& glyph, QPoint cursor) const;
    // Whether the cursor lies within `pixels` of a font-unit point.
    bool IsNear(const CGlyphPoint& point, QPoint cursor, int pixels) const;
    void StartDrawDrag(uint8_t tool);

    uint8_t m_DrawTool = 0;
    bool m_bPolygonCapture = false;
    bool m_bPenClosing = false;
    bool m_bPenDragged = false;
    bool m_bErased = false;
    bool m_bPieceDrag = false;
    bool m_bPieceMove = false;
    bool m_bPressOnLastPoint = false;
    bool m_bShapeCentred = false;
    // The freehand trace in logical pixels.
    std::vector<QPoint> m_Trace;

    CMouseHost& m_host;
    bool m_bTracking = false;
    QPoint m_PressPoint;
    QPoint m_LastPoint;
    QPoint m_AnchorPoint;
    std::optional<QPoint> m_AuxPoint;
    QPoint m_LogicalPress;
    int m_nHandle = HandleCode::None;
    int m_nHandleType = 0;
    QPoint m_GrabPoint;
    QPoint m_PressRaw;
    CCharData m_GlyphCopy;
    std::vector<CGlyphPoint> m_PreDrag;
    QPoint m_StrokeWidths {-1, -1};
    bool m_bRubberBand = false;
    QPoint m_BandCorner;
    QPoint m_BandEnd;
    bool m_bSegmentDrag = false;
    bool m_bMoveWhole = false;
    bool m_bChanged = false;
    int m_nSegment = -1;
    double m_SegmentParam = 0;
    SegmentDragState m_SegmentCopy;
    bool m_bCtrlSelectPending = false;
    bool m_bCtrlDeselectPending = false;
    int m_nCtrlSelectSegment = -1;
    int m_nCtrlDeselectSegment = -1;
    std::optional<uint64_t> m_LastDblClk;
    int m_nDragPoint = -1;
    bool m_bPointDrag = false;
    GlyphRect m_Preview;
    std::array<QPoint, 4> m_BoxPreview {};
};
