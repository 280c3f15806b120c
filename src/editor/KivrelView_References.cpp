// The layers the glyph is measured against: the grid, the guide lines, the
// metric lines and the bounds dimensions. All painting happens in the y-up
// logical space with the glyph origin at (0, 0), each point turned into
// viewport pixels as it is drawn.

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "editor/BoundsDimensionPlan.h"
#include "editor/DrawArrow.h"
#include "editor/GridSpacing.h"
#include "editor/MetricLinePlan.h"
#include "editor/WallpaperPlacement.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

const QColor kGridGrey = ColorFromRef(ViewColour::kLightGrey);
const QColor kArrowGrey = ColorFromRef(ViewColour::kGrey);
const QColor kLabelGrey = ColorFromRef(ViewColour::kDimensionLabel);
const QColor kLabelRed = ColorFromRef(ViewColour::kNegativeDimensionLabel);

QPen OnePixel(const QColor& colour, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, 1, style);
    pen.setCosmetic(true);
    return pen;
}

QPen MetricPenFor(MetricPen pen)
{
    switch (pen) {
    case MetricPen::NavyDotted: return OnePixel(ColorFromRef(ViewColour::kNavy), Qt::DotLine);
    case MetricPen::Green: return OnePixel(ColorFromRef(ViewColour::kGreen));
    case MetricPen::RedDotted: return OnePixel(ColorFromRef(ViewColour::kRed), Qt::DotLine);
    case MetricPen::Red: return OnePixel(ColorFromRef(ViewColour::kRed));
    case MetricPen::Blue: return OnePixel(ColorFromRef(ViewColour::kBlue));
    }
    // A value outside the cases gives a default QPen, which is solid black.
    return {};
}

// A line between two points of the y-up logical space with the glyph origin
// at `origin` in the viewport: drawn in viewport pixels, so that every end
// lands on the pixel the mouse and the other layers use for it.
void LogicalLine(QPainter& painter, QPoint origin, int x1, int y1, int x2, int y2)
{
    // Logical y grows upwards and viewport y downwards, hence the subtraction. With the origin at
    // (100, 300), the point (20, 50) lands on pixel (120, 250). The painter must not carry the
    // y-up mapping here, or the lines would be flipped twice.
    painter.drawLine(origin.x() + x1, origin.y() - y1, origin.x() + x2, origin.y() - y2);
}

} // namespace

// Gives the visible area in zoomed logical units. The QRect serves only as a holder of four edges:
// top() is the lowest y and bottom() the highest, the reverse of their usual sense on screen.
QRect CKivrelView::LogicalClientRect(bool withoutRulers) const
{
    const QPoint origin = ViewportOrigin();
    int left = 0, top = 0;
    // The rulers take space at the left and top only while they are shown.
    if (withoutRulers && m_Display.scale) {
        left = m_RulerSize.width();
        top = m_RulerSize.height();
    }
    // Left, bottom, right, top in the y-up space: x from left to right, y from bottom to top.
    const int x0 = left - origin.x();
    const int x1 = viewport()->width() - origin.x();
    const int y0 = origin.y() - viewport()->height();
    const int y1 = origin.y() - top;
    // The two-corner constructor keeps both values as they are, so right() and bottom() return x1
    // and y1 exactly. A viewport of 800 by 600 with the origin at (100, 500) and no rulers gives x
    // from -100 to 700 and y from -100 to 500.
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

void CKivrelView::DrawWallpaper(QPainter& painter)
{
    const CKivrelDoc* doc = GetKivrelDoc();
    if (!doc)
        return;
    // The placement depends on the fit mode, the zoom, the glyph's metrics and the image size. An
    // empty result means there is nothing to draw.
    const auto rect = PlaceWallpaper(m_nWallpaperFitMode, m_geom.zoom, CurrentDrawState().advanceWidth,
                                     doc->m_Ascent, doc->m_Descent, m_Wallpaper.Width(), m_Wallpaper.Height());
    if (!rect)
        return;
    // The image's left edge is tied to the glyph origin, so it scrolls along with the glyph.
    const QPoint topLeft = LogicalToClient(0, rect->top);
    m_Wallpaper.Draw(painter, topLeft.x(), topLeft.y(), rect->width, rect->height);
}

void CKivrelView::DrawGrid(QPainter& painter)
{
    const CKivrelDoc* doc = GetKivrelDoc();
    if (!doc)
        return;
    const CEditSettings& st = doc->m_Settings;
    const double z = m_geom.zoom;
    const int step = GridStep(st.nGridSize, st.bAdjustGrid != 0, st.nViewGridSizeMin, z);
    // A step of zero means no grid at the present settings and zoom.
    if (step == 0)
        return;
    const QRect area = LogicalClientRect(false);
    const QPoint origin = ViewportOrigin();
    painter.setPen(OnePixel(kGridGrey));
    // The edges are divided by the zoom because the multiples are in font units. At zoom 0.5,
    // edges of -100 and 500 give the range -200 to 1000, and the line for 300 is drawn at 150.
    // Each line is scaled from its own multiple, so rounding errors do not add up across the grid.
    for (int v : GridMultiples(step, area.top() / z, area.bottom() / z)) {
        const int y = Logical(v);
        LogicalLine(painter, origin, area.left(), y, area.right(), y);
    }
    for (int v : GridMultiples(step, area.left() / z, area.right() / z)) {
        const int x = Logical(v);
        LogicalLine(painter, origin, x, area.top(), x, area.bottom());
    }
}

void CKivrelView::DrawGuideLine(QPainter& painter, const CGuideLine& line, bool horizontal, bool preview,
                                const QRect& area)
{
    // A preview is dotted in the ordinary colour even when the line it shows is locked.
    const bool solid = line.locked && !preview;
    painter.setPen(OnePixel(ColorFromRef(solid ? line.lockedColour : line.colour),
                            solid ? Qt::SolidLine : Qt::DotLine));
    const double t = std::tan(line.angle * std::numbers::pi / 180);
    // Only the offset is scaled by the zoom; the slope is a ratio and stays the same at any zoom.
    const double at = line.offset * m_geom.zoom;
    const QPoint origin = ViewportOrigin();
    // A horizontal guide follows y = at + t * x, a vertical one x = at - t * y, so guides of equal
    // angle stay perpendicular. With offset 200, zoom 0.5 and 45 degrees, at is 100: the
    // horizontal guide goes from y = 0 at x = -100 to y = 800 at x = 700, and the vertical one has
    // x = -400 at y = 500.
    if (horizontal)
        LogicalLine(painter, origin, area.left(), RoundToInt(at + t * area.left()), area.right(),
                         RoundToInt(at + t * area.right()));
    else
        LogicalLine(painter, origin, RoundToInt(at - t * area.bottom()), area.bottom(), RoundToInt(at - t * area.top()),
                         area.top());
}

void CKivrelView::DrawGuideLines(QPainter& painter)
{
    // The area leaves out the rulers, so guides end at their edge. Each preview is drawn after the
    // stored guides of its direction and lies on top of them.
    const QRect area = LogicalClientRect(true);
    for (const CGuideLine& line : m_GuideLines.horizontal)
        DrawGuideLine(painter, line, true, false, area);
    if (m_bHorzGuidePreview)
        DrawGuideLine(painter, m_HorzGuidePreviewLine, true, true, area);
    for (const CGuideLine& line : m_GuideLines.vertical)
        DrawGuideLine(painter, line, false, false, area);
    if (m_bVertGuidePreview)
        DrawGuideLine(painter, m_VertGuidePreviewLine, false, true, area);
}

// Gathers the document's metrics, the glyph's state and the visible area into one input;
// PlanMetricLines decides which lines exist and this method only draws them. A new metric has to
// be handed over here before the plan can use it.
void CKivrelView::DrawMetricLines(QPainter& painter)
{
    const CKivrelDoc* doc = GetKivrelDoc();
    const CCharData* record = ShownRecord();
    if (!doc || !record)
        return;
    const ViewDrawState s = CurrentDrawState();
    const QRect area = LogicalClientRect(false);
    MetricLineInput in;
    in.zoom = m_geom.zoom;
    in.left = area.left();
    in.right = area.right();
    // Bottom comes from top() and top from bottom(), because LogicalClientRect keeps the lowest y
    // in top().
    in.bottom = area.top();
    in.top = area.bottom();
    in.originDragging = m_bOriginDragging;
    in.originDragX = m_nOriginDragX;
    in.advanceWidth = s.advanceWidth;
    in.advanceHeight = s.advanceHeight;
    in.vertOrigin = s.vertOrigin;
    in.ascent = doc->m_Ascent;
    in.descent = doc->m_Descent;
    in.winAscent = doc->m_OS2.usWinAscent;
    in.winDescent = doc->m_OS2.usWinDescent;
    in.fixedWidth = s.fixedWidth;
    in.rotated = record->m_Flags & CharFlag::PreRotated;
    in.verticalMetrics = s.ownVerticalMetrics;
    in.palt = s.palt;
    in.paltPlacement = s.paltPlacement;
    in.paltAdvance = s.paltAdvance;
    in.vpal = s.vpal;
    in.vpalPlacement = s.vpalPlacement;
    in.vpalAdvance = s.vpalAdvance;
    in.boxOffset = doc->m_Settings.nBoundingBoxOffset;
    const QPoint origin = ViewportOrigin();
    painter.setBrush(Qt::NoBrush);
    // The planned coordinates go straight to LogicalLine, so they are already zoomed and must not
    // pass through Logical again.
    for (const PlannedMetricLine& line : PlanMetricLines(in)) {
        painter.setPen(MetricPenFor(line.pen));
        if (line.rect) {
            // Right and top are exclusive, as for a filled box.
            const int x2 = line.x2 - 1, y1 = line.y1 + 1;
            // The four sides share the adjusted corners and meet without a gap: x2 = 500 is drawn
            // at 499 and y1 = -100 at -99, while x1 and y2 stay as planned.
            LogicalLine(painter, origin, line.x1, y1, x2, y1);
            LogicalLine(painter, origin, x2, y1, x2, line.y2);
            LogicalLine(painter, origin, x2, line.y2, line.x1, line.y2);
            LogicalLine(painter, origin, line.x1, line.y2, line.x1, y1);
        } else
            LogicalLine(painter, origin, line.x1, line.y1, line.x2, line.y2);
    }
}

// Draws in the order dotted line, arrows, label, so that the filled label box covers what runs
// beneath it. All coordinates of the dimension are zoomed logical ones.
void CKivrelView::DrawDimension(QPainter& painter, const Dimension& d, const QFont& font)
{
    const double angle = std::numbers::pi / 5;
    const QPoint origin = ViewportOrigin();
    painter.setPen(OnePixel(kGridGrey, Qt::DotLine));
    LogicalLine(painter, origin, d.x1, d.y1, d.x2, d.y2);
    const int a = CScreenDpi::ScaleY(4);
    // No y-up mapping is set here, so the arrow ends are converted to viewport pixels before
    // DrawArrow gets them.
    const QPoint from1 = LogicalToClient(d.from1x, d.from1y), end1 = LogicalToClient(d.x1, d.y1);
    const QPoint from2 = LogicalToClient(d.from2x, d.from2y), end2 = LogicalToClient(d.x2, d.y2);
    DrawArrow(painter, from1.x(), from1.y(), end1.x(), end1.y(), a, angle, kArrowGrey);
    DrawArrow(painter, from2.x(), from2.y(), end2.x(), end2.y(), a, angle, kArrowGrey);
    // A negative distance gets the red label.
    DrawLabelBox(painter, QPoint(d.cx, d.cy), d.text, font, d.negative() ? kLabelRed : kLabelGrey);
}

QFont CKivrelView::MeasureLabelFont()
{
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(CScreenDpi::PointsToPixels(8));
    return font;
}

// The centre is given in logical units, but the text is measured in pixels, so the centre is
// converted first. The painter keeps the font and the white pen afterwards; whatever draws next
// has to set its own.
void CKivrelView::DrawLabelBox(QPainter& painter, QPoint centre, const QString& text, const QFont& font,
                               const QColor& fill)
{
    const QFontMetrics metrics(font);
    const QSize extent(metrics.horizontalAdvance(text), metrics.height());
    const int mx = CScreenDpi::ScaleX(4), my = CScreenDpi::ScaleY(2);
    const QPoint at = LogicalToClient(centre.x(), centre.y());
    // Half the text size and the margin are taken off the centre, and the margin is added twice to
    // the size. A text of 30 by 12 at pixel (200, 100) with margins 4 and 2 gives a box at (181,
    // 92) of 38 by 16.
    const QRect box(at.x() - extent.width() / 2 - mx, at.y() - extent.height() / 2 - my, extent.width() + 2 * mx,
                    extent.height() + 2 * my);
    painter.fillRect(box, fill);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void CKivrelView::DrawBoundsDimensions(QPainter& painter)
{
    const CKivrelDoc* doc = GetKivrelDoc();
    const CCharData* record = ShownRecord();
    CDBPoint topLeft, bottomRight;
    // Two points or fewer enclose no shape worth measuring, and without exact bounds there are no
    // distances to show.
    if (!doc || !record || record->m_Outline.size() <= 2 ||
        !CKivrelDoc::GetExactBounds(record->m_Outline, topLeft, bottomRight))
        return;
    const ViewDrawState s = CurrentDrawState();
    const double z = m_geom.zoom;
    BoundsDimensionInput in;
    in.zoom = z;
    in.xmin = topLeft.x;
    in.xmax = bottomRight.x;
    in.ymin = bottomRight.y;
    in.ymax = topLeft.y;
    in.advanceWidth = s.advanceWidth;
    // With vertical metrics of its own, the glyph is measured from its vertical origin and from
    // one em below it; otherwise from the ascent and the descent, which is negated because it is
    // stored as a distance downwards. An origin of 880 in an em of 1000 puts the lower reference
    // at -120.
    in.topRef = s.ownVerticalMetrics ? s.vertOrigin : int(doc->m_Ascent);
    in.bottomRef = s.ownVerticalMetrics ? s.vertOrigin - int(doc->m_head.unitsPerEm) : -int(doc->m_Descent);
    const QRect visible = LogicalClientRect(true);
    // The visible range is turned back into font units, and the conversion cuts fractions towards
    // zero: -101 at zoom 2 becomes -50.
    in.visLeft = int(visible.left() / z);
    in.visRight = int(visible.right() / z);
    in.visBottom = int(visible.top() / z);
    in.visTop = int(visible.bottom() / z);
    // These sizes repeat the arrow size in DrawDimension and the margins in DrawLabelBox. Change
    // them together, or the plan reserves a different space from what is drawn.
    in.arrow = CScreenDpi::ScaleY(4);
    in.marginX = CScreenDpi::ScaleX(4);
    in.marginY = CScreenDpi::ScaleY(2);
    in.gap = CScreenDpi::ScaleY(4);

    const QPoint origin = ViewportOrigin();
    painter.setPen(OnePixel(kGridGrey, Qt::DotLine));
    const int x0 = Logical(in.xmin), x1 = Logical(in.xmax), y0 = Logical(in.ymin), y1 = Logical(in.ymax);
    LogicalLine(painter, origin, x0, y0, x1, y0);
    LogicalLine(painter, origin, x1, y0, x1, y1);
    LogicalLine(painter, origin, x1, y1, x0, y1);
    LogicalLine(painter, origin, x0, y1, x0, y0);

    const QFont font = MeasureLabelFont();
    const QFontMetrics metrics(font);
    for (DimensionSide side : {DimensionSide::Left, DimensionSide::Right, DimensionSide::Top, DimensionSide::Bottom}) {
        // The label is measured before the planning because the plan needs its width. The
        // distances run from the bounds to the advance edges or the vertical references: an
        // advance of 1000 with xmax 1040 gives -40 on the right.
        const QString probe = DimensionLabel(side == DimensionSide::Left     ? in.xmin
                                             : side == DimensionSide::Right  ? in.advanceWidth - in.xmax
                                             : side == DimensionSide::Top    ? in.topRef - in.ymax
                                                                             : in.ymin - in.bottomRef);
        // A side for which the plan returns nothing is left out, without affecting the other
        // sides.
        if (auto d = PlanDimension(in, side, metrics.horizontalAdvance(probe), metrics.height()))
            DrawDimension(painter, *d, font);
    }
}
