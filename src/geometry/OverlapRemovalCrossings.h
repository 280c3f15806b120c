#pragma once
// The middle stages of the overlap removal: every crossing of the cleaned
// contours is found, inserted into both of its contours as a pair of linked
// records (curves split at their crossings), slivers and near-duplicate
// records are cleaned away, and each piece gets its side class.

#include "geometry/DBGlyphPoint.h"
#include "geometry/IntersectPoint.h"

#include <cstdint>

enum class CrossingSearch {
    None,
    Found,
    // More crossings than any glyph outline has: the outline is left alone
    // rather than spending unbounded time on it.
    TooComplex,
};

// More crossing records than this and the outline is too complex to clean.
constexpr size_t kMaxCrossingRecords = 20000;

// Builds the classified, linked record list of the contours.
CrossingSearch CollectOutlineIntersections(const DBOutline& contours, IntersectPointList& records);

// The stages, in the order CollectOutlineIntersections runs them.
// Point records and crossing records of one walk over the contours; true when
// any crossing was found.
bool FindSegmentIntersections(const DBOutline& contours, IntersectPointList& found);
// Each crossing stands on both of its segments.
IntersectPointList MergeCrossingLists(const DBOutline& contours, const IntersectPointList& found);
// Curves are split at their crossings.
IntersectPointList InsertCrossingsIntoContours(const IntersectPointList& merged);
// Each crossing's link becomes the index of its twin record (-1 when the twin
// is gone).
void LinkCrossingPartners(IntersectPointList& records);
// Thin loops cut out where two contours nearly touch.
void RemoveCrossingSlivers(IntersectPointList& records);
// Curves whose control records sit within 1e-5 of one of their ends.
void RemoveDegenerateCurveRecords(IntersectPointList& records);
// Records that coincide within the tolerance with the record after them.
void RemoveCoincidentCrossingPoints(IntersectPointList& records, double tolerance);
