/*
 * Paints the option strip for the view's current tool and turns clicks on it into option changes.
 * Painting and hit testing both read the tool from the view each time and pass the same width and
 * dpi to the layout helpers, so marks and hits stay in step. A zoom choice goes to the view; other
 * choices are written into its options and the strip is repainted. With no view set, only the
 * background and edge appear and clicks are ignored.
 */
#include "bitmap/ImpBmpToolBarSubitem.h"

#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "platform/ScreenDpi.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kMarker(168, 168, 168);
const QColor kShadow(128, 128, 128);

} // namespace

CImpBmpToolBarSubitem::CImpBmpToolBarSubitem(QWidget* parent)
    : QWidget(parent), m_dpi{CScreenDpi::DpiX(), CScreenDpi::DpiY()}
{
    setFixedHeight(StripHeight(m_dpi));
    setAutoFillBackground(false);
}

void CImpBmpToolBarSubitem::SetView(CFontBitmapView* view)
{
    m_pView = view;
    update();
}

void CImpBmpToolBarSubitem::mousePressEvent(QMouseEvent* event)
{
    // The QPointer becomes null when the view is destroyed, so this also covers a view deleted
    // after SetView. While a trace is busy the options stay as they are.
    if (!m_pView || !m_pView->GetDocument() || m_pView->IsTraceBusy())
        return;
    const std::optional<StripChoice> choice =
        HitToolStrip(m_pView->m_nTool, event->position().toPoint(), width(), m_dpi);
    if (!choice)
        return;
    if (choice->kind == StripChoice::ZoomPercent) {
        m_pView->SetZoomPercent(choice->value);
        return;
    }
    ApplyStripChoice(*choice, m_pView->m_tools.options);
    update();
}

void CImpBmpToolBarSubitem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    PaintEdge(painter);
    if (!m_pView)
        return;
    // The marker is filled before the items, which would otherwise be hidden under it.
    if (const std::optional<QRect> marker = StripMarker(m_pView->m_tools.options, width(), m_dpi))
        painter.fillRect(*marker, kMarker);
    PaintItems(painter, m_pView->m_nTool);
}

// A sunken edge: grey along the left and top, white along the right and bottom.
void CImpBmpToolBarSubitem::PaintEdge(QPainter& painter) const
{
    const int r = width() - 1, b = height() - 1;
    painter.setPen(kShadow);
    painter.drawLine(0, b, 0, 0);
    painter.drawLine(0, 0, r, 0);
    // Drawn second, white takes the two corners both passes touch, top right and bottom left.
    painter.setPen(Qt::white);
    painter.drawLine(r, 0, r, b);
    painter.drawLine(r, b, 0, b);
}

void CImpBmpToolBarSubitem::PaintItems(QPainter& painter, int tool) const
{
    const StripDpi& d = m_dpi;
    const int w = width();
    // Centres a box across the strip: in a width of 60, a side that scales to 10 starts at (60 -
    // 10) / 2 = 25.
    auto centred = [&](int side, int top, int height) {
        return QRect((w - d.X(side)) / 2, d.Y(top), d.X(side), d.Y(height));
    };
    switch (tool) {
    case Eraser: {
        const int sides[] = {4, 6, 8, 10}, tops[] = {7, 22, 37, 52};
        for (int i = 0; i < 4; ++i)
            painter.fillRect(centred(sides[i], tops[i], sides[i]), Qt::black);
        return;
    }
    case Pen:
    case Line:
    case Curve: {
        const int heights[] = {1, 3, 5, 8, 10}, tops[] = {8, 19, 30, 41, 52};
        // Bars keep a margin of 7 on both sides and stretch with the strip.
        for (int i = 0; i < 5; ++i)
            painter.fillRect(QRect(d.X(7), d.Y(tops[i]), w - 2 * d.X(7), d.Y(heights[i])), Qt::black);
        return;
    }
    case Brush: PaintBrushes(painter); return;
    case RectangleTool:
    case PolygonTool:
    case EllipseTool:
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(centred(28, 8, 10));
        // The pen is still set, so this box is outlined and filled white, while the one above
        // stays hollow and the one below is a plain fill.
        painter.setBrush(Qt::white);
        painter.drawRect(centred(28, 28, 10));
        painter.fillRect(centred(28, 48, 10), Qt::black);
        return;
    case ZoomTool: PaintZoomTexts(painter); return;
    default: return;
    }
}

void CImpBmpToolBarSubitem::PaintBrushes(QPainter& painter) const
{
    const StripDpi& d = m_dpi;
    const int b = StripBrushBase(width(), d);
    // Every x is taken from the base b, so the three columns shift together when the width
    // changes.
    auto box = [&](int x, int y, int w, int h) { return QRect(b + d.X(x), d.Y(y), d.X(w), d.Y(h)); };
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawEllipse(box(5, 5, 7, 7));
    painter.drawEllipse(box(19, 7, 4, 4));
    painter.drawEllipse(box(34, 8, 2, 2));
    painter.fillRect(box(4, 21, 8, 8), Qt::black);
    painter.fillRect(box(19, 22, 5, 5), Qt::black);
    painter.fillRect(box(33, 24, 2, 2), Qt::black);
    auto line = [&](int x0, int y0, int x1, int y1) {
        painter.drawLine(b + d.X(x0), d.Y(y0), b + d.X(x1), d.Y(y1));
    };
    line(3, 45, 13, 35);
    line(18, 43, 25, 36);
    line(33, 41, 36, 38);
    line(3, 52, 13, 62);
    line(18, 53, 25, 60);
    line(33, 56, 36, 59);
}

void CImpBmpToolBarSubitem::PaintZoomTexts(QPainter& painter) const
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(m_dpi.Y(12));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int height = m_dpi.Y(12);
    // A half-width digit and a full-width character take about one and a half font heights: at
    // height 12 that is 18, so a width of 60 starts the text at 21.
    const int x = (width() - height * 3 / 2) / 2;
    const char* const texts[] = {"1倍", "2倍", "3倍", "4倍"};
    for (int i = 0; i < 4; ++i)
        painter.drawText(QRect(x, m_dpi.Y(3 + 16 * i), width() - x, height + 2), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromUtf8(texts[i]));
}
