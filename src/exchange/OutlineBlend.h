#pragma once
// Blending two outlines of the same design point by point: the core of the
// intermediate-weight font and of its one-character blend. Two outlines can
// be blended only when their point sequences correspond, that is when the
// flag words (on-curve, contour start and end) are equal point by point; the
// stored order is tried, then four normal forms in which every contour starts
// at an extreme on-curve point and the contours are sorted.

#include "geometry/GlyphPoint.h"

#include <QString>

#include <vector>

enum class BlendPairStatus {
    Chosen,
    DifferentCounts, // the outlines have different point counts
    NoPoints,        // both outlines are empty
    DifferentKinds,  // no order tried gives corresponding flags
};

struct BlendPair {
    BlendPairStatus status = BlendPairStatus::NoPoints;
    std::vector<CGlyphPoint> first;
    std::vector<CGlyphPoint> second;
};

// Chooses the point sequences to blend, with the smooth marks cleared (they
// are an editing aid, not part of the contour's structure). Without fixOrder
// corresponding stored outlines are taken as they are; otherwise, and with
// fixOrder always, the normal forms (lowest, highest, leftmost, rightmost
// start) come first and the stored outlines last.
BlendPair ChooseBlendPair(std::vector<CGlyphPoint> outline1, std::vector<CGlyphPoint> outline2, bool fixOrder);

// One coordinate: ((b - a) / 100 * rate + a) * scale in double precision,
// rounded half away from zero. A result beyond the 16 bits of a point is held
// at the nearest value that fits rather than wrapped round to the far side.
int16_t BlendCoordinate(int a, int b, double rate, double scale);

// The blended outline of a chosen pair: the points of `first` moved towards
// those of `second` by rate percent, with first's flags plus extraFlags.
std::vector<CGlyphPoint> BlendPoints(const BlendPair& pair, double rate, double scale, uint16_t extraFlags = 0);

// The output file name proposed for font 1 (without folder): its base name,
// "_M" for a negative rate or "_P" otherwise, the rate truncated toward zero
// without sign, and ".tte" for gaiji output or ".otf".
QString MiddleFileName(const QString& font1Path, double rate, bool gaijiOutput);

// Whether font 1's path names a gaiji file (".kvl", any case).
bool IsGaijiOutputPath(const QString& font1Path);
