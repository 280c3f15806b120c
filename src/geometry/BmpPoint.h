#pragma once
// A tracing point: an outline point with the step from its predecessor, two
// run counters and a mark. Traced contours and freehand strokes are arrays of
// it; only the point part ever reaches a glyph.

#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <vector>

namespace BmpMark {
// A fixed point: a straight stretch starts here.
inline constexpr uint16_t Fixed = 0x0001;
// A curved stretch starts here.
inline constexpr uint16_t CurveStart = 0x0002;
inline constexpr uint16_t FittedControl = 0x0004;
// The tip of a stroke one pixel wide, where the chain turns back on itself:
// the fitted outline keeps it twice, one point for each corner of the
// stroke's end once the outline is moved out onto the ink's edge.
inline constexpr uint16_t Fold = 0x0008;
} // namespace BmpMark

class CBmpPoint : public CGlyphPoint {
public:
    CBmpPoint() = default;
    CBmpPoint(int px, int py, int pflags) : CGlyphPoint(px, py, pflags) { }

    // Takes x, y and flags; the tracing fields start again from zero.
    void AssignGlyphPoint(const CGlyphPoint& p) { *this = CBmpPoint(p.x, p.y, p.flags); }

    int16_t dx = 0;
    int16_t dy = 0;
    int16_t horizontalRun = 0;
    int16_t verticalRun = 0;
    uint16_t mark = 0;
    // Where a fitted point lies between pixels: its offset from (x, y), at
    // most half a pixel. Zero for traced points, which lie on whole pixels.
    float subX = 0;
    float subY = 0;

    double ExactX() const { return x + double(subX); }
    double ExactY() const { return y + double(subY); }
    // Puts the point at (px, py): x and y the nearest pixel, the rest kept
    // as the offset.
    void SetExact(double px, double py);
};

// Sets dx and dy of every point to its step from the point before; the first
// point's step is from the last one, as in a closed contour. A step too long
// for 16 bits is held at the nearest 16-bit value so that its sign stays true.
void ComputeStepDeltas(std::vector<CBmpPoint>& points);
