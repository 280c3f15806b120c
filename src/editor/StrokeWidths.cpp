/*
 * Estimates stem widths by drawing the wholly selected contours into a grey bitmap and taking the
 * median length of its black runs. Rows give the horizontal width and columns the vertical one.
 * The bitmap's scale and margin are chosen first, and the medians are divided by the same scale to
 * return to font units.
 */
#include "editor/StrokeWidths.h"

#include "geometry/OutlinePath.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The contours whose start and every following point are selected.
std::vector<CGlyphPoint> whollySelectedContours(const std::vector<CGlyphPoint>& outline)
{
    std::vector<CGlyphPoint> out;
    size_t i = 0;
    while (i < outline.size()) {
        size_t end = i;
        while (end + 1 < outline.size() && !outline[end].HasFlag(PointFlag::ContourEnd))
            ++end;
        bool all = true;
        for (size_t k = i; k <= end; ++k)
            all = all && outline[k].HasFlag(PointFlag::Selected);
        // A last contour without its end flag is left out even when all its points are selected.
        if (all && outline[end].HasFlag(PointFlag::ContourEnd))
            out.insert(out.end(), outline.begin() + long(i), outline.begin() + long(end) + 1);
        i = end + 1;
    }
    return out;
}

bool isBlack(const QImage& image, int x, int y)
{
    return image.constScanLine(y)[x] < 128;
}

// Runs of black along lines of `count` pixels, every second line.
template <typename Black>
std::vector<int> runs(int lines, int count, Black black)
{
    std::vector<int> lengths;
    for (int line = 0; line < lines; line += 2) {
        int run = 0;
        for (int k = 0; k < count; ++k) {
            if (black(line, k)) {
                ++run;
                continue;
            }
            // A run is stored only when a white pixel follows it, so the bitmap needs a white
            // margin on its far sides. Runs of one or two pixels are dropped.
            if (run > 2)
                lengths.push_back(run);
            run = 0;
        }
    }
    return lengths;
}

// Sorts its own copy. For an even count it takes the upper middle value: 10, 20, 30, 40 gives 30.
double median(std::vector<int> lengths)
{
    if (lengths.empty())
        return 0;
    std::sort(lengths.begin(), lengths.end());
    return lengths[lengths.size() / 2];
}

} // namespace

void FillOutlineIntoDC(QPainter& painter, const std::vector<CGlyphPoint>& outline)
{
    OutlinePaths paths = BuildOutlinePaths(
        outline, [](const CGlyphPoint& p) { return QPointF(p.x, p.y); }, UnfinishedCurve::Drop);
    paths.closed.setFillRule(Qt::WindingFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(paths.closed);
}

QPoint* MeasureSelectedStrokeWidths(QPoint* out, const std::vector<CGlyphPoint>& outline, int maxSide)
{
    *out = QPoint(0, 0);
    const std::vector<CGlyphPoint> contours = whollySelectedContours(outline);
    if (contours.empty())
        return out;
    // Control points count towards the box too; a Bézier curve stays within the hull of its
    // points, so nothing is drawn outside it.
    int x0 = contours[0].x, x1 = x0, y0 = contours[0].y, y1 = y0;
    for (const CGlyphPoint& p : contours) {
        x0 = std::min<int>(x0, p.x), x1 = std::max<int>(x1, p.x);
        y0 = std::min<int>(y0, p.y), y1 = std::max<int>(y1, p.y);
    }
    // One pixel per font unit while that fits; larger selections are drawn
    // smaller and their widths scaled back.
    const int side = std::max(x1 - x0, y1 - y0) + 8;
    // A selection 10000 units wide has a side of 10008 and, with a maxSide of 4096, a scale of
    // about 0.409. A stem of 100 units is then about 41 pixels wide, and 41 / 0.409 rounds back to
    // 100.
    const double scale = side > maxSide ? double(maxSide) / side : 1.0;
    const int width = int(std::ceil((x1 - x0) * scale)) + 8, height = int(std::ceil((y1 - y0) * scale)) + 8;
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull())
        return out;
    // A new QImage holds undefined pixels, so the white ground must be painted first.
    image.fill(255);
    {
        // The painter lives in this block only, so drawing has ended before the pixels are read.
        QPainter painter(&image);
        // Points pass through these steps from last to first: the box's corner moves to the
        // origin, is scaled, then shifted by 4 pixels. The margin is thus not scaled.
        painter.translate(4, 4);
        painter.scale(scale, scale);
        painter.translate(-x0, -y0);
        FillOutlineIntoDC(painter, contours);
    }
    const auto rowRuns = runs(height, width, [&](int y, int x) { return isBlack(image, x, y); });
    // The line is now a column, so the arguments reach isBlack the other way round.
    const auto columnRuns = runs(width, height, [&](int x, int y) { return isBlack(image, x, y); });
    *out = QPoint(int(std::lround(median(rowRuns) / scale)), int(std::lround(median(columnRuns) / scale)));
    return out;
}
