#pragma once
// Helpers of the bitmap tests: 1-bit images drawn from text, the test images
// ImageMagick drew with their reference pixels, and the lattice measure of
// traced contours.

#include "bitmap/Dib.h"
#include "geometry/GlyphPoint.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <initializer_list>
#include <vector>

// A 1-bit image whose colour table keeps entry 0 black. rows[r] is row r in
// memory order; '#' is black, anything else white.
CDib MonoImage(std::initializer_list<const char*> rows);
// A w x h 1-bit image, entry 0 black, all white.
CDib BlankMono(int width, int height);
// The image's rows in memory order as '#' and '.' text.
std::vector<std::string> MonoRows(const CDib& image);

// Path of a test image drawn by the fixture script.
QString ImagePath(const QString& name);
QByteArray ReadImageFile(const QString& name);
// ImageMagick's 8-bit RGB reading of that image, top row first.
QImage ReferencePixels(const QString& name, int width, int height);
// Reads a BMP file's bytes; the image is empty on failure.
CDib ReadBmpBytes(const QByteArray& bytes, QString* error = nullptr);
// The largest difference of any channel between two pictures of one size
// (-1 when the sizes differ).
int LargestChannelDifference(const QImage& a, const QImage& b);

// Every contour of an outline as its points.
std::vector<std::vector<CGlyphPoint>> SplitContours(const std::vector<CGlyphPoint>& outline);
// With the points at pixel centres: |sum of signed areas| + points / 2, the
// pixel count the contours enclose by the lattice relation.
double LatticePixelCount(const std::vector<CGlyphPoint>& outline);
int64_t CountBlack(const CDib& image);
