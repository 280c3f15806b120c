// Arrows: a line with a filled head at its end, and nothing at all when the
// two ends coincide (there is no direction to point in).

#include "editor/DrawArrow.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <numbers>

namespace {

QImage Drawn(int x0, int y0, int x1, int y1)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawArrow(painter, x0, y0, x1, y1, 6, std::numbers::pi / 4, Qt::black);
    return image;
}

int Black(const QImage& image, const QRect& box)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.pixel(x, y) == QColor(Qt::black).rgb();
    return count;
}

TEST(DrawArrowTest, TheHeadIsAsLongAsSizeOverTanAndAsWideAsSize)
{
    const QImage image = Drawn(10, 30, 40, 30);
    // The line itself.
    EXPECT_EQ(image.pixel(20, 30), QColor(Qt::black).rgb());
    // At angle pi/4 the head is 6 long: its base 6 left of the tip, 6 wide.
    EXPECT_EQ(Black(image, QRect(34, 27, 1, 7)), 7);
    EXPECT_EQ(Black(image, QRect(20, 26, 10, 3)), 0);
    EXPECT_EQ(Black(image, QRect(41, 20, 10, 20)), 0);
}

TEST(DrawArrowTest, EndsThatCoincideDrawNothing)
{
    const QImage image = Drawn(30, 30, 30, 30);
    EXPECT_EQ(Black(image, image.rect()), 0);
}

} // namespace
