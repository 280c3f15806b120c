// The point layers of the editing view: the markers of on-curve and control
// points, the winding arrow at each contour's first point, and the labels
// beside the points (their coordinates in font units, or their numbers).

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "editor/DrawArrow.h"
#include "geometry/ContourNavigation.h"
#include "geometry/OutlinePath.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QFont>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

const QColor kRed = ColorFromRef(ViewColour::kRed);
const QColor kPointBlue = ColorFromRef(ViewColour::kBlue);
const QColor kPointAzure = ColorFromRef(ViewColour::kAzure);
const QString kMonospaceFace = QStringLiteral("Noto Sans Mono CJK JP");

// Compares font units, not pixels: points one unit apart count as different even when a small zoom
// puts them on the same pixel.
bool samePlaceOnView(const CGlyphPoint& a, const CGlyphPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// A control point lying exactly on its anchor: a retracted handle.
bool onItsAnchor(const std::vector<CGlyphPoint>& outline, int i)
{
    // The first point of a contour has no predecessor within it, so it never counts as retracted
    // and its marker is drawn even if it lies on its neighbour.
    if (StartsContour(outline, size_t(i)))
        return false;
    const CGlyphPoint& previous = outline[size_t(i - 1)];
    // An on-curve predecessor settles the answer alone; the following point is consulted only when
    // the predecessor is a control too.
    if (previous.IsOnCurve())
        return samePlaceOnView(previous, outline[size_t(i)]);
    const int next = NextContourPoint(outline, i);
    return next >= 0 && outline[size_t(next)].IsOnCurve() && samePlaceOnView(outline[size_t(next)], outline[size_t(i)]);
}

void drawTextAt(QPainter& painter, QPoint topLeft, const QString& text)
{
    // Only the top left corner of the rectangle matters: the text is aligned to it and may run
    // past the other edges unclipped.
    painter.drawText(QRect(topLeft, QSize(2000, 2000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

} // namespace

// Markers are painted in outline order, so where points overlap the later one lies on top.
// Retracted controls are left out, or they would cover the marker of their anchor.
void CKivrelView::DrawPointMarks(QPainter& painter, const std::vector<CGlyphPoint>& outline, bool windingArrows)
{
    for (int i = 0; i < int(outline.size()); ++i) {
        const CGlyphPoint& point = outline[size_t(i)];
        const bool selected = point.HasFlag(PointFlag::Selected);
        if (point.IsOnCurve()) {
            if (point.HasFlag(PointFlag::Smooth))
                DrawSmoothMark(painter, point.x, point.y, selected);
            else
                DrawCornerMark(painter, point.x, point.y, selected);
            // The arrow is tied to an on-curve first point; a contour that begins with a control
            // gets none.
            if (windingArrows && StartsContour(outline, size_t(i)))
                DrawWindingArrow(painter, outline, i);
        } else if (!onItsAnchor(outline, i)) {
            DrawControlMark(painter, point.x, point.y, selected);
        }
    }
}

namespace {

enum class MarkShape { Box, Round };

// Takes the centre in viewport pixels and drops the painter's transform, so a marker keeps its
// size at every zoom. Selected points are passed as filled, the others as hollow.
void drawMark(QPainter& painter, QPoint at, int hx, int hy, MarkShape shape, const QColor& colour, bool filled)
{
    painter.save();
    painter.resetTransform();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    // The one-pixel pen adds a pixel to the width and height, which the -1 makes up for. With hx =
    // 3 at x = 100, the box starts at 97 with width 5 and the outline covers pixels 97 to 102,
    // which is 2 * hx.
    const QRect box(at.x() - hx, at.y() - hy, 2 * hx - 1, 2 * hy - 1);
    if (shape == MarkShape::Box)
        painter.drawRect(box);
    else
        painter.drawEllipse(box);
    painter.restore();
}

} // namespace

void CKivrelView::DrawCornerMark(QPainter& painter, int x, int y, bool selected)
{
    const bool bold = selected && GetKivrelDoc()->m_Settings.bDispSelectPointBold;
    // Corner points share their sizes with the control points; the square shape and the red colour
    // set them apart. The larger size needs both a selected point and the setting.
    drawMark(painter, LogicalToClient(Logical(x), Logical(y)), bold ? m_Px.selectedControlMark : m_Px.controlMark,
             bold ? m_Px.selectedControlMarkY : m_Px.controlMarkY, MarkShape::Box, kRed, selected);
}

void CKivrelView::DrawSmoothMark(QPainter& painter, int x, int y, bool selected)
{
    const bool bold = selected && GetKivrelDoc()->m_Settings.bDispSelectPointBold;
    drawMark(painter, LogicalToClient(Logical(x), Logical(y)), bold ? m_Px.selectedSmoothMark : m_Px.smoothMark,
             bold ? m_Px.selectedSmoothMarkY : m_Px.smoothMarkY, MarkShape::Round, kRed, selected);
}

void CKivrelView::DrawControlMark(QPainter& painter, int x, int y, bool selected)
{
    const bool bold = selected && GetKivrelDoc()->m_Settings.bDispSelectPointBold;
    // The lighter colour is used while the fill is shown, where markers may lie on black.
    const QColor colour = IsFillShown() ? kPointAzure : kPointBlue;
    drawMark(painter, LogicalToClient(Logical(x), Logical(y)), bold ? m_Px.selectedControlMark : m_Px.controlMark,
             bold ? m_Px.selectedControlMarkY : m_Px.controlMarkY, MarkShape::Round, colour, selected);
}

void CKivrelView::DrawWindingArrow(QPainter& painter, const std::vector<CGlyphPoint>& outline, int start)
{
    // An arrow needs at least one more point after start, since the direction is taken from later
    // points.
    if (start < 0 || start + 1 >= int(outline.size()))
        return;
    const QPoint p0(Logical(outline[size_t(start)].x), Logical(outline[size_t(start)].y));
    // The direction comes from the contour's own points: a contour drawn as
    // one spot on screen has none.
    const int last = FindContourLast(outline, start);
    QPoint d;
    // Points that fall on the same logical position as the first are passed over until one gives a
    // direction, so the result can change with the zoom.
    for (int j = start + 1; j <= last && d.isNull(); ++j)
        d = QPoint(Logical(outline[size_t(j)].x), Logical(outline[size_t(j)].y)) - p0;
    if (d.isNull())
        return;
    // The null test above keeps this length from being zero, as it divides below. For d = (30, 40)
    // the length is 50; with a reach of 13 both ways and p0 at (0, 0), the arrow ends at (7.8,
    // 10.4), rounded to (8, 10).
    const double length = std::hypot(double(d.x()), double(d.y()));
    const int endX = RoundToInt(p0.x() + (CScreenDpi::ScaleX(10) + m_Px.controlMark) * d.x() / length);
    const int endY = RoundToInt(p0.y() + (CScreenDpi::ScaleY(10) + m_Px.controlMarkY) * d.y() / length);
    const QColor colour = IsFillShown() ? ColorFromRef(ViewColour::kFillArrow) : QColor(Qt::black);
    painter.save();
    SetYUpMapping(painter);
    DrawArrow(painter, p0.x(), p0.y(), endX, endY, CScreenDpi::ScaleY(6), std::numbers::pi / 4, colour);
    painter.restore();
}

void CKivrelView::DrawPointCoordinates(QPainter& painter)
{
    QFont font(kMonospaceFace);
    font.setPixelSize(CScreenDpi::PointsToPixels(9));
    font.setStyleHint(QFont::Monospace);
    painter.save();
    // Text has to be drawn without the y-up mapping, so positions are converted by LogicalToClient
    // instead.
    painter.resetTransform();
    painter.setFont(font);
    // The opaque mode paints the background colour behind each label, which keeps it readable over
    // lines and fill. The two colour pairs tell on-curve points from controls.
    painter.setBackgroundMode(Qt::OpaqueMode);
    for (const CGlyphPoint& point : ShownRecord()->m_Outline) {
        const bool onCurve = point.IsOnCurve();
        painter.setBackground(ColorFromRef(onCurve ? ViewColour::kOnCurveBack : ViewColour::kControlBack));
        painter.setPen(ColorFromRef(onCurve ? ViewColour::kOnCurveText : ViewColour::kControlText));
        // 4 pixels right of and below the point, whatever the screen.
        const QPoint at = LogicalToClient(RoundToInt(point.x * m_geom.zoom + 4), RoundToInt(point.y * m_geom.zoom - 4));
        drawTextAt(painter, at, QStringLiteral("%1,%2").arg(point.x).arg(point.y));
    }
    painter.restore();
}

void CKivrelView::DrawPointNumbers(QPainter& painter)
{
    painter.save();
    painter.resetTransform();
    painter.setFont(font());
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(ColorFromRef(ViewColour::kGrey));
    const std::vector<CGlyphPoint>& outline = ShownRecord()->m_Outline;
    // Numbers start at 1 and run on through all contours: after a contour of four points, the next
    // one begins with 5.
    for (size_t i = 0; i < outline.size(); ++i)
        drawTextAt(painter, LogicalToClient(Logical(outline[i].x), Logical(outline[i].y)), QString::number(i + 1));
    painter.restore();
}

// Schedules a repaint of the surroundings of one point, given in font units. To erase a moved
// point, its old position has to be passed as well as the new one.
void CKivrelView::InvalidatePointArea(int x, int y)
{
    const QPoint at = LogicalToClient(Logical(x), Logical(y));
    const int reachX = CScreenDpi::ScaleX(2) + m_Px.controlMark;
    const int reachY = CScreenDpi::ScaleY(2) + m_Px.controlMarkY;
    // Both corners belong to the rectangle, so a reach of 5 covers 11 pixels, centred on the
    // point.
    QRect area(at - QPoint(reachX, reachY), at + QPoint(reachX, reachY));
    if (m_Display.pointText) {
        const QFontMetrics metrics(font());
        // The area grows only to the right and downwards, because labels are laid out from their
        // top left corner.
        area.adjust(0, 0, 4 * metrics.averageCharWidth(), metrics.height() + metrics.leading());
    }
    viewport()->update(area);
}
