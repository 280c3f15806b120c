// Drag feedback of the mouse tools, drawn over a copy of the finished picture
// (the view's second buffer): figures that invert what lies under them, so
// that drawing the same figure again restores the picture, and the cross-hair
// and curve handles of a dragged point.

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "editor/DraggedPointCurves.h"
#include "model/KivrelDoc.h"

#include <QPainter>

#include <algorithm>

namespace {

void InvertingPen(QPainter& painter, Qt::PenStyle style, QPainter::CompositionMode mode)
{
    QPen pen(Qt::white, 1, style);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(mode);
}

// The four sides between two client corners, each pixel once: an inverting
// pen must not touch a corner twice, or the corner would be put back.
void RectSides(QPainter& painter, QPoint a, QPoint b)
{
    painter.drawLine(a.x(), a.y(), b.x(), a.y());
    painter.drawLine(b.x(), a.y() + (b.y() > a.y() ? 1 : -1), b.x(), b.y());
    painter.drawLine(b.x() + (a.x() > b.x() ? 1 : -1), b.y(), a.x(), b.y());
    painter.drawLine(a.x(), b.y() + (a.y() > b.y() ? 1 : -1), a.x(), a.y() + (b.y() > a.y() ? 1 : -1));
}

} // namespace

void CKivrelView::DrawXorLine(QPainter& painter, int x1, int y1, int x2, int y2)
{
    painter.save();
    // NOT of the destination: white source XOR destination inverts it.
    InvertingPen(painter, Qt::SolidLine, QPainter::RasterOp_SourceXorDestination);
    painter.drawLine(GlyphToClient(x1, y1), GlyphToClient(x2, y2));
    painter.restore();
}

void CKivrelView::DrawXorRect(QPainter& painter, int x1, int y1, int x2, int y2, Qt::PenStyle style)
{
    painter.save();
    InvertingPen(painter, style, QPainter::RasterOp_SourceXorDestination);
    RectSides(painter, GlyphToClient(x1, y1), GlyphToClient(x2, y2));
    painter.restore();
}

void CKivrelView::DrawXorEllipse(QPainter& painter, QPoint corner1, QPoint corner2)
{
    painter.save();
    InvertingPen(painter, Qt::SolidLine, QPainter::RasterOp_SourceXorDestination);
    const QPoint a = GlyphToClient(corner1.x(), corner1.y()), b = GlyphToClient(corner2.x(), corner2.y());
    // The outline runs through the pixels of both corners' columns and rows.
    const QPoint topLeft(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    painter.drawEllipse(QRect(topLeft, QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()))));
    painter.restore();
}

void CKivrelView::DrawXorQuad(QPainter& painter, const std::array<QPoint, 4>& corners)
{
    painter.save();
    InvertingPen(painter, Qt::DotLine, QPainter::RasterOp_SourceXorDestination);
    QPolygon polygon;
    for (const QPoint& p : corners)
        polygon << GlyphToClient(p.x(), p.y());
    painter.drawPolygon(polygon);
    painter.restore();
}

void CKivrelView::DrawSelectionRubberBand(QPainter& painter, int x, int y)
{
    const CCharData* record = ShownRecord();
    if (!record)
        return;
    // The band starts at the selection rectangle's first corner, where the press was.
    const GlyphRect& band = record->m_Edit->m_rcSelection;
    DrawXorRect(painter, band.left, band.bottom, x, y, Qt::DotLine);
}

void CKivrelView::DrawCrossHair(QPainter& painter, int x, int y)
{
    // Grey over the light grey grid, so that the lines stay apart from it.
    QPen pen(ColorFromRef(m_Display.gridLine ? ViewColour::kGrey : ViewColour::kLightGrey), 1);
    pen.setCosmetic(true);
    painter.save();
    painter.setPen(pen);
    const QPoint at = GlyphToClient(x, y);
    const QRect area = viewport()->rect();
    painter.drawLine(area.left(), at.y(), area.right(), at.y());
    painter.drawLine(at.x(), area.top(), at.x(), area.bottom());
    painter.restore();
}

void CKivrelView::DrawDraggedPointHandles(QPainter& painter)
{
    const CKivrelDoc* doc = GetKivrelDoc();
    const CCharData* record = ShownRecord();
    if (!doc || !record)
        return;
    const std::vector<CGlyphPoint>& outline = record->m_Outline;
    const auto onScreen = [&](int i) { return QPoint(Logical(outline[size_t(i)].x), Logical(outline[size_t(i)].y)); };
    const auto handle = [&](int anchor, int control) {
        if (onScreen(anchor) != onScreen(control))
            DrawHandleLine(painter, outline[size_t(anchor)].x, outline[size_t(anchor)].y, outline[size_t(control)].x,
                           outline[size_t(control)].y);
    };
    for (const DraggedCurve& curve : CurvesMovedByPoint(outline, doc->m_nCurrentPoint)) {
        handle(curve.start, curve.controls.front());
        handle(curve.end, curve.controls.back());
        for (int control : curve.controls)
            DrawControlMark(painter, outline[size_t(control)].x, outline[size_t(control)].y, false);
    }
}
