/*
 * Turns the bytes of a metafile into glyph outline points. ReadEmfContours steps through the EMF
 * records and passes their drawing calls to one MetafileContours, which serves the whole file, so
 * record order matters. ReadMetafileOutline chooses between this reader and the WMF one, scales
 * the points to the em and then merges, drops and reflags them in that order. The caller's outline
 * is appended to only after all steps succeed, so a fault leaves it as it was.
 */
#include "formats/EmfReader.h"

#include "formats/EmfWriter.h"
#include "formats/LittleEndian.h"
#include "formats/WmfReader.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace PointFlag;

// One record, every read checked against it.
struct EmfRecordView {
    uint32_t type = 0;
    LittleEndianReader body;
};

// Offsets inside a record, from its type field.
constexpr uint64_t kCoordinates = 8;   // after type and size
constexpr uint64_t kBoundsEnd = 24;    // type, size, bounds rectangle

// Reads n signed 32-bit values that follow the type and size, widened to 64 bits. `values` needs
// room for n; WalkRecord's array holds four. On false the first ones may already be written.
bool ReadInts(const EmfRecordView& r, int n, int64_t* values)
{
    for (int i = 0; i < n; ++i) {
        int32_t v = 0;
        if (!r.body.s32(kCoordinates + 4ull * uint64_t(i), v))
            return false;
        values[i] = v;
    }
    return true;
}

// `n` 16-bit points from `at`; the caller has checked they lie in the record.
std::vector<MetafileXY> ReadPoints16(const EmfRecordView& r, uint64_t at, uint64_t n)
{
    // The reads below ignore their results, and this allocation trusts n, so both rest on the
    // caller's check.
    std::vector<MetafileXY> points(n);
    for (uint64_t i = 0; i < n; ++i) {
        int16_t x = 0, y = 0;
        r.body.s16(at + 4 * i, x);
        r.body.s16(at + 4 * i + 2, y);
        points[i] = {x, y};
    }
    return points;
}

// The records with a bounds rectangle, a count and 16-bit points.
bool WalkPoints16(MetafileContours& walk, const EmfRecordView& r)
{
    uint32_t n = 0;
    // The product is formed in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and seem to fit. Three points need bytes 28 to 39 of the record.
    if (!r.body.u32(kBoundsEnd, n) || !r.body.fits(kBoundsEnd + 4, 4ull * n))
        return false;
    const std::vector<MetafileXY> points = ReadPoints16(r, kBoundsEnd + 4, n);
    switch (r.type) {
    case EmfRecord::Polygon16: walk.Polygon(points); break;
    case EmfRecord::PolyBezier16: walk.PolyBezier(points, false); break;
    case EmfRecord::PolyBezierTo16: walk.PolyBezier(points, true); break;
    default: walk.Polyline(points); break;
    }
    return true;
}

// Bounds, a figure count, a total point count, the per-figure counts, then
// the points; the counts must add up within the total.
bool WalkPolyPoly16(MetafileContours& walk, const EmfRecordView& r)
{
    uint32_t figures = 0, total = 0;
    if (!r.body.u32(kBoundsEnd, figures) || !r.body.u32(kBoundsEnd + 4, total))
        return false;
    // With two figures the counts start at byte 32 and the points at 32 + 8 = 40.
    const uint64_t countsAt = kBoundsEnd + 8;
    const uint64_t pointsAt = countsAt + 4ull * figures;
    // Both areas are checked before the counts get memory, and the reads in the loop rely on it.
    if (!r.body.fits(countsAt, 4ull * figures) || !r.body.fits(pointsAt, 4ull * total))
        return false;
    std::vector<uint32_t> counts(figures);
    // 64 bits wide, so that large counts cannot wrap round to a sum that passes as within the
    // total.
    uint64_t sum = 0;
    for (uint32_t f = 0; f < figures; ++f) {
        r.body.u32(countsAt + 4ull * f, counts[f]);
        sum += counts[f];
    }
    if (sum > total)
        return false;
    // Only the points the figures use are read; a larger total leaves the rest unread.
    const std::vector<MetafileXY> points = ReadPoints16(r, pointsAt, sum);
    if (r.type == EmfRecord::PolyPolygon16)
        walk.PolyPolygon(counts, points);
    else
        walk.PolyPolyline(counts, points);
    return true;
}

// False when the record does not hold what its type needs.
bool WalkRecord(MetafileContours& walk, const EmfRecordView& r)
{
    using namespace EmfRecord;
    int64_t v[4] = {};
    switch (r.type) {
    case Eof:
    case BeginPath:
    case EndPath: walk.Close(); return true;
    case SetMapMode:
        if (!ReadInts(r, 1, v))
            return false;
        walk.SetMapMode(uint32_t(v[0]));
        return true;
    case SetWindowExtEx:
    case SetViewportExtEx:
        if (!ReadInts(r, 2, v))
            return false;
        if (r.type == SetWindowExtEx)
            walk.SetWindowExtent(v[0], v[1]);
        else
            walk.SetViewportExtent(v[0], v[1]);
        return true;
    case MoveToEx:
        if (!ReadInts(r, 2, v))
            return false;
        walk.MoveTo({v[0], v[1]});
        return true;
    case LineTo:
        if (!ReadInts(r, 2, v))
            return false;
        walk.LineTo({v[0], v[1]});
        return true;
    case Rectangle:
        if (!ReadInts(r, 4, v))
            return false;
        walk.Rectangle(v[0], v[1], v[2], v[3]);
        return true;
    case Ellipse:
        if (!ReadInts(r, 4, v))
            return false;
        walk.Ellipse(v[0], v[1], v[2], v[3]);
        return true;
    case Polygon16:
    case Polyline16:
    case PolylineTo16:
    case PolyBezier16:
    case PolyBezierTo16: return WalkPoints16(walk, r);
    case PolyPolyline16:
    case PolyPolygon16: return WalkPolyPoly16(walk, r);
    // Records without a case here, the file header among them, are passed over and are no fault.
    default: return true;
    }
}

bool IsEnhancedMetafile(std::span<const uint8_t> data)
{
    const LittleEndianReader in(data);
    uint32_t type = 0, signature = 0;
    // The signature follows type and size (8 bytes) and two rectangles of 16 bytes each, so it is
    // at 40. Data too short for it fails the read and is no EMF.
    return in.u32(0, type) && type == EmfRecord::Header && in.u32(40, signature) && signature == EmfRecord::Signature;
}

// False, the points unchanged, when a scaled point would not fit the
// outline's 16-bit coordinates (a drawing far wider than high).
bool ScaleToEm(const std::vector<MetafilePoint>& points, int ascent, int descent, std::vector<CGlyphPoint>& scaled)
{
    // y is negated throughout, as the outline's y axis points the other way. The list must not be
    // empty.
    int64_t minX = points[0].x, minY = -points[0].y, maxY = -points[0].y;
    for (const MetafilePoint& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, -p.y);
        maxY = std::max(maxY, -p.y);
    }
    // One factor for both axes keeps the proportions. The caller has ruled out equal heights,
    // which would divide by zero. With ascent 880, descent 120 and a drawing 100 high the factor
    // is 10: the bottom lands on -120, the top on 880.
    const double s = double(ascent + descent) / double(maxY - minY);
    scaled.reserve(points.size());
    for (const MetafilePoint& p : points) {
        const double x = std::trunc(double(p.x - minX) * s + 0.5);
        // Adding 0.5 and truncating rounds to nearest only for values that are not negative, so
        // the descent comes off after the rounding.
        const double y = std::trunc(double(-p.y - minY) * s + 0.5) - descent;
        // Tested as doubles, before the conversion to int, which could not hold a very large
        // value. x has no lower test because it is measured from the leftmost point.
        if (x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
            return false;
        scaled.emplace_back(int(x), int(y), p.flags);
    }
    return true;
}

bool SamePlace(const CGlyphPoint& a, const CGlyphPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Rounding to the em can put neighbouring points on one spot. Going from the back, an erase moves
// only points already visited. A pair of one on-curve and one control point is left alone, as are
// two control points that match neither neighbour.
void MergeCoincidentPoints(std::vector<CGlyphPoint>& points)
{
    for (int k = int(points.size()) - 1; k >= 1; --k) {
        if (k >= int(points.size()))
            continue;
        CGlyphPoint& p = points[size_t(k)];
        const CGlyphPoint& q = points[size_t(k) - 1];
        // A contour's first point is kept even where it lies on the last point of the contour
        // before.
        if (p.HasFlag(ContourStart) || !SamePlace(p, q))
            continue;
        if (p.IsOnCurve() && q.IsOnCurve()) {
            // Read before the erase, after which `p` refers to the point that moved up. Without
            // the hand-over the contour would lose its end mark.
            const bool end = p.HasFlag(ContourEnd);
            points.erase(points.begin() + k);
            if (end)
                points[size_t(k) - 1].flags |= ContourEnd;
            continue;
        }
        if (p.IsOnCurve() || q.IsOnCurve())
            continue;
        // Both control points on one end of their curve: the curve is a line.
        const bool nextSame = k + 1 < int(points.size()) && SamePlace(points[size_t(k) + 1], p);
        const bool beforeSame = k >= 2 && SamePlace(points[size_t(k) - 2], p);
        if (!nextSame && !beforeSame)
            continue;
        const bool end = p.HasFlag(ContourEnd) || q.HasFlag(ContourEnd);
        // Takes out both control points. With k = 5, points 4 and 5 go, point 3 inherits an end
        // mark, and the two decrements make the next comparison 3 against 2.
        points.erase(points.begin() + (k - 1), points.begin() + k + 1);
        if (end && k >= 2)
            points[size_t(k) - 2].flags |= ContourEnd;
        --k;
    }
}

// Drops contours of one or two points, which enclose no area. It runs after the merge, which
// creates them: if a contour's two points coincide, its start also gets the end mark, the search
// for the start stops at once and the length is 1.
void RemoveShortContours(std::vector<CGlyphPoint>& points)
{
    int i = int(points.size()) - 1;
    while (i >= 0) {
        if (!points[size_t(i)].HasFlag(ContourEnd)) {
            --i;
            continue;
        }
        int start = i;
        while (start > 0 && !points[size_t(start)].HasFlag(ContourStart))
            --start;
        if (i - start + 1 < 3)
            points.erase(points.begin() + start, points.begin() + i + 1);
        // Continues before the contour just handled; the erase did not move those points.
        i = start - 1;
    }
}

// Makes starts and ends agree: the point before a start becomes an end and the point after an end
// becomes a start. The walk must go forward, so that a start set here is put on the curve in the
// next step.
void NormaliseFlags(std::vector<CGlyphPoint>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].HasFlag(ContourStart)) {
            points[i].flags |= OnCurve;
            if (i > 0)
                points[i - 1].flags = uint16_t((points[i - 1].flags | ContourEnd) & ~ContourStart);
        }
        if (points[i].HasFlag(ContourEnd) && i + 1 < points.size())
            points[i + 1].flags = uint16_t((points[i + 1].flags | ContourStart) & ~ContourEnd);
    }
}

} // namespace

MetafileReading ReadEmfContours(std::span<const uint8_t> emf, std::vector<MetafilePoint>& contours)
{
    if (!IsEnhancedMetafile(emf))
        return {MetafileFault::NotAMetafile};
    const LittleEndianReader data(emf);
    MetafileContours walk(contours);
    uint64_t offset = 0;
    // Data that stops right after a complete record is accepted even without an Eof record.
    // Records count from 1 in the fault report.
    for (uint64_t record = 1; offset < emf.size(); ++record) {
        const MetafileReading damaged {MetafileFault::DamagedRecord, record, offset};
        uint32_t type = 0, size = 0;
        if (!data.u32(offset, type) || !data.u32(offset + 4, size))
            return damaged;
        // The size covers its own 8-byte head. A size of 0 would also keep the offset in place and
        // the loop running forever.
        if (size < 8 || size % 4 != 0 || !data.fits(offset, size))
            return damaged;
        // The view ends with the record, so a count that is too large fails there and does not
        // read into the next one.
        const EmfRecordView view {type, LittleEndianReader(emf.subspan(size_t(offset), size))};
        if (!WalkRecord(walk, view))
            return damaged;
        if (type == EmfRecord::Eof)
            break;
        offset += size;
    }
    walk.Close();
    return {};
}

MetafileReading ReadMetafileOutline(std::span<const uint8_t> data, int ascent, int descent,
                                    std::vector<CGlyphPoint>& outline)
{
    std::vector<MetafilePoint> points;
    const MetafileReading read = IsEnhancedMetafile(data) ? ReadEmfContours(data, points) : ReadWmfContours(data, points);
    if (!read)
        return read;
    // Done before the limit is tested, so repeated contours do not count towards it.
    RemoveDuplicateContours(points);
    if (points.empty())
        return {MetafileFault::NoFigures};
    if (points.size() > kMaxMetafilePoints)
        return {MetafileFault::TooManyPoints};
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const auto& a, const auto& b) { return a.y < b.y; });
    // A drawing without height has nothing to scale to the em.
    if (low->y == high->y)
        return {MetafileFault::NoHeight};
    std::vector<CGlyphPoint> scaled;
    if (!ScaleToEm(points, ascent, descent, scaled))
        return {MetafileFault::OutOfRange};
    // The order matters: merging can leave contours too short, and the flags are settled only for
    // the points that remain.
    MergeCoincidentPoints(scaled);
    RemoveShortContours(scaled);
    NormaliseFlags(scaled);
    if (scaled.empty())
        return {MetafileFault::FiguresTooSmall};
    outline.insert(outline.end(), scaled.begin(), scaled.end());
    return {};
}

// advanceWidth has no effect; the scale comes from the height alone and the drawing's left edge
// goes to x = 0. `tooManyPoints`, when given, is set on success too. True does not promise new
// points: figures that vanish in scaling leave the outline unchanged.
bool ConvertEmfToOutline(std::span<const uint8_t> emf, int ascent, int descent, int advanceWidth,
                         std::vector<CGlyphPoint>& outline, bool* tooManyPoints)
{
    (void)advanceWidth;
    const MetafileReading read = ReadMetafileOutline(emf, ascent, descent, outline);
    if (tooManyPoints)
        *tooManyPoints = read.fault == MetafileFault::TooManyPoints;
    // Figures that all shrank away still make a metafile read.
    return read || read.fault == MetafileFault::FiguresTooSmall;
}

QString MetafileTooManyPointsMessage()
{
    // Names the same limit that ReadMetafileOutline tests, so the text follows a change of the
    // constant.
    return QStringLiteral("図形の点が多すぎるため、取り込めません。取り込める点は %1 個までです。").arg(kMaxMetafilePoints);
}
