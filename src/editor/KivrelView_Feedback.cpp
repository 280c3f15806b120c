// Drag feedback of the mouse tools: figures that invert what lies under them,
// so that drawing the same figure again restores the picture.

#include "editor/KivrelView.h"

#include <QPainter>

namespace {

void InvertingPen(QPainter& painter, Qt::PenStyle style, QPainter::CompositionMode mode)
{
    QPen pen(Qt::white, 1, style);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(mode);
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

void CKivrelView::DrawXorRect(QPainter& painter, int x1, int y1, int x2, int y2)
{
    painter.save();
    InvertingPen(painter, Qt::SolidLine, QPainter::RasterOp_SourceXorDestination);
    const QPoint a = GlyphToClient(x1, y1), b = GlyphToClient(x2, y2);
    painter.drawLine(a.x(), a.y(), b.x(), a.y());
    painter.drawLine(b.x(), a.y() + (b.y() > a.y() ? 1 : -1), b.x(), b.y());
    painter.drawLine(b.x() + (a.x() > b.x() ? 1 : -1), b.y(), a.x(), b.y());
    painter.drawLine(a.x(), b.y() + (a.y() > b.y() ? 1 : -1), a.x(), a.y() + (b.y() > a.y() ? 1 : -1));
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
