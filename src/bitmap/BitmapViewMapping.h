#pragma once
// The bitmap view's geometry without a window: where the magnified image lies
// on the scrolled canvas, which image pixel a screen point hits, the scroll
// sizes, the two ways a magnification change keeps a point in place, and the
// texts of the pointer position. Logical coordinates are screen pixels with
// the origin at the image's lower-left corner and y growing upward; a pixel
// is logical x 100 / zoom, truncated toward zero, so a point just left of or
// below the image still counts as column or row 0.

#include <QPoint>
#include <QSize>
#include <QString>

#include <utility>

struct BitmapViewMapping {
    int zoom = 100;        // percent: 25, 33, 50, 100, 200, 300 or 400
    int marginX = 10;      // blank canvas left and right of the image
    int marginY = 10;      // and above and below it
    int imageWidth = 0;
    int imageHeight = 0;

    int ZoomedWidth() const { return imageWidth * zoom / 100; }
    int ZoomedHeight() const { return imageHeight * zoom / 100; }
    // The whole scrolled canvas.
    QSize ScrollSize() const { return {ZoomedWidth() + 2 * marginX, ZoomedHeight() + 2 * marginY}; }

    // A point of the viewport, with the canvas scrolled by `scroll`.
    QPoint DeviceToLogical(QPoint device, QPoint scroll) const
    {
        return {device.x() + scroll.x() - marginX, ZoomedHeight() + marginY - device.y() - scroll.y()};
    }
    QPoint LogicalToDevice(QPoint logical, QPoint scroll) const
    {
        return {logical.x() + marginX - scroll.x(), ZoomedHeight() + marginY - logical.y() - scroll.y()};
    }
    QPoint PixelOf(QPoint logical) const { return {logical.x() * 100 / zoom, logical.y() * 100 / zoom}; }
    // The logical start of a pixel (its lower-left corner).
    int Scaled(int pixels) const { return pixels * zoom / 100; }
    bool InImage(QPoint pixel) const
    {
        return pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < imageWidth && pixel.y() < imageHeight;
    }

    // The scroll position after a change from `oldZoom` to this zoom that
    // keeps the image point at the client's centre there.
    QPoint RecentredScroll(QSize client, QPoint scroll, int oldZoom) const;
    // The zoom tool: the clicked device point comes to the centre.
    QPoint ClickCentredScroll(QSize client, QPoint scroll, QPoint click, int oldZoom) const;
    // Keeps a scroll position inside 0 .. total - client.
    QPoint ClampScroll(QSize client, QPoint scroll) const;
};

// The magnifications of the combo box, entry 0 (400 %) to 6 (25 %).
int ZoomOfEntry(int entry);
// The entry of a magnification, -1 for one the box does not list.
int EntryOfZoom(int zoom);
// The zoom tool's cycle 25 .. 400: forward with the left button, backward
// with the right; a value outside the cycle stays.
int NextZoomInCycle(int zoom, bool forward);

// The status-bar texts of a pixel: "X=%d", "Y=%d" inside the image, empty outside.
std::pair<QString, QString> StatusPositionTexts(const BitmapViewMapping& mapping, QPoint pixel);
