/*
 * Keeps the contour rules for points that macros append to an outline. AppendMacroPoint checks the
 * range first, then CheckAppend judges the wanted flags against the last two points, and only a
 * point that passes is stored. MacroPointFlags goes the other way, from stored flags to the three
 * macro bits.
 */
#include "app/AutomationOutline.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr int kOnCurveBit = 1;
constexpr int kStartBit = 2;
constexpr int kEndBit = 4;

bool IsOnCurve(const CGlyphPoint& point)
{
    return point.flags & PointFlag::OnCurve;
}

// The index of the start of the contour the last point belongs to.
size_t LastContourStart(const std::vector<CGlyphPoint>& outline)
{
    for (size_t i = outline.size(); i-- > 0;)
        if (outline[i].flags & PointFlag::ContourStart)
            return i;
    return 0;
}

// Needs a non-empty outline, since it reads the last point at once.
int CheckAppend(const std::vector<CGlyphPoint>& outline, int flags)
{
    const CGlyphPoint& last = outline.back();
    const bool lastEnds = last.flags & PointFlag::ContourEnd;
    if (flags & kStartBit) {
        if (!lastEnds)
            return 2001;
    } else if ((flags & kEndBit) && LastContourStart(outline) >= outline.size() - 1) {
        return 2002;
    }
    // Control points must come in twos: after on, off an on-curve point gives 2017, and after on,
    // off, off another off gives 2016.
    if (outline.size() >= 2) {
        const CGlyphPoint& before = outline[outline.size() - 2];
        if ((flags & kOnCurveBit) && !IsOnCurve(last) && IsOnCurve(before))
            return 2017;
        if (!(flags & kOnCurveBit) && !IsOnCurve(last) && !IsOnCurve(before))
            return 2016;
    }
    return 0;
}

} // namespace

long long MacroWholeNumber(double value)
{
    // 2.9 gives 2 and -2.9 gives -2. The substitute 1 << 40 must be range-checked before
    // narrowing, because a 32-bit int would turn it into 0.
    return std::isfinite(value) && std::abs(value) < 1e9 ? (long long)std::trunc(value) : (1LL << 40);
}

bool InMacroEditRange(long long value)
{
    return value >= -20000 && value <= 20000;
}

MacroPointResult AppendMacroPoint(std::vector<CGlyphPoint>& outline, int x, int y, int flags)
{
    if (!InMacroEditRange(x) || !InMacroEditRange(y))
        return {2010, false};
    int effective = kOnCurveBit | kStartBit;
    if (!outline.empty()) {
        if (const int error = CheckAppend(outline, flags))
            return {error, false};
        // After a closed contour the caller's flags are dropped for an on-curve start. In an open
        // one CheckAppend has already refused the start bit.
        if (!(outline.back().flags & PointFlag::ContourEnd))
            effective = flags;
    }
    uint16_t stored = PointFlag::OnCurveContourStart;
    if (!(effective & kStartBit))
        stored = ((effective & kOnCurveBit) ? PointFlag::OnCurve : 0) | ((effective & kEndBit) ? PointFlag::ContourEnd : 0);
    outline.emplace_back(x, y, stored);
    return {0, (effective & kEndBit) && !(effective & kStartBit)};
}

int MacroPointFlags(uint16_t flags)
{
    return ((flags & PointFlag::OnCurve) ? kOnCurveBit : 0) | ((flags & PointFlag::ContourStart) ? kStartBit : 0) |
           ((flags & PointFlag::ContourEnd) ? kEndBit : 0);
}
