/*
 * Reads glyph outlines and character mappings from a font through FreeType. A face is opened once
 * and its handles live as long as the object. For each outline request, the glyph is loaded into
 * FreeType's shared slot, then walked by callbacks that append points to a local collector.
 * Quadratic curves are raised to cubics on the way, so the result holds only lines and cubics.
 */
#include "model/FreeTypeOutlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

struct FreeTypeFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles()
    {
        // The face goes first, because FT_Done_FreeType also destroys the faces its library still
        // owns. The null checks cover an open that failed halfway.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

struct Decomposer {
    std::vector<CGlyphPoint> points;
    size_t contourStart = 0;
    bool keepClosingPoint = false;

    // FreeType closes every contour with a segment back to its first point;
    // the outline model closes contours implicitly, so that final point goes.
    void CloseContour()
    {
        // Nothing has been added since the last start: this is the first MoveTo, or the outline is
        // empty.
        if (points.size() <= contourStart)
            return;
        // A contour of one point keeps it, so there is still a point to carry the ContourEnd flag.
        if (points.size() - contourStart > 1 && !keepClosingPoint)
            points.pop_back();
        points.back().flags |= PointFlag::ContourEnd;
    }
    void Add(const FT_Vector* v, uint16_t flags)
    {
        points.emplace_back(static_cast<int>(v->x), static_cast<int>(v->y), flags);
    }
};

Decomposer& Of(void* user)
{
    return *static_cast<Decomposer*>(user);
}

int MoveTo(const FT_Vector* to, void* user)
{
    Decomposer& d = Of(user);
    d.CloseContour();
    d.contourStart = d.points.size();
    d.Add(to, PointFlag::OnCurveContourStart);
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    Of(user).Add(to, PointFlag::OnCurve);
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    Decomposer& d = Of(user);
    d.Add(c1, 0);
    d.Add(c2, 0);
    d.Add(to, PointFlag::OnCurve);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    Decomposer& d = Of(user);
    const CGlyphPoint& from = d.points.back();
    // Each cubic control lies two thirds of the way from an end point to the quadratic control: x
    // values 0, 30, 60 give 20 and 40. Integer division drops fractions. Both are computed before
    // CubicTo appends, which may reallocate and invalidate `from`.
    const FT_Vector c1{from.x + 2 * (control->x - from.x) / 3, from.y + 2 * (control->y - from.y) / 3};
    const FT_Vector c2{to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
    return CubicTo(&c1, &c2, to, user);
}

} // namespace

FreeTypeFace::FreeTypeFace(std::unique_ptr<Handles> handles) : m_Handles(std::move(handles)) {}

FreeTypeFace::~FreeTypeFace() = default;

std::unique_ptr<FreeTypeFace> FreeTypeFace::Open(const std::string& path, int faceIndex)
{
    auto handles = std::make_unique<Handles>();
    if (FT_Init_FreeType(&handles->library) != 0)
        return nullptr;
    if (FT_New_Face(handles->library, path.c_str(), faceIndex, &handles->face) != 0)
        return nullptr;
    return std::unique_ptr<FreeTypeFace>(new FreeTypeFace(std::move(handles)));
}

int FreeTypeFace::GlyphCount() const
{
    return static_cast<int>(m_Handles->face->num_glyphs);
}

// The pointer refers to the face's glyph slot, so the next load overwrites it. Coordinates stay in
// font units.
const FT_Outline* FreeTypeFace::LoadOutline(int glyph) const
{
    FT_Face face = m_Handles->face;
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return nullptr;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return nullptr;
    return &face->glyph->outline;
}

// A glyph without contours yields an empty vector; nullopt means loading or decomposing failed.
std::optional<std::vector<CGlyphPoint>> FreeTypeFace::Outline(int glyph, bool keepClosingPoint) const
{
    const FT_Outline* outline = LoadOutline(glyph);
    if (!outline)
        return std::nullopt;
    static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    Decomposer decomposer;
    decomposer.keepClosingPoint = keepClosingPoint;
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(outline), &funcs, &decomposer) != 0)
        return std::nullopt;
    // MoveTo only closes the contour before it, so the last one is closed here.
    decomposer.CloseContour();
    return std::move(decomposer.points);
}

uint16_t FreeTypeFace::GlyphOf(uint32_t code, uint32_t selector) const
{
    const FT_UInt glyph = selector ? FT_Face_GetCharVariantIndex(m_Handles->face, code, selector)
                                   : FT_Get_Char_Index(m_Handles->face, code);
    // FreeType reports an unmapped character as glyph 0, which becomes 0xFFFF here.
    return glyph == 0 ? 0xFFFF : static_cast<uint16_t>(glyph);
}
