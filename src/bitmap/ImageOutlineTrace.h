#pragma once
// A picture (a clipboard image) traced into glyph contours with the tracing
// settings: made 1-bit by lightness, optionally median-filtered, traced,
// fitted, cleaned of noise, scaled into font units and turned to the glyph's
// contour direction. The scale t follows the fit kind: 0, the picture's
// height spans ascent + descent; 1, its width spans the advance width; any
// other kind, one font unit per pixel.

#include "bitmap/TraceSettings.h"
#include "geometry/GlyphPoint.h"

#include <QImage>

#include <vector>

struct ImageOutlineTarget {
    int ascent = 0;
    int descent = 0;
    int unitsPerEm = 1000;
    int advanceWidth = 0;
};

// The font units per pixel; 0 when the picture is less than 2 pixels in the
// direction the fit kind measures, or the measure is not positive.
double ImageTraceScale(const TraceSettings& settings, const QSize& picture, const ImageOutlineTarget& target);

// Appends the traced contours; false (nothing appended) when the picture
// cannot be converted, has no usable scale or does not fit font units.
bool TraceImageToOutline(const QImage& picture, const TraceSettings& settings, const ImageOutlineTarget& target,
                         std::vector<CGlyphPoint>& outline);
