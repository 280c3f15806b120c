/*
 * Builds 1-bit images from rows of text and turns them back into text, loads stored pictures
 * together with raw RGB reference pixels, and measures images and outlines so that tests can
 * compare them. MonoImage paints onto the white image of BlankMono, ReferencePixels reads its data
 * through ReadImageFile, and LatticePixelCount works on the contours that SplitContours cuts. File
 * helpers report trouble through an empty result and the picture comparison through -1, so a test
 * has to check for these itself.
 */
#include "bitmap/BitmapTestSupport.h"

#include "platform/MemoryFile.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

CDib BlankMono(int width, int height)
{
    CDib image(width, height, 1);
    image.GetColorTable()[0] = RGBQUAD{0, 0, 0, 0};
    image.GetColorTable()[1] = RGBQUAD{255, 255, 255, 0};
    image.CreateImagePalette();
    image.ClearAll();
    return image;
}

CDib MonoImage(std::initializer_list<const char*> rows)
{
    // The first row sets the width, so the list must not be empty and no later row may be shorter;
    // characters past that width are ignored.
    const int width = int(std::strlen(*rows.begin()));
    CDib image = BlankMono(width, int(rows.size()));
    int r = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x)
            if (row[x] == '#')
                image.SetBlack(x, r, true);
        ++r;
    }
    return image;
}

std::vector<std::string> MonoRows(const CDib& image)
{
    const bool zeroDark = image.IsIndexZeroDark();
    std::vector<std::string> rows;
    for (int r = 0; r < image.Height(); ++r) {
        std::string row;
        for (int x = 0; x < image.Width(); ++x)
            row += image.IsBlack(x, r, zeroDark) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

QString ImagePath(const QString& name)
{
    return QStringLiteral(KIVREL_FIXTURE_DIR "/../images/") + name;
}

QByteArray ReadImageFile(const QString& name)
{
    QFile file(ImagePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QImage ReferencePixels(const QString& name, int width, int height)
{
    QString base = name;
    base.truncate(base.lastIndexOf('.'));
    const QByteArray rgb = ReadImageFile(base + ".rgb");
    // The raw file has no header, so its length is the only check on the size: 40 x 20 pixels need
    // exactly 2400 bytes.
    if (rgb.size() != qsizetype(width) * height * 3)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(rgb.constData()) + (size_t(y) * width + x) * 3;
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    return image;
}

CDib ReadBmpBytes(const QByteArray& bytes, QString* error)
{
    MemoryFile file(bytes);
    CDib image;
    QString text;
    image.ReadBmp(file, text, false);
    if (error)
        *error = text;
    return image;
}

int LargestChannelDifference(const QImage& a, const QImage& b)
{
    // Two null images have equal sizes; without the null test two failed loads would compare as a
    // perfect match.
    if (a.size() != b.size() || a.isNull())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

std::vector<std::vector<CGlyphPoint>> SplitContours(const std::vector<CGlyphPoint>& outline)
{
    std::vector<std::vector<CGlyphPoint>> contours;
    for (const CGlyphPoint& p : outline) {
        // The first point opens a contour even when it lacks the flag, so back() never meets an
        // empty list.
        if (p.HasFlag(PointFlag::ContourStart) || contours.empty())
            contours.emplace_back();
        contours.back().push_back(p);
    }
    return contours;
}

double LatticePixelCount(const std::vector<CGlyphPoint>& outline)
{
    int64_t twiceArea = 0;
    for (const auto& contour : SplitContours(outline))
        for (size_t i = 0; i < contour.size(); ++i) {
            const CGlyphPoint& p = contour[i];
            // The index wraps, so the last point pairs with the first and closes the contour.
            const CGlyphPoint& q = contour[(i + 1) % contour.size()];
            twiceArea += int64_t(p.x) * q.y - int64_t(q.x) * p.y;
        }
    // The absolute value is taken once over the whole sum, so contours running in opposite
    // directions subtract from each other, as a hole does from its outer contour.
    return std::abs(double(twiceArea)) / 2 + double(outline.size()) / 2;
}

int64_t CountBlack(const CDib& image)
{
    const bool zeroDark = image.IsIndexZeroDark();
    int64_t count = 0;
    for (int r = 0; r < image.Height(); ++r)
        for (int x = 0; x < image.Width(); ++x)
            count += image.IsBlack(x, r, zeroDark);
    return count;
}
