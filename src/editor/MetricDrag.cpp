/*
 * Turns a drag position into new metric values by solving for one free coordinate. Each helper
 * narrows a Span until every field it is about to write fits its storage range, clamps the cursor
 * into that span and only then writes. A helper that finds no fitting position returns false
 * before touching the values, so a refused drag leaves them as they were. DragMetricLine picks the
 * helper for the line, and OriginLineShift uses the same span but returns a distance instead of
 * writing.
 */
#include "editor/MetricDrag.h"

#include <algorithm>

namespace {

constexpr int kInt16Min = -32768, kInt16Max = 32767, kUint16Max = 65535;
constexpr int kPointLimit = 20000;

// The values of one free coordinate t that keep every written field in range;
// each constraint narrows it. Empty when no position fits.
struct Span {
    // These starting bounds fit a 32-bit int and are only ever narrowed, so the cast in Clamp
    // cannot overflow.
    long lo = -2000000000L;
    long hi = 2000000000L;

    // c + sign * t within [low, high].
    void Keep(long c, int sign, long low, long high)
    {
        if (sign > 0) {
            lo = std::max(lo, low - c);
            hi = std::min(hi, high - c);
        } else {
            // For c - t the bounds swap ends: with c = 880 and 0..65535, t may run from -64655 to
            // 880.
            lo = std::max(lo, c - high);
            hi = std::min(hi, c - low);
        }
    }
    void AtMost(long v) { hi = std::min(hi, v); }
    void AtLeast(long v) { lo = std::max(lo, v); }
    bool Empty() const { return lo > hi; }
    // std::clamp requires lo <= hi, so call this only after Empty() is false or when the
    // constraints cannot conflict.
    int Clamp(long t) const { return int(std::clamp(t, lo, hi)); }
};

bool DragVertOrigin(const MetricDragRules& rules, int y, MetricValues& v)
{
    const int old = v.vertOrigin;
    Span span;
    span.Keep(0, 1, kInt16Min, kInt16Max);
    if (rules.heightFollowsOrigin)
        span.Keep(long(v.advanceHeight) - old, 1, 0, kUint16Max);
    if (v.hasVpal)
        span.Keep(long(v.vpalPlacement) - old, 1, kInt16Min, kInt16Max);
    if (span.Empty())
        return false;
    y = span.Clamp(y);
    // Height changes by the same amount as the origin, which holds the bottom still: origin 880
    // and height 1000 dragged to 900 give height 1020, and the bottom stays at -120.
    if (rules.heightFollowsOrigin)
        v.advanceHeight += y - old;
    if (v.hasVpal)
        v.vpalPlacement += y - old;
    v.vertOrigin = y;
    return true;
}

bool DragVertAdvance(const MetricDragRules& rules, int y, MetricValues& v)
{
    Span span;
    if (rules.emBoxFollowsHeight) {
        span.Keep(rules.unitsPerEm, 1, kInt16Min, kInt16Max);
        if (span.Empty())
            return false;
        // Only the origin is written here, one em above the line: y = -100 with 1000 units per em
        // gives 900. The advance height stays as it is.
        v.vertOrigin = rules.unitsPerEm + span.Clamp(y);
        return true;
    }
    span.Keep(v.vertOrigin, -1, 0, kUint16Max);
    v.advanceHeight = v.vertOrigin - span.Clamp(y);
    return true;
}

bool DragPaltPlacement(int x, MetricValues& v)
{
    const long p = v.paltPlacement, a = v.paltAdvance;
    Span span;
    // The placement line may not pass the advance line, whose position is width + a - p.
    span.AtMost(v.advanceWidth + a - p);
    span.Keep(0, -1, kInt16Min, kInt16Max);
    span.Keep(a - p, -1, kInt16Min, kInt16Max);
    if (span.Empty())
        return false;
    x = span.Clamp(x);
    v.paltPlacement = -x;
    // The advance absorbs the change so that the advance line stays put: with width 1000, p = -100
    // and a = -200 it lies at 900, and dragging placement to x = 150 gives p = -150, a = -250 and
    // still 900.
    v.paltAdvance = int(a - p - x);
    return true;
}

bool DragPaltAdvance(int x, MetricValues& v)
{
    const long p = v.paltPlacement;
    Span span;
    // The mirror of the limit in DragPaltPlacement: the advance line stops at the placement line,
    // x = -p.
    span.AtLeast(-p);
    span.Keep(p - v.advanceWidth, 1, kInt16Min, kInt16Max);
    if (span.Empty())
        return false;
    v.paltAdvance = int(span.Clamp(x) - v.advanceWidth + p);
    return true;
}

bool DragVpalPlacement(int y, MetricValues& v)
{
    const long origin = v.vertOrigin, p = v.vpalPlacement, a = v.vpalAdvance;
    Span span;
    span.AtLeast(origin - p - a - v.advanceHeight);
    span.Keep(origin, -1, kInt16Min, kInt16Max);
    span.Keep(a + p - origin, 1, kInt16Min, kInt16Max);
    if (span.Empty())
        return false;
    y = span.Clamp(y);
    v.vpalPlacement = int(origin - y);
    // The sum of placement and advance is kept, so the lower line does not move while the upper
    // one is dragged.
    v.vpalAdvance = int(a + p - v.vpalPlacement);
    return true;
}

bool DragVpalAdvance(int y, MetricValues& v)
{
    const long top = long(v.vertOrigin) - v.vpalPlacement;
    Span span;
    span.AtMost(top);
    span.Keep(top - v.advanceHeight, -1, kInt16Min, kInt16Max);
    if (span.Empty())
        return false;
    v.vpalAdvance = int(top - v.advanceHeight - span.Clamp(y));
    return true;
}

} // namespace

bool DragMetricLine(MetricLine line, const MetricDragRules& rules, int x, int y, MetricValues& values)
{
    switch (line) {
    case MetricLine::Advance:
        values.advanceWidth = std::clamp(x, 0, kUint16Max);
        return true;
    case MetricLine::Origin:
        return false;
    case MetricLine::VertOrigin:
        return DragVertOrigin(rules, y, values);
    case MetricLine::VertAdvance:
        return DragVertAdvance(rules, y, values);
    case MetricLine::PaltPlacement:
        return values.hasPalt && DragPaltPlacement(x, values);
    case MetricLine::PaltAdvance:
        return values.hasPalt && DragPaltAdvance(x, values);
    case MetricLine::VpalPlacement:
        return values.hasVpal && DragVpalPlacement(y, values);
    case MetricLine::VpalAdvance:
        return values.hasVpal && DragVpalAdvance(y, values);
    }
    return false;
}

int OriginLineShift(int x, int advance, int xMin, int xMax, bool emptyOutline)
{
    Span span;
    span.Keep(advance, -1, 0, kUint16Max);
    // An empty outline reports 0 for both bounds, which would otherwise cap the shift at 20000
    // with no point to protect.
    if (!emptyOutline) {
        span.Keep(xMin, -1, -kPointLimit, kPointLimit);
        span.Keep(xMax, -1, -kPointLimit, kPointLimit);
    }
    // An outline already out of range is not pushed further either way.
    if (span.Empty())
        return 0;
    // With advance 1000 and points from 50 to 900, x = 300 gives 300, while x = -30000 stops at
    // -19100, where the rightmost point reaches 20000.
    return span.Clamp(std::min(x, advance));
}
