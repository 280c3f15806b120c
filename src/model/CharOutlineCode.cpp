#include "model/CharOutlineCode.h"

#include <algorithm>
#include <cstring>

namespace {

// The flags as the point's stored byte has them (PointFlagByte::Packed).
constexpr uint8_t PackedCompactFlag(uint16_t word) { return PointFlagByte(word).Packed(); }
constexpr uint8_t kPackedOnCurve = PackedCompactFlag(PointFlag::OnCurve);
constexpr uint8_t kPackedStart = PackedCompactFlag(PointFlag::ContourStart);
constexpr uint8_t kPackedEnd = PackedCompactFlag(PointFlag::ContourEnd);
constexpr uint8_t kPackedSmooth = PackedCompactFlag(PointFlag::Smooth);
static_assert(kPackedOnCurve == 1 && kPackedStart == 2 && kPackedEnd == 4 && kPackedSmooth == 0x40,
              "the shifts below take the flags from these bits");
// Flags the form does not hold at all.
constexpr uint8_t kPackedUnheld = uint8_t(~(kPackedOnCurve | kPackedStart | kPackedEnd | kPackedSmooth));
// The flags of a point's two pattern bits; ContourEnd has its own bit, and
// ContourStart follows from the point before.
constexpr uint8_t kCompactPatternFlags[4] = {0, kPackedOnCurve, kPackedSmooth, kPackedOnCurve | kPackedSmooth};
// The most bytes one point can take: two steps of two bytes.
constexpr size_t kCompactStepBytesMost = 2 + 2;
// A step is read as two bytes whatever its length: the form ends with a
// zero byte so that the last step's read stays inside it.
constexpr size_t kCompactTailBytes = 1;
// Bit 0 of each byte of a word.
constexpr uint64_t kCompactByteLows = 0x0101010101010101;

size_t CompactPairBytes(size_t count) { return (count + 3) / 4; }
size_t CompactBitBytes(size_t count) { return (count + 7) / 8; }

// Bit 0 of each of the eight bytes, as bits 0 to 7.
unsigned GatherCompactBits(uint64_t bytes)
{
    return unsigned(((bytes & kCompactByteLows) * 0x0102040810204080) >> 56);
}

// Bits 0 to 7 moved to the even bits 0 to 14.
unsigned SpreadCompactBits(unsigned bits)
{
    bits = (bits | (bits << 4)) & 0x0F0F;
    bits = (bits | (bits << 2)) & 0x3333;
    return (bits | (bits << 1)) & 0x5555;
}

// The step from one coordinate to the next, modulo 2^16, with small steps of
// either sign becoming small numbers.
uint32_t ZigzagCompactStep(uint16_t from, int16_t to)
{
    const uint16_t step = uint16_t(uint16_t(to) - from);
    return uint16_t(uint16_t(step << 1) ^ ((step & 0x8000) ? 0xFFFF : 0));
}

uint16_t UnzigzagCompactStep(uint32_t coded)
{
    return uint16_t((coded >> 1) ^ ((coded & 1) ? 0xFFFF : 0));
}

// A step in one byte, or two where it is wide: written as two bytes either
// way, the next one over the second where it is not. No branch on the
// width, which varies from point to point and would be mispredicted often.
[[gnu::always_inline]] inline uint8_t* PutCompactStep(uint8_t* out, uint32_t step, uint32_t wide)
{
    const uint8_t le[2] = {uint8_t(step), uint8_t(step >> 8)};
    std::memcpy(out, le, 2);
    return out + 1 + wide;
}

[[gnu::always_inline]] inline uint32_t GetCompactStep(const uint8_t*& in, uint32_t wide)
{
    const uint32_t step = (uint32_t(in[0]) | uint32_t(in[1]) << 8) & (wide ? 0xFFFFu : 0xFFu);
    in += 1 + wide;
    return step;
}

} // namespace

size_t EncodeCompactOutline(std::span<const CGlyphPoint> points, std::vector<uint8_t>& bytes, OutlinePointBox& box)
{
    const size_t count = points.size();
    // The form's length must fit the 32 bits the outline keeps it in.
    if (count == 0 || count > UINT32_MAX / (kCompactStepBytesMost + 1))
        return 0;
    const size_t headBytes = 2 * CompactPairBytes(count) + CompactBitBytes(count);
    const size_t mostBytes = headBytes + count * kCompactStepBytesMost + 1;
    if (bytes.size() < mostBytes)
        bytes.resize(mostBytes);
    uint8_t* const pattern = bytes.data();
    uint8_t* const ends = pattern + CompactPairBytes(count);
    uint8_t* const widths = ends + CompactBitBytes(count);
    uint8_t* out = widths + CompactPairBytes(count);
    const CGlyphPoint* const point = points.data();
    int16_t xMin = point[0].x, yMin = point[0].y, xMax = point[0].x, yMax = point[0].y;
    uint16_t x = 0, y = 0;
    // Whatever the form cannot hold, gathered instead of tested point by
    // point: a rare outline pays for its whole encoding before it is refused.
    uint64_t unheld = 0;
    // Whether the point before ended a contour, so that this one starts one.
    unsigned endBefore = 1;
    // Eight points at a time: their flag bytes in one word.
    for (size_t group = 0; group < count; group += 8) {
        const size_t inGroup = std::min<size_t>(8, count - group);
        const CGlyphPoint* const p = point + group;
        uint64_t flags = 0;
        for (size_t k = 0; k < inGroup; ++k)
            flags |= uint64_t(p[k].flags.Packed()) << (8 * k);
        const unsigned live = (1u << inGroup) - 1;
        const unsigned on = GatherCompactBits(flags), start = GatherCompactBits(flags >> 1);
        const unsigned end = GatherCompactBits(flags >> 2), smooth = GatherCompactBits(flags >> 6);
        unheld |= (flags & (kCompactByteLows * kPackedUnheld)) | ((start ^ ((end << 1) | endBefore)) & live);
        endBefore = (end >> (inGroup - 1)) & 1;
        const unsigned patternBits = SpreadCompactBits(on) | (SpreadCompactBits(smooth) << 1);
        unsigned widthBits = 0;
        for (size_t k = 0; k < inGroup; ++k) {
            const int16_t px = p[k].x, py = p[k].y;
            const uint32_t stepX = ZigzagCompactStep(x, px), stepY = ZigzagCompactStep(y, py);
            const uint32_t wideX = stepX > 0xFF ? 1 : 0, wideY = stepY > 0xFF ? 1 : 0;
            out = PutCompactStep(out, stepX, wideX);
            out = PutCompactStep(out, stepY, wideY);
            widthBits |= (wideX | (wideY << 1)) << (2 * k);
            x = uint16_t(px);
            y = uint16_t(py);
            xMin = std::min(xMin, px);
            yMin = std::min(yMin, py);
            xMax = std::max(xMax, px);
            yMax = std::max(yMax, py);
        }
        pattern[group / 4] = uint8_t(patternBits);
        widths[group / 4] = uint8_t(widthBits);
        if (inGroup > 4) {
            pattern[group / 4 + 1] = uint8_t(patternBits >> 8);
            widths[group / 4 + 1] = uint8_t(widthBits >> 8);
        }
        ends[group / 8] = uint8_t(end);
    }
    // The last point must end its contour.
    if (unheld || !endBefore)
        return 0;
    box = {xMin, yMin, xMax, yMax};
    std::memset(out, 0, kCompactTailBytes);
    return size_t(out - pattern) + kCompactTailBytes;
}

void DecodeCompactOutline(std::span<const uint8_t> bytes, uint32_t count, CGlyphPoint* points)
{
    const uint8_t* const pattern = bytes.data();
    const uint8_t* const ends = pattern + CompactPairBytes(count);
    const uint8_t* const widths = ends + CompactBitBytes(count);
    const uint8_t* in = widths + CompactPairBytes(count);
    uint16_t x = 0, y = 0;
    unsigned start = kPackedStart;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned shift = 2 * (i & 3);
        const unsigned wide = (widths[i >> 2] >> shift) & 3u;
        x = uint16_t(x + UnzigzagCompactStep(GetCompactStep(in, wide & 1u)));
        y = uint16_t(y + UnzigzagCompactStep(GetCompactStep(in, wide >> 1)));
        const unsigned bits = (pattern[i >> 2] >> shift) & 3u;
        const unsigned end = (ends[i >> 3] >> (i & 7)) & 1u;
        CGlyphPoint& point = points[i];
        point.x = int16_t(x);
        point.y = int16_t(y);
        point.flags = PointFlagByte::FromPacked(uint8_t(kCompactPatternFlags[bits] | start | (end << 2)));
        start = end << 1;
    }
}
