#pragma once
// A page scan made on the fly, row by row, so that even one of 2^26 pixels
// takes a few megabytes on its way to a compressed file: white, with a black
// square in the middle third, in colour (24-bit) or grey (8-bit) PNG, colour
// JPEG or 1-bit BMP.

#include <QByteArray>
#include <QString>

enum class PageScanKind { ColourPng, GreyPng, ColourJpeg, MonoBmp };

// The scan's bytes; empty when it could not be made.
QByteArray MakePageScan(PageScanKind kind, int width, int height);
// The scan written to a file; false when it could not be.
bool WritePageScan(const QString& path, PageScanKind kind, int width, int height);
// Whether (x, y), counted from the top, is black in such a scan.
inline bool PageScanIsBlack(int x, int y, int width, int height)
{
    return x >= width / 3 && x < 2 * width / 3 && y >= height / 3 && y < 2 * height / 3;
}
