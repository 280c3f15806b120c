// The bitmap view's picture, in layers: grey surround and canvas handles,
// the image (or the preview of a shape being drawn), the floating
// selection, the outline of the eraser or brush under the pointer, and the
// trace: the contours collected so far while it runs, the fitted outline
// with its point markers once it is shown.

#include "bitmap/FontBitmapView.h"

#include "bitmap/BrushMasks.h"
#include "bitmap/FontBitmapDoc.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {

// Builds the picture from the document's image and the view's tool state, on either the back
// buffer or the canvas itself. Paint calls the layers from back to front, so a later layer covers
// an earlier one. Image positions are scaled by zoom / 100 into logical units and then pass
// through DevicePointOf. Logical y grows upward while device y grows downward, which is why
// rectangles are anchored at their highest logical y. Layers save and restore the painter around
// their own pens, brushes and clips.
const QColor kSurround(140, 140, 140);
const QColor kHandleEdge(224, 224, 224);
const QColor kSelectionFrame(192, 192, 192);
const QColor kOnCurve(255, 0, 0);
const QColor kOffCurve(0, 0, 255);

// Bits tested in CBmpPoint::flags: the first two mark where a contour begins and ends, the third
// tells points on the curve from control points.
constexpr int kStartFlag = 0x100;
constexpr int kEndFlag = 0x200;
constexpr int kOnCurveFlag = 0x001;

} // namespace

void CFontBitmapView::Paint(QPainter& painter, const QRect& clip)
{
    painter.setClipRect(clip);
    // Without a document this white fill is the whole picture.
    painter.fillRect(clip, Qt::white);
    if (!GetDocument())
        return;
    PaintSurround(painter);
    PaintImage(painter);
    PaintMarquee(painter);
    // The cursor id is 0 when the pointer is off the image, and then no outline is wanted.
    if (!IsTraceBusy() && m_hcurCurrent != 0)
        PaintToolOutline(painter);
    PaintTraceOverlay(painter);
}

void CFontBitmapView::PaintSurround(QPainter& painter) const
{
    const BitmapViewMapping mapping = Mapping();
    // The image's upper left corner on screen is logical (0, zoomed height), because logical y
    // counts from the bottom.
    const QRect image(DevicePointOf({0, mapping.ZoomedHeight()}), QSize(mapping.ZoomedWidth(), mapping.ZoomedHeight()));
    painter.save();
    // Cutting the image out of the clip keeps the grey off it. IntersectClip also retains the
    // update rectangle set by Paint; replacing the clip would paint beyond it.
    painter.setClipRegion(QRegion(canvas()->rect()).subtracted(QRegion(image)), Qt::IntersectClip);
    painter.fillRect(canvas()->rect(), kSurround);
    // The canvas handles: decoration at the corners and edge middles.
    painter.setPen(kHandleEdge);
    painter.setBrush(Qt::white);
    // A 2 by 2 rectangle drawn with a one-pixel pen covers 3 by 3 pixels. For an image with left
    // 10 and width 200 the handles start at 7, 108 and 210, so the outer ones touch the image
    // edges (10 and 209) without overlapping them.
    const int xs[] = {image.left() - 3, image.left() + (image.width() - 3) / 2, image.right() + 1};
    const int ys[] = {image.top() - 3, image.top() + (image.height() - 3) / 2, image.bottom() + 1};
    // Skips the middle of the 3 by 3 grid, which would lie inside the image, and so draws eight
    // handles.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1)
                painter.drawRect(QRect(xs[i], ys[j], 2, 2));
    painter.restore();
}

void CFontBitmapView::PaintImage(QPainter& painter) const
{
    const CFontBitmapDoc* doc = GetDocument();
    // While a shape is being drawn its preview in m_tools.work replaces the image; the document's
    // own pixels stay as they are.
    const CDib& shown = m_tools.showWork && !m_tools.work.IsEmpty() ? m_tools.work : doc->m_dib;
    const BitmapViewMapping mapping = Mapping();
    const int width = mapping.Scaled(shown.Width());
    const int height = mapping.Scaled(shown.Height());
    const QPoint topLeft = DevicePointOf({0, height});
    shown.Draw(painter, topLeft.x(), topLeft.y(), width, height);
    if (!doc->m_bSelection || doc->m_dibSelection.IsEmpty())
        return;
    const QRect& r = doc->m_rcSelection;
    const CDib& floating = doc->m_dibSelection;
    // Rows count upward, so r.top() is the selection's lowest row, and adding the height gives the
    // edge that is uppermost on screen.
    const QPoint at = DevicePointOf({mapping.Scaled(r.left()), mapping.Scaled(r.top() + floating.Height())});
    // The floating pixels as they would be dropped: transparency and the
    // free-form mask decide which white pixels cover the image.
    CDib composed(shown);
    // Uses the same drop as the real commit, but into a copy, so the preview matches the later
    // result and the document's image is not changed by painting.
    if (CommitSelection(floating, composed)) {
        painter.save();
        painter.setClipRect(QRect(topLeft, QSize(width, height)), Qt::IntersectClip);
        composed.Draw(painter, topLeft.x(), topLeft.y(), width, height);
        painter.restore();
    }
    painter.save();
    painter.setPen(QPen(kSelectionFrame, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(at - QPoint(1, 0), QSize(mapping.Scaled(floating.Width()), mapping.Scaled(floating.Height()))));
    painter.restore();
}

void CFontBitmapView::PaintToolOutline(QPainter& painter) const
{
    const int z = m_nZoom;
    const QPoint pixel = Mapping().PixelOf(m_ptPointer);
    painter.save();
    if (m_nTool == Eraser) {
        const int e = m_tools.options.eraserSize;
        // Example: size 8 at 400% gives a side of 32. With the pointer on pixel (10, 5) the corner
        // is (40 - 16, 20 - 16) = (24, 4), and the rectangle hangs down from logical (24, 36),
        // covering pixels 6 to 13 across.
        const int side = e * z / 100;
        const QPoint corner(pixel.x() * z / 100 - (e / 2) * z / 100, pixel.y() * z / 100 - (e / 2) * z / 100);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(QRect(DevicePointOf(corner + QPoint(0, side)), QSize(side, side)));
    } else if (m_nTool == Brush) {
        if (const BrushMask* mask = FindBrushMask(m_tools.options.brushShape, m_tools.options.brushSize)) {
            const int s = mask->size;
            // Below 100% the division gives 0, and the outline would vanish without this minimum
            // of one.
            const int cell = std::max(1, z / 100);
            const QColor ink = m_tools.white ? Qt::white : Qt::black;
            for (int row = 0; row < mask->height; ++row)
                for (int x = 0; x < mask->width; ++x)
                    if (mask->IsSet(x, row)) {
                        // The + 1 selects the upper edge of the mask row, as the cell is filled
                        // downward from there. At 200% with pixel y 10, size 4 and row 0 this is
                        // (10 - 2 + 1) * 2 = 18, the top of image row 8.
                        const QPoint logical((pixel.x() - s / 2 + x) * z / 100, (pixel.y() - s / 2 + row + 1) * z / 100);
                        painter.fillRect(QRect(DevicePointOf(logical), QSize(cell, cell)), ink);
                    }
        }
    }
    painter.restore();
}

void CFontBitmapView::PaintTraceOverlay(QPainter& painter) const
{
    const CFontBitmapDoc* doc = GetDocument();
    // A finished trace takes precedence, so the collected steps are not drawn once the fitted
    // outline exists.
    if (doc->m_bTraced) {
        PaintFittedOutline(painter);
        return;
    }
    if (!doc->m_bTracing || m_tracePoints.empty())
        return;
    const int z = m_nZoom;
    painter.save();
    painter.setPen(QPen(kOnCurve, 2));
    QPolygon run;
    for (size_t r = 0; r < m_traceRuns.size(); ++r) {
        // A run ends where the next one starts, and the last ends with the points. Starts {0, 5}
        // with 8 points give steps 0 to 4 and 5 to 7, with no line joining the two.
        const size_t end = r + 1 < m_traceRuns.size() ? m_traceRuns[r + 1] : m_tracePoints.size();
        run.clear();
        for (size_t i = m_traceRuns[r]; i < end; ++i)
            run.append(DevicePointOf({m_tracePoints[i].x() * z / 100, m_tracePoints[i].y() * z / 100}));
        painter.drawPolyline(run);
    }
    painter.restore();
}

// The fitted outline as a path: on-curve points are lines after an on-curve
// point and Bezier ends after off-curve ones; an off-curve end closes back
// to the contour's start with a curve.
void CFontBitmapView::PaintFittedOutline(QPainter& painter) const
{
    const std::vector<CBmpPoint>& points = GetDocument()->m_aFitted;
    const int z = m_nZoom;
    auto at = [&](const CGlyphPoint& p) { return QPointF(DevicePointOf({p.x * z / 100, p.y * z / 100})); };
    QPainterPath path;
    // Control points met since the last point on the curve. Their number picks the segment: none a
    // line, one a quadratic curve, two a cubic. curveTo uses no more than two and then empties the
    // list.
    std::vector<QPointF> pending;
    QPointF start;
    auto curveTo = [&](QPointF end) {
        if (pending.empty())
            path.lineTo(end);
        else if (pending.size() == 1)
            path.quadTo(pending[0], end);
        else
            path.cubicTo(pending[0], pending[1], end);
        pending.clear();
    };
    for (const CBmpPoint& p : points) {
        const QPointF here = at(p);
        // Tested before the on-curve bit, so the first point always opens a new subpath. Clearing
        // the list keeps control points of the previous contour out of this one.
        if (p.flags & kStartFlag) {
            path.moveTo(here);
            start = here;
            pending.clear();
        } else if (p.flags & kOnCurveFlag) {
            curveTo(here);
        } else {
            pending.push_back(here);
        }
        if (p.flags & kEndFlag) {
            // Example: a contour of an on-curve start and two control points, the second carrying
            // the end flag, closes with one cubic back to the start. Without pending points
            // closeSubpath adds the straight closing line.
            if (!pending.empty())
                curveTo(start);
            path.closeSubpath();
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A second pass draws the markers above the finished outline, red for points on the curve and
    // blue for control points.
    for (const CBmpPoint& p : points) {
        const QPointF c = at(p);
        painter.setPen((p.flags & kOnCurveFlag) ? kOnCurve : kOffCurve);
        painter.drawRect(QRectF(c.x() - m_nMarkerX, c.y() - m_nMarkerY, 2 * m_nMarkerX, 2 * m_nMarkerY));
    }
    painter.restore();
}
