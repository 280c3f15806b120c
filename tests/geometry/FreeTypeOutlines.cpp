/*
 * Loads glyphs through FreeType and turns their outlines into on-curve and cubic control points.
 * Opening a font creates the library and face that later calls use. Reading a glyph loads it into
 * the face's slot and lets FreeType's decomposition drive the callbacks, which append to a builder
 * passed as the user pointer. Each new contour closes the one before it, so the last must be
 * closed by hand afterwards.
 */
#include "FreeTypeOutlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

struct FreeTypeFont::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles()
    {
        // The face goes before the library that owns it; either may still be null when opening
        // stopped halfway.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// Collects FreeType's decomposition into contours of outline points. A contour
// whose last point repeats its start drops it: the closing segment is implied,
// and a closing curve marks its second control point as the contour end.
class OutlineBuilder {
public:
    std::vector<CGlyphPoint> points;
    size_t contourStart = 0;
    bool open = false;
    bool quadratic = false;

    void moveTo(const FT_Vector* to)
    {
        closeContour();
        contourStart = points.size();
        points.emplace_back(to->x, to->y, PointFlag::OnCurveContourStart);
        open = true;
    }
    void lineTo(const FT_Vector* to) { points.emplace_back(to->x, to->y, PointFlag::OnCurve); }
    void cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to)
    {
        points.emplace_back(c1->x, c1->y, 0);
        points.emplace_back(c2->x, c2->y, 0);
        points.emplace_back(to->x, to->y, PointFlag::OnCurve);
    }
    void closeContour()
    {
        if (!open)
            return;
        open = false;
        const CGlyphPoint start = points[contourStart];
        // Stopping at one point keeps the start even if the whole contour collapses onto it; that
        // point then carries both the start and the end flag.
        while (points.size() - contourStart > 1 && points.back().x == start.x && points.back().y == start.y)
            points.pop_back();
        points.back().flags |= PointFlag::ContourEnd;
    }
};

OutlineBuilder& builderOf(void* user)
{
    return *static_cast<OutlineBuilder*>(user);
}

// The quadratic callback returns 1, which aborts the decomposition, so such a glyph yields nothing
// instead of a partial outline.
const FT_Outline_Funcs kCallbacks = {
    [](const FT_Vector* to, void* user) { builderOf(user).moveTo(to); return 0; },
    [](const FT_Vector* to, void* user) { builderOf(user).lineTo(to); return 0; },
    [](const FT_Vector*, const FT_Vector*, void* user) { builderOf(user).quadratic = true; return 1; },
    [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        builderOf(user).cubicTo(c1, c2, to);
        return 0;
    },
    0,
    0,
};

} // namespace

std::unique_ptr<FreeTypeFont> FreeTypeFont::Open(const QString& path, long faceIndex)
{
    std::unique_ptr<FreeTypeFont> font(new FreeTypeFont);
    font->m_handles = std::make_unique<Handles>();
    if (FT_Init_FreeType(&font->m_handles->library) != 0)
        return nullptr;
    if (FT_New_Face(font->m_handles->library, path.toLocal8Bit().constData(), faceIndex, &font->m_handles->face) != 0)
        return nullptr;
    return font;
}

// Defined here because destroying the unique_ptr needs the complete Handles type.
FreeTypeFont::~FreeTypeFont() = default;

long FreeTypeFont::GlyphCount() const
{
    return m_handles->face->num_glyphs;
}

std::optional<std::vector<CGlyphPoint>> FreeTypeFont::Outline(unsigned glyph) const
{
    FT_Face face = m_handles->face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return std::nullopt;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
    OutlineBuilder builder;
    if (FT_Outline_Decompose(&face->glyph->outline, &kCallbacks, &builder) != 0 || builder.quadratic)
        return std::nullopt;
    builder.closeContour();
    return builder.points;
}
