// The statics' painting, probed on grabs: the swatch's colour, the cell
// frame's left and top lines by style, and the picture modes.

#include "platform/BitmapStatic.h"
#include "platform/ColorStatic.h"
#include "platform/SimpleFrameStatic.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QRgb At(QWidget& widget, int x, int y)
{
    return widget.grab().toImage().pixel(x, y);
}

TEST(ColorStatic, FillsTheWholeControl)
{
    CColorStatic swatch;
    swatch.resize(20, 10);
    EXPECT_EQ(At(swatch, 10, 5), QColor(Qt::white).rgb());
    swatch.SetColor(QColor(10, 20, 30));
    EXPECT_EQ(At(swatch, 0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(At(swatch, 19, 9), qRgb(10, 20, 30));
}

TEST(SimpleFrameStatic, LeftAndTopLinesByStyle)
{
    const struct {
        int style;
        // An empty optional means the style draws no line, so the parent's colour is expected
        // there.
        std::optional<QRgb> line;
    } cases[] = {{0, qRgb(255, 255, 255)}, {1, qRgb(128, 128, 128)}, {2, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        QWidget parent;
        parent.setAutoFillBackground(true);
        // One dark colour fills the background; none of the styles draws it, so a pixel that still
        // shows (1, 2, 3) was left unpainted by the frame.
        parent.setPalette(QPalette(QColor(1, 2, 3)));
        CSimpleFrameStatic frame(&parent);
        frame.m_nFrameStyle = c.style;
        frame.resize(20, 10);
        const QImage shot = frame.grab().toImage();
        const QRgb line = c.line.value_or(qRgb(1, 2, 3));
        EXPECT_EQ(shot.pixel(0, 5), line);
        EXPECT_EQ(shot.pixel(10, 0), line);
        EXPECT_EQ(shot.pixel(10, 5), qRgb(1, 2, 3));
        EXPECT_EQ(shot.pixel(19, 5), qRgb(1, 2, 3)) << "the right line lies outside the control";
    }
}

TEST(BitmapStatic, CentredOnTheBackgroundOrStretched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("red.png"));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));

    CBitmapStatic picture;
    picture.resize(20, 20);
    // A file that can't be read makes SetBitmap return false, and the same object still takes a
    // good picture afterwards.
    EXPECT_FALSE(picture.SetBitmap(dir.filePath(QStringLiteral("missing.png")), 0));
    ASSERT_TRUE(picture.SetBitmap(path, 0));
    // Mode 0 keeps the picture's size: 4 pixels centred in 20 start at (20 - 4) / 2 = 8 and end at
    // 11, so (9, 9) is red and (1, 1) shows the teal background. Mode 1 stretches the picture over
    // the control, which turns (1, 1) red.
    EXPECT_EQ(At(picture, 1, 1), qRgb(0, 128, 128));
    EXPECT_EQ(At(picture, 9, 9), qRgb(255, 0, 0));
    ASSERT_TRUE(picture.SetBitmap(path, 1));
    EXPECT_EQ(At(picture, 1, 1), qRgb(255, 0, 0));

    picture.SetBorder(true);
    // The border covers the stretched picture's edge: grey outermost on the left, white outermost
    // on the right, and a black line just inside the grey one.
    EXPECT_EQ(At(picture, 0, 5), qRgb(128, 128, 128));
    EXPECT_EQ(At(picture, 19, 5), qRgb(255, 255, 255));
    EXPECT_EQ(At(picture, 1, 5), qRgb(0, 0, 0));
}

} // namespace
