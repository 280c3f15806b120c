#pragma once
// The contour structure of a crossing-record list: which records form each
// contour and how to step around a contour cyclically. A contour runs up to a
// record with 0x0200; records after the last such record form one more
// contour, so that every record belongs to one.

#include "geometry/IntersectPoint.h"

#include <cstddef>
#include <vector>

class RecordContours {
public:
    explicit RecordContours(const IntersectPointList& records);

    struct Range {
        size_t first = 0;
        size_t last = 0;
        size_t size() const { return last - first + 1; }
    };

    const std::vector<Range>& Contours() const { return m_contours; }
    const Range& ContourOf(size_t record) const { return m_contours[m_contourOf[record]]; }
    size_t Next(size_t record) const;
    size_t Previous(size_t record) const;

private:
    std::vector<Range> m_contours;
    std::vector<size_t> m_contourOf;
};

inline bool IsCrossingRecord(const CIntersectPoint& r) { return (r.marks & IntersectMark::Crossing) != 0; }

// The twin of a crossing record after linking, or -1 when it has none (or the
// link no longer names a record).
int TwinOf(const IntersectPointList& records, size_t record);

// Deletes the records whose flag is set, keeping the order of the rest.
void EraseMarkedRecords(IntersectPointList& records, const std::vector<bool>& erase);

// Applies `fix` to a copy of every finished contour (points up to one with
// 0x0200) and puts the results back in order; a contour that `fix` empties
// disappears. Points after the last finished contour are kept as they are.
template <class Point, class Fix>
void RebuildEachContour(std::vector<Point>& outline, Fix fix)
{
    std::vector<Point> rebuilt;
    rebuilt.reserve(outline.size());
    std::vector<Point> contour; // one buffer serves every contour
    size_t first = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (!outline[i].HasFlag(PointFlag::ContourEnd))
            continue;
        contour.assign(outline.begin() + static_cast<std::ptrdiff_t>(first),
                       outline.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        fix(contour);
        rebuilt.insert(rebuilt.end(), contour.begin(), contour.end());
        first = i + 1;
    }
    rebuilt.insert(rebuilt.end(), outline.begin() + static_cast<std::ptrdiff_t>(first), outline.end());
    outline = std::move(rebuilt);
}

// Keeps the points of a contour not marked for deletion; a contour left with
// fewer than 3 points is emptied.
template <class Point>
void KeepUnmarkedPoints(std::vector<Point>& contour, const std::vector<bool>& drop)
{
    size_t kept = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
        if (!drop[i])
            contour[kept++] = contour[i];
    }
    contour.erase(contour.begin() + static_cast<std::ptrdiff_t>(kept < 3 ? 0 : kept), contour.end());
}
