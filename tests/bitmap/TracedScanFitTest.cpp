// Traced scans: characters drawn by the fixture script as a scanner gives
// them (turned, blurred, grainy, dirty), traced into a glyph with the default
// settings, filled back at the scan's size and set against the bitmap and
// against libpotrace's outline of the same bitmap.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/ImageOutlineTrace.h"
#include "bitmap/MonochromeImageLoad.h"
#include "bitmap/TraceCompare.h"
#include "bitmap/TracedContourFit.h"

#include <QLineF>

#include <gtest/gtest.h>

namespace {

// The shortest segment, from one on-curve point to the next, in font units,
// but for the square ends of strokes one pixel wide where a pixel (`pixel`
// units) is shorter than that: straight, the contour turning back on itself
// either side. Such an end merged into a point lost the stroke's last pixel.
double ShortestSegment(const std::vector<CGlyphPoint>& outline, double pixel)
{
    double shortest = 1e9;
    for (const auto& contour : SplitContours(outline)) {
        const size_t n = contour.size();
        for (size_t i = 0; i < n; ++i) {
            if (!contour[i].IsOnCurve())
                continue;
            size_t next = (i + 1) % n;
            while (!contour[next].IsOnCurve())
                next = (next + 1) % n;
            const CGlyphPoint& in = contour[(i + n - 1) % n];
            const CGlyphPoint& out = contour[(next + 1) % n];
            const QLineF into(in.x, in.y, contour[i].x, contour[i].y);
            const QLineF outOf(contour[next].x, contour[next].y, out.x, out.y);
            const QLineF segment(contour[i].x, contour[i].y, contour[next].x, contour[next].y);
            const double turn = into.angleTo(outOf);
            if (pixel < kTraceMinSegmentUnits && next == (i + 1) % n && std::min(turn, 360 - turn) > 135
                && segment.length() > pixel / 2)
                continue;
            shortest = std::min(shortest, segment.length());
        }
    }
    return shortest;
}

} // namespace

TEST(TracedScanFit, FillsTheScansPixelsAtLeastAsWellAsPotraceWithoutUndercutsOrTinySegments)
{
    // The dirty scans and a clean one, and a 501 x 1001 page traced at one
    // font unit a pixel, where every point on the ink's edge rounds.
    const ImageOutlineTarget target{880, 120, 1000, 1000};
    for (const char* name : {"scan-dirty-ei.png", "scan-dirty-a.png", "scan.png", "scan-501x1001.png"}) {
        const QString path = ImagePath(QString::fromLatin1(name));
        CDib image;
        QString error;
        ASSERT_TRUE(LoadImageAsMonochrome(path, image, error, true)) << name;
        const int width = image.Width();
        const int height = image.Height();
        std::vector<CGlyphPoint> glyph;
        ASSERT_TRUE(TraceImageToOutline(QImage(path), TraceSettings(), target, glyph)) << name;
        const double scale = ImageTraceScale(TraceSettings(), QSize(width, height), target);
        const QImage fill = FillPath(TracedOutlinePath(glyph, height, scale, target.descent), width, height);
        // Both sides drop the same dirt: potrace the specks and holes up to
        // the area our default noise removal drops (our tracer makes no
        // contour at all for specks of one or two pixels).
        const int turdSize = TraceNoiseLimit(target.unitsPerEm, TraceSettings().noiseThreshold, scale);
        const int potrace = InkMismatches(image, FillPath(PotraceOutlinePath(image, nullptr, turdSize), width, height));
        // Key points on whole pixels and a fit that let whole runs of edge
        // pixels fall on the wrong side differed in over 1.5 times potrace's
        // count; the outline that followed the edge pixels' centres in more
        // than twice as many; a fit held to the median's points with one
        // curve per stretch, splitting into parts of three pixels at least,
        // in 1.2 times as many; rounding every right edge at one unit a
        // pixel onto the white beside it in over three times as many, and
        // rounding the points of slanting edges by axis in 1.6 times as many.
        EXPECT_LE(InkMismatches(image, fill), potrace) << name;
        EXPECT_EQ(DeepMismatches(image, fill), 0) << name;
        EXPECT_GE(ShortestSegment(glyph, scale), kTraceMinSegmentUnits) << name;
    }
}

TEST(TracedScanFit, ControlPointSettingMovesThePointCountItsWay)
{
    // Each step of the setting gives the scan's curves more control points;
    // a fit that split stretches where the fewest strayed gave the lowest
    // setting more points than the default, and a dirty scan's count fell
    // as the setting rose.
    const ImageOutlineTarget target{880, 120, 1000, 1000};
    for (const char* name : {"scan.png", "scan-dirty-ei.png"}) {
        const QImage picture(ImagePath(QString::fromLatin1(name)));
        std::vector<size_t> counts;
        for (int setting = 1; setting <= 4; ++setting) {
            TraceSettings settings;
            settings.controlPoints = setting;
            std::vector<CGlyphPoint> glyph;
            ASSERT_TRUE(TraceImageToOutline(picture, settings, target, glyph)) << name;
            counts.push_back(glyph.size());
        }
        for (size_t s = 1; s < counts.size(); ++s)
            EXPECT_GE(counts[s], counts[s - 1]) << name << " setting " << s + 1;
        EXPECT_GT(counts.back(), counts.front()) << name;
    }
    // On the clean scan, whose curves run long, the ends of the slider lie
    // far apart.
    const QImage clean(ImagePath(QStringLiteral("scan.png")));
    std::vector<CGlyphPoint> few, many;
    TraceSettings settings;
    settings.controlPoints = 1;
    ASSERT_TRUE(TraceImageToOutline(clean, settings, target, few));
    settings.controlPoints = 4;
    ASSERT_TRUE(TraceImageToOutline(clean, settings, target, many));
    EXPECT_GT(double(many.size()), 1.3 * double(few.size()));
}
