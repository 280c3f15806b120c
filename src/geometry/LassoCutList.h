#pragma once
// The working lists of the lasso cut and the small operations on them that
// several of its steps share.

#include "geometry/ContourWalk.h"
#include "geometry/CutGlyphFreeSelect.h"

#include <array>
#include <vector>

namespace LassoCut {

// Two crossings closer than this in x and in y are at one place.
inline constexpr double kSamePlace = 1e-11;

inline std::vector<ContourRange> Contours(const CutList& list)
{
    return FindContoursOf(list);
}

inline size_t NextInContour(const ContourRange& c, size_t i)
{
    return i == c.last ? c.first : i + 1;
}
inline size_t PreviousInContour(const ContourRange& c, size_t i)
{
    return i == c.first ? c.last : i - 1;
}

// The contour holding index i.
ContourRange ContourOf(const std::vector<ContourRange>& contours, size_t i);

// 0x0100 on the first record of the contour, 0x0200 on the last, neither on
// the others.
void SetContourFlags(CutList& list, const ContourRange& contour);

// Copies the list, folding points that repeat the one before them: a point
// repeating a crossing goes, unless it is a crossing too (then both stay); a
// crossing repeating an ordinary on-curve point takes its place, keeping a
// contour start; two ordinary points both stay.
CutList MergeCoincidentPoints(const CutList& list);

// Where the lasso runs along a straight stretch of the outline, removes each
// crossing that lies on one line with its neighbouring crossings (on the
// lasso edges before and after its own) and with the lasso points around it,
// and the lasso point that begins its edge.
void RemoveCollinearCrossings(CutList& outline, CutList& lasso);

// Splits every curve of the outline list at the curve crossings between its
// control points; a piece smaller than 5e-5 in x and y becomes straight.
CutList SplitCurvesAtCrossings(const CutList& outline);

// The record's point with x and y truncated toward zero.
CGlyphPoint TruncatedPoint(const CDBGlyphPointExt& p);

// The non-zero winding test of points against the contours of a working
// list, along a horizontal or a vertical ray: +1 inside, -1 outside, 0 when
// the counts from the two ends of the ray disagree. Built once for many
// points.
class OutlinePointTest {
public:
    explicit OutlinePointTest(const CutList& contours);
    int Test(double x, double y, bool horizontal) const;

private:
    struct Segment {
        std::array<CDBPoint, 4> points; // a line uses the first two
        bool curve = false;
        DBBox box;
    };
    int Winding(const CDBPoint& from, const CDBPoint& to, bool horizontal) const;

    std::vector<Segment> m_segments;
};

// +1, -1 or 0 for the side of p relative to the line through a in direction
// (dx, dy).
int SideOfLine(const CDBPoint& a, double dx, double dy, const CDBPoint& p);

} // namespace LassoCut
