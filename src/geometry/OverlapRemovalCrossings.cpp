/*
 * Turns cleaned contours into a list of records in which each crossing stands on both segments it
 * cuts. A walk over the contours finds the crossings, a merge adds the record on the other
 * segment, curves are split there, and near-zero pieces are cleaned away. Records stay in contour
 * order, with flags marking where a contour starts and ends, so a step that drops a boundary
 * record has to pass its flag on. The two records of a crossing share a crossingNumber; linkIndex
 * is derived from it by LinkCrossingPartners, which must run again once records have shifted.
 */
#include "geometry/OverlapRemovalCrossings.h"

#include "geometry/CubicBezier.h"
#include "geometry/OutlineCrossings.h"
#include "geometry/OverlapRemovalRecords.h"
#include "geometry/SideClass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint16_t kCrossingContourBits = PointFlag::ContourStart | PointFlag::ContourEnd;

// sourceIndex ties the record to its outline point; CrossingMerger uses it to look up the
// crossings on the segment that ends there.
CIntersectPoint PointRecord(const DBOutline& contours, size_t index)
{
    CIntersectPoint record(contours[index]);
    record.sourceIndex = static_cast<int32_t>(index);
    record.crossingNumber = NextCrossingNumber();
    return record;
}

size_t CountCrossings(const IntersectPointList& records)
{
    return static_cast<size_t>(std::count_if(records.begin(), records.end(), IsCrossingRecord));
}

double SquaredDistance(const CDBPoint& a, const CDBPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

// The order of the output matters to the merger. A line segment gives its crossings, then its end
// point; a curve gives its first control point, its crossings, its second control point and then
// its end point. A curve that closes the contour has no end record, since it ends at the contour's
// first point.
bool FindSegmentIntersections(const DBOutline& contours, IntersectPointList& found)
{
    const size_t count = contours.size();
    OutlineCrossingSearch search(contours);
    bool any = false;
    size_t first = 0;
    size_t previous = 0;
    auto collect = [&](auto search) {
        const size_t before = found.size();
        search();
        any = any || found.size() > before;
        return found.size() > before;
    };
    // The closing segment's crossings follow its start point's record, and the
    // last of them becomes the contour's last record.
    auto closeContour = [&](size_t g) {
        // Taken as an index before the search, which appends to `found` and may move its storage.
        // The point's own record must be the last in the list when this is called.
        const size_t pointRecord = found.size() - 1;
        if (collect([&] { search.IntersectLine(contours[g], contours[first], g + 1, found); })) {
            found[pointRecord].flags &= ~PointFlag::ContourEnd;
            found.back().flags |= PointFlag::ContourEnd;
        }
    };

    size_t g = 0;
    while (g < count) {
        // A pathological outline stops the search early; the caller sees the
        // count and gives up.
        if (found.size() > kMaxCrossingRecords + count)
            return any;
        const CDBGlyphPoint& point = contours[g];
        if (point.HasFlag(PointFlag::ContourStart)) {
            first = previous = g;
            found.push_back(PointRecord(contours, g));
            ++g;
            continue;
        }
        if (point.IsOnCurve()) {
            collect([&] { search.IntersectLine(contours[previous], point, g, found); });
            found.push_back(PointRecord(contours, g));
            previous = g;
            if (point.HasFlag(PointFlag::ContourEnd))
                closeContour(g);
            ++g;
            continue;
        }
        found.push_back(PointRecord(contours, g));
        if (g + 1 >= count)
            break;
        const bool closes = contours[g + 1].HasFlag(PointFlag::ContourEnd);
        if (!closes && g + 2 >= count)
            break;
        // With the first control point at index 5, the curve ends at point 7, or at the contour's
        // first point when point 6 carries ContourEnd.
        const size_t end = closes ? first : g + 2;
        const CubicCurve curve{contours[previous], contours[g], contours[g + 1], contours[end]};
        collect([&] { search.IntersectCurve(curve, g + 2, found); });
        found.push_back(PointRecord(contours, g + 1));
        if (closes) {
            g += 2;
            continue;
        }
        found.push_back(PointRecord(contours, g + 2));
        previous = g + 2;
        if (contours[g + 2].HasFlag(PointFlag::ContourEnd))
            closeContour(g + 2);
        g += 3;
    }
    return any;
}

namespace {

// Walks the first list and gives every crossing a record on its other segment
// as well.
class CrossingMerger {
public:
    CrossingMerger(const DBOutline& contours, const IntersectPointList& found) : m_contours(contours), m_found(found)
    {
        // The crossings found from other segments, grouped by the outline
        // point that ends the segment they stand on, in the order found.
        const size_t keys = contours.size() + 1;
        // A counting sort over the link keys. With three outline points and the links 2, 0, 2 the
        // starts become 0, 1, 1, 3, 3, so key 0 holds slot 0 and key 2 holds slots 1 and 2.
        m_linkStarts.assign(keys + 1, 0);
        for (const CIntersectPoint& record : found) {
            if (IsCrossingRecord(record) && IsLinkKey(record.linkIndex))
                ++m_linkStarts[static_cast<size_t>(record.linkIndex) + 1];
        }
        for (size_t k = 0; k < keys; ++k)
            m_linkStarts[k + 1] += m_linkStarts[k];
        m_byLink.resize(m_linkStarts[keys]);
        std::vector<size_t> filled(m_linkStarts.begin(), m_linkStarts.end() - 1);
        for (size_t i = 0; i < found.size(); ++i) {
            if (IsCrossingRecord(found[i]) && IsLinkKey(found[i].linkIndex))
                m_byLink[filled[static_cast<size_t>(found[i].linkIndex)]++] = i;
        }
    }

    // Crossings wait in m_pending until the record that ends their segment arrives; there the
    // twins from other segments join them and the group goes out ahead of that record. The result
    // is moved out, so one merger serves one call.
    IntersectPointList Merge()
    {
        bool afterControlPoint = false;
        for (const CIntersectPoint& record : m_found) {
            if (IsCrossingRecord(record)) {
                m_pending.push_back(record);
                // The end flag comes off because twins may still be sorted in behind this record;
                // CloseContour sets it on whichever record turns out last.
                m_pending.back().flags &= ~PointFlag::ContourEnd;
                if (record.HasFlag(PointFlag::ContourEnd))
                    CloseContour();
                continue;
            }
            if (record.HasFlag(PointFlag::ContourStart)) {
                m_merged.push_back(record);
                m_contourFirst = record.sourceIndex;
                afterControlPoint = false;
                continue;
            }
            FlushSegment(record.sourceIndex, afterControlPoint);
            m_merged.push_back(record);
            m_merged.back().flags &= ~PointFlag::ContourEnd;
            // True when the second control point arrives, so that the crossings before it are
            // ordered by curve parameter.
            afterControlPoint = !record.IsOnCurve();
            if (record.HasFlag(PointFlag::ContourEnd))
                CloseContour();
        }
        return std::move(m_merged);
    }

private:
    void CloseContour()
    {
        FlushSegment(m_contourFirst, false);
        if (!m_merged.empty())
            m_merged.back().flags |= PointFlag::ContourEnd;
    }

    // The crossings of the segment ending at outline point `end` (for a curve,
    // at its second control point): those found from this segment are pending,
    // those found from the other segment get their twins here.
    void FlushSegment(int32_t end, bool curve)
    {
        const std::span<const size_t> partners = FoundFromOthersAt(end);
        if (!partners.empty()) {
            for (size_t index : partners)
                m_pending.push_back(Twin(m_found[index]));
            Order(end, curve);
        }
        m_merged.insert(m_merged.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
    }

    // Links name outline points, or the index after the last for a segment
    // that closes the outline's last contour.
    bool IsLinkKey(int32_t link) const { return link >= 0 && static_cast<size_t>(link) <= m_contours.size(); }

    // The indices of the crossings found from other segments on the segment
    // ending at `end`, in the order found.
    std::span<const size_t> FoundFromOthersAt(int32_t end) const
    {
        if (!IsLinkKey(end))
            return {};
        const auto key = static_cast<size_t>(end);
        return std::span<const size_t>(m_byLink).subspan(m_linkStarts[key], m_linkStarts[key + 1] - m_linkStarts[key]);
    }

    // The same crossing as seen from the other segment, so own and other change places in
    // parameters and curve marks alike. The crossing number is kept, since LinkCrossingPartners
    // pairs the two by it; the old link named an outline point, not a record, and is cleared.
    static CIntersectPoint Twin(const CIntersectPoint& record)
    {
        CIntersectPoint twin = record;
        twin.flags &= ~kCrossingContourBits;
        const uint32_t own = record.marks & IntersectMark::OwnCurve;
        const uint32_t other = record.marks & IntersectMark::OtherCurve;
        twin.marks &= ~(IntersectMark::OwnCurve | IntersectMark::OtherCurve);
        twin.marks |= (own ? IntersectMark::OtherCurve : 0) | (other ? IntersectMark::OwnCurve : 0);
        std::swap(twin.ownParam, twin.otherParam);
        twin.sourceIndex = -1;
        twin.linkIndex = -1;
        return twin;
    }

    // Puts the crossings in the direction of travel. Along a curve ownParam grows; along a line
    // the distance to the end shrinks, so the farthest comes first: crossings 9 and 4 units from
    // the end have the keys 81 and 16 and go out in that order. Ties stay in the order they were
    // added.
    void Order(int32_t end, bool curve)
    {
        if (curve) {
            std::stable_sort(m_pending.begin(), m_pending.end(),
                             [](const CIntersectPoint& a, const CIntersectPoint& b) { return a.ownParam < b.ownParam; });
            return;
        }
        const auto a = static_cast<size_t>(end);
        CDBPoint reference = m_contours[a];
        if (!m_contours[a].IsOnCurve()) {
            const bool closes = m_contours[a].HasFlag(PointFlag::ContourEnd);
            reference = closes ? m_contours[static_cast<size_t>(m_contourFirst)] : m_contours[a + 1];
        }
        for (CIntersectPoint& record : m_pending)
            record.sortKey = SquaredDistance(record, reference);
        std::stable_sort(m_pending.begin(), m_pending.end(),
                         [](const CIntersectPoint& l, const CIntersectPoint& r) { return l.sortKey > r.sortKey; });
    }

    const DBOutline& m_contours;
    const IntersectPointList& m_found;
    std::vector<size_t> m_linkStarts; // key k holds m_byLink[m_linkStarts[k] .. m_linkStarts[k + 1])
    std::vector<size_t> m_byLink;
    IntersectPointList m_merged;
    IntersectPointList m_pending;
    // Outline index of the current contour's first point, which is also where its closing segment
    // ends.
    int32_t m_contourFirst = 0;
};

// The control polygon of the curve split at every parameter, in ascending
// order (into `polygon`): always 3k + 4 points for k parameters, so that every crossing keeps
// its place even when two share a parameter (the piece between them is
// empty).
void SplitAtEveryParameter(const CubicCurve& curve, const std::vector<double>& params, std::vector<CDBPoint>& polygon)
{
    polygon.assign(1, curve.p0);
    CubicCurve rest = curve;
    double done = 0.0;
    std::vector<tagDBPOINT> halves;
    for (double t : params) {
        // Keeps a cut from falling behind the one before it, even when the parameters are not
        // quite ascending.
        t = std::clamp(t, done, 1.0);
        const double remaining = 1.0 - done;
        // The parameter runs along the whole curve, but only the rest is split. After a cut at
        // 0.25, a cut at 0.5 lies at 0.25 / 0.75 = 1/3 of the rest. With practically nothing left,
        // 0 is used instead of dividing by it.
        const double local = remaining > 1e-12 ? std::clamp((t - done) / remaining, 0.0, 1.0) : 0.0;
        halves.clear();
        SplitCubicBezier(rest.p0, rest.p1, rest.p2, rest.p3, local, halves);
        // The first half starts at the polygon's last point, so only its other three points are
        // added.
        polygon.insert(polygon.end(), {CDBPoint(halves[1]), CDBPoint(halves[2]), CDBPoint(halves[3])});
        rest = {halves[3], halves[4], halves[5], halves[6]};
        done = t;
    }
    polygon.insert(polygon.end(), {rest.p1, rest.p2, rest.p3});
}

bool SpansSomething(const std::vector<CDBPoint>& polygon, size_t from)
{
    constexpr double kLeast = 5e-5;
    double minX = polygon[from].x, maxX = minX, minY = polygon[from].y, maxY = minY;
    for (size_t i = from + 1; i < from + 4; ++i) {
        minX = std::min(minX, polygon[i].x);
        maxX = std::max(maxX, polygon[i].x);
        minY = std::min(minY, polygon[i].y);
        maxY = std::max(maxY, polygon[i].y);
    }
    return maxX - minX >= kLeast || maxY - minY >= kLeast;
}

CIntersectPoint ControlRecord(const CDBPoint& at)
{
    CIntersectPoint record(CDBGlyphPoint(at, 0));
    record.crossingNumber = NextCrossingNumber();
    return record;
}

// Copies one contour to `out`, replacing a curve that has crossings between its control records by
// the pieces between them. The contour must not be empty: its first record is the start of a curve
// that follows directly.
void SplitOverlapCurvesAtCrossings(const IntersectPointList& contour, IntersectPointList& out)
{
    const size_t firstOut = out.size();
    const size_t n = contour.size();
    CDBPoint start = contour.front();
    // Made once for all the contour's split curves.
    std::vector<double> params;
    std::vector<CDBPoint> polygon;
    size_t i = 0;
    while (i < n) {
        const CIntersectPoint& record = contour[i];
        if (IsCrossingRecord(record) || record.IsOnCurve()) {
            out.push_back(record);
            // A crossing does not move the start: in this list a curve still runs from one outline
            // point to another, and ownParam is measured along all of it.
            if (!IsCrossingRecord(record))
                start = record;
            ++i;
            continue;
        }
        size_t c2 = i + 1;
        while (c2 < n && IsCrossingRecord(contour[c2]))
            ++c2;
        if (c2 >= n)
            break;
        if (c2 == i + 1) {
            out.push_back(record);
            out.push_back(contour[c2]);
            i = c2 + 1;
            continue;
        }
        const bool closes = contour[c2].HasFlag(PointFlag::ContourEnd);
        if (!closes && c2 + 1 >= n)
            break;
        const CIntersectPoint& end = closes ? contour.front() : contour[c2 + 1];
        params.clear();
        for (size_t k = i + 1; k < c2; ++k)
            params.push_back(contour[k].ownParam);
        SplitAtEveryParameter({start, record, contour[c2], end}, params, polygon);
        size_t nextCrossing = i + 1;
        const size_t last = polygon.size() - 1;
        // Every third polygon point is a cut or the end. With one crossing the points run from 0
        // to 6: controls 1 and 2, the crossing at 3, controls 4 and 5, the end at 6. The
        // crossing's own record is written instead of the polygon point, so it keeps its number
        // and the coordinates it shares with its twin.
        for (size_t q = 1; q <= last; ++q) {
            if (q % 3 == 0) {
                if (q != last)
                    out.push_back(contour[nextCrossing++]);
                else if (!closes)
                    out.push_back(end);
            } else if (q % 3 == 1 && SpansSomething(polygon, q - 1)) {
                // A piece too small to pass the test gets no control records, and its ends are
                // joined directly.
                out.push_back(ControlRecord(polygon[q]));
                out.push_back(ControlRecord(polygon[q + 1]));
            }
        }
        start = end;
        // The end record, where there is one, was written above and is skipped here.
        i = closes ? c2 + 1 : c2 + 2;
    }
    if (out.size() == firstOut)
        return;
    for (size_t k = firstOut; k < out.size(); ++k)
        out[k].flags &= ~kCrossingContourBits;
    out[firstOut].flags |= PointFlag::ContourStart;
    out.back().flags |= PointFlag::ContourEnd;
}

} // namespace

IntersectPointList MergeCrossingLists(const DBOutline& contours, const IntersectPointList& found)
{
    return CrossingMerger(contours, found).Merge();
}

IntersectPointList InsertCrossingsIntoContours(const IntersectPointList& merged)
{
    IntersectPointList records;
    records.reserve(merged.size() * 2);
    const RecordContours contours(merged);
    IntersectPointList contour; // one buffer serves every contour
    for (const RecordContours::Range& range : contours.Contours()) {
        contour.assign(merged.begin() + static_cast<std::ptrdiff_t>(range.first),
                       merged.begin() + static_cast<std::ptrdiff_t>(range.last) + 1);
        SplitOverlapCurvesAtCrossings(contour, records);
    }
    return records;
}

namespace {

// The first two records of every crossing number, found through `slotOf`:
// a table over the numbers' range where that is small (the numbers of one
// outline are drawn in a row), else a hash map.
template <class Slots>
void LinkThroughSlots(IntersectPointList& records, Slots slotOf)
{
    for (size_t i = 0; i < records.size(); ++i) {
        if (!IsCrossingRecord(records[i]))
            continue;
        std::array<int32_t, 2>& partnerSlots = slotOf(records[i].crossingNumber);
        if (partnerSlots[0] < 0)
            partnerSlots[0] = static_cast<int32_t>(i);
        else if (partnerSlots[1] < 0)
            partnerSlots[1] = static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (!IsCrossingRecord(records[i]))
            continue;
        const std::array<int32_t, 2>& partnerSlots = slotOf(records[i].crossingNumber);
        // A crossing whose twin was cleaned away has none; an index left over
        // from before would name an unrelated record.
        records[i].linkIndex = partnerSlots[0] == static_cast<int32_t>(i) ? partnerSlots[1] : partnerSlots[0];
    }
}

} // namespace

void LinkCrossingPartners(IntersectPointList& records)
{
    // 64 bits keep the difference of two 32-bit numbers from overflowing. Without crossings,
    // lowest stays above highest.
    int64_t lowest = INT64_MAX, highest = INT64_MIN;
    for (const CIntersectPoint& record : records) {
        if (IsCrossingRecord(record)) {
            lowest = std::min<int64_t>(lowest, record.crossingNumber);
            highest = std::max<int64_t>(highest, record.crossingNumber);
        }
    }
    if (lowest > highest)
        return;
    const auto range = static_cast<uint64_t>(highest - lowest) + 1;
    // For 100 records the table is used up to a range of 464. Point and control records draw
    // numbers too, which leaves gaps between those of the crossings.
    if (range <= 4 * records.size() + 64) {
        std::vector<std::array<int32_t, 2>> table(range, std::array<int32_t, 2>{-1, -1});
        LinkThroughSlots(records, [&](int32_t number) -> std::array<int32_t, 2>& {
            return table[static_cast<size_t>(number - lowest)];
        });
        return;
    }
    std::unordered_map<int32_t, std::array<int32_t, 2>> firstTwo;
    LinkThroughSlots(records, [&](int32_t number) -> std::array<int32_t, 2>& {
        return firstTwo.try_emplace(number, std::array<int32_t, 2>{-1, -1}).first->second;
    });
}

namespace {

constexpr double kSliver = 5e-6;

// Whether every record of the arc lies within kSliver of the line from its
// first record to its farthest one.
bool IsFlatArc(const IntersectPointList& records, size_t origin, const std::vector<size_t>& arc)
{
    const CDBPoint o = records[origin];
    double farthest = 0.0;
    CDBPoint direction(1.0, 0.0);
    for (size_t index : arc) {
        const double d = SquaredDistance(records[index], o);
        if (d > farthest) {
            farthest = d;
            direction = CDBPoint(records[index].x - o.x, records[index].y - o.y);
        }
    }
    // All records coincide: that counts as flat, and there is no length to divide by.
    if (farthest == 0.0)
        return true;
    const double length = std::sqrt(farthest);
    double lowest = 0.0, highest = 0.0;
    for (size_t index : arc) {
        // The cross product over the length is the signed distance from the line. The limit holds
        // for both sides together: records 3e-6 to the left and 3e-6 to the right make 6e-6 and
        // are not flat.
        const double y = (direction.x * (records[index].y - o.y) - direction.y * (records[index].x - o.x)) / length;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    return highest - lowest <= kSliver;
}

// The records between two twins in their contour, the short way round; empty
// when the twins lie in different contours or the arc is too long.
std::vector<size_t> SliverArc(const IntersectPointList& records, const RecordContours& contours, size_t lo, size_t hi)
{
    // Expects lo below hi. An end flag on hi itself does no harm, since both twins are then still
    // in one contour.
    for (size_t k = lo; k < hi; ++k) {
        if (records[k].HasFlag(PointFlag::ContourEnd))
            return {};
    }
    std::vector<size_t> arc;
    if (hi - lo - 1 <= 5) {
        for (size_t k = lo; k <= hi; ++k)
            arc.push_back(k);
        return arc;
    }
    // The way round the contour's seam. In a contour of records 10 to 40 with twins at 11 and 38,
    // 1 + 2 = 3 records lie between them, and the arc lists 11, 10, 38, 39, 40.
    const RecordContours::Range& contour = contours.ContourOf(lo);
    if ((lo - contour.first) + (contour.last - hi) >= 6)
        return {};
    for (size_t k = lo + 1; k-- > contour.first;)
        arc.push_back(k);
    for (size_t k = hi; k <= contour.last; ++k)
        arc.push_back(k);
    return arc;
}

// Deletes the records listed (highest first), passing a deleted record's
// contour end to the record before it and its contour start to the one after.
void DeleteRecordsKeepingContours(IntersectPointList& records, const std::vector<bool>& drop)
{
    // Going downwards keeps the indices in `drop` valid and lets an end flag travel back over
    // several deleted records in a row.
    for (size_t i = records.size(); i-- > 0;) {
        if (!drop[i])
            continue;
        if (records[i].HasFlag(PointFlag::ContourEnd) && i > 0)
            records[i - 1].flags |= PointFlag::ContourEnd;
        if (records[i].HasFlag(PointFlag::ContourStart) && i + 1 < records.size())
            records[i + 1].flags |= PointFlag::OnCurveContourStart;
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The slivers of one contour: the records to delete.
std::vector<bool> FindSlivers(const IntersectPointList& records, const RecordContours& contours,
                              const RecordContours::Range& range)
{
    // As long as the whole list, because the arc can lie in another contour.
    std::vector<bool> drop(records.size(), false);
    for (size_t b = range.last + 1; b-- > range.first;) {
        const size_t e = b == range.last ? range.first : b + 1;
        if (!IsCrossingRecord(records[b]) || !IsCrossingRecord(records[e]) || !PointsNear(records[b], records[e], kSliver))
            continue;
        const int v = TwinOf(records, e);
        const int w = TwinOf(records, b);
        if (v < 0 || w < 0 || v == w)
            continue;
        const auto lo = static_cast<size_t>(std::min(v, w));
        const auto hi = static_cast<size_t>(std::max(v, w));
        const std::vector<size_t> arc = SliverArc(records, contours, lo, hi);
        if (arc.empty() || !IsFlatArc(records, lo, arc))
            continue;
        // Two crossings collapse into one: e goes, and so does its twin v as part of the arc,
        // while b and its twin w stay as the remaining pair.
        drop[e] = true;
        for (size_t index : arc) {
            if (index != static_cast<size_t>(w))
                drop[index] = true;
        }
    }
    return drop;
}

} // namespace

// The links must be up to date on entry, because FindSlivers reaches the twins through them.
void RemoveCrossingSlivers(IntersectPointList& records)
{
    bool deleted = false;
    // The contours as the records now stand; made again only after a deletion.
    std::optional<RecordContours> contours(std::in_place, records);
    for (size_t c = contours->Contours().size(); c-- > 0;) {
        if (!contours)
            contours.emplace(records);
        // Earlier deletions can have removed whole contours, leaving fewer than the loop started
        // with.
        if (c >= contours->Contours().size())
            continue;
        const std::vector<bool> drop = FindSlivers(records, *contours, contours->Contours()[c]);
        if (std::find(drop.begin(), drop.end(), true) == drop.end())
            continue;
        DeleteRecordsKeepingContours(records, drop);
        contours.reset();
        // Deletions shift the records of later contours; the links of the
        // contours still to come must name the records as they now stand.
        LinkCrossingPartners(records);
        deleted = true;
    }
    if (!deleted)
        return;
    // Two records cannot enclose an area: even a single closed curve needs its start and two
    // control records.
    RebuildEachContour(records, [](IntersectPointList& contour) {
        if (contour.size() <= 2)
            contour.clear();
    });
}

// Both control records must sit at the same end; one at each end leaves the curve as it is.
// Dropping the pair leaves a straight segment between start and end.
void RemoveDegenerateCurveRecords(IntersectPointList& records)
{
    constexpr double kNear = 1e-5;
    RebuildEachContour(records, [](IntersectPointList& contour) {
        const size_t n = contour.size();
        std::vector<bool> drop(n, false);
        for (size_t i = 0; i + 1 < n; ++i) {
            if (contour[i].IsOnCurve() || contour[i + 1].IsOnCurve())
                continue;
            CIntersectPoint& start = contour[i == 0 ? n - 1 : i - 1];
            const CIntersectPoint& c1 = contour[i];
            const CIntersectPoint& c2 = contour[i + 1];
            const bool closes = c2.HasFlag(PointFlag::ContourEnd) || i + 2 >= n;
            const CIntersectPoint& end = closes ? contour.front() : contour[i + 2];
            const bool atStart = PointsNear(c1, start, kNear) && PointsNear(c2, start, kNear);
            const bool atEnd = PointsNear(c1, end, kNear) && PointsNear(c2, end, kNear);
            if (atStart || atEnd) {
                drop[i] = drop[i + 1] = true;
                // Once the closing curve's controls are gone, its start is the contour's last
                // record.
                if (c2.HasFlag(PointFlag::ContourEnd))
                    start.flags |= PointFlag::ContourEnd;
            }
            ++i;
        }
        KeepUnmarkedPoints(contour, drop);
    });
}

void RemoveCoincidentCrossingPoints(IntersectPointList& records, double tolerance)
{
    RebuildEachContour(records, [tolerance](IntersectPointList& contour) {
        // Relies on a contour of at least one record; on an empty one size() - 1 would wrap round.
        const size_t last = contour.size() - 1;
        std::vector<bool> drop(contour.size(), false);
        const CIntersectPoint& tail = contour[last];
        // Last and first are neighbours too, but the loop below does not compare them. A crossing
        // at the tail stays for its twin's sake.
        if (last > 0 && tail.IsOnCurve() && !IsCrossingRecord(tail) && PointsNear(tail, contour[0], tolerance)) {
            drop[last] = true;
            if (last - 1 != 0)
                contour[last - 1].flags |= PointFlag::ContourEnd;
        }
        // Neighbours are compared even when one is already dropped, so a chain folds into its
        // first record: with tolerance 1e-4, plain points at x = 0, 0.00008 and 0.00016 leave only
        // the one at 0. An end flag is handed back along the chain the same way.
        for (size_t i = last; i-- > 0;) {
            CIntersectPoint& a = contour[i];
            CIntersectPoint& c = contour[i + 1];
            if (!a.IsOnCurve() || !c.IsOnCurve() || !PointsNear(a, c, tolerance))
                continue;
            const bool aCrossing = IsCrossingRecord(a);
            const bool cCrossing = IsCrossingRecord(c);
            if (aCrossing && cCrossing)
                continue;
            if (cCrossing) {
                // The crossing stays: its twin needs it.
                drop[i] = true;
                // Whichever of the two records is dropped, the side class of the earlier one
                // survives.
                c.sideClass = a.sideClass;
                if (a.HasFlag(PointFlag::ContourStart))
                    c.flags |= PointFlag::OnCurveContourStart;
                continue;
            }
            drop[i + 1] = true;
            if (c.HasFlag(PointFlag::ContourEnd))
                a.flags |= PointFlag::ContourEnd;
        }
        KeepUnmarkedPoints(contour, drop);
    });
}

// `records` is written only after the limit check, so TooComplex leaves it untouched. Found means
// that the search met a crossing, even if the clean-ups then removed it.
CrossingSearch CollectOutlineIntersections(const DBOutline& contours, IntersectPointList& records)
{
    IntersectPointList found;
    const bool crossed = FindSegmentIntersections(contours, found);
    // The early stop in FindSegmentIntersections ends here as well: each outline point gives at
    // most one point record, so a list longer than 20000 + count holds more than 20000 crossings.
    if (CountCrossings(found) > kMaxCrossingRecords)
        return CrossingSearch::TooComplex;
    records = InsertCrossingsIntoContours(MergeCrossingLists(contours, found));
    LinkCrossingPartners(records);
    RemoveCrossingSlivers(records);
    RemoveDegenerateCurveRecords(records);
    // Only near-exact repeats go before classification; the wider pass comes after it and hands
    // side classes on.
    RemoveCoincidentCrossingPoints(records, 1e-6);
    ClassifyOutlineSegments(records);
    RemoveCoincidentCrossingPoints(records, 1e-4);
    // The clean-ups have shifted records since the links were last made.
    LinkCrossingPartners(records);
    return crossed ? CrossingSearch::Found : CrossingSearch::None;
}
