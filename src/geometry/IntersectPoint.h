#pragma once
// The crossing record of the overlap removal: an outline point or a crossing
// of two segments, with the links and marks the rebuild walk follows.

#include "geometry/DBGlyphPoint.h"

#include <cstdint>
#include <vector>

namespace IntersectMark {
inline constexpr uint32_t Crossing = 0x02;
inline constexpr uint32_t OwnCurve = 0x04;
inline constexpr uint32_t OtherCurve = 0x08;
inline constexpr uint32_t SideCopied = 0x40;
inline constexpr uint32_t Visited = 0x80;
inline constexpr uint32_t TriedAsStart = 0x100;
} // namespace IntersectMark

class CIntersectPoint : public CDBGlyphPoint {
public:
    CIntersectPoint() = default;
    explicit CIntersectPoint(const CDBGlyphPoint& p) : CDBGlyphPoint(p) {}

    // A plain point takes the base fields and resets the record's own.
    CIntersectPoint& operator=(const CDBGlyphPoint& p)
    {
        *this = CIntersectPoint(p);
        return *this;
    }

    // Index of the outline point the record was made from; -1 for crossings.
    int32_t sourceIndex = -1;
    // While collecting: the outline index of the point that ends the other
    // segment of the crossing. After linking: the twin record's index.
    int32_t linkIndex = -1;
    double sortKey = 0.0;
    // Shared by the two records of one crossing.
    int32_t crossingNumber = 0;
    int32_t sideClass = 0;
    double ownParam = 0.0;
    double otherParam = 0.0;
    uint32_t marks = 0;
};

using IntersectPointList = std::vector<CIntersectPoint>;

// The next number of the process-wide crossing counter (1 for the first call
// of a run of the program). Only equality of numbers is ever used.
int32_t NextCrossingNumber();
