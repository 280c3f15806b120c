/*
 * Turns outlines into painter paths, fills them on the bitmap's pixel grid and counts the pixels
 * where fill and ink differ. A path comes from a traced outline or from libpotrace, goes through
 * FillPath at the image's width and height, and the result is set against the same image. CDib
 * rows count from the bottom while paths and QImage rows count from the top, so each step between
 * them flips y. Ink is read with palette index 0 taken as dark, so the images must be stored that
 * way.
 */
#include "bitmap/TraceCompare.h"

#include "bitmap/BitmapTestSupport.h"

#include <QPainter>

#include <potracelib.h>

#include <cmath>
#include <memory>

namespace {

// One deleter serves both kinds of pointer by overload; unique_ptr does not call it for null.
struct PotraceDeleter {
    void operator()(potrace_state_t* state) const { potrace_state_free(state); }
    void operator()(potrace_param_t* param) const { potrace_param_free(param); }
};

} // namespace

QPainterPath TracedOutlinePath(const std::vector<CGlyphPoint>& outline, int height, double scale, int descent)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    auto at = [&](const CGlyphPoint& p) {
        // Undoes the glyph scaling, flips y and moves to the pixel's centre. With height 10, scale
        // 2 and descent 4, the point (6, 2) becomes (3.5, 6.5).
        return QPointF(p.x / scale + 0.5, height - 1 - (p.y + descent) / scale + 0.5);
    };
    for (const auto& contour : SplitContours(outline)) {
        path.moveTo(at(contour[0]));
        const size_t n = contour.size();
        // i runs up to n, and the remainder leads back to the starting point. A contour must start
        // on the curve and hold its off-curve points in pairs. With on, off, off, on, off, off the
        // second cubic starts at i = 4 and ends at point 6 % 6 = 0.
        for (size_t i = 1; i <= n;) {
            const CGlyphPoint& p = contour[i % n];
            if (p.IsOnCurve()) {
                path.lineTo(at(p));
                ++i;
            } else {
                path.cubicTo(at(p), at(contour[(i + 1) % n]), at(contour[(i + 2) % n]));
                i += 3;
            }
        }
        path.closeSubpath();
    }
    return path;
}

QPainterPath PotraceOutlinePath(const CDib& image, int* pathCount, int turdSize, double unitsPerPixel)
{
    const int width = image.Width();
    const int height = image.Height();
    constexpr int bits = int(sizeof(potrace_word) * 8);
    const int wordsPerRow = (width + bits - 1) / bits;
    std::vector<potrace_word> words(size_t(wordsPerRow) * height, 0);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            if (image.IsBlack(x, row, true))
                words[size_t(row) * wordsPerRow + x / bits] |= potrace_word(1) << (bits - 1 - x % bits);
    potrace_bitmap_t bitmap{width, height, wordsPerRow, words.data()};
    std::unique_ptr<potrace_param_t, PotraceDeleter> param(potrace_param_default());
    param->turdsize = turdSize;
    param->turnpolicy = POTRACE_TURNPOLICY_BLACK;
    std::unique_ptr<potrace_state_t, PotraceDeleter> state(potrace_trace(param.get(), &bitmap));
    // Potrace's corners of pixel (x, row) are x..x + 1 and row..row + 1.
    // Pixel centres lie on whole font units.
    auto inUnits = [&](double v) {
        // With 10 units a pixel, 3.27 is 27.7 units from the first pixel centre, rounds to 28 and
        // comes back as 3.3.
        return unitsPerPixel > 0 ? std::round((v - 0.5) * unitsPerPixel) / unitsPerPixel + 0.5 : v;
    };
    auto at = [&](const potrace_dpoint_t& p) { return QPointF(inUnits(p.x), height - inUnits(p.y)); };
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    int count = 0;
    // A failed trace gives a null state, and so an empty path and a count of 0.
    for (const potrace_path_t* p = state ? state->plist : nullptr; p; p = p->next) {
        ++count;
        const potrace_curve_t& curve = p->curve;
        // A potrace curve is closed and stores no separate start: it begins where its last segment
        // ends.
        path.moveTo(at(curve.c[curve.n - 1][2]));
        for (int i = 0; i < curve.n; ++i) {
            // A corner segment uses only its vertex c[1] and its end c[2]; c[0] holds nothing
            // there.
            if (curve.tag[i] == POTRACE_CORNER) {
                path.lineTo(at(curve.c[i][1]));
                path.lineTo(at(curve.c[i][2]));
            } else {
                path.cubicTo(at(curve.c[i][0]), at(curve.c[i][1]), at(curve.c[i][2]));
            }
        }
        path.closeSubpath();
    }
    if (pathCount)
        *pathCount = count;
    return path;
}

QImage FillPath(const QPainterPath& path, int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    // Leaves each pixel fully black or fully white, so the comparisons with 128 below are
    // clear-cut.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
    return image;
}

int InkMismatches(const CDib& image, const QImage& fill)
{
    const int height = image.Height();
    int mismatches = 0;
    for (int top = 0; top < height; ++top)
        for (int x = 0; x < image.Width(); ++x)
            if (image.IsBlack(x, height - 1 - top, true) != (qGray(fill.pixel(x, top)) < 128))
                ++mismatches;
    return mismatches;
}

int DeepMismatches(const CDib& image, const QImage& fill)
{
    const int width = image.Width();
    const int height = image.Height();
    // Outside the image counts as white, so black pixels within two of the border are edge pixels.
    auto ink = [&](int x, int top) {
        return x >= 0 && top >= 0 && x < width && top < height && image.IsBlack(x, height - 1 - top, true);
    };
    int deep = 0;
    for (int top = 0; top < height; ++top)
        for (int x = 0; x < width; ++x) {
            if (ink(x, top) == (qGray(fill.pixel(x, top)) < 128))
                continue;
            // Looks for the other colour in the 5 by 5 square round the pixel. In a lone 5 by 5
            // black block only the centre has none, so only a mismatch there counts as deep.
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx)
                    edge = ink(x + dx, top + dy) != ink(x, top);
            deep += !edge;
        }
    return deep;
}
