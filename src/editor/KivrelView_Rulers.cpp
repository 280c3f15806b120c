// The editing view's rulers: a horizontal band along the top and a vertical
// band along the left, graduated in font units from the glyph origin, with a
// corner box where they meet, and the marks of the advance, the vertical
// origin and advance and the proportional-metrics boxes. The rulers do not
// scroll: everything here is in viewport pixels.

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "editor/RulerTicks.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

namespace {

const QString kRulerFace = QStringLiteral("Noto Sans Mono CJK JP");
const QColor kPaltBlue = ColorFromRef(ViewColour::kBlue);

// The size is set in pixels worked out from 8 points by CScreenDpi, so the numbers scale with the
// same helper as the ticks. The Monospace hint steers Qt's choice of a substitute when the face is
// not installed.
QFont rulerFont()
{
    QFont font(kRulerFace);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(CScreenDpi::PointsToPixels(8));
    return font;
}

void drawTopLeftText(QPainter& painter, QPoint at, const QString& text)
{
    // Drawing into a rectangle puts the top left of the text at the point, where the point
    // overload of drawText would put the baseline. The 2000-pixel box only gives the alignment
    // room.
    painter.drawText(QRect(at, QSize(2000, 2000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

} // namespace

// Ticks are asked for in pixels relative to the glyph origin, then mapped back to the viewport by
// `along`. With the origin at x = 100 in a viewport 800 wide, the horizontal range is -100 to 700.
// The vertical range is turned over because font units grow upwards while viewport rows grow
// downwards.
void CKivrelView::DrawRulerBand(QPainter& painter, bool horizontal)
{
    const int width = viewport()->width();
    const int height = viewport()->height();
    const QPoint origin = ViewportOrigin();
    const double zoom = m_geom.zoom;
    const int band = horizontal ? m_RulerSize.height() : m_RulerSize.width();
    // Depth runs across the band, so the horizontal ruler scales it by the vertical resolution and
    // the vertical ruler by the horizontal one. A tick starts at its depth and runs to the inner
    // edge, so a smaller depth makes a longer tick.
    const auto depth = [&](int n) { return horizontal ? CScreenDpi::ScaleY(n) : CScreenDpi::ScaleX(n); };
    const std::vector<RulerTick> ticks = horizontal ? RulerTicks(zoom, -origin.x(), width - origin.x())
                                                    : RulerTicks(zoom, origin.y() - height, origin.y());
    const auto along = [&](int unit) {
        return horizontal ? origin.x() + RoundToInt(unit * zoom) : origin.y() - RoundToInt(unit * zoom);
    };
    const auto tick = [&](int at, int from) {
        if (horizontal)
            painter.drawLine(at, from, at, band - 1);
        else
            painter.drawLine(from, at, band - 1, at);
    };
    painter.setPen(Qt::black);
    for (const RulerTick& t : ticks) {
        const int at = along(t.unit);
        tick(at, depth(t.depth));
        if (!t.numbered)
            continue;
        // The numbers are drawn with the pen in force here, so this has to stay in the black pass,
        // before the pen turns white.
        if (horizontal)
            DrawHorzRulerNumber(painter, at + CScreenDpi::ScaleX(2), CScreenDpi::ScaleY(1), t.unit);
        else
            DrawVertRulerNumber(painter, CScreenDpi::ScaleX(1), at - CScreenDpi::ScaleY(2), t.unit);
    }
    // A white line beside each tick lifts the graduation off the band.
    painter.setPen(Qt::white);
    for (const RulerTick& t : ticks)
        tick(along(t.unit) + 1, depth(t.depth) + 1);
}

// The order matters: bands, graduations, inner edges, corner box, and the inversion last. The
// rectangles are one pixel short because a one-pixel outline adds a row and a column: for a ruler
// 20 high, the size 19 covers rows 0 to 19.
void CKivrelView::DrawRulers(QPainter& painter)
{
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int rw = m_RulerSize.width();
    const int rh = m_RulerSize.height();
    painter.save();
    painter.resetTransform();
    painter.setPen(Qt::black);
    painter.setBrush(ButtonFace());
    painter.drawRect(QRect(0, 0, width - 1, rh - 1));
    painter.drawRect(QRect(0, 0, rw - 1, height - 1));
    DrawRulerBand(painter, true);
    DrawRulerBand(painter, false);
    painter.setPen(Qt::black);
    // Ticks and their white companions run onto the edge row and column, so both edges are drawn
    // again over them.
    painter.drawLine(0, rh - 1, width - 1, rh - 1);
    painter.drawLine(rw - 1, 0, rw - 1, height - 1);
    // The graduations are not clipped at the corner. Painting the box after both bands covers the
    // ticks and numbers that ran into it.
    painter.setBrush(ButtonFace());
    painter.drawRect(QRect(0, 0, rw - 1, rh - 1));
    // The inversion works on the pixels already there, so it must follow all the painting above.
    // With both previews on, the corner is inverted twice and looks normal.
    if (m_bHorzGuidePreview)
        InvertHorzRuler(painter);
    if (m_bVertGuidePreview)
        InvertVertRuler(painter);
    painter.restore();
}

void CKivrelView::DrawHorzRulerNumber(QPainter& painter, int x, int y, int value)
{
    painter.save();
    painter.setFont(rulerFont());
    painter.setBackgroundMode(Qt::TransparentMode);
    drawTopLeftText(painter, QPoint(x, y), QString::number(value));
    painter.restore();
}

void CKivrelView::DrawVertRulerNumber(QPainter& painter, int x, int y, int value)
{
    painter.save();
    painter.setFont(rulerFont());
    painter.setBackgroundMode(Qt::TransparentMode);
    // The number reads upwards along the ruler, starting at (x, y).
    painter.translate(x, y);
    // Turning by -90 makes the text's x axis point up the screen and its y axis point right, so
    // text 30 pixels long ends at (x, y - 30). The translation has to come first; after the
    // rotation it would move the start to (y, -x).
    painter.rotate(-90);
    drawTopLeftText(painter, QPoint(0, 0), QString::number(value));
    painter.restore();
}

void CKivrelView::InvertHorzRuler(QPainter& painter)
{
    painter.save();
    painter.resetTransform();
    // XOR with white flips every colour bit, so a grey of 240 becomes 15, and a second call on the
    // same pixels brings the old picture back.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(0, 0, viewport()->width(), m_RulerSize.height()), Qt::white);
    painter.restore();
}

void CKivrelView::InvertVertRuler(QPainter& painter)
{
    painter.save();
    painter.resetTransform();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(0, 0, m_RulerSize.width(), viewport()->height()), Qt::white);
    painter.restore();
}

// Limits painting to one band without the corner box, so a mark near the corner is cut off there
// instead of covering it. It replaces both the transform and the clip of the painter, so callers
// save the painter before and restore it afterwards.
void CKivrelView::ClipToRulerBand(QPainter& painter, bool horizontal) const
{
    const int rw = m_RulerSize.width();
    const int rh = m_RulerSize.height();
    painter.resetTransform();
    if (horizontal)
        painter.setClipRect(QRect(rw, 0, viewport()->width() - rw, rh));
    else
        painter.setClipRect(QRect(0, rh, rw, viewport()->height() - rh));
}

void CKivrelView::DrawHorzRulerMark(QPainter& painter, int x, const QColor& colour)
{
    const int at = ViewportOrigin().x() + Logical(x);
    const auto px = [](int n) { return CScreenDpi::ScaleX(n); };
    const auto py = [](int n) { return CScreenDpi::ScaleY(n); };
    painter.save();
    ClipToRulerBand(painter, true);
    // Clears the graduation under the mark, with a margin around the shape. At a scale of 1 and
    // `at` = 100 it wipes columns 94 to 106 and rows 1 to 9, both ends included, leaving the frame
    // line in row 0. The pentagon then spans 96 to 104 with its tip at (100, 8).
    painter.fillRect(QRect(QPoint(at - px(6), py(1)), QPoint(at + px(6), py(9))), ButtonFace());
    painter.setPen(Qt::black);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygon({QPoint(at - px(4), 0), QPoint(at - px(4), py(4)), QPoint(at, py(8)),
                                  QPoint(at + px(4), py(4)), QPoint(at + px(4), 0)}));
    painter.restore();
}

void CKivrelView::DrawVertRulerMark(QPainter& painter, int y, const QColor& colour)
{
    // Font y grows upwards, so it is subtracted from the origin's row.
    const int at = ViewportOrigin().y() - Logical(y);
    const auto px = [](int n) { return CScreenDpi::ScaleX(n); };
    const auto py = [](int n) { return CScreenDpi::ScaleY(n); };
    painter.save();
    ClipToRulerBand(painter, false);
    // The cleared box is not centred: it reaches 7 above the mark and 5 below, while the shape
    // itself reaches 4 either way.
    painter.fillRect(QRect(QPoint(px(1), at - py(7)), QPoint(px(9), at + py(5))), ButtonFace());
    painter.setPen(Qt::black);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygon({QPoint(0, at - py(4)), QPoint(px(4), at - py(4)), QPoint(px(8), at),
                                  QPoint(px(4), at + py(4)), QPoint(0, at + py(4))}));
    painter.restore();
}

void CKivrelView::DrawAdvanceRulerMark(QPainter& painter)
{
    DrawHorzRulerMark(painter, GetKivrelDoc()->GetAdvanceWidth(uint16_t(m_nGlyph)), LightenedButtonFace());
}

void CKivrelView::DrawVertOriginRulerMark(QPainter& painter)
{
    DrawVertRulerMark(painter, ShownRecord()->m_VertOriginY, LightenedButtonFace());
}

// The vertical advance runs downwards from the vertical origin, hence the subtraction: an origin
// of 880 and an advance of 1000 put the mark at -120. A record must be shown when this is called.
void CKivrelView::DrawVertAdvanceRulerMark(QPainter& painter)
{
    const int advance = GetKivrelDoc()->GetAdvanceHeight(uint16_t(m_nGlyph));
    DrawVertRulerMark(painter, ShownRecord()->m_VertOriginY - advance, LightenedButtonFace());
}

void CKivrelView::DrawPaltRulerMark(QPainter& painter, int x)
{
    DrawHorzRulerMark(painter, x, kPaltBlue);
}

void CKivrelView::DrawVpalRulerMark(QPainter& painter, int y)
{
    DrawVertRulerMark(painter, y, kPaltBlue);
}
