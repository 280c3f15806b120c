// The outline layers of the editing view: the outline itself (hollow, or
// filled as the finished glyph will look), the selected segments in bold,
// the stroke of a freehand tool, the control polygon and the handles of
// curves made by dragging a segment.

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "geometry/ContourNavigation.h"
#include "geometry/OutlinePath.h"
#include "model/KivrelDoc.h"

#include <QPainter>

namespace {

const QColor kMaroon = ColorFromRef(ViewColour::kMaroonStroke);
const QColor kGrey = ColorFromRef(ViewColour::kGrey);
const QColor kOutlineBlue = ColorFromRef(ViewColour::kBlue);
const QColor kOutlineAzure = ColorFromRef(ViewColour::kAzure);

// The outline without its contours whose every point is selected: those are
// drawn once, in bold, by the selected segments.
std::vector<CGlyphPoint> withoutSelectedContours(const std::vector<CGlyphPoint>& outline)
{
    // Points are copied contour by contour in their old order. With points 0 to 3 all selected and
    // 4 to 7 only partly selected, the result holds 4 to 7; one unselected point is enough to keep
    // its whole contour.
    std::vector<CGlyphPoint> kept;
    kept.reserve(outline.size());
    for (int first = 0; first < int(outline.size());) {
        // The lower bound of first makes each pass consume at least one point, so the loop ends
        // even if the lookup returns an index before first.
        const int last = std::max(first, FindContourLast(outline, first));
        const bool allSelected = std::all_of(outline.begin() + first, outline.begin() + last + 1,
                                             [](const CGlyphPoint& p) { return p.HasFlag(PointFlag::Selected); });
        if (!allSelected)
            kept.insert(kept.end(), outline.begin() + first, outline.begin() + last + 1);
        first = last + 1;
    }
    return kept;
}

QPen onePixel(const QColor& colour, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, 1, style);
    // A cosmetic pen keeps its width in device pixels whatever transform the painter has.
    pen.setCosmetic(true);
    return pen;
}

} // namespace

void CKivrelView::DrawOutline(QPainter& painter, const std::vector<CGlyphPoint>& outline)
{
    const bool fill = IsFillShown();
    const bool bold = GetKivrelDoc()->m_Settings.bDispSelectLineBold != 0;
    // While the fill is shown no contour may be left out, since a skipped one would lose its black
    // area. The bold segments are then laid over the complete outline.
    DrawOutlinePath(bold && !fill, painter, outline, fill, nullptr);
    if (bold)
        DrawSelectedSegments(painter, outline);
}

void CKivrelView::DrawOutlinePath(bool skipSelected, QPainter& painter, const std::vector<CGlyphPoint>& outline,
                                  bool fill, const QPen* pen)
{
    // The points pass through Logical before the path is built, so the path already carries the
    // zoom and the painter needs only the y-up mapping.
    const OutlinePaths paths =
        BuildOutlinePaths(skipSelected ? withoutSelectedContours(outline) : outline,
                          [this](const CGlyphPoint& p) { return QPointF(Logical(p.x), Logical(p.y)); },
                          UnfinishedCurve::Drop);
    if (paths.closed.isEmpty() && paths.openTail.isEmpty())
        return;
    painter.save();
    SetYUpMapping(painter);
    // A null pen selects the default: grey around a filled shape, black for a hollow one.
    painter.setPen(pen ? *pen : onePixel(fill ? kGrey : Qt::black));
    painter.setBrush(fill ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    painter.drawPath(paths.closed);
    // The contour still being drawn is never filled.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(paths.openTail);
    painter.restore();
}

// Each on-curve point is taken as the start of a segment, and the points after it are followed to
// the next on-curve point. The segment is drawn only if its ends and its controls are all
// selected, so a partly selected contour shows bold pieces over its thin line.
void CKivrelView::DrawSelectedSegments(QPainter& painter, const std::vector<CGlyphPoint>& outline)
{
    const auto at = [&](int i) { return QPointF(Logical(outline[size_t(i)].x), Logical(outline[size_t(i)].y)); };
    const auto selected = [&](int i) { return outline[size_t(i)].HasFlag(PointFlag::Selected); };
    QPainterPath path;
    int runEnd = -1;
    for (int i = 0; i < int(outline.size()); ++i) {
        if (!outline[size_t(i)].IsOnCurve())
            continue;
        int next = NextContourPoint(outline, i);
        if (next < 0)
            continue;
        std::vector<int> controls;
        // Collecting stops at two controls. A third control in a row leaves next on an off-curve
        // point, and the test below drops the segment.
        while (next >= 0 && !outline[size_t(next)].IsOnCurve() && controls.size() < 2) {
            controls.push_back(next);
            next = NextContourPoint(outline, next);
        }
        // Only segments with no control (a line) or two (a cubic) go on; cubicTo below reads
        // controls[0] and controls[1] without a further check.
        if (next < 0 || !outline[size_t(next)].IsOnCurve() || controls.size() == 1)
            continue;
        const bool lit = selected(i) && selected(next) && std::all_of(controls.begin(), controls.end(), selected);
        if (!lit)
            continue;
        // A new subpath starts only where the previous drawn segment did not end. With 0 on-curve,
        // 1 and 2 controls and 3 on-curve, the first curve sets runEnd to 3, and the segment
        // starting at 3 continues it, giving a proper join instead of two loose ends.
        if (runEnd != i)
            path.moveTo(at(i));
        if (controls.empty())
            path.lineTo(at(next));
        else
            path.cubicTo(at(controls[0]), at(controls[1]), at(next));
        runEnd = next;
    }
    if (path.isEmpty())
        return;
    painter.save();
    SetYUpMapping(painter);
    QPen pen(kMaroon, 2);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void CKivrelView::DrawStrokePoints(QPainter& painter, const std::vector<CGlyphPoint>& stroke)
{
    const bool fill = IsFillShown();
    // Over a filled glyph the stroke turns dotted grey. The stroke itself is passed on as
    // unfilled, whatever the view shows.
    const QPen pen = fill ? onePixel(kGrey, Qt::DotLine) : onePixel(ColorFromRef(ViewColour::kStrokePoints));
    DrawOutlinePath(false, painter, stroke, false, &pen);
}

void CKivrelView::DrawControlPolygon(QPainter& painter)
{
    const std::vector<CGlyphPoint>& outline = ShownRecord()->m_Outline;
    QPainterPath path;
    size_t first = 0;
    const auto at = [&](size_t i) { return QPointF(Logical(outline[i].x), Logical(outline[i].y)); };
    for (size_t i = 0; i < outline.size(); ++i) {
        const CGlyphPoint& point = outline[i];
        // The point before i is read only when i starts no contour, so index 0 has to count as a
        // start. A leg is drawn when either of its ends is a control; between two on-curve points
        // the pen just moves on.
        if (StartsContour(outline, i)) {
            first = i;
            path.moveTo(at(i));
        } else if (!point.IsOnCurve() || !outline[i - 1].IsOnCurve()) {
            path.lineTo(at(i));
        } else {
            path.moveTo(at(i));
        }
        // A contour ending in a control still needs its leg back to the first point: on-curve 0
        // with controls 1 and 2 gives 0-1, 1-2 and 2-0.
        if (!point.IsOnCurve() && point.HasFlag(PointFlag::ContourEnd))
            path.lineTo(at(first));
    }
    painter.save();
    SetYUpMapping(painter);
    // Over a filled outline the lines invert what lies under them, so that
    // they stay visible on black.
    if (IsFillShown())
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(onePixel(kGrey, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void CKivrelView::DrawDragHandles(QPainter& painter)
{
    const std::vector<CGlyphPoint>& outline = ShownRecord()->m_Outline;
    for (int i = 0; i < int(outline.size()); ++i) {
        const CGlyphPoint& point = outline[size_t(i)];
        if (point.IsOnCurve() || !point.HasFlag(PointFlag::HandleLine))
            continue;
        const bool hasPrevious = !StartsContour(outline, size_t(i));
        // The on-curve neighbour before the control is preferred, then the one after it. In
        // on-curve 0, controls 1 and 2, on-curve 3, control 1 is tied to 0 and control 2 to 3. A
        // control with no on-curve neighbour gets no line.
        int anchor = hasPrevious && outline[size_t(i - 1)].IsOnCurve() ? i - 1 : -1;
        if (anchor < 0) {
            const int next = NextContourPoint(outline, i);
            anchor = next >= 0 && outline[size_t(next)].IsOnCurve() ? next : -1;
        }
        if (anchor >= 0)
            DrawHandleLine(painter, outline[size_t(anchor)].x, outline[size_t(anchor)].y, point.x, point.y);
    }
}

// Takes both ends in font units and scales them here, so callers must not apply Logical first.
void CKivrelView::DrawHandleLine(QPainter& painter, int x1, int y1, int x2, int y2)
{
    painter.save();
    SetYUpMapping(painter);
    painter.setPen(onePixel(IsFillShown() ? kOutlineAzure : kOutlineBlue));
    painter.drawLine(Logical(x1), Logical(y1), Logical(x2), Logical(y2));
    painter.restore();
}
