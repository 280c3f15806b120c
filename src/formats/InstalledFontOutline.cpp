/*
 * Turns a glyph of an installed font into the program's own list of points. FreeType's contours,
 * in unscaled font units, first become polygons of line, quadratic and cubic runs at the requested
 * height; these are then rounded to integers, with quadratic runs rewritten as cubics. The public
 * functions differ in how they find the glyph and in whether a glyph without points counts as
 * success. They append to the caller's outline, and since polygons are gathered completely first,
 * a failure leaves it as it was.
 */
#include "formats/InstalledFontOutline.h"

#include "formats/FontNumbers.h"
#include "formats/InstalledFontIvs.h"
#include "geometry/DBPoint.h"
#include "platform/Cp932.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"

#include FT_OUTLINE_H

#include <QList>

#include <cmath>
#include <optional>

namespace {

// One run of an outline contour the way a glyph outline is handed over: lines
// to on-curve points, quadratic runs of control points ending on-curve, and
// cubic curves.
struct OutlineRecord {
    enum Kind { line, quadratic, cubic };
    Kind kind = line;
    std::vector<CDBPoint> points;
};

// The start point is kept apart from the records, which continue from it; the first record does
// not repeat it.
struct OutlinePolygon {
    CDBPoint start;
    std::vector<OutlineRecord> records;
};

CDBPoint midpoint(const CDBPoint& a, const CDBPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// FreeType's points of one contour as records from an on-curve start point.
OutlinePolygon polygonOf(const FT_Outline& ft, int first, int last, double scale)
{
    auto at = [&](int i) { return CDBPoint(ft.points[i].x * scale, ft.points[i].y * scale); };
    auto tag = [&](int i) { return FT_CURVE_TAG(ft.tags[i]); };
    const int count = last - first + 1;
    int startOffset = -1;
    for (int k = 0; k < count && startOffset < 0; ++k)
        if (tag(first + k) == FT_CURVE_TAG_ON)
            startOffset = k;

    OutlinePolygon polygon;
    // A contour of control points alone starts between its last and first.
    polygon.start = startOffset >= 0 ? at(first + startOffset) : midpoint(at(last), at(first));
    // With an on-curve start, the remaining count - 1 points are visited, wrapping round the end:
    // for 4 points starting at offset 1 the order is 2, 3, 0. Without one, all points are visited
    // from the first.
    const int begin = startOffset >= 0 ? startOffset + 1 : 0;
    const int steps = startOffset >= 0 ? count - 1 : count;

    // Control points seen since the last on-curve point, all of the same kind; finish() turns them
    // into a record.
    std::vector<CDBPoint> pending;
    char pendingTag = FT_CURVE_TAG_ON;
    auto finish = [&](const CDBPoint& onCurve) {
        OutlineRecord record;
        record.kind = pending.empty() ? OutlineRecord::line
                      : pendingTag == FT_CURVE_TAG_CONIC ? OutlineRecord::quadratic
                                                         : OutlineRecord::cubic;
        record.points = pending;
        record.points.push_back(onCurve);
        polygon.records.push_back(std::move(record));
        pending.clear();
    };
    for (int k = 0; k < steps; ++k) {
        const int i = first + (begin + k) % count;
        if (tag(i) == FT_CURVE_TAG_ON) {
            finish(at(i));
            continue;
        }
        // A cubic run holds its two control points; a change of kind ends a run.
        if (!pending.empty() && tag(i) != pendingTag)
            finish(midpoint(pending.back(), at(i)));
        pendingTag = tag(i);
        pending.push_back(at(i));
    }
    // Control points left over curve back to the start. When the contour ends on-curve, no record
    // is made for the straight closing edge.
    if (!pending.empty())
        finish(polygon.start);
    return polygon;
}

// 16.16 fixed values rounded half up, as the outline would come in fixed form.
int fixedRounded(double v)
{
    // Snapping to 1/65536 comes first and can decide the result: 2.4999999 becomes 2.5 and then
    // rounds to 3.
    return FixedToRoundedInt(DoubleToFixed(std::round(v * 65536) / 65536));
}

int roundHalfAway(double v)
{
    // Differs from fixedRounded on negative halves: -2.5 gives -3 here but -2 there, so the two
    // are not interchangeable.
    return static_cast<int>(std::round(v));
}

void appendOnCurve(std::vector<CGlyphPoint>& outline, const CDBPoint& p, uint16_t flags)
{
    outline.emplace_back(fixedRounded(p.x), fixedRounded(p.y), flags);
}

// A quadratic run from the current point: each control point Q with the
// on-curve point that ends it (the next control point's midpoint, or the
// run's end) becomes the cubic (P + 2Q) / 3, (E + 2Q) / 3, E.
void appendQuadraticRun(std::vector<CGlyphPoint>& outline, const std::vector<CDBPoint>& points, CDBPoint& current)
{
    // The last point is the run's end and not a control point. For Q0, Q1, E this makes two
    // cubics, the first ending midway between Q0 and Q1, the second at E.
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const CDBPoint& q = points[k];
        const CDBPoint end = k + 2 == points.size() ? points[k + 1] : midpoint(q, points[k + 1]);
        // In one dimension, P = 0, Q = 3 and E = 6 give the control values 2 and 4.
        outline.emplace_back(roundHalfAway((current.x + 2 * q.x) / 3), roundHalfAway((current.y + 2 * q.y) / 3), 0);
        outline.emplace_back(roundHalfAway((end.x + 2 * q.x) / 3), roundHalfAway((end.y + 2 * q.y) / 3), 0);
        outline.emplace_back(roundHalfAway(end.x), roundHalfAway(end.y), PointFlag::OnCurve);
        // The unrounded point is carried on, so rounding errors do not build up along the run.
        current = end;
    }
}

// Ends the contour begun at `first`; a closing point that repeats the start
// is dropped so that the contour is not closed twice.
void closeContour(std::vector<CGlyphPoint>& outline, size_t first)
{
    if (outline.size() <= first)
        return;
    const CGlyphPoint& start = outline[first];
    const CGlyphPoint& last = outline.back();
    // The comparison is on rounded coordinates, and the count includes the repeated point. After a
    // closing cubic the end mark below therefore falls on its second control point, and the curve
    // is understood to run back to the start.
    if (outline.size() - first >= 4 && last.IsOnCurve() && last.x == start.x && last.y == start.y)
        outline.pop_back();
    outline.back().flags |= PointFlag::ContourEnd;
}

void appendPolygons(const std::vector<OutlinePolygon>& polygons, std::vector<CGlyphPoint>& outline)
{
    for (const OutlinePolygon& polygon : polygons) {
        const size_t first = outline.size();
        appendOnCurve(outline, polygon.start, PointFlag::OnCurveContourStart);
        CDBPoint current = polygon.start;
        for (const OutlineRecord& record : polygon.records) {
            if (record.kind == OutlineRecord::quadratic) {
                // Advances current itself, which is why the loop can continue without the update
                // below.
                appendQuadraticRun(outline, record.points, current);
                continue;
            }
            for (size_t k = 0; k < record.points.size(); ++k) {
                // A cubic record holds two control points and then its end, so index 2 is the
                // on-curve one.
                const bool onCurve = record.kind == OutlineRecord::line || k % 3 == 2;
                if (onCurve)
                    appendOnCurve(outline, record.points[k], PointFlag::OnCurve);
                else
                    outline.emplace_back(fixedRounded(record.points[k].x), fixedRounded(record.points[k].y), 0);
            }
            // Needed by a quadratic run that may follow, whose first cubic is computed from this
            // point.
            current = record.points.back();
        }
        closeContour(outline, first);
    }
}

// Empty is kept apart from failed because the callers judge it differently: GetFaceGlyphOutline
// accepts a glyph without points, GetSystemCharOutline refuses it.
enum class GlyphOutline { failed, empty, read };

// The glyph's contours at the requested height; `empty` for a glyph without
// any point.
GlyphOutline readGlyph(const FreeTypeFace& font, unsigned glyph, int height, std::vector<OutlinePolygon>& polygons)
{
    FT_Face face = font.face();
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return GlyphOutline::failed;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return GlyphOutline::failed;
    const FT_Outline& ft = face->glyph->outline;
    if (ft.n_points == 0)
        return GlyphOutline::empty;
    // Points arrive in font units because of FT_LOAD_NO_SCALE. At height 1000 with 2048 units per
    // em, a coordinate of 1024 becomes 500.
    const double scale = face->units_per_EM > 0 ? static_cast<double>(height) / face->units_per_EM : 1.0;
    int first = 0;
    for (int c = 0; c < ft.n_contours; ++c) {
        const int last = ft.contours[c];
        // Contour ends come from the font, so they must rise and stay below n_points before they
        // index the arrays. Polygons already added stay in the vector on failure; the callers
        // discard them.
        if (last < first || last >= ft.n_points)
            return GlyphOutline::failed;
        polygons.push_back(polygonOf(ft, first, last, scale));
        first = last + 1;
    }
    return GlyphOutline::read;
}

bool openFace(const QString& faceName, FreeTypeFace& font)
{
    const QString name = faceName.startsWith(u'@') ? faceName.mid(1) : faceName;
    QString path;
    int index = 0;
    return FindInstalledFontFile(name, path, index) && font.open(path, index);
}

// Codes above 0xFF become two bytes, high byte first, so 0x82A0 is decoded from 82 A0. Just the
// first character of the decoded text is used.
std::optional<uint32_t> unicodeOfMultibyte(uint32_t code)
{
    QByteArray bytes;
    if (code > 0xFF)
        bytes.append(static_cast<char>((code >> 8) & 0xFF));
    bytes.append(static_cast<char>(code & 0xFF));
    const auto text = Cp932::decode(bytes);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text->toUcs4().value(0);
}

} // namespace

bool GetFaceGlyphOutline(const FreeTypeFace& face, unsigned glyph, int height, std::vector<CGlyphPoint>& outline)
{
    if (!face.isOpen() || glyph >= static_cast<unsigned>(face.face()->num_glyphs))
        return false;
    std::vector<OutlinePolygon> polygons;
    if (readGlyph(face, glyph, height, polygons) == GlyphOutline::failed)
        return false;
    appendPolygons(polygons, outline);
    return true;
}

bool GetSystemGlyphOutline(const InstalledFontRequest& font, uint32_t code, uint32_t selector,
                           std::vector<CGlyphPoint>& outline)
{
    // The name goes in with its "@", so a vertical face gets its vertical glyph when the selector
    // is zero; openFace drops the sign to find the same file.
    const uint16_t glyph = LookupIVSGlyphInDCFont(font.faceName, code, selector);
    if (glyph == kNoGlyph)
        return false;
    FreeTypeFace face;
    if (!openFace(font.faceName, face))
        return false;
    return GetFaceGlyphOutline(face, glyph, font.height, outline);
}

bool GetSystemCharOutline(const InstalledFontRequest& font, uint32_t code, std::vector<CGlyphPoint>& outline,
                          bool wide)
{
    const std::optional<uint32_t> unicode = wide ? std::optional<uint32_t>(code) : unicodeOfMultibyte(code);
    if (!unicode)
        return false;
    FreeTypeFace face;
    if (!openFace(font.faceName, face))
        return false;
    // The glyph comes straight from the character map, so a leading "@" brings no vertical form
    // here, unlike in GetSystemGlyphOutline.
    const FT_UInt glyph = FT_Get_Char_Index(face.face(), *unicode);
    if (glyph == 0)
        return false;
    std::vector<OutlinePolygon> polygons;
    if (readGlyph(face, glyph, font.height, polygons) != GlyphOutline::read)
        return false;
    appendPolygons(polygons, outline);
    return true;
}
