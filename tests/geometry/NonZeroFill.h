#pragma once
// The area an outline fills under the non-zero winding rule, and whether a
// point lies in it, on the outline's curves flattened into pieces that stray
// from them by a twentieth of a unit at most, or as little as asked (the
// polygon falls short of a curve's area by two thirds of that times its
// length, which two outlines of the same curves share). Where contours
// overlap or a contour crosses itself, the filled area is not the sum of the
// contours' signed areas; here it is measured slab by slab between the
// heights of the flattened points and of the crossings of its edges, where
// the length the outline fills along a line across the slab changes
// linearly: the length at the slab's middle times its height is the slab's
// area, to the rounding.

#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"

#include <vector>

class NonZeroFill {
public:
    explicit NonZeroFill(const std::vector<CGlyphPoint>& outline, double flatness = 0.05);

    // The filled area in square units.
    double Area() const;
    // The winding number of the outline around the point (counter-clockwise
    // contours count +1).
    int WindingAt(const CDBPoint& p) const;
    bool Fills(const CDBPoint& p) const { return WindingAt(p) != 0; }
    // Whether the filled area ends across the line through p along
    // `direction`: of the two points `reach` away from p on either side of
    // it, one is filled and the other is not. A stretch of outline inside the
    // filled area, where contours cancel, or along a sliver thinner than
    // twice the reach has the same fill on both sides.
    bool EndsAcross(const CDBPoint& p, const CDBPoint& direction, double reach) const;

private:
    // A piece of the flattened outline that is not level, lower end first.
    struct Edge {
        double x0, y0, x1, y1;
        int winding; // +1 where the contour runs upwards
        double XAt(double y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
    };
    // Where a line across the outline meets an edge.
    struct Crossing {
        double x;
        int winding;
    };
    void AddPiece(const CDBPoint& a, const CDBPoint& b);
    void AddCurve(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3, double flatness);
    // The length along the line at height y that the active edges fill.
    double FilledLength(double y, const std::vector<const Edge*>& active) const;
    // The length filled along a line that meets the edges at `crossings`, in
    // their order along it.
    static double LengthOfRuns(const std::vector<Crossing>& crossings);
    double CrossedSlabArea(double bottom, double top, const std::vector<const Edge*>& active) const;

    std::vector<Edge> m_edges; // by their lower ends
    mutable std::vector<Crossing> m_crossings; // kept for its capacity
};
