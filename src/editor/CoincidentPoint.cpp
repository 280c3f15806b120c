/*
 * Redirects a hit on a control point to the anchor that lies at exactly the same coordinates, and
 * returns the index unchanged in other cases, including an index outside the outline.
 */
#include "editor/CoincidentPoint.h"

#include "geometry/ContourNavigation.h"

#include <cstddef>

namespace {

bool samePlace(const CGlyphPoint& a, const CGlyphPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

int PreferCoincidentAnchor(const std::vector<CGlyphPoint>& outline, int index)
{
    if (index < 0 || index >= int(outline.size()) || outline[std::size_t(index)].IsOnCurve())
        return index;
    const int prev = PrevContourPoint(outline, index);
    const int next = NextContourPoint(outline, index);
    // An on-curve point just before settles the answer alone; the next point is looked at only
    // when there is none.
    if (prev >= 0 && outline[std::size_t(prev)].IsOnCurve())
        return samePlace(outline[std::size_t(prev)], outline[std::size_t(index)]) ? prev : index;
    if (next >= 0 && samePlace(outline[std::size_t(next)], outline[std::size_t(index)]))
        return next;
    return index;
}
