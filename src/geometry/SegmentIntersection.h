#pragma once
// Crossings of two straight segments AB and CD, in three flavours that differ
// in how end points and collinear overlaps count.

#include "geometry/DBPoint.h"

// The crossing of AB and CD; end points B and D excluded, A and C included.
bool IntersectSegmentsExclusive(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                                CDBPoint& crossing);
// The crossing of AB and CD, all end points included.
bool IntersectSegments(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                       CDBPoint& crossing);

// The x of the second point when there is none.
constexpr double kNoSecondCrossing = 65536;
// Up to two points: the crossing, or with the overlap option the start points
// of a collinear overlap. Crossings at B or D never count, at A or C they do.
bool IntersectSegmentsOverlap(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                              CDBPoint& first, CDBPoint& second, bool overlap);
