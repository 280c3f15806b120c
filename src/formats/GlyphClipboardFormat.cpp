/*
 * Puts the selected contours of an outline into a little-endian clipboard block and turns such a
 * block back into points. WriteKivrelClipboard and ReadClipboardOutline share one layout: a
 * 12-byte header, then 6 bytes a point. The block read is passed with a scale factor either to
 * KivrelPointsFromBlock, which keeps the points as they are, or to MendroPointsFromBlock, which
 * rewrites quadratic curves as cubic ones. Both build their points through Emit and give an empty
 * list if one does not fit.
 */
#include "formats/GlyphClipboardFormat.h"

#include "formats/LittleEndian.h"
#include "geometry/CurveMath.h"

#include <cmath>

namespace {

using namespace PointFlag;

// Six 16-bit fields: ascent, descent, units per em, two zeros and, at bytes 10 and 11, the point
// count.
constexpr qsizetype kClipboardHeaderSize = 12;
constexpr qsizetype kRecordSize = 6;

void WriteClipboardPoint(LittleEndianWriter& out, const CGlyphPoint& p)
{
    out.s16(p.x);
    out.s16(p.y);
    out.u16(p.flags);
}

// The index of the contour end at or after `i`; -1 when the array ends first.
int ContourEndFrom(const std::vector<CGlyphPoint>& points, size_t i)
{
    for (; i < points.size(); ++i)
        if (points[i].HasFlag(ContourEnd))
            return int(i);
    return -1;
}

struct Point2 {
    double x = 0, y = 0;
};

// A cubic control point lies two thirds of the way from the curve's end to the quadratic control:
// control (30, 60) and end (0, 0) give (20, 40).
Point2 Blend(const Point2& control, const Point2& end)
{
    return {(2 * control.x + end.x) / 3, (2 * control.y + end.y) / 3};
}

bool Fits16(double value)
{
    // The half unit leaves room for the rounding that follows: 32767.4 passes, 32767.5 does not.
    // NaN fails both comparisons and is refused.
    return value >= INT16_MIN - 0.5 && value < INT16_MAX + 0.5;
}

// False when the point would not fit the outline's 16-bit coordinates.
bool Emit(std::vector<CGlyphPoint>& out, const Point2& p, uint16_t flags)
{
    if (!Fits16(p.x) || !Fits16(p.y))
        return false;
    out.emplace_back(RoundToFontUnit(p.x), RoundToFontUnit(p.y), flags);
    return true;
}

} // namespace

QByteArray WriteKivrelClipboard(const std::vector<CGlyphPoint>& points, uint16_t ascent, uint16_t descent,
                                uint16_t unitsPerEm)
{
    LittleEndianWriter out;
    for (uint16_t v : {ascent, descent, unitsPerEm, uint16_t(0), uint16_t(0), uint16_t(0)})
        out.u16(v);
    uint16_t count = 0;
    size_t start = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].HasFlag(ContourStart))
            start = i;
        if (!points[i].HasFlag(Selected))
            continue;
        // The first selected point of a contour settles the whole contour: it is tested from its
        // start to its end, written only if all its points are selected, and then stepped over.
        const int end = ContourEndFrom(points, i);
        if (end < 0)
            break;
        bool whole = true;
        for (size_t k = start; k <= size_t(end) && whole; ++k)
            whole = points[k].HasFlag(Selected);
        // The reader takes the count as a signed 16-bit number. A contour that would pass that
        // limit is left out whole, and a shorter one after it may still fit.
        if (whole && count + (end - start + 1) <= INT16_MAX) {
            for (size_t k = start; k <= size_t(end); ++k)
                WriteClipboardPoint(out, points[k]);
            count = uint16_t(count + (end - start + 1));
        }
        i = size_t(end);
    }
    QByteArray block = out.take();
    // The count is known only now, so it replaces the zero written in the header, low byte first.
    // With nothing selected the block is the bare header.
    block[10] = char(count & 0xFF);
    block[11] = char(count >> 8);
    return block;
}

std::optional<ClipboardOutlineBlock> ReadClipboardOutline(std::span<const uint8_t> data)
{
    const LittleEndianReader in(data);
    ClipboardOutlineBlock block;
    int16_t count = 0;
    if (!in.u16(0, block.ascent) || !in.u16(2, block.descent) || !in.u16(4, block.unitsPerEm) ||
        !in.s16(10, count))
        return std::nullopt;
    // Tested before the reserve and the loop, whose reads are not checked again. Four points need
    // 12 + 24 = 36 bytes.
    if (count < 0 || !in.fits(kClipboardHeaderSize, uint64_t(count) * kRecordSize))
        return std::nullopt;
    block.points.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const uint64_t at = kClipboardHeaderSize + uint64_t(i) * kRecordSize;
        int16_t x = 0, y = 0;
        uint16_t flags = 0;
        in.s16(at, x);
        in.s16(at + 2, y);
        in.u16(at + 4, flags);
        block.points.emplace_back(x, y, flags);
    }
    return block;
}

std::vector<CGlyphPoint> KivrelPointsFromBlock(const ClipboardOutlineBlock& block, double factor)
{
    std::vector<CGlyphPoint> points;
    points.reserve(block.points.size());
    for (const CGlyphPoint& p : block.points)
        if (!Emit(points, {p.x * factor, p.y * factor}, uint16_t(p.flags & ~Selected)))
            return {};
    return points;
}

std::vector<CGlyphPoint> MendroPointsFromBlock(const ClipboardOutlineBlock& block, double factor)
{
    std::vector<CGlyphPoint> out;
    bool fits = true;
    // Emit stands first so that it runs for every point; one failure keeps fits false to the end.
    auto put = [&](const Point2& p, uint16_t flags) { fits = Emit(out, p, flags) && fits; };
    // prev is the last on-curve point, start the contour's first, and control an off-curve point
    // still waiting for its curve's end, which pending marks.
    Point2 prev, start, control;
    bool pending = false;
    bool skipping = false;
    for (const CGlyphPoint& record : block.points) {
        const Point2 p {record.x * factor, record.y * factor};
        const bool end = record.HasFlag(ContourEnd);
        if (record.HasFlag(ContourStart)) {
            // Without an on-curve start there is no point to curve from.
            skipping = !record.IsOnCurve();
            start = p;
            pending = false;
        }
        if (skipping) {
            skipping = !end;
            continue;
        }
        if (record.IsOnCurve()) {
            if (pending) {
                put(Blend(control, prev), 0);
                put(Blend(control, p), 0);
                put(p, end ? OnCurve | ContourEnd : OnCurve);
            } else {
                put(p, uint16_t(record.flags & ~Selected));
            }
            prev = p;
            pending = false;
            continue;
        }
        if (pending) {
            // Two off-curve points in a row imply an on-curve point halfway: (10, 0) and (20, 10)
            // give (15, 5), where one curve ends and the next begins.
            const Point2 middle {(control.x + p.x) / 2, (control.y + p.y) / 2};
            put(Blend(control, prev), 0);
            put(Blend(control, middle), 0);
            put(middle, OnCurve);
            prev = middle;
        }
        control = p;
        pending = true;
        if (end) {
            // A contour ending off the curve closes on its start. That point is already in the
            // list, so the second control carries the end flag instead.
            put(Blend(control, prev), 0);
            put(Blend(control, start), ContourEnd);
        }
    }
    return fits ? out : std::vector<CGlyphPoint>();
}
