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

    // The pieces walked, by where they run (ends and, for a curve, controls,
    // in the order walked). Two contours that share a stretch of outline hold
    // it twice; where a third contour meets them at a point of that stretch,
    // the crossings there pair up with the third contour's records rather
    // than with each other, so twin links alone do not tell that the other
    // copy was walked.
    class WalkedPieces {
    public:
        void Add(const CDBPoint& from, const CDBPoint& c1, const CDBPoint& c2, const CDBPoint& to);
        bool Has(const CDBPoint& from, const CDBPoint& c1, const CDBPoint& c2, const CDBPoint& to) const;
        // Forgets every piece; room for `expected` pieces.
        void Clear(size_t expected);

    private:
        struct Piece {
            CDBPoint from, c1, c2, to;
            uint64_t cell;  // of its start
            uint32_t next;  // the piece before it in its bucket
        };
        static uint64_t Cell(int64_t cx, int64_t cy);
        static int64_t CellOf(double v);
        size_t BucketOf(uint64_t cell) const;
        void Rehash(size_t buckets);
        std::vector<Piece> m_pieces;
        // The last piece added to each bucket of cells (a power of two of
        // them), or kNoWalkedPiece: one array instead of a node per piece.
        std::vector<uint32_t> m_heads;
        unsigned m_shift = 64;
    };

    // The moves made, as MoveKey keys: open addressing over one array, as a
    // walk makes a move per record and looks each up several times.
    class MoveSet {
    public:
        // Forgets every move; room for `expected` moves.
        void Clear(size_t expected);
        void Insert(uint64_t key);
        bool Contains(uint64_t key) const;

    private:
        size_t SlotOf(uint64_t key) const;
        void Rehash(size_t slotCount);
        std::vector<uint64_t> m_slots; // kFreeMoveSlot where none
        size_t m_count = 0;
        unsigned m_shift = 64;
    };

    IntersectPointList& m_records;
    const RecordContours m_contours; // the walk changes marks, never the contours
    int m_start = -1;
    int m_phase = 1;
    MoveSet m_moves;
    WalkedPieces m_walked;
    std::unordered_multimap<uint64_t, size_t> m_places; // on-curve records by their place
    std::vector<size_t> m_candidates; // ChooseNextTracePoint's, kept for its capacity
};
