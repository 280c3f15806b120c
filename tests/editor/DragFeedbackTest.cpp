// The drag feedback inverts what lies under it, and drawing it again at the
// same place gives the picture back.

#include "GlyphViewPaintFixture.h"

#include <QPainter>

class DragFeedback : public GlyphViewPaintTest {};

TEST_F(DragFeedback, DrawingTwiceRestoresThePicture)
{
    Open(FixturePath("aj1-small.otf"), 0x3042);
    m_view->m_Display.scale = false;
    Place(0.25, QPoint(60, 300));
    const QImage before = Frame();
    QImage image = before;
    {
        QPainter painter(&image);
        m_view->DrawXorLine(painter, -100, -100, 900, 700);
        m_view->DrawXorRect(painter, 100, 100, 500, 400);
        m_view->DrawXorQuad(painter, {QPoint(0, 0), QPoint(400, 0), QPoint(400, 400), QPoint(0, 400)});
    }
    EXPECT_NE(image, before);
    // A spot on the rectangle's top edge, away from the other figures, is inverted.
    const QColor under = before.pixelColor(Client(450, 400));
    EXPECT_EQ(image.pixelColor(Client(450, 400)), QColor(255 - under.red(), 255 - under.green(), 255 - under.blue()));
    {
        QPainter painter(&image);
        m_view->DrawXorQuad(painter, {QPoint(0, 0), QPoint(400, 0), QPoint(400, 400), QPoint(0, 400)});
        m_view->DrawXorRect(painter, 100, 100, 500, 400);
        m_view->DrawXorLine(painter, -100, -100, 900, 700);
    }
    EXPECT_EQ(image, before);
}
