#pragma once
// The outline filters: thicker or thinner strokes (separately in x and y),
// hollow letters (each contour becomes a band along its edge) and white
// letters in a black em box; and the two rescaling steps that follow them.
//
// Every point is moved to where the offset lines of its two neighbouring
// edges meet: a positive amount moves to the right of the direction of
// travel, which is outwards for contours that run with their filled area on
// the left. On-curve and control points are treated alike.
//
// All work is done in double precision and rounded half away from zero. An
// operation whose results would leave the edit range (-20000..20000 on both
// axes) is refused as a whole: it returns false (or OutOfRange) and leaves
// the outline as it was, since the 16-bit coordinates would wrap.

#include "geometry/GlyphPoint.h"

#include <cstddef>
#include <vector>

inline constexpr int kFilterRangeMin = -20000;
inline constexpr int kFilterRangeMax = 20000;

// The em box the filters scale in: the glyph's advance width, the font's
// ascent and its descent as a positive distance.
struct FilterEmBox {
    int advance = 0;
    int ascent = 0;
    int descent = 0;
};

// The bounds of some contours; the start values (largest and smallest int)
// remain when nothing counts.
struct OutlineBounds {
    int minX;
    int maxX;
    int minY;
    int maxY;
};

enum class ContourOffsetResult {
    Done,       // the moved points were appended
    Coincident, // every point of the contour lies at one position; nothing appended
    OutOfRange, // a moved point would leave the edit range; nothing appended
};

// The offset position of `cur` between `prev` and `next` for one amount; `cur`
// itself when selectedOnly is set and it is not selected. A corner whose
// offset lines meet farther than 4·|amount| from the point (in x or in y)
// gets the point 4·amount out along the bisector instead.
void OffsetPointXY(const CGlyphPoint& prev, const CGlyphPoint& cur, const CGlyphPoint& next, int amount, double& x,
                   double& y, bool selectedOnly);

// Appends the contour first..last with x moved by xAmount and y by yAmount
// (a zero amount keeps that coordinate); flags stay.
ContourOffsetResult ChangeContourThickness(const std::vector<CGlyphPoint>& outline, int xAmount, int yAmount,
                                           size_t first, size_t last, std::vector<CGlyphPoint>& output,
                                           bool selectedOnly);
// One amount for both coordinates; a coordinate whose move flag is off keeps its value.
ContourOffsetResult OffsetContour(const std::vector<CGlyphPoint>& outline, int amount, size_t first, size_t last,
                                  std::vector<CGlyphPoint>& output, bool moveX, bool moveY, bool selectedOnly);
// The offset contour followed by the contour as it was, reversed.
ContourOffsetResult MakeHollowContour(const std::vector<CGlyphPoint>& outline, int width, size_t first, size_t last,
                                      std::vector<CGlyphPoint>& output);

// ChangeContourThickness over every finished contour (a coincident contour
// copied unchanged; points after the last contour end copied unchanged).
// False, the outline untouched, when it has no finished contour or a point
// would leave the edit range.
bool ThickenContours(std::vector<CGlyphPoint>& outline, int xAmount, int yAmount, bool selectedOnly);

// The thickness filter: with any point selected only selected points move;
// with resize the result is scaled back by the growth of its bounds. True
// when the outline had a finished contour and stayed in range.
bool ApplyThicknessFilter(std::vector<CGlyphPoint>& outline, int xAmount, int yAmount, bool resize,
                          const FilterEmBox& box);
bool ApplyHollowFilter(std::vector<CGlyphPoint>& outline, int width, bool resize, const FilterEmBox& box);
// Reverses every contour and puts the em-box rectangle first. False only when
// the rectangle would leave the edit range.
bool ApplyWhiteOutFilter(std::vector<CGlyphPoint>& outline, const FilterEmBox& box);

// The filter the view's stroke-keeping scale runs: every contour (or with
// whollySelectedOnly each wholly selected one) thickened, then with mapBack
// the new bounds mapped onto the old ones on the chosen axes. False, the
// outline untouched, when a point would leave the edit range.
bool ChangeSelectedContourThickness(std::vector<CGlyphPoint>& outline, int xAmount, int yAmount, bool mapX, bool mapY,
                                    bool mapBack, bool whollySelectedOnly);

// Bounds over the points of all finished contours, or of the wholly selected
// ones; false when no contour counted.
bool GetOutlineBounds(const std::vector<CGlyphPoint>& outline, OutlineBounds& bounds, bool whollySelectedOnly);
// The resize step: x scaled about the middle of the advance by
// advance / (advance + growth in width), y about the middle of the em box
// likewise. A factor that is not positive and finite leaves its axis alone.
bool FitOutlineToBounds(std::vector<CGlyphPoint>& outline, const OutlineBounds& before, const OutlineBounds& after,
                        const FilterEmBox& box, bool scaleX, bool scaleY, bool whollySelectedOnly);
// Maps the box `after` back onto `before` on the chosen axes.
bool MapOutlineToBounds(std::vector<CGlyphPoint>& outline, const OutlineBounds& before, const OutlineBounds& after,
                        bool mapX, bool mapY, bool whollySelectedOnly);
