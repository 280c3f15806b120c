#pragma once
// The last stage of the overlap removal: a walk over the classified record
// list that follows only the pieces with the filled area on exactly one side,
// forwards where it lies on their left and backwards where it lies on their
// right, switching contours at crossings. The contours it closes run with the
// filled area on their left.

#include "geometry/DBGlyphPoint.h"
#include "geometry/IntersectPoint.h"
#include "geometry/OverlapRemovalRecords.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Appends the rebuilt contours to `outline`. Marks records visited and tried.
void RebuildOutlineFromIntersections(IntersectPointList& records, DBOutline& outline);

// One rebuild's walk. Its state (the current contour's start, the phase of the
// start search, the moves made) lives as long as the rebuild.
class OutlineRebuildWalk {
public:
    explicit OutlineRebuildWalk(IntersectPointList& records);

    void Run(DBOutline& outline);

    // The next record to start a contour from, or -1 when the rebuild is done.
    int FindNextTraceStart();
    // The record the walk goes to from `current`, or -1 at a dead end.
    int ChooseNextTracePoint(size_t current);
    // The step along the pieces of `from`'s contour (or onto a twin), or -1.
    int StepTraceFromPoint(size_t from);
    // Whether the move (a, b) or one equivalent through twins was not yet made.
    bool IsTraceMoveNew(size_t a, size_t b) const;

private:
    bool StartQualifies(size_t record, int phase) const;
    bool IsFreeMove(size_t from, size_t to) const;
    bool LeadsTo(size_t to, size_t from) const;
    int TwinStep(size_t record, size_t from) const;
    void AddMove(size_t a, size_t b);
    // A curve piece walked from on-curve record `from` through control `to`.
    struct CurvePiece {
        size_t first, second, end; // controls in the order walked, far end
    };
    CurvePiece CurvePieceFrom(size_t from, size_t to) const;
    bool IsCurvePieceNew(size_t from, size_t to) const;
    void AddCurvePiece(size_t control);

    IntersectPointList& m_records;
    const RecordContours m_contours; // the walk changes marks, never the contours
    int m_start = -1;
    int m_phase = 1;
    std::unordered_set<uint64_t> m_moves;
    // The curve pieces walked, by the move from their start to their end:
    // the index of their first control as walked.
    std::unordered_multimap<uint64_t, size_t> m_curvePieces;
    std::unordered_multimap<uint64_t, size_t> m_places; // on-curve records by their place
    std::vector<size_t> m_candidates; // ChooseNextTracePoint's, kept for its capacity
};
