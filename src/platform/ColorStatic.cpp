/*
 * Paints the whole widget in m_color, which SetColor changes before requesting a repaint.
 */
#include "platform/ColorStatic.h"

#include <QPainter>

void CColorStatic::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_color);
}
