/*
 * Decodes glyf table entries into one growing list of outline points. ReadAt reads a header and
 * branches on its contour count: ReadSimple unpacks flags and coordinates through
 * DecodeGlyfPointData and appends them with AppendGlyfPoints, while ReadComposite calls ReadAt
 * again for each component it follows and then transforms the points that call added. The offsets
 * of the composites being read travel along in a path, which bounds the nesting and stops cycles.
 * Read errors end in ReadAt or ReadSimpleGlyph as a ByteReadError and do not reach the caller.
 */
#include "formats/GlyfReader.h"

#include "formats/FontNumbers.h"

#include <algorithm>

namespace {

constexpr uint8_t kOnCurve = 0x01;
constexpr uint8_t kXShort = 0x02;
constexpr uint8_t kYShort = 0x04;
constexpr uint8_t kRepeat = 0x08;
// The two "same" bits have two meanings. With the short bit set they give the sign of the one-byte
// delta (set is plus); without it they say that the coordinate repeats the previous one and takes
// no bytes.
constexpr uint8_t kXSame = 0x10;
constexpr uint8_t kYSame = 0x20;

constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kOneScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kXYScales = 0x0040;
constexpr uint16_t kTwoByTwo = 0x0080;

// Deep enough for real fonts (DejaVu nests two levels), shallow enough that a
// hostile chain cannot run the stack down.
constexpr size_t kMaxCompositeDepth = 8;

// A byte source that yields 0 once the data is used up, and remembers that.
class Bytes {
public:
    explicit Bytes(std::span<const uint8_t> data) : m_Data(data) {}
    bool AtEnd() const { return m_Pos >= m_Data.size(); }
    // Unlike AtEnd, this stays false when the data was used up exactly; it turns true once a byte
    // beyond the end was asked for.
    bool Overrun() const { return m_Overrun; }
    uint8_t Next()
    {
        if (AtEnd()) {
            m_Overrun = true;
            return 0;
        }
        return m_Data[m_Pos++];
    }

private:
    std::span<const uint8_t> m_Data;
    size_t m_Pos = 0;
    bool m_Overrun = false;
};

// Coordinates are stored as deltas from the previous point and summed up here. From 100, a short
// flag without the same bit and a byte of 30 give 70. An overrun is noticed at the start of the
// next point, so one in the last point is left for the caller to test.
bool DecodeCoordinates(Bytes& in, const std::vector<uint8_t>& flags, std::vector<int16_t>& values, uint8_t shortBit,
                       uint8_t sameBit)
{
    int16_t value = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (in.Overrun())
            return false;
        const uint8_t flag = flags[i];
        if (flag & shortBit) {
            const uint8_t delta = in.Next();
            value = int16_t((flag & sameBit) ? value + delta : value - delta);
        } else if (!(flag & sameBit)) {
            const uint8_t high = in.Next();
            const uint8_t low = in.Next();
            value = int16_t(value + int16_t(uint16_t(high << 8 | low)));
        }
        values[i] = value;
    }
    return true;
}

// Flags, x and y are turned by the same distance, so an index still means one point in all three,
// and endPts stays valid because each contour keeps its place. Flags off, off, on, off become on,
// off, off, off. A contour without an on-curve point is left as it is.
void RotateContours(GlyfPoints& points)
{
    size_t start = 0;
    for (const uint16_t end : points.endPts) {
        // An end that runs backwards or beyond the decoded points would give iterators outside the
        // arrays.
        if (end < start || end >= points.flags.size())
            break;
        const auto first = std::ptrdiff_t(start);
        const auto last = std::ptrdiff_t(end) + 1;
        auto on = std::find_if(points.flags.begin() + first, points.flags.begin() + last,
                               [](uint8_t flag) { return flag & kOnCurve; });
        if (on != points.flags.begin() + first && on != points.flags.begin() + last) {
            const auto middle = on - points.flags.begin();
            std::rotate(points.flags.begin() + first, on, points.flags.begin() + last);
            std::rotate(points.x.begin() + first, points.x.begin() + middle, points.x.begin() + last);
            std::rotate(points.y.begin() + first, points.y.begin() + middle, points.y.begin() + last);
        }
        start = size_t(end) + 1;
    }
}

GlyfHeader ReadHeader(ByteReader& in)
{
    GlyfHeader header;
    header.numberOfContours = in.s16();
    header.xMin = in.s16();
    header.yMin = in.s16();
    header.xMax = in.s16();
    header.yMax = in.s16();
    return header;
}

struct Transform {
    uint16_t flags = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    uint16_t xx = 0, xy = 0, yx = 0, yy = 0; // F2Dot14, file order scale01 = xy, scale10 = yx
};

// Takes exactly the bytes the flags announce, 2 or 4 for the offsets and 0, 2, 4 or 8 for the
// scale, so that the reader then stands at the next component.
Transform ReadComponentTransform(ByteReader& in, uint16_t flags)
{
    Transform t;
    t.flags = flags;
    if (flags & kArgsAreWords) {
        t.dx = in.s16();
        t.dy = in.s16();
    } else {
        t.dx = in.s8();
        t.dy = in.s8();
    }
    if (flags & kOneScale) {
        t.xx = t.yy = in.u16();
    } else if (flags & kXYScales) {
        t.xx = in.u16();
        t.yy = in.u16();
    } else if (flags & kTwoByTwo) {
        t.xx = in.u16();
        t.xy = in.u16();
        t.yx = in.u16();
        t.yy = in.u16();
    }
    return t;
}

void ApplyTransform(const Transform& t, std::vector<CGlyphPoint>& outline, size_t from)
{
    for (size_t i = from; i < outline.size(); ++i) {
        CGlyphPoint& p = outline[i];
        // Both are kept before p changes, since the two-by-two case needs the old x for the new y.
        const int x = p.x, y = p.y;
        if (t.flags & (kOneScale | kXYScales)) {
            p.x = int16_t(MulF2Dot14(x, t.xx));
            p.y = int16_t(MulF2Dot14(y, t.yy));
        } else if (t.flags & kTwoByTwo) {
            p.x = int16_t(MulF2Dot14(x, t.xx) + MulF2Dot14(y, t.yx));
            p.y = int16_t(MulF2Dot14(x, t.xy) + MulF2Dot14(y, t.yy));
        }
        // The offset is added after scaling and is not scaled itself: x = 101 with a scale of
        // 0x2000 (0.5) gives 50, and dx = 10 makes it 60. Without a scale flag only the offset
        // applies.
        p.x = int16_t(p.x + t.dx);
        p.y = int16_t(p.y + t.dy);
    }
}

} // namespace

bool DecodeGlyfPointData(std::span<const uint8_t> data, GlyfPoints& points)
{
    // The last contour end fixes the number of points. The three arrays get that size first,
    // because DecodeCoordinates and RotateContours index them without growing them.
    const size_t count = points.endPts.empty() ? 0 : size_t(points.endPts.back()) + 1;
    points.flags.assign(count, 0);
    points.x.assign(count, 0);
    points.y.assign(count, 0);
    Bytes in(data);
    size_t i = 0;
    while (i < count && !in.AtEnd()) {
        const uint8_t flag = in.Next();
        points.flags[i++] = flag;
        if (flag & kRepeat) {
            // The byte counts further points, not the total: flag 0x09 followed by 3 covers four
            // points. The test against count keeps a repeat from writing past the array.
            for (int repeat = in.Next(); repeat > 0 && i < count; --repeat)
                points.flags[i++] = flag;
        }
    }
    // The order matters: all x values come before the first y value, and both use one reader. The
    // last test catches an overrun in the final y.
    const bool complete = i == count && DecodeCoordinates(in, points.flags, points.x, kXShort, kXSame)
        && DecodeCoordinates(in, points.flags, points.y, kYShort, kYSame) && !in.Overrun();
    RotateContours(points);
    return complete;
}

void AppendGlyfPoints(const GlyfPoints& points, std::vector<CGlyphPoint>& outline)
{
    size_t start = 0;
    for (const uint16_t end : points.endPts) {
        if (end < start || end >= points.flags.size())
            break;
        // Ends are inclusive, so start 0 and end 1 are two points and are dropped. start still
        // moves on below, which keeps the following contours aligned.
        if (end - start + 1 > 2) {
            for (size_t i = start; i <= end; ++i) {
                const uint16_t on = (points.flags[i] & kOnCurve) ? PointFlag::OnCurve : 0;
                uint16_t flags = on;
                if (i == start)
                    flags = PointFlag::OnCurveContourStart;
                else if (i == end)
                    flags = PointFlag::ContourEnd | on;
                outline.emplace_back(points.x[i], points.y[i], flags);
            }
        }
        start = size_t(end) + 1;
    }
}

GlyfHeader GlyfReader::ReadGlyph(uint32_t offset, std::vector<CGlyphPoint>& outline) const
{
    std::vector<uint32_t> path;
    return ReadAt(offset, outline, path);
}

GlyfHeader GlyfReader::ReadSimpleGlyph(uint32_t offset, std::vector<CGlyphPoint>& outline) const
{
    try {
        ByteReader in = m_Glyf.from(offset);
        const GlyfHeader header = ReadHeader(in);
        if (header.numberOfContours > 0)
            ReadSimple(in, header, outline);
        // The header is returned for a composite or empty glyph too, so the caller can tell them
        // apart by numberOfContours.
        return header;
    } catch (const ByteReadError&) {
        return {};
    }
}

GlyfHeader GlyfReader::ReadAt(uint32_t offset, std::vector<CGlyphPoint>& outline, std::vector<uint32_t>& path) const
{
    // Declared outside the try so that a header already read is still returned when the data after
    // it fails.
    GlyfHeader header;
    const size_t before = outline.size();
    try {
        ByteReader in = m_Glyf.from(offset);
        header = ReadHeader(in);
        if (header.numberOfContours > 0) {
            ReadSimple(in, header, outline);
        } else if (header.numberOfContours < 0) {
            path.push_back(offset);
            ReadComposite(in, outline, path);
            path.pop_back();
        }
    } catch (const ByteReadError&) {
        // A component list cut short keeps the components read before it;
        // a simple glyph's arrays that do not fit give nothing.
        if (header.numberOfContours >= 0)
            outline.resize(before);
    }
    return header;
}

// Needs numberOfContours above 0, which both callers check; endPts.back() would otherwise have no
// element. Points are appended as the last step, so a failure before it leaves the outline
// untouched.
void GlyfReader::ReadSimple(ByteReader& in, const GlyfHeader& header, std::vector<CGlyphPoint>& outline) const
{
    GlyfPoints points;
    points.endPts.resize(size_t(header.numberOfContours));
    for (uint16_t& end : points.endPts)
        end = in.u16();
    in.skip(in.u16()); // instructions
    const size_t count = size_t(points.endPts.back()) + 1;
    // The table does not store the length of these arrays, so the amount asked for comes from the
    // point count, cut to what is left. DecodeGlyfPointData then tells whether it was enough.
    const size_t available = std::min(in.remaining(), count * 5);
    if (DecodeGlyfPointData(in.bytes(available), points))
        AppendGlyfPoints(points, outline);
}

void GlyfReader::ReadComposite(ByteReader& in, std::vector<CGlyphPoint>& outline, std::vector<uint32_t>& path) const
{
    uint16_t flags = 0;
    do {
        flags = in.u16();
        const uint16_t glyph = in.u16();
        // Read even for a component that is then passed over; otherwise the next one would be read
        // from the middle of this record.
        const Transform transform = ReadComponentTransform(in, flags);
        const uint32_t offset = m_Loca.Offset(glyph);
        const bool cycle = std::find(path.begin(), path.end(), offset) != path.end();
        // In a do-while, continue goes on to the loop condition, so the flags just read still
        // decide whether another component follows.
        if (!m_Loca.HasData(glyph) || cycle || path.size() >= kMaxCompositeDepth)
            continue;
        // Marks where this component's points begin. A nested composite has its own transforms
        // applied by the time ReadAt returns, so this one acts on the finished result and leaves
        // earlier components alone.
        const size_t from = outline.size();
        ReadAt(offset, outline, path);
        ApplyTransform(transform, outline, from);
    } while (flags & kMoreComponents);
}
