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
    // The select tool's band starts at the selection rectangle's first corner.
    Record().m_Edit.Write().m_rcSelection = {-60, -80, 0, 0};
    const QImage before = Frame();
    QImage image = before;
    {
        QPainter painter(&image);
        m_view->DrawXorLine(painter, -100, -100, 900, 700);
        m_view->DrawXorRect(painter, 100, 100, 500, 400);
        m_view->DrawXorQuad(painter, {QPoint(0, 0), QPoint(400, 0), QPoint(400, 400), QPoint(0, 400)});
        m_view->DrawXorEllipse(painter, QPoint(600, 100), QPoint(200, 700));
        m_view->DrawSelectionRubberBand(painter, 820, 760);
    }
    EXPECT_NE(image, before);
    // A spot on the rectangle's top edge, away from the other figures, is inverted.
    const QColor under = before.pixelColor(Client(450, 400));
    EXPECT_EQ(image.pixelColor(Client(450, 400)), QColor(255 - under.red(), 255 - under.green(), 255 - under.blue()));
    // The ellipse's top, on its corners' row, likewise.
    const QColor top = before.pixelColor(Client(400, 700));
    EXPECT_EQ(image.pixelColor(Client(400, 700)), QColor(255 - top.red(), 255 - top.green(), 255 - top.blue()));
    // The band's side through its first corner is dotted: some of its pixels inverted, not all.
    int inverted = 0, rows = 0;
    for (int y = Client(0, 700).y(); y <= Client(0, -40).y(); ++y, ++rows) {
        const QPoint at(Client(-60, 0).x(), y);
        inverted += image.pixelColor(at).rgb() == (~before.pixelColor(at).rgb() | 0xFF000000u);
    }
    EXPECT_GT(inverted, rows / 4);
    EXPECT_LT(inverted, rows * 3 / 4);
    {
        QPainter painter(&image);
        m_view->DrawSelectionRubberBand(painter, 820, 760);
        m_view->DrawXorEllipse(painter, QPoint(600, 100), QPoint(200, 700));
        m_view->DrawXorQuad(painter, {QPoint(0, 0), QPoint(400, 0), QPoint(400, 400), QPoint(0, 400)});
        m_view->DrawXorRect(painter, 100, 100, 500, 400);
        m_view->DrawXorLine(painter, -100, -100, 900, 700);
    }
    EXPECT_EQ(image, before);
}
