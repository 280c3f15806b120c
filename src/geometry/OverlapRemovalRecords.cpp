/*
 * Splits a flat record list into contours, each a run closed by ContourEnd, and steps round them
 * cyclically; RecordContours stores index ranges, so it must be made again once records are
 * inserted or erased.
 */
#include "geometry/OverlapRemovalRecords.h"

#include <algorithm>

RecordContours::RecordContours(const IntersectPointList& records) : m_contourOf(records.size())
{
    size_t first = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        m_contourOf[i] = m_contours.size();
        // A last run without an end flag still counts as a contour.
        if (records[i].HasFlag(PointFlag::ContourEnd) || i + 1 == records.size()) {
            m_contours.push_back({first, i});
            first = i + 1;
        }
    }
}

size_t RecordContours::Next(size_t record) const
{
    const Range& c = ContourOf(record);
    return record == c.last ? c.first : record + 1;
}

size_t RecordContours::Previous(size_t record) const
{
    const Range& c = ContourOf(record);
    return record == c.first ? c.last : record - 1;
}

int TwinOf(const IntersectPointList& records, size_t record)
{
    const CIntersectPoint& r = records[record];
    if (!IsCrossingRecord(r) || r.linkIndex < 0 || static_cast<size_t>(r.linkIndex) >= records.size())
        return -1;
    const CIntersectPoint& twin = records[static_cast<size_t>(r.linkIndex)];
    // A link made before a deletion may now name another record; the differing crossingNumber
    // gives it away.
    if (static_cast<size_t>(r.linkIndex) == record || twin.crossingNumber != r.crossingNumber)
        return -1;
    return r.linkIndex;
}

void EraseMarkedRecords(IntersectPointList& records, const std::vector<bool>& erase)
{
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!erase[i])
            records[kept++] = records[i];
    }
    records.resize(kept);
}
