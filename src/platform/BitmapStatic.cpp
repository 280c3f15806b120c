/*
 * Paints a picture centred or stretched, with an optional border, entirely in its own paintEvent.
 * SetBitmap stores the picture and mode, and a repaint picks them up.
 */
#include "platform/BitmapStatic.h"

#include <QPainter>

CBitmapStatic::CBitmapStatic(QWidget* parent) : QLabel(parent) {}

bool CBitmapStatic::SetBitmap(const QString& resource, int mode)
{
    m_mode = mode;
    m_loaded = m_bitmap.load(resource);
    update();
    return m_loaded;
}

void CBitmapStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    if (m_loaded) {
        if (m_mode == 0) {
            painter.fillRect(client, m_background);
            // A picture larger than the control gets a negative offset and is cropped on both
            // sides: 140 wide in 100 starts at -20.
            painter.drawPixmap((client.width() - m_bitmap.width()) / 2, (client.height() - m_bitmap.height()) / 2,
                               m_bitmap);
        } else {
            painter.drawPixmap(client, m_bitmap, QRect(0, 0, m_bitmap.width() - 1, m_bitmap.height() - 1));
        }
    }
    if (!m_border)
        return;
    // A sunken edge: grey top and left, white bottom and right, black inside.
    const int right = client.width() - 1, bottom = client.height() - 1;
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, bottom, 0, 0);
    painter.drawLine(0, 0, right, 0);
    painter.setPen(Qt::white);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(right, bottom, 0, bottom);
    painter.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the given size. In a control 100 wide, right
    // is 99 and the black line runs from column 1 to 98, just inside the edge.
    painter.drawRect(1, 1, right - 2, bottom - 2);
}
