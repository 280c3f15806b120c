#pragma once
// Side classes of the pieces of a crossing-record list: which of a piece's two
// sides lies inside the filled area (non-zero winding) of the whole list.
// 0 neither side, 1 only the right side, 2 only the left side, 3 both; left
// and right are seen along the contour with y upwards. A record's class
// describes the piece that ends at it; the closing piece's class is kept in
// the contour's first record.

#include "geometry/IntersectPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace SideClassValue {
inline constexpr int32_t Neither = 0;
inline constexpr int32_t RightFilled = 1;
inline constexpr int32_t LeftFilled = 2;
inline constexpr int32_t BothFilled = 3;
} // namespace SideClassValue

// The winding numbers of the filled area just right and just left of a piece.
struct SideWindings {
    int32_t right = 0;
    int32_t left = 0;
};

// Sets every record's side class.
void ClassifyOutlineSegments(IntersectPointList& records);

// The filled area of a record list, prepared once for the inside tests of a
// classification: contours flattened into closed polylines (curves in 40
// pieces) with boxes around them and around runs of their edges, so that a
// test only looks into the boxes its ray meets. Once a direction's tests are
// many, its edges are also cut into runs that never turn back across the
// rays and grouped into bands, so that a test only looks at the few edges
// its ray can meet.
class CrossingOutlineArea {
public:
    explicit CrossingOutlineArea(const IntersectPointList& records);
    ~CrossingOutlineArea();
    CrossingOutlineArea(const CrossingOutlineArea&) = delete;
    CrossingOutlineArea& operator=(const CrossingOutlineArea&) = delete;

    // Non-zero winding along a ray to x = -30000 (horizontal) or y = -30000.
    bool Contains(double x, double y, bool horizontal) const;

    // Each also gives the winding numbers its class came from, when asked
    // (`windings`) and when the class has any (`found`).
    int32_t ClassifyLineSide(const CDBPoint& p0, const CDBPoint& p1, SideWindings* windings = nullptr,
                             bool* found = nullptr) const;
    int32_t ProbeSegmentSides(const CDBPoint& p0, const CDBPoint& p1, double length, double distance,
                              SideWindings* windings = nullptr) const;
    int32_t ClassifyCurveSide(const CDBPoint& point, const CDBPoint& direction,
                              SideWindings* windings = nullptr) const;

private:
    int32_t ClassOfProbes(const CDBPoint& right, const CDBPoint& left, bool horizontal,
                          SideWindings* windings) const;

    struct Polylines;
    // The storage the last area on this thread gave up, for the next to take.
    static std::unique_ptr<Polylines>& Spare();
    std::unique_ptr<Polylines> m_polylines;
};

// The same questions for a single use; each builds the area anew.
bool IsPointInsideCrossingOutline(double x, double y, bool horizontal, const IntersectPointList& records);
int32_t ClassifyLineSide(const CDBPoint& p0, const CDBPoint& p1, const IntersectPointList& records);
int32_t ProbeSegmentSides(const CDBPoint& p0, const CDBPoint& p1, const IntersectPointList& records, double length,
                          double distance);
int32_t ClassifyCurveSide(const CDBPoint& point, const CDBPoint& direction, const IntersectPointList& records);
