#include "chartable/GlyphCellRenderer.h"

#include "geometry/OutlinePath.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QPainter>

namespace {

// The em height the cell is fitted to. A font whose typographic ascender and
// descender are both 0 would make the scale infinite: its em square stands in.
int emHeight(const CKivrelDoc& doc)
{
    const int sum = int(doc.m_Ascent) + int(doc.m_Descent);
    return sum > 0 ? sum : int(doc.m_head.unitsPerEm);
}

} // namespace

void DrawGlyphOutlineInCell(QPainter& painter, const std::vector<CGlyphPoint>* outline, int left, int top,
                            bool antiAliased, const CKivrelDoc* doc, int cellSize, COLORREF colour, bool inset)
{
    if (!outline || outline->empty() || !doc)
        return;
    const int em = emHeight(*doc);
    if (em <= 0)
        return;
    const float margin = inset ? 4.0f * float(CScreenDpi::DpiY()) / 96.0f : 0.0f;
    const float scale = (float(cellSize) - margin) / float(em);
    const float baseline = float(top) + float(doc->m_Ascent) * scale;
    const OutlinePaths paths = BuildOutlinePaths(
        *outline,
        [&](const CGlyphPoint& point) {
            return QPointF(float(point.x) * scale + float(left), baseline - float(point.y) * scale);
        },
        UnfinishedCurve::Keep);

    const QColor ink = ColorFromRef(colour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, antiAliased);
    // Mitred joins, as the shape's own corners.
    painter.setPen(QPen(ink, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(ink);
    painter.drawPath(paths.closed);
    if (!paths.openTail.isEmpty()) {
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(paths.openTail);
    }
    painter.restore();
}
