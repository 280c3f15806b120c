/*
 * Keeps a FreeType library and face open over the font's bytes and answers glyph queries from them
 * in unscaled font units. Outline lets FreeType walk a glyph and call the callbacks below, which
 * append to the caller's vector handed through as the user pointer; ClosedOutline then reworks
 * that result. RawPoints skips the walk and reads the loaded points directly. Outline, RawPoints
 * and Advance load into the face's one glyph slot, so each load replaces the previous one.
 */
#include "common/FreeTypeOutline.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

struct FreeTypeOutlineFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // FreeType reads from this buffer for as long as the face lives and makes no copy, so the
    // bytes must stay unchanged until FT_Done_Face.
    QByteArray bytes;
};

FreeTypeOutlineFace::FreeTypeOutlineFace(const QByteArray& bytes, int face) : m_impl(std::make_unique<Impl>())
{
    m_impl->bytes = bytes;
    if (FT_Init_FreeType(&m_impl->library) != 0)
        return;
    const auto* data = reinterpret_cast<const FT_Byte*>(m_impl->bytes.constData());
    if (FT_New_Memory_Face(m_impl->library, data, m_impl->bytes.size(), face, &m_impl->face) != 0)
        m_impl->face = nullptr;
}

FreeTypeOutlineFace::~FreeTypeOutlineFace()
{
    // A moved-from object has no Impl left to release.
    if (!m_impl)
        return;
    // The face goes first, because FT_Done_FreeType destroys any face still open and would leave
    // this pointer dangling.
    if (m_impl->face)
        FT_Done_Face(m_impl->face);
    if (m_impl->library)
        FT_Done_FreeType(m_impl->library);
}

bool FreeTypeOutlineFace::IsOpen() const { return m_impl->face != nullptr; }
int FreeTypeOutlineFace::NumGlyphs() const { return m_impl->face ? static_cast<int>(m_impl->face->num_glyphs) : 0; }

namespace {

void Append(void* user, const FT_Vector* p, uint16_t flags)
{
    static_cast<std::vector<CGlyphPoint>*>(user)->emplace_back(static_cast<int>(p->x), static_cast<int>(p->y), flags);
}

int MoveTo(const FT_Vector* to, void* user)
{
    auto* outline = static_cast<std::vector<CGlyphPoint>*>(user);
    // FreeType has no callback for the end of a contour, so the next move marks the last point of
    // the one before; Outline marks the final contour.
    if (!outline->empty())
        outline->back().flags |= PointFlag::ContourEnd;
    Append(user, to, PointFlag::OnCurveContourStart);
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    Append(user, to, PointFlag::OnCurve);
    return 0;
}


int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    Append(user, c1, 0);
    Append(user, c2, 0);
    Append(user, to, PointFlag::OnCurve);
    return 0;
}

// Quadratic segments (TrueType) become the equivalent cubic.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    // This refers into the vector that CubicTo grows, so both control points are computed before
    // anything is appended.
    const CGlyphPoint& from = static_cast<std::vector<CGlyphPoint>*>(user)->back();
    // Each cubic control point lies two thirds of the way from its end point to the quadratic one:
    // from 0 through 30 to 60 gives 20 and 40. The integer division drops any fraction.
    const FT_Vector c1{from.x + 2 * (control->x - from.x) / 3, from.y + 2 * (control->y - from.y) / 3};
    const FT_Vector c2{to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
    return CubicTo(&c1, &c2, to, user);
}

} // namespace

bool FreeTypeOutlineFace::Outline(int glyph, std::vector<CGlyphPoint>& outline) const
{
    outline.clear();
    if (!m_impl->face || FT_Load_Glyph(m_impl->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return false;
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    if (FT_Outline_Decompose(&m_impl->face->glyph->outline, &funcs, &outline) != 0)
        return false;
    if (!outline.empty())
        outline.back().flags |= PointFlag::ContourEnd;
    return true;
}

std::optional<std::vector<CGlyphPoint>> FreeTypeOutlineFace::ClosedOutline(int glyph) const
{
    std::vector<CGlyphPoint> points;
    if (!Outline(glyph, points))
        return std::nullopt;
    // FreeType ends every contour with a segment back to its first point; the
    // outline model closes contours implicitly, so that final point goes.
    std::vector<CGlyphPoint> closed;
    closed.reserve(points.size());
    size_t start = 0;
    for (const CGlyphPoint& point : points) {
        if (point.flags & PointFlag::ContourStart)
            start = closed.size();
        closed.push_back(point);
        // Only a contour's last point is dropped, and a contour of a single point keeps it. A
        // square arrives as five points, the fifth repeating the first; the fifth is popped and
        // the fourth becomes the contour end.
        if (!(point.flags & PointFlag::ContourEnd) || closed.size() - start < 2)
            continue;
        closed.pop_back();
        closed.back().flags |= PointFlag::ContourEnd;
    }
    return closed;
}

uint16_t FreeTypeOutlineFace::GlyphOf(uint32_t code, uint32_t selector) const
{
    if (!m_impl->face)
        return 0xFFFF;
    const FT_UInt glyph = selector ? FT_Face_GetCharVariantIndex(m_impl->face, code, selector)
                                   : FT_Get_Char_Index(m_impl->face, code);
    // FreeType answers 0 for an unmapped code, which becomes 0xFFFF here.
    return glyph ? static_cast<uint16_t>(glyph) : uint16_t(0xFFFF);
}

QByteArray FreeTypeOutlineFace::GlyphName(int glyph) const
{
    char name[128] = {};
    if (!m_impl->face || FT_Get_Glyph_Name(m_impl->face, FT_UInt(glyph), name, sizeof name) != 0)
        return {};
    return QByteArray(name);
}

int FreeTypeOutlineFace::Advance(int glyph) const
{
    if (!m_impl->face || FT_Load_Glyph(m_impl->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return -1;
    return int(m_impl->face->glyph->metrics.horiAdvance);
}

bool FreeTypeOutlineFace::RawPoints(int glyph, std::vector<CGlyphPoint>& points, std::vector<int>& contourEnds) const
{
    points.clear();
    contourEnds.clear();
    if (!m_impl->face || FT_Load_Glyph(m_impl->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_Outline& outline = m_impl->face->glyph->outline;
    for (int i = 0; i < outline.n_points; ++i) {
        const bool on = FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON;
        points.emplace_back(int(outline.points[i].x), int(outline.points[i].y), on ? PointFlag::OnCurve : 0);
    }
    // These indices are inclusive and count through the whole glyph: two contours of four points
    // give 3 and 7.
    for (int c = 0; c < outline.n_contours; ++c)
        contourEnds.push_back(outline.contours[c]);
    return true;
}

FreeTypeOutlineFace FreeTypeOutlineFace::FromFile(const QString& path, int face)
{
    QFile file(path);
    return FreeTypeOutlineFace(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), face);
}

FreeTypeOutlineFace::FreeTypeOutlineFace(FreeTypeOutlineFace&&) noexcept = default;
