/*
 * Turns the records of a 16-bit Windows metafile into calls on a MetafileContours walk, which
 * gathers the points. A placeable file has its extra header checked and skipped first, then takes
 * the same path as a plain one. Each record is bounded by its own length before its parameters are
 * decoded, and the first one that does not fit ends the reading with its number and file offset.
 */
#include "formats/WmfReader.h"

#include "formats/LittleEndian.h"

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint64_t kPlaceableHeaderSize = 22;
// Header length in 16-bit words, as the header itself states it: 18 bytes.
constexpr uint16_t kHeaderWords = 9;

// Record functions of the drawing records that have an enhanced twin.
namespace Meta {
constexpr uint16_t Eof = 0x0000;
constexpr uint16_t SetMapMode = 0x0103;
constexpr uint16_t SetWindowExt = 0x020C;
constexpr uint16_t SetViewportExt = 0x020E;
constexpr uint16_t LineTo = 0x0213;
constexpr uint16_t MoveTo = 0x0214;
constexpr uint16_t Polygon = 0x0324;
constexpr uint16_t Polyline = 0x0325;
constexpr uint16_t Ellipse = 0x0418;
constexpr uint16_t Rectangle = 0x041B;
constexpr uint16_t PolyPolygon = 0x0538;
} // namespace Meta

// One record's parameters (after its size and function), every read checked.
struct WmfRecordView {
    uint16_t function = 0;
    LittleEndianReader params;

    // Reads the first n parameters, widened with their sign. On false, the values before the
    // missing one are already set.
    bool words(int n, int64_t* values) const
    {
        for (int i = 0; i < n; ++i) {
            int16_t v = 0;
            if (!params.s16(2ull * uint64_t(i), v))
                return false;
            values[i] = v;
        }
        return true;
    }
    // `n` points from `at`; the caller has checked they lie in the record.
    std::vector<MetafileXY> points(uint64_t at, uint64_t n) const
    {
        // The results of the reads below are ignored, so an unchecked range would pass as points
        // at zero, and an unchecked count would size this vector.
        std::vector<MetafileXY> result(n);
        for (uint64_t i = 0; i < n; ++i) {
            int16_t x = 0, y = 0;
            params.s16(at + 4 * i, x);
            params.s16(at + 4 * i + 2, y);
            result[i] = {x, y};
        }
        return result;
    }
};

bool WalkPoly(MetafileContours& walk, const WmfRecordView& r)
{
    uint16_t n = 0;
    // The count takes 2 bytes and each point 4: a triangle needs 2 + 12 = 14 bytes of parameters.
    if (!r.params.u16(0, n) || !r.params.fits(2, 4ull * n))
        return false;
    const std::vector<MetafileXY> points = r.points(2, n);
    if (r.function == Meta::Polygon)
        walk.Polygon(points);
    else
        walk.Polyline(points);
    return true;
}

bool WalkPolyPolygon(MetafileContours& walk, const WmfRecordView& r)
{
    uint16_t figures = 0;
    // The counts must fit before they are read, since the loop below ignores read results.
    if (!r.params.u16(0, figures) || !r.params.fits(2, 2ull * figures))
        return false;
    std::vector<uint32_t> counts(figures);
    uint64_t total = 0;
    for (uint16_t f = 0; f < figures; ++f) {
        uint16_t n = 0;
        r.params.u16(2 + 2ull * f, n);
        counts[f] = n;
        total += n;
    }
    // All counts come first, then all points in one run. Figures of 3 and 4 points put the points
    // at 2 + 2 * 2 = 6 and need 4 * 7 = 28 bytes there. The total is 64-bit because four times the
    // largest sum passes 32 bits.
    const uint64_t pointsAt = 2 + 2ull * figures;
    if (!r.params.fits(pointsAt, 4 * total))
        return false;
    walk.PolyPolygon(counts, r.points(pointsAt, total));
    return true;
}

// Parameters are stored in reverse: y before x, bottom-right before top-left.
bool WalkWmfRecord(MetafileContours& walk, const WmfRecordView& r)
{
    int64_t v[4] = {};
    switch (r.function) {
    case Meta::Eof: walk.Close(); return true;
    case Meta::SetMapMode:
        if (!r.words(1, v))
            return false;
        walk.SetMapMode(uint32_t(v[0]));
        return true;
    case Meta::SetWindowExt:
    case Meta::SetViewportExt:
        if (!r.words(2, v))
            return false;
        if (r.function == Meta::SetWindowExt)
            walk.SetWindowExtent(v[1], v[0]);
        else
            walk.SetViewportExtent(v[1], v[0]);
        return true;
    case Meta::MoveTo:
        if (!r.words(2, v))
            return false;
        walk.MoveTo({v[1], v[0]});
        return true;
    case Meta::LineTo:
        if (!r.words(2, v))
            return false;
        walk.LineTo({v[1], v[0]});
        return true;
    case Meta::Rectangle:
        if (!r.words(4, v))
            return false;
        // Stored as bottom, right, top, left, so reading from v[3] down gives left, top, right,
        // bottom.
        walk.Rectangle(v[3], v[2], v[1], v[0]);
        return true;
    case Meta::Ellipse:
        if (!r.words(4, v))
            return false;
        walk.Ellipse(v[3], v[2], v[1], v[0]);
        return true;
    case Meta::Polygon:
    case Meta::Polyline: return WalkPoly(walk, r);
    case Meta::PolyPolygon: return WalkPolyPolygon(walk, r);
    // Records not handled here are skipped without failing the file.
    default: return true;
    }
}

bool HasPlaceableKey(std::span<const uint8_t> data)
{
    uint32_t key = 0;
    return LittleEndianReader(data).u32(0, key) && key == kPlaceableKey;
}

bool HasWmfHeader(std::span<const uint8_t> data)
{
    const LittleEndianReader in(data);
    uint16_t type = 0, words = 0, version = 0;
    // The fields tested end at byte 6, so the last test makes sure the whole 18-byte header is
    // present.
    return in.u16(0, type) && (type == 1 || type == 2) && in.u16(2, words) && words == kHeaderWords
           && in.u16(4, version) && (version == 0x0100 || version == 0x0300) && in.fits(0, 2ull * kHeaderWords);
}

// `base` is where the plain metafile starts in the file, for the offset a
// fault names.
MetafileReading ReadPlainWmf(std::span<const uint8_t> wmf, uint64_t base, std::vector<MetafilePoint>& contours)
{
    if (!HasWmfHeader(wmf))
        return {MetafileFault::NotAMetafile};
    const LittleEndianReader data(wmf);
    MetafileContours walk(contours);
    uint64_t offset = 2ull * kHeaderWords;
    for (uint64_t record = 1; offset < wmf.size(); ++record) {
        // Prepared before any read so that each failure below reports the same place. Records
        // count from 1; the first one of a placeable file is at 22 + 18 = 40.
        const MetafileReading damaged {MetafileFault::DamagedRecord, record, base + offset};
        uint32_t words = 0;
        uint16_t function = 0;
        if (!data.u32(offset, words) || !data.u16(offset + 4, function))
            return damaged;
        // A record holds at least its size and function: 3 words.
        const uint64_t size = 2ull * words;
        // A length below 3 words would make size - 6 wrap, and a length of 0 would never advance
        // the offset. The doubling is done in 64 bits, so a huge length cannot wrap into a small
        // one.
        if (words < 3 || !data.fits(offset, size))
            return damaged;
        const WmfRecordView view {function, LittleEndianReader(wmf.subspan(size_t(offset + 6), size_t(size - 6)))};
        if (!WalkWmfRecord(walk, view))
            return damaged;
        // Bytes after the end record are ignored. Data that stops exactly at a record's end
        // without one is accepted too.
        if (function == Meta::Eof)
            break;
        offset += size;
    }
    walk.Close();
    return {};
}

} // namespace

bool IsWindowsMetafile(std::span<const uint8_t> data)
{
    return HasWmfHeader(data) || HasPlaceableKey(data);
}

std::optional<MetafileExtents> PlaceableMetafileExtents(std::span<const uint8_t> data)
{
    const LittleEndianReader in(data);
    // This check covers the unchecked reads below, which all lie within the 22 bytes.
    if (!HasPlaceableKey(data) || !in.fits(0, kPlaceableHeaderSize))
        return std::nullopt;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t unitsPerInch = 0;
    in.s16(6, left);
    in.s16(8, top);
    in.s16(10, right);
    in.s16(12, bottom);
    in.u16(14, unitsPerInch);
    if (unitsPerInch == 0 || right <= left || bottom <= top)
        return std::nullopt;
    // An inch is 2540 hundredths of a millimetre, and the fraction is dropped: 1000 units at 1440
    // per inch give 2540000 / 1440 = 1763.
    return MetafileExtents {(int64_t(right) - left) * 2540 / unitsPerInch,
                            (int64_t(bottom) - top) * 2540 / unitsPerInch};
}

MetafileReading ReadWmfContours(std::span<const uint8_t> data, std::vector<MetafilePoint>& contours)
{
    // The two beginnings exclude each other: the key's low word, 0xCDD7, is neither of the plain
    // header's types 1 and 2.
    if (HasWmfHeader(data))
        return ReadPlainWmf(data, 0, contours);
    if (!HasPlaceableKey(data))
        return {MetafileFault::NotAMetafile};
    // The size itself is not used here, but having one proves that the 22 header bytes exist,
    // which the subspan below relies on.
    if (!PlaceableMetafileExtents(data))
        return {MetafileFault::NoPictureSize};
    return ReadPlainWmf(data.subspan(kPlaceableHeaderSize), kPlaceableHeaderSize, contours);
}
