/*
 * Runs a picture through a chain of stages, each fed by the one before: 1-bit image, pixel
 * contours, fitted points, points in font units. The scale comes first, as the split and noise
 * limits depend on it as well as the final scaling. Results gather in a local vector and join the
 * caller's outline only after the last stage that can fail.
 */
#include "bitmap/ImageOutlineTrace.h"

#include "bitmap/Dib.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/MonochromeImageLoad.h"
#include "bitmap/TracedContourFit.h"
#include "geometry/ContourDirection.h"

double ImageTraceScale(const TraceSettings& settings, const QSize& picture, const ImageOutlineTarget& target)
{
    double t = 1;
    if (settings.fitKind == 0) {
        if (picture.height() < 2)
            return 0;
        // Pixel positions in n rows lie at most n - 1 apart, hence the divisor: 800 + 200 units
        // over 101 rows give 10 per pixel.
        t = double(target.ascent + target.descent) / (picture.height() - 1);
    } else if (settings.fitKind == 1) {
        if (picture.width() < 2)
            return 0;
        t = double(target.advanceWidth) / (picture.width() - 1);
    }
    return t > 0 ? t : 0;
}

bool TraceImageToOutline(const QImage& picture, const TraceSettings& settings, const ImageOutlineTarget& target,
                         std::vector<CGlyphPoint>& outline)
{
    const double t = ImageTraceScale(settings, picture.size(), target);
    if (t <= 0)
        return false;
    CDib image;
    if (picture.isNull() || !MonochromeFromImage(picture, image))
        return false;
    if (settings.medianFilter != 0)
        image.MedianFilter(settings.medianSize);
    CFontBmpInfo tracer;
    if (!tracer.Trace(image, false))
        return false;
    std::vector<CBmpPoint> fitted =
        FitTracedContours(tracer.GetContours(), settings.lineLimit, settings.controlPoints, TraceSplitMinPixels(t));
    if (settings.deleteNoise != 0)
        RemoveSmallTracedContours(fitted, TraceNoiseLimit(target.unitsPerEm, settings.noiseThreshold, t));
    std::vector<CGlyphPoint> traced;
    if (!ScaleBmpPointsToGlyph(fitted, traced, t, target.descent))
        return false;
    ReverseContourDirection(traced, false);
    outline.insert(outline.end(), traced.begin(), traced.end());
    return true;
}
