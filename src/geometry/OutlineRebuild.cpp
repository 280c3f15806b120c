#include "geometry/OutlineRebuild.h"

#include "geometry/SideClass.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

bool HasMark(const CIntersectPoint& r, uint32_t mark) { return (r.marks & mark) != 0; }

// Records standing for one place of the outline: an outline point held by two
// contours, or crossings found from different pairs of segments there.
constexpr double kRebuildSamePlace = 1e-4;
// Controls of one curve, split at the same crossings of two copies.
constexpr double kSameControl = 1e-3;
constexpr double kWalkedCell = 1.0 / 16;

uint64_t MoveKey(size_t a, size_t b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }

uint64_t PlaceKey(const CDBPoint& p)
{
    // Shared points are the outline's own points, equal to the last bit.
    return std::hash<double>{}(p.x) * 31 + std::hash<double>{}(p.y);
}

} // namespace

OutlineRebuildWalk::OutlineRebuildWalk(IntersectPointList& records) : m_records(records), m_contours(records) {}

bool OutlineRebuildWalk::StartQualifies(size_t record, int phase) const
{
    const CIntersectPoint& r = m_records[record];
    if (r.sideClass == SideClassValue::RightFilled)
        return true;
    if (r.sideClass != SideClassValue::LeftFilled)
        return false;
    const size_t next = phase == 1 ? record + 1 : m_contours.Next(record);
    if (next < m_records.size() && m_records[next].sideClass == SideClassValue::LeftFilled)
        return true;
    if (phase != 3)
        return false;
    const int twin = TwinOf(m_records, record);
    return twin >= 0 && m_records[m_contours.Next(static_cast<size_t>(twin))].sideClass == SideClassValue::LeftFilled;
}

int OutlineRebuildWalk::FindNextTraceStart()
{
    using namespace IntersectMark;
    for (; m_phase <= 3; ++m_phase, m_start = -1) {
        for (size_t i = static_cast<size_t>(m_start + 1); i < m_records.size(); ++i) {
            CIntersectPoint& r = m_records[i];
            if (HasMark(r, Visited) || HasMark(r, TriedAsStart))
                continue;
            const bool passes = m_phase == 1 ? r.HasFlag(PointFlag::ContourStart) && !HasMark(r, Crossing)
                              : m_phase == 2 ? r.IsOnCurve() && !HasMark(r, Crossing)
                                             : r.IsOnCurve();
            if (!passes || r.sideClass == SideClassValue::BothFilled)
                continue;
            r.marks |= TriedAsStart;
            if (StartQualifies(i, m_phase)) {
                m_start = static_cast<int>(i);
                return m_start;
            }
        }
    }
    return -1;
}

bool OutlineRebuildWalk::IsTraceMoveNew(size_t a, size_t b) const
{
    auto made = [this](int from, int to) {
        return from >= 0 && to >= 0 && m_moves.Contains(MoveKey(static_cast<size_t>(from), static_cast<size_t>(to)));
    };
    const int ia = static_cast<int>(a);
    const int ib = static_cast<int>(b);
    const int twinA = TwinOf(m_records, a);
    const int twinB = TwinOf(m_records, b);
    if (made(ia, ib))
        return false;
    if (twinA >= 0 && made(twinA, ib))
        return false;
    if (twinB >= 0 && made(ia, twinB))
        return false;
    return !(twinA >= 0 && twinB >= 0 && made(twinA, twinB));
}

bool OutlineRebuildWalk::IsFreeMove(size_t from, size_t to) const
{
    if (HasMark(m_records[to], IntersectMark::Visited) || !IsTraceMoveNew(from, to))
        return false;
    const CIntersectPoint& a = m_records[from];
    const CIntersectPoint& b = m_records[to];
    if (!a.IsOnCurve())
        return true;
    if (!b.IsOnCurve())
        return IsCurvePieceNew(from, to);
    // A straight piece: its ends stand for both controls.
    return PointsNear(a, b, kRebuildSamePlace) || !m_walked.Has(a, a, b, b);
}

OutlineRebuildWalk::CurvePiece OutlineRebuildWalk::CurvePieceFrom(size_t from, size_t to) const
{
    if (m_contours.Next(from) == to) {
        const size_t second = m_contours.Next(to);
        return {to, second, m_contours.Next(second)};
    }
    const size_t second = m_contours.Previous(to);
    return {to, second, m_contours.Previous(second)};
}

namespace {

constexpr uint32_t kNoWalkedPiece = UINT32_MAX;
constexpr uint64_t kFreeMoveSlot = UINT64_MAX; // no move key: record indices stay below 2^32 - 1
constexpr uint64_t kSpreadWalkKeys = 0x9E3779B97F4A7C15ull;

// The shift that takes a key's spread product to a slot of `slotCount` (a power
// of two).
unsigned WalkTableShift(size_t slotCount)
{
    unsigned bits = 0;
    while ((size_t{1} << bits) < slotCount)
        ++bits;
    return 64 - bits;
}

size_t WalkTableRoom(size_t expected)
{
    size_t slotCount = 16;
    while (slotCount < 2 * expected)
        slotCount *= 2;
    return slotCount;
}

} // namespace

int64_t OutlineRebuildWalk::WalkedPieces::CellOf(double v) { return static_cast<int64_t>(std::floor(v / kWalkedCell)); }

uint64_t OutlineRebuildWalk::WalkedPieces::Cell(int64_t cx, int64_t cy)
{
    return static_cast<uint64_t>(cx) * kSpreadWalkKeys ^ static_cast<uint64_t>(cy);
}

size_t OutlineRebuildWalk::WalkedPieces::BucketOf(uint64_t cell) const
{
    return m_shift >= 64 ? 0 : static_cast<size_t>((cell * kSpreadWalkKeys) >> m_shift);
}

void OutlineRebuildWalk::WalkedPieces::Rehash(size_t buckets)
{
    m_heads.assign(buckets, kNoWalkedPiece);
    m_shift = WalkTableShift(buckets);
    for (uint32_t i = 0; i < m_pieces.size(); ++i) {
        uint32_t& head = m_heads[BucketOf(m_pieces[i].cell)];
        m_pieces[i].next = head;
        head = i;
    }
}

void OutlineRebuildWalk::WalkedPieces::Add(const CDBPoint& from, const CDBPoint& c1, const CDBPoint& c2,
                                           const CDBPoint& to)
{
    const uint64_t cell = Cell(CellOf(from.x), CellOf(from.y));
    m_pieces.push_back({from, c1, c2, to, cell, kNoWalkedPiece});
    if (2 * m_pieces.size() > m_heads.size()) {
        Rehash(WalkTableRoom(m_pieces.size()));
        return;
    }
    uint32_t& head = m_heads[BucketOf(cell)];
    m_pieces.back().next = head;
    head = static_cast<uint32_t>(m_pieces.size() - 1);
}

bool OutlineRebuildWalk::WalkedPieces::Has(const CDBPoint& from, const CDBPoint& c1, const CDBPoint& c2,
                                           const CDBPoint& to) const
{
    if (m_pieces.empty())
        return false;
    // The cells a start within kRebuildSamePlace may lie in: nearly always one.
    for (int64_t cx = CellOf(from.x - kRebuildSamePlace), lastX = CellOf(from.x + kRebuildSamePlace); cx <= lastX; ++cx) {
        for (int64_t cy = CellOf(from.y - kRebuildSamePlace), lastY = CellOf(from.y + kRebuildSamePlace); cy <= lastY; ++cy) {
            const uint64_t cell = Cell(cx, cy);
            for (uint32_t i = m_heads[BucketOf(cell)]; i != kNoWalkedPiece; i = m_pieces[i].next) {
                const Piece& p = m_pieces[i];
                if (p.cell == cell && PointsNear(p.from, from, kRebuildSamePlace) && PointsNear(p.to, to, kRebuildSamePlace)
                    && PointsNear(p.c1, c1, kSameControl) && PointsNear(p.c2, c2, kSameControl))
                    return true;
            }
        }
    }
    return false;
}

void OutlineRebuildWalk::WalkedPieces::Clear(size_t expected)
{
    m_pieces.clear();
    m_pieces.reserve(expected);
    Rehash(WalkTableRoom(expected));
}

size_t OutlineRebuildWalk::MoveSet::SlotOf(uint64_t key) const
{
    return static_cast<size_t>((key * kSpreadWalkKeys) >> m_shift);
}

void OutlineRebuildWalk::MoveSet::Rehash(size_t slotCount)
{
    std::vector<uint64_t> old;
    old.swap(m_slots);
    m_slots.assign(slotCount, kFreeMoveSlot);
    m_shift = WalkTableShift(slotCount);
    m_count = 0;
    for (const uint64_t key : old) {
        if (key != kFreeMoveSlot)
            Insert(key);
    }
}

void OutlineRebuildWalk::MoveSet::Clear(size_t expected)
{
    m_count = 0;
    m_slots.assign(WalkTableRoom(expected), kFreeMoveSlot);
    m_shift = WalkTableShift(m_slots.size());
}

void OutlineRebuildWalk::MoveSet::Insert(uint64_t key)
{
    if (2 * (m_count + 1) > m_slots.size())
        Rehash(WalkTableRoom(m_count + 1));
    const size_t mask = m_slots.size() - 1;
    for (size_t s = SlotOf(key);; s = (s + 1) & mask) {
        if (m_slots[s] == key)
            return;
        if (m_slots[s] == kFreeMoveSlot) {
            m_slots[s] = key;
            ++m_count;
            return;
        }
    }
}

bool OutlineRebuildWalk::MoveSet::Contains(uint64_t key) const
{
    if (m_slots.empty())
        return false;
    const size_t mask = m_slots.size() - 1;
    for (size_t s = SlotOf(key);; s = (s + 1) & mask) {
        if (m_slots[s] == key)
            return true;
        if (m_slots[s] == kFreeMoveSlot)
            return false;
    }
}

// A curve piece is the same one as a walked piece only when its controls
// coincide too, for two different curves may join the same places.
bool OutlineRebuildWalk::IsCurvePieceNew(size_t from, size_t to) const
{
    const CurvePiece piece = CurvePieceFrom(from, to);
    return !m_walked.Has(m_records[from], m_records[piece.first], m_records[piece.second], m_records[piece.end]);
}

// Records the curve piece whose first control as walked is `control`.
void OutlineRebuildWalk::AddCurvePiece(size_t control)
{
    const size_t previous = m_contours.Previous(control);
    const size_t from = m_records[previous].IsOnCurve() ? previous : m_contours.Next(control);
    const CurvePiece piece = CurvePieceFrom(from, control);
    m_walked.Add(m_records[from], m_records[piece.first], m_records[piece.second], m_records[piece.end]);
}

// Whether the walk may step to `to`: a free move, or one that closes the
// contour at its start.
bool OutlineRebuildWalk::LeadsTo(size_t to, size_t from) const
{
    if (static_cast<int>(to) == m_start || TwinOf(m_records, to) == m_start)
        return true;
    return IsFreeMove(from, to);
}

// The twin of a crossing record as the step, when the walk may go there.
int OutlineRebuildWalk::TwinStep(size_t record, size_t from) const
{
    const int twin = TwinOf(m_records, record);
    if (twin < 0)
        return -1;
    const auto t = static_cast<size_t>(twin);
    if (twin == m_start || IsFreeMove(from, t) || TwinOf(m_records, t) == m_start)
        return twin;
    return -1;
}

int OutlineRebuildWalk::StepTraceFromPoint(size_t from)
{
    const size_t next = m_contours.Next(from);
    if (m_records[next].sideClass == SideClassValue::LeftFilled) {
        if (LeadsTo(next, from))
            return static_cast<int>(next);
        const int twin = TwinStep(next, from);
        if (twin >= 0)
            return twin;
    }
    if (m_records[from].sideClass != SideClassValue::RightFilled)
        return -1;
    const size_t previous = m_contours.Previous(from);
    if (LeadsTo(previous, from))
        return static_cast<int>(previous);
    return TwinStep(previous, from);
}

int OutlineRebuildWalk::ChooseNextTracePoint(size_t current)
{
    // The records standing at one place in a contour: `at` and its neighbours
    // on either side that coincide with it.
    auto gatherAt = [&](size_t at, std::vector<size_t>& into, bool withTwins) {
        auto add = [&](size_t k) {
            into.push_back(k);
            const int twin = TwinOf(m_records, k);
            if (withTwins && twin >= 0)
                into.push_back(static_cast<size_t>(twin));
        };
        const size_t size = m_contours.ContourOf(at).size();
        for (size_t k = m_contours.Next(at), n = 1; n < size && k != at && m_records[k] == m_records[at];
             k = m_contours.Next(k), ++n)
            add(k);
        for (size_t k = m_contours.Previous(at), n = 1; n < size && k != at && m_records[k] == m_records[at];
             k = m_contours.Previous(k), ++n)
            add(k);
    };
    std::vector<size_t>& candidates = m_candidates;
    candidates.assign(1, current);
    gatherAt(current, candidates, false);
    const size_t own = candidates.size();
    for (size_t i = 0; i < own; ++i) {
        const int twin = TwinOf(m_records, candidates[i]);
        if (twin < 0)
            continue;
        candidates.push_back(static_cast<size_t>(twin));
        gatherAt(static_cast<size_t>(twin), candidates, true);
    }
    for (size_t candidate : candidates) {
        const int step = StepTraceFromPoint(candidate);
        if (step >= 0)
            return step;
    }
    // Two contours that meet at a shared point without a crossing found
    // there: the walk goes on along the other one. Only a dead end needs the
    // index of places, so it is made at the first.
    if (m_places.empty()) {
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (m_records[i].IsOnCurve())
                m_places.emplace(PlaceKey(m_records[i]), i);
        }
    }
    const auto [begin, end] = m_places.equal_range(PlaceKey(m_records[current]));
    for (auto it = begin; it != end; ++it) {
        const size_t other = it->second;
        if (m_records[other] != m_records[current]
            || std::find(candidates.begin(), candidates.end(), other) != candidates.end())
            continue;
        const int step = StepTraceFromPoint(other);
        if (step >= 0)
            return step;
    }
    return -1;
}

void OutlineRebuildWalk::AddMove(size_t a, size_t b) { m_moves.Insert(MoveKey(a, b)); }

void OutlineRebuildWalk::Run(DBOutline& outline)
{
    using namespace IntersectMark;
    m_start = -1;
    m_phase = 1;
    m_walked.Clear(m_records.size()); // a piece per record at the most
    m_moves.Clear(m_records.size());  // a move per record at the most: no rehashing on the way
    for (int start = FindNextTraceStart(); start >= 0; start = FindNextTraceStart()) {
        const size_t contourBegin = outline.size();
        const auto s = static_cast<size_t>(start);
        outline.emplace_back(m_records[s], PointFlag::OnCurveContourStart);
        m_records[s].marks |= Visited;
        size_t current = s;
        // Every step marks a record visited or ends the contour, so the walk
        // ends within one step per record.
        while (true) {
            const int next = ChooseNextTracePoint(current);
            if (next < 0) {
                outline.resize(contourBegin);
                break;
            }
            const auto c = static_cast<size_t>(next);
            // Two contours that meet at a shared point hold a record each
            // there, linked as twins only where a crossing was found: a walk
            // back on a point at its start's place is back at its start.
            const bool atStart = m_records[c].IsOnCurve() && m_records[c] == m_records[s];
            if (next == start || TwinOf(m_records, c) == start || atStart) {
                outline.back().flags |= PointFlag::ContourEnd;
                break;
            }
            CIntersectPoint& record = m_records[c];
            outline.emplace_back(record, record.flags & PointFlag::ClearContourBits);
            if (HasMark(record, Visited)) {
                const int twin = TwinOf(m_records, c);
                if (twin < 0 || HasMark(m_records[static_cast<size_t>(twin)], Visited)) {
                    outline.resize(contourBegin);
                    break;
                }
                m_records[static_cast<size_t>(twin)].marks |= Visited;
            } else {
                record.marks |= Visited;
            }
            if (c != current)
                AddMove(current, c);
            const CIntersectPoint& from = m_records[current];
            if (!record.IsOnCurve() && from.IsOnCurve())
                AddCurvePiece(c);
            else if (record.IsOnCurve() && from.IsOnCurve() && !PointsNear(from, record, kRebuildSamePlace))
                m_walked.Add(from, from, record, record);
            current = c;
        }
    }
}

void RebuildOutlineFromIntersections(IntersectPointList& records, DBOutline& outline)
{
    OutlineRebuildWalk(records).Run(outline);
}
