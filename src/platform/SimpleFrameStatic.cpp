/*
 * Draws two lines that meet in the top-left corner and end on the last pixels inside the widget.
 */
#include "platform/SimpleFrameStatic.h"

#include <QPainter>

void CSimpleFrameStatic::paintEvent(QPaintEvent*)
{
    if (m_nFrameStyle != 0 && m_nFrameStyle != 1)
        return;
    const QColor grey(128, 128, 128);
    QPainter painter(this);
    painter.setPen(m_nFrameStyle == 0 ? QColor(Qt::white) : grey);
    const int right = width() - 1, bottom = height() - 1;
    painter.drawLine(0, bottom, 0, 0);
    painter.drawLine(0, 0, right, 0);
}
