/*
 * Checks how parallel arrays of points and type values become a QPainterPath, and how such arrays
 * are drawn with a QPainter. The path tests read back the path's elements, while the drawing tests
 * paint into a small white image and look at its pixels. Malformed arrays must give no path and
 * leave the image untouched, but empty arrays count as valid.
 */
#include "geometry/PolyDraw.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using PolyDraw::BezierTo;
using PolyDraw::CloseFigure;
using PolyDraw::LineTo;
using PolyDraw::MoveTo;

QImage blankImage()
{
    // A new QImage has uninitialised pixels, so it must be filled before anything is compared with
    // white.
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

TEST(PolyDrawPath, BuildsLinesCurvesAndClosedFigures)
{
    const std::vector<QPoint> points{{0, 0}, {10, 0}, {10, 10}, {20, 20}, {20, 30}, {30, 30}, {25, 35}, {20, 40}};
    const std::vector<uint8_t> types{MoveTo, LineTo, LineTo | CloseFigure, MoveTo, BezierTo, BezierTo,
                                     BezierTo | CloseFigure, LineTo};
    const auto path = PolyDrawPath(points, types);
    ASSERT_TRUE(path);
    // Two closed figures each gain a closing element; the last line-to starts
    // a new figure at the closed figure's start.
    ASSERT_EQ(path->elementCount(), 11);
    // Elements 0 to 3 are the first figure, 4 to 8 the curve figure with its closing line, and 9
    // and 10 the move to (20, 20) and the line to (20, 40).
    EXPECT_EQ(path->elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(path->elementAt(3).type, QPainterPath::LineToElement);
    EXPECT_EQ(QPointF(path->elementAt(3)), QPointF(0, 0));
    EXPECT_EQ(path->elementAt(4).type, QPainterPath::MoveToElement);
    EXPECT_EQ(path->elementAt(5).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(path->elementAt(7)), QPointF(25, 35));
}

TEST(PolyDrawPath, RefusesMalformedArrays)
{
    const std::vector<QPoint> three{{0, 0}, {1, 1}, {2, 2}};
    // Refused in turn: fewer types than points, a curve with two of its three points, a curve
    // broken off by a line, and an unaccepted type value.
    EXPECT_FALSE(PolyDrawPath(three, {MoveTo, LineTo}));
    EXPECT_FALSE(PolyDrawPath(three, {MoveTo, BezierTo, BezierTo}));
    EXPECT_FALSE(PolyDrawPath(three, {MoveTo, BezierTo, LineTo}));
    EXPECT_FALSE(PolyDrawPath(three, {MoveTo, LineTo, 0x10}));
    EXPECT_TRUE(PolyDrawPath({}, {}));
}

TEST(PolyDrawArrays, StrokesWithoutFilling)
{
    QImage image = blankImage();
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::red);
        const std::vector<QPoint> square{{5, 5}, {30, 5}, {30, 30}, {5, 30}};
        EXPECT_TRUE(PolyDrawArrays(painter, square, {MoveTo, LineTo, LineTo, LineTo | CloseFigure}));
    }
    EXPECT_NE(image.pixel(17, 5), QColor(Qt::white).rgb());
    // The left edge is drawn by CloseFigure alone, as no line-to runs from (5, 30) back to (5, 5).
    EXPECT_NE(image.pixel(5, 17), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(17, 17), QColor(Qt::white).rgb());
}

TEST(PolyDrawArrays, DrawsNothingForMalformedArrays)
{
    QImage image = blankImage();
    const QImage before = image;
    {
        QPainter painter(&image);
        const std::vector<QPoint> points{{5, 5}, {30, 30}};
        EXPECT_FALSE(PolyDrawArrays(painter, points, {MoveTo}));
    }
    EXPECT_EQ(image, before);
}

} // namespace
