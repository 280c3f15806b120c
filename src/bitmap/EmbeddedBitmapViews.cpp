/*
 * Shows the embedded bitmaps of one glyph in two widgets: a scrolling table with a row per strike,
 * and an enlarged view of the selected strike. Both read the font through an EmbeddedBitmapSource,
 * whose selectedStrike carries the choice made in the table. The table keeps a working copy of
 * selection and scroll position in m_state, which UpdateScrollBar refreshes from the source before
 * input is handled or rows are painted. Changed writes a new selection back and then runs the
 * callback.
 */
#include "bitmap/EmbeddedBitmapViews.h"

#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const QColor kBand(0xC6, 0xC6, 0xC6);
const QColor kGrid(0x80, 0x80, 0x80);
const QColor kBaseline(0x00, 0x00, 0xFF);

} // namespace

int EmbeddedBitmapSource::StrikeCount() const
{
    const CKivrelDoc* doc = font();
    return doc ? int(doc->m_EBLC.strikes.size()) : 0;
}

bool EmbeddedBitmapSource::Bitmap(int strike, EmbeddedBitmap& bitmap) const
{
    const CKivrelDoc* doc = font();
    const int g = glyph();
    // The range tests must precede the casts: a negative or larger glyph number would wrap in
    // uint16_t and name a different glyph.
    if (!doc || g < 0 || g > 0xFFFF || strike < 0 || strike >= StrikeCount())
        return false;
    return doc->GetEmbeddedBitmap(uint16_t(g), size_t(strike), bitmap);
}

int EmbeddedBitmapSource::StrikeLabel(int strike) const
{
    const CKivrelDoc* doc = font();
    return doc && strike >= 0 && strike < StrikeCount() ? doc->m_EBLC.strikes[size_t(strike)].ppemX : 0;
}

CEmbeddedBitmapEditView::CEmbeddedBitmapEditView()
{
    m_marginX = CScreenDpi::ScaleX(10);
    m_marginY = CScreenDpi::ScaleY(10);
    // Qt no longer clears the background with this attribute set, so paintEvent has to fill the
    // whole widget itself, even when there is no bitmap to show.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CEmbeddedBitmapEditView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    EmbeddedBitmap bitmap;
    if (!m_source || !m_source->Bitmap(m_source->selectedStrike, bitmap))
        return;
    const std::optional<EnlargedBitmapLayout> layout = LayoutEnlargedBitmap(bitmap, size(), m_marginX, m_marginY);
    if (!layout)
        return;
    const int cell = layout->cell;
    // Pixel squares go down first so that the grid, baseline and origin lines stay visible on top
    // of them.
    for (int row = 0; row < bitmap.height; ++row)
        for (int column = 0; column < bitmap.width; ++column)
            if (EmbeddedPixelBlack(bitmap, column, row))
                painter.fillRect(layout->firstPixel.x() + column * cell, layout->firstPixel.y() + row * cell, cell, cell,
                                 Qt::black);
    const QPen baseline(kBaseline, 1, Qt::DotLine);
    if (layout->grid) {
        const int right = m_marginX + cell * layout->columns;
        const int bottom = m_marginY + cell * layout->rows;
        // The loop includes the last index because n rows need n + 1 lines. The baseline replaces
        // a grid line, so it appears only when the grid is drawn and its row lies within 0 to
        // rows.
        for (int row = 0; row <= layout->rows; ++row) {
            painter.setPen(row == layout->baselineRow ? baseline : QPen(kGrid));
            painter.drawLine(m_marginX, m_marginY + row * cell, right, m_marginY + row * cell);
        }
        painter.setPen(kGrid);
        for (int column = 0; column <= layout->columns; ++column)
            painter.drawLine(m_marginX + column * cell, m_marginY, m_marginX + column * cell, bottom);
    }
    if (layout->originX) {
        painter.setPen(baseline);
        painter.drawLine(*layout->originX, m_marginY, *layout->originX, m_marginY + cell * bitmap.height);
    }
}

CEmbeddedBitmapTableView::CEmbeddedBitmapTableView(EmbeddedBitmapSource& source, QWidget* parent)
    : QAbstractScrollArea(parent), m_source(source)
{
    m_rowHeight = CScreenDpi::ScaleY(60);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    QFont label(QStringLiteral("ＭＳ ゴシック"));
    label.setStyleHint(QFont::TypeWriter);
    label.setPixelSize(CScreenDpi::PointsToPixels(9));
    viewport()->setFont(label);
}

// Copies the strike count and selection from the source, then fits the scroll position to them.
// The clamped selection stays in m_state; the source keeps its own value.
void CEmbeddedBitmapTableView::UpdateScrollBar()
{
    m_state.strikes = m_source.StrikeCount();
    m_state.selected = std::clamp(m_source.selectedStrike, 0, std::max(m_state.strikes - 1, 0));
    // Only whole rows count: a viewport 250 pixels high with rows of 60 gives 4. The inner maximum
    // prevents division by zero.
    m_state.visible = std::max(viewport()->height() / std::max(m_rowHeight, 1), 0);
    m_state.ClampFirst();
    QScrollBar* bar = verticalScrollBar();
    // Without the blocker, setting the range or value would signal a scroll and enter
    // scrollContentsBy in the middle of the update.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, std::max(m_state.LastFirst(), 0));
    bar->setPageStep(std::max(m_state.visible, 1));
    bar->setValue(m_state.first);
    // Disabled rather than hidden when all strikes fit.
    bar->setEnabled(m_state.strikes > m_state.visible);
}

void CEmbeddedBitmapTableView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    UpdateScrollBar();
    if (!m_source.font() || m_source.glyph() < 0)
        return;
    const int width = viewport()->width();
    const int line = painter.fontMetrics().lineSpacing();
    for (int strike = m_state.first; strike < m_state.strikes; ++strike) {
        const int top = m_rowHeight * (strike - m_state.first);
        // A row that starts inside the viewport is painted even if its lower part is cut off, so
        // one more row than m_state.visible can appear.
        if (top > viewport()->height())
            break;
        painter.fillRect(QRect(0, top + 1, width - 2, line * 3 / 2), kBand);
        // Set anew for each row, because the frame of a selected row leaves the pen red and two
        // pixels wide, and the bitmap points below use this pen.
        painter.setPen(Qt::black);
        painter.drawLine(0, top + 1 + line * 3 / 2, width - 2, top + 1 + line * 3 / 2);
        painter.drawText(QRect(0, top + 2, width, line), Qt::AlignHCenter | Qt::AlignTop,
                         RowLabel(strike));
        EmbeddedBitmap bitmap;
        if (m_source.Bitmap(strike, bitmap)) {
            // Centred at one point per bitmap pixel. A bitmap wider than the viewport gets a
            // negative left and loses both sides.
            const int left = (width - bitmap.width) / 2;
            for (int row = 0; row < bitmap.height; ++row)
                for (int column = 0; column < bitmap.width; ++column)
                    if (EmbeddedPixelBlack(bitmap, column, row))
                        painter.drawPoint(left + column, top + 2 * line + row);
        }
        painter.setPen(strike == m_state.selected ? QPen(Qt::red, 2) : QPen(Qt::black));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(0, top), QPoint(width - 2, top + m_rowHeight - 1)));
    }
}

QString CEmbeddedBitmapTableView::RowLabel(int strike) const
{
    return QStringLiteral("%1ﾄﾞｯﾄ").arg(m_source.StrikeLabel(strike));
}

void CEmbeddedBitmapTableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void CEmbeddedBitmapTableView::Changed(bool selectionMoved)
{
    // The source must be written before UpdateScrollBar, which reads the selection back from it
    // and would otherwise undo the move. The callback comes last, when source, scroll bar and
    // m_state agree.
    if (selectionMoved)
        m_source.selectedStrike = m_state.selected;
    UpdateScrollBar();
    viewport()->update();
    if (selectionMoved && m_onSelectionChanged)
        m_onSelectionChanged();
}

void CEmbeddedBitmapTableView::mousePressEvent(QMouseEvent* event)
{
    // Refreshed first because StrikeAt depends on the current strike count and first row.
    UpdateScrollBar();
    const QPoint at = event->position().toPoint();
    const int strike = m_state.StrikeAt(at.x(), at.y(), viewport()->width(), m_rowHeight);
    if (strike < 0)
        return;
    m_state.selected = strike;
    Changed(true);
}

void CEmbeddedBitmapTableView::keyPressEvent(QKeyEvent* event)
{
    UpdateScrollBar();
    bool changed = false;
    switch (event->key()) {
    case Qt::Key_Home: changed = m_state.Home(); break;
    case Qt::Key_End: changed = m_state.End(); break;
    case Qt::Key_Up: changed = m_state.Up(); break;
    case Qt::Key_Down: changed = m_state.Down(); break;
    // Other keys go to the base class and skip the refresh below.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    if (changed)
        Changed(true);
}

void CEmbeddedBitmapTableView::wheelEvent(QWheelEvent* event)
{
    UpdateScrollBar();
    // Each event moves one row whatever the size of its delta, and turning down, a negative delta,
    // goes to later strikes. Only the view scrolls, so the selection stays and no callback runs.
    const int steps = event->angleDelta().y() < 0 ? 1 : event->angleDelta().y() > 0 ? -1 : 0;
    if (m_state.Wheel(steps))
        Changed(false);
}

void CEmbeddedBitmapTableView::scrollContentsBy(int, int)
{
    // The bar counts strikes, not pixels, so its value is the first row directly. The pixel
    // offsets Qt passes are ignored and the whole viewport is repainted.
    m_state.first = verticalScrollBar()->value();
    m_state.ClampFirst();
    viewport()->update();
}
