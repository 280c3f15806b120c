#include "geometry/OutlineFacts.h"

namespace {

constexpr uint8_t kSelectedBit = PointFlagByte(PointFlag::Selected).Packed();
constexpr uint8_t kEndBit = PointFlagByte(PointFlag::ContourEnd).Packed();

// Whether a finished contour has every point selected, walked contour by
// contour: asked only where some points are selected and some are not.
bool SomeContourWhollySelected(const std::vector<CGlyphPoint>& outline)
{
    bool allSelected = true;
    for (const CGlyphPoint& point : outline) {
        const uint8_t bits = point.flags.Packed();
        allSelected = allSelected && (bits & kSelectedBit) != 0;
        if ((bits & kEndBit) == 0)
            continue;
        if (allSelected)
            return true;
        allSelected = true;
    }
    return false;
}

} // namespace

OutlineFacts SummariseOutline(const std::vector<CGlyphPoint>& outline)
{
    // One branch-free pass over the flag bytes answers the usual outline,
    // with nothing or everything selected.
    uint8_t any = 0;
    uint8_t all = 0xFF;
    size_t ends = 0;
    for (const CGlyphPoint& point : outline) {
        const uint8_t bits = point.flags.Packed();
        any |= bits;
        all &= bits;
        ends += bits & kEndBit;
    }
    ends /= kEndBit;
    OutlineFacts facts;
    facts.finishedContours = ends;
    facts.hasSelectedPoint = (any & kSelectedBit) != 0;
    facts.hasUnselectedPoint = !outline.empty() && (all & kSelectedBit) == 0;
    if (ends > 0 && facts.hasSelectedPoint)
        facts.hasSelectedWholeContour = !facts.hasUnselectedPoint || SomeContourWhollySelected(outline);
    return facts;
}
