// What the view tools draw over the finished picture while they drag: the
// guide-line tool's dotted blue line, the ruler's measuring line, the zoom
// rectangle and the knife's and glue's inverting line. Drawn into the frame buffer
// like every other drag feedback, never onto the window directly.

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "model/KivrelDoc.h"

#include <QPainter>

namespace {

QPen dottedPen(const QColor& colour)
{
    QPen pen(colour, 1, Qt::DotLine);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

bool CKivrelView::DrawViewToolFeedback(QPainter& painter)
{
    const CCharData* record = ShownRecord();
    if (!m_Mouse || !record)
        return false;
    using Drag = CMouseController::ToolDrag;
    const Drag drag = m_Mouse->ToolDragNow();
    if (drag == Drag::None || drag == Drag::Metric || drag == Drag::Guide || drag == Drag::Pan)
        return drag != Drag::None;
    const QPoint from = m_Mouse->ToolDragFrom(), to = m_Mouse->ToolDragTo();
    painter.save();
    if (m_Display.scale)
        painter.setClipRect(QRect(QPoint(m_RulerSize.width(), m_RulerSize.height()), viewport()->rect().bottomRight()));
    switch (drag) {
    case Drag::GuideTool:
        painter.setPen(dottedPen(ColorFromRef(ViewColour::kGuidePreview)));
        painter.drawLine(GlyphToClient(from.x(), from.y()), GlyphToClient(to.x(), to.y()));
        break;
    case Drag::KnifeGlue: DrawXorLine(painter, from.x(), from.y(), to.x(), to.y()); break;
    case Drag::Ruler:
        DrawMeasureLine(painter, CDBPoint(from.x(), from.y()), CDBPoint(to.x(), to.y()), record->m_Outline, true, true,
                        true, false);
        break;
    case Drag::Zoom:
        painter.setPen(dottedPen(Qt::black));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(LogicalToClient(from.x(), from.y()), LogicalToClient(to.x(), to.y())).normalized());
        break;
    default: break;
    }
    painter.restore();
    return true;
}
