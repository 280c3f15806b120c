#pragma once
// The crossings of one segment of a double-precision outline with itself and
// with every later segment of the same outline, as crossing records. Every
// pair of segments is examined once, by the earlier of the two.

#include "geometry/CurveIntersection.h"
#include "geometry/DBGlyphPoint.h"
#include "geometry/IntersectPoint.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Appends the records of the straight segment a-b, which ends at outline point
// `end` (for a closing segment, the index after its contour's last point), in
// their order from a to b. Nothing when `end` is not an index of the outline.
void IntersectLineWithOutline(const CDBPoint& a, const CDBPoint& b, size_t end, const DBOutline& outline,
                              IntersectPointList& records);

// Appends the records of the curve (its self-crossing and its crossings with
// the later segments) in ascending order of the parameter on the curve. `end`
// is the index of the curve's end point; for a curve that closes its contour,
// the index after its second control point.
void IntersectCurveWithOutline(const CubicCurve& curve, size_t end, const DBOutline& outline,
                               IntersectPointList& records);

// The same two searches for every segment of one outline, sharing what they
// prepare: each curve's part boxes, and the box of each contour, so that a
// search passes over the contours its segment cannot reach.
class OutlineCrossingSearch {
public:
    explicit OutlineCrossingSearch(const DBOutline& outline);

    void IntersectLine(const CDBPoint& a, const CDBPoint& b, size_t end, IntersectPointList& records);
    void IntersectCurve(const CubicCurve& curve, size_t end, IntersectPointList& records);

    // A contour (from a point with 0x0100 up to the next such point) that a
    // walk over the later segments may pass over as a whole: the walk
    // through it stays within its points and ends at the next contour.
    struct ContourSpan {
        size_t next = 0;
        DBBox box; // around all its points
        bool passable = false;
    };
    // The span starting at point `index`; nullptr where none starts.
    const ContourSpan* SpanAt(size_t index) const;

    // Every segment in the order a walk over the whole outline meets it,
    // with its box; the walks of the searches pass over the segments their
    // box misses without looking at the outline's points again.
    struct LaterSegment {
        DBBox box;
        uint32_t points[4]; // a line uses the first two
        int32_t link;
        bool curve;
    };
    // The segments met while the walk is within one contour (from a point
    // with 0x0100 up to the next such point), and the contour's span.
    struct SegmentBlock {
        size_t first = 0, end = 0;
        const ContourSpan* span = nullptr;
    };
    // Where a walk that starts at a point goes on in the list.
    struct WalkStart {
        int32_t segment = -1; // -1: the list does not know the point
        uint32_t block = 0;
        bool atContourStart = false;
    };
    const std::vector<LaterSegment>& Segments() const { return m_segments; }
    const std::vector<SegmentBlock>& Blocks() const { return m_blocks; }
    WalkStart StartAt(size_t index) const { return index < m_walkStarts.size() ? m_walkStarts[index] : WalkStart{}; }

private:
    void ListSegments();
    // The segment that starts at outline point `point` (a line uses the
    // first two points); nothing where the list does not know it.
    struct FollowingSegment {
        bool curve;
        CubicCurve points;
    };
    std::optional<FollowingSegment> SegmentFrom(size_t point) const;
    // Whether the segment that starts at outline point `point` crosses the
    // line a-b (or the curve) near `near`: a crossing found within a hair of
    // the end of the segment before it is then left to it.
    bool NextSegmentMeetsLine(size_t point, const CDBPoint& a, const CDBPoint& b, const CDBPoint& near) const;
    bool NextSegmentMeetsCurve(size_t point, const CubicCurve& curve, const CDBPoint& near) const;
    // Whether a crossing of two curves found at the end of either (curve
    // ending at point `end`, other at `otherEnd`) is left to the segment
    // that follows there.
    bool LeftToFollowingSegment(const CubicCurve& curve, size_t end, const CubicCurve& other, size_t otherEnd,
                                const CurveCrossing& hit) const;
    // The point the segment ending at `end` (as the searches name it) is
    // followed by.
    size_t FollowingPoint(size_t end) const;

    const DBOutline& m_outline;
    PreparedCurves m_curves;
    std::vector<ContourSpan> m_spans;
    std::vector<int32_t> m_spanAt;
    std::vector<LaterSegment> m_segments;
    std::vector<SegmentBlock> m_blocks;
    std::vector<WalkStart> m_walkStarts;
    CurveCrossingList m_curveHits; // one buffer for every curve pair
};
