/*
 * Draws a sheet travelling in an arc between two folders, one frame per timer tick. The timer
 * steps m_frame and requests a repaint, and paintEvent derives every position from m_frame and the
 * widget's current size.
 */
#include "exchange/CopyAnimation.h"

#include <QPainter>

#include <cmath>

namespace {

// With 16 frames, one flight takes 16 * 80 = 1280 ms.
constexpr int kFrameMs = 80;

void PaintFolder(QPainter& painter, const QRectF& box)
{
    painter.setPen(QColor(160, 120, 20));
    painter.setBrush(QColor(240, 200, 80));
    painter.drawRect(box);
    painter.drawRect(QRectF(box.left(), box.top() - box.height() * 0.2, box.width() * 0.4, box.height() * 0.2));
}

} // namespace

CCopyAnimation::CCopyAnimation(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(272, 60);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % kFrameCount;
        update();
    });
}

void CCopyAnimation::Play()
{
    m_frame = 0;
    m_timer.start();
    update();
}

void CCopyAnimation::Stop()
{
    m_timer.stop();
}

void CCopyAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    const QRectF from(w * 0.05, h * 0.45, w * 0.18, h * 0.45);
    const QRectF to(w * 0.77, h * 0.45, w * 0.18, h * 0.45);
    PaintFolder(painter, from);
    PaintFolder(painter, to);

    // The sheet follows an arc from the left folder to the right one.
    const qreal t = qreal(m_frame) / (kFrameCount - 1);
    const qreal x = from.center().x() + (to.center().x() - from.center().x()) * t;
    // The sine goes from 0 up to 1 and back while t runs from 0 to 1. Since y grows downwards,
    // subtracting it lifts the sheet, by almost 21 pixels midway at a height of 60.
    const qreal y = from.top() - std::sin(t * M_PI) * h * 0.35;
    const QRectF sheet(x - w * 0.04, y - h * 0.2, w * 0.08, h * 0.3);
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
}
