// The editing view's picture: which layers one frame paints, in which order,
// and the mapping every painter shares. A font-unit value v lies at logical
// RoundToInt(v * zoom); the logical space has its origin on the glyph origin,
// one unit per pixel, and y grows upwards.

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

// RenderFrame prepares the back buffer and hands it to OnDraw. OnDraw collects the state of view,
// document and glyph with CurrentDrawState, lets PlanViewLayers turn it into an ordered list of
// steps, and RunLayerStep sends each step to its painter. Without a shown glyph or a positive zoom
// the picture stays plain white. The small helpers before that convert between font units, logical
// units and client pixels.
int CKivrelView::Logical(double v) const
{
    return RoundToInt(v * m_geom.zoom);
}

// Client rows grow downwards, so y is subtracted: with the origin at client (200, 300), logical
// (10, 40) lands on (210, 260). ClientToLogical is the inverse.
QPoint CKivrelView::LogicalToClient(int x, int y) const
{
    const QPoint origin = ViewportOrigin();
    return {origin.x() + x, origin.y() - y};
}

// Gives the painter the same mapping as LogicalToClient, for code that passes logical coordinates
// directly. It replaces any transform already set, and text drawn under it would come out upside
// down.
void CKivrelView::SetYUpMapping(QPainter& painter) const
{
    const QPoint origin = ViewportOrigin();
    painter.setTransform(QTransform(1, 0, 0, -1, origin.x(), origin.y()));
}

bool CKivrelView::IsCtrlHeld() const
{
    // The key set holds only what this view's key events reported; the query also catches a Ctrl
    // pressed while the focus was elsewhere.
    return m_HeldKeys.contains(Qt::Key_Control) ||
           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

QColor CKivrelView::ButtonFace() const
{
    return QApplication::palette().color(QPalette::Button);
}

QColor CKivrelView::LightenedButtonFace() const
{
    const QColor face = ButtonFace();
    // Moves a channel a third of the way to 255, in whole numbers: 240 becomes 245, and 255 stays,
    // so the result cannot leave the colour range.
    const auto lighten = [](int c) { return c + (255 - c) / 3; };
    return QColor(lighten(face.red()), lighten(face.green()), lighten(face.blue()));
}

bool CKivrelView::IsDragInProgress() const
{
    // The controller is created on first use by MouseController(), so it may still be null when a
    // frame is painted.
    return m_bDragging || (m_Mouse && m_Mouse->IsTracking());
}

ViewDrawState CKivrelView::CurrentDrawState() const
{
    ViewDrawState s;
    const CKivrelDoc* doc = GetKivrelDoc();
    const CCharData* record = ShownRecord();
    if (!doc || !record)
        return s;
    s.display = m_Display;
    s.guideLines = m_bGuideLinesShown;
    s.wallpaper = m_bWallpaperShown;
    s.wallpaperLoaded = !m_Wallpaper.IsEmpty();
    s.templateWhenNoPoint = doc->m_Settings.bDispTmplFontWhenNoPoint != 0;
    s.drawCoordinateValue = doc->m_Settings.bDrawCoordinateValue != 0;
    // With Ctrl down the four flags keep their defaults, so that Ctrl+C or Ctrl+V does not switch
    // the display as a bare C or V does. IsHeldToggle follows the same rule.
    if (!IsCtrlHeld()) {
        s.spaceHeld = m_HeldKeys.contains(Qt::Key_Space);
        s.bHeld = m_HeldKeys.contains(Qt::Key_B);
        s.cHeld = m_HeldKeys.contains(Qt::Key_C);
        s.vHeld = m_HeldKeys.contains(Qt::Key_V);
    }
    s.tool = record->m_Edit->m_Tool;
    s.outlineEmpty = record->m_Outline.empty();
    s.cutPieceEmpty = record->m_Edit->m_CutPiece.empty();
    s.showCutRemainder = m_bShowCutRemainder;
    s.selection = record->m_Edit->m_bSelection != 0;
    s.dragging = IsDragInProgress();
    s.strokeEmpty = m_Stroke.empty();

    const uint16_t glyph = uint16_t(m_nGlyph);
    s.fixedWidth = record->m_Flags & CharFlag::FixedWidth;
    s.advanceWidth = doc->GetAdvanceWidth(glyph);
    GPOS_palt palt;
    // The order matters: GetPalt is asked only if the record has the flag, and palt is read only
    // after it succeeded. Otherwise placement and advance are 0. The vertical values below work
    // the same way.
    s.palt = record->m_bHasPalt && doc->GetPalt(glyph, palt);
    s.paltPlacement = s.palt ? palt.placement : 0;
    s.paltAdvance = s.palt ? palt.advance : 0;
    s.ownVerticalMetrics = record->m_bOwnVertOrigin != 0;
    s.vertOriginRecord = doc->HasVertOriginY(glyph);
    s.fontKind = doc->m_FontKind;
    s.vertOrigin = record->m_VertOriginY;
    s.advanceHeight = doc->GetAdvanceHeight(glyph);
    GPOS_vpal vpal;
    s.vpal = record->m_bHasVpal && doc->GetVpal(glyph, vpal);
    s.vpalPlacement = s.vpal ? vpal.placement : 0;
    s.vpalAdvance = s.vpal ? vpal.advance : 0;
    return s;
}

void CKivrelView::OnDraw(QPainter& painter)
{
    const CCharData* record = ShownRecord();
    // Written as a negation so that a NaN zoom is refused along with zero and negative ones.
    if (!record || !(m_geom.zoom > 0))
        return;
    for (const ViewLayerStep& step : PlanViewLayers(CurrentDrawState())) {
        // Pen, clip, transform and composition mode set by one layer must not reach the next.
        painter.save();
        RunLayerStep(painter, step, *record);
        painter.restore();
    }
}

// The meaning of step.value depends on the layer: a colour for the template glyph, a yes or no for
// the point marks, a number passed on for the palt and vpal marks. A new ViewLayer without a case
// here paints nothing.
void CKivrelView::RunLayerStep(QPainter& painter, const ViewLayerStep& step, const CCharData& record)
{
    switch (step.layer) {
    case ViewLayer::Wallpaper: return DrawWallpaper(painter);
    case ViewLayer::TemplateGlyph: return DrawTemplateGlyph(painter, ColorFromRef(COLORREF(step.value)));
    case ViewLayer::Grid: return DrawGrid(painter);
    case ViewLayer::GuideLines: return DrawGuideLines(painter);
    case ViewLayer::MetricLines: return DrawMetricLines(painter);
    case ViewLayer::BoundsDimensions: return DrawBoundsDimensions(painter);
    case ViewLayer::StrokePoints: return DrawStrokePoints(painter, m_Stroke);
    case ViewLayer::Outline: return DrawOutline(painter, record.m_Outline);
    case ViewLayer::CutRemainderOutline: return DrawOutline(painter, record.m_Edit->m_CutRemainder);
    case ViewLayer::GuideLineDimensions: return DrawGuideLineDimensions(painter);
    case ViewLayer::CutPieceOutline: return DrawOutline(painter, record.m_Edit->m_CutPiece);
    case ViewLayer::CutPieceMarks: return DrawPointMarks(painter, record.m_Edit->m_CutPiece, false);
    case ViewLayer::ControlPolygon: return DrawControlPolygon(painter);
    case ViewLayer::DragHandles: return DrawDragHandles(painter);
    case ViewLayer::PointMarks: return DrawPointMarks(painter, record.m_Outline, step.value != 0);
    case ViewLayer::PointCoordinates: return DrawPointCoordinates(painter);
    case ViewLayer::PointNumbers: return DrawPointNumbers(painter);
    case ViewLayer::SelectionRect: return DrawSelectionRect(painter);
    case ViewLayer::TransformBox: return DrawTransformBox(painter);
    case ViewLayer::Rulers: return DrawRulers(painter);
    case ViewLayer::AdvanceMark: return DrawAdvanceRulerMark(painter);
    case ViewLayer::PaltMark: return DrawPaltRulerMark(painter, step.value);
    case ViewLayer::VertOriginMark: return DrawVertOriginRulerMark(painter);
    case ViewLayer::VertAdvanceMark: return DrawVertAdvanceRulerMark(painter);
    case ViewLayer::VpalMark: return DrawVpalRulerMark(painter, step.value);
    }
}

QImage CKivrelView::RenderFrame()
{
    if (m_BackBuffer.size() != viewport()->size())
        OnSize(viewport()->size());
    // A buffer without pixels cannot be painted on, so the caller must be ready for a null image.
    if (m_BackBuffer.isNull())
        return {};
    QPainter back(&m_BackBuffer);
    back.fillRect(m_BackBuffer.rect(), Qt::white);
    OnDraw(back);
    // Painting has to be finished before the pixels are copied. The copy is deep, so drawing on
    // the returned image leaves m_BackBuffer as it is.
    back.end();
    return m_BackBuffer.copy();
}

// ---- Layers whose painters belong to the reference layers, the metric lines
// and the drag feedback; each is called in its place above.

