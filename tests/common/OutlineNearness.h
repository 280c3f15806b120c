#pragma once
// How far one outline strays from another, measured by shape: a command that
// only merges overlapping contours must leave every stretch of outline where
// it was, so each point of its result must lie on the input's outline.
//
// The reference outline is flattened finely (curves within 0.02 unit) and
// kept in a grid of cells, so that the distance from a point to it costs a
// few cells' pieces. The result is sampled every half unit along every
// segment that is not one of the reference's own segments; a segment it kept
// as it was lies on the reference by definition and costs nothing.

#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One segment of an outline: a line (from, to) or a cubic (from, c1, c2, to).
struct OutlineSegment {
    CDBPoint from, c1, c2, to;
    bool curve = false;
};
std::vector<OutlineSegment> SegmentsOf(const std::vector<CGlyphPoint>& outline);

class OutlineNearness {
public:
    explicit OutlineNearness(const std::vector<CGlyphPoint>& reference);

    // The distance from p to the reference outline (within 0.02 unit); a
    // point farther than `limit` gives `limit`.
    double DistanceTo(const CDBPoint& p, double limit) const;
    // Whether the reference holds this very segment, run either way.
    bool Holds(const OutlineSegment& segment) const;

private:
    struct Piece {
        CDBPoint a, b;
    };
    using SegmentKey = std::array<double, 8>;
    static SegmentKey KeyOf(const CDBPoint& from, const CDBPoint& c1, const CDBPoint& c2, const CDBPoint& to);
    // The grid is made at the first distance asked: most results keep every
    // segment and never ask.
    void FillGrid() const;
    void AddPiece(const CDBPoint& a, const CDBPoint& b) const;
    static long long CellKey(long long cx, long long cy) { return cx * 1000003LL + cy; }

    std::vector<OutlineSegment> m_reference;
    std::vector<SegmentKey> m_keys; // sorted
    mutable bool m_gridFilled = false;
    mutable std::vector<Piece> m_pieces;
    // (cell, piece) for every cell a piece passes, grouped by the bucket
    // their cell's hash falls in: bucket b holds the entries from
    // m_bucketStarts[b] to m_bucketStarts[b + 1]. Two arrays instead of an
    // allocation per cell.
    size_t BucketOf(long long cell) const;
    mutable std::vector<std::pair<long long, size_t>> m_cells;
    mutable std::vector<size_t> m_bucketStarts;
    mutable unsigned m_bucketShift = 63;
};

// The farthest point of the result from a reference, and where it lies.
struct OutlineDeviation {
    double distance = 0.0;
    CDBPoint at;
};

// Samples every segment of `result` that `reference` does not hold (its ends
// and every half unit between) and gives the farthest sample, up to `limit`.
// With `uncut`, only the segments it accepts are sampled: a curve cut at a
// crossing gets new control points rounded to whole units, which may move it
// by up to 0.7 unit. With `counts`, only the samples it accepts count: it is
// given the segment and the sample's parameter along it, and asked only of a
// sample farther than every one counted before.
OutlineDeviation FarthestPointFrom(const OutlineNearness& reference, const std::vector<CGlyphPoint>& result, double limit,
                       const std::function<bool(const OutlineSegment&)>& uncut = {},
                       const std::function<bool(const OutlineSegment&, double)>& counts = {});
// The point of the segment at parameter t (0 at its start, 1 at its end).
CDBPoint PointOnSegment(const OutlineSegment& segment, double t);

// Whether every point of a segment (its ends and control points) lies on a
// point of the outline: a segment no crossing cut.
class OutlinePointSet {
public:
    explicit OutlinePointSet(const std::vector<CGlyphPoint>& outline);
    bool HoldsAll(const OutlineSegment& segment) const;

private:
    bool Holds(const CDBPoint& p) const;
    std::vector<std::pair<double, double>> m_points; // sorted
};

// A zero-length line, or a curve whose control points both sit on one of its
// ends (a run of points at one spot): a description of the first, empty when
// the outline has none.
std::string FirstDegenerateSegment(const std::vector<CGlyphPoint>& outline);

