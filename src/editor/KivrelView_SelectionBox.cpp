// The selection's frame with its handles, and the transform box of icons
// around it, drawn over the outline.

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "editor/SelectionBoxPlan.h"
#include "platform/ScreenDpi.h"

#include <QPainter>

namespace {

// A cosmetic pen keeps its width of one pixel whatever transform the painter has.
QPen OnePixelPen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, 1, style);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

void CKivrelView::DrawSelectionRect(QPainter& painter)
{
    const CCharData* record = ShownRecord();
    if (!record)
        return;
    const GlyphRect r = NormalizedSelection(record->m_Edit->m_rcSelection);
    // A selection with no width or no height gets no frame, but its handles are still drawn below.
    if (r.left != r.right && r.top != r.bottom) {
        const QPoint tl = LogicalToClient(Logical(r.left), Logical(r.top));
        const QPoint br = LogicalToClient(Logical(r.right), Logical(r.bottom));
        painter.setPen(OnePixelPen(ColorFromRef(ViewColour::kSelectionRect), Qt::DotLine));
        // Separate lines leave the inside untouched; drawRect would also fill it with whatever
        // brush the painter holds at this point.
        painter.drawLine(tl.x(), tl.y(), br.x(), tl.y());
        painter.drawLine(br.x(), tl.y(), br.x(), br.y());
        painter.drawLine(br.x(), br.y(), tl.x(), br.y());
        painter.drawLine(tl.x(), br.y(), tl.x(), tl.y());
    }
    // The circles take the brush the outline layers leave: filled black only
    // in fill mode without point marks.
    const ViewDrawState s = CurrentDrawState();
    painter.setBrush(s.FillShown() && !s.PointMarksShown() ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    const int r4 = m_Px.handleRadius;
    const QPen outer = OnePixelPen(s.BoundsShown() ? QColor(Qt::black) : ColorFromRef(ViewColour::kGrey));
    // Positions come back in zoomed, y-up pixels, which LogicalToClient turns into viewport
    // points. Each handle is a light ring just inside a darker one: with a radius of 4 the outer
    // circle is 8 across and the inner one 6. The outer ring is drawn last and so lies on top.
    for (const QPoint& at : SelectionHandlePositions(record->m_Edit->m_rcSelection, m_geom.zoom, m_Px.handleDistance)) {
        const QPoint c = LogicalToClient(at.x(), at.y());
        painter.setPen(OnePixelPen(ColorFromRef(ViewColour::kLightGrey)));
        painter.drawEllipse(QRect(c.x() - r4 + 1, c.y() - r4 + 1, 2 * r4 - 2, 2 * r4 - 2));
        painter.setPen(outer);
        painter.drawEllipse(QRect(c.x() - r4, c.y() - r4, 2 * r4, 2 * r4));
    }
}

void CKivrelView::DrawTransformBox(QPainter& painter)
{
    const CCharData* record = ShownRecord();
    if (!record)
        return;
    // ScaleX serves for both sides, which keeps the icons square even if the two screen
    // resolutions differ.
    const int size = CScreenDpi::ScaleX(32);
    const QPoint centre(record->m_Edit->m_TransformCenterX, record->m_Edit->m_TransformCenterY);
    for (const TransformIcon& icon :
         TransformIconSquares(record->m_Edit->m_rcSelection, m_geom.zoom, size, centre, IsDragInProgress())) {
        // The square's lower-left corner is given; its top-left is `size` above.
        const QPoint topLeft = LogicalToClient(icon.at.x(), icon.at.y() + size);
        // The icon's enum value is used directly as an index, so the order of m_HandleIcons must
        // match the enumerators.
        m_HandleIcons[size_t(icon.icon)].paint(&painter, QRect(topLeft, QSize(size, size)));
    }
}
