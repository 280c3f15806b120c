/*
 * Renders one glyph at a time through FreeType and copies the slot's bitmap into a FreeTypeBitmap
 * that outlives the next load. Render sets the size, loads the outline, optionally emboldens it
 * and rasterizes, in that order, and gives up at the first of these steps that reports failure.
 */
#include "common/FreeTypeRaster.h"

#include "platform/FreeTypeFace.h"

#include FT_OUTLINE_H

#include <cmath>

struct FreeTypeRaster::Impl {
    FreeTypeFace face;
};

FreeTypeRaster::FreeTypeRaster(const QString& path, int face) : m_impl(std::make_unique<Impl>())
{
    m_impl->face.open(path, face);
}

FreeTypeRaster::~FreeTypeRaster() = default;

bool FreeTypeRaster::IsOpen() const
{
    return m_impl->face.isOpen();
}

int FreeTypeRaster::NumGlyphs() const
{
    return IsOpen() ? int(m_impl->face.face()->num_glyphs) : 0;
}

std::optional<FreeTypeBitmap> FreeTypeRaster::Render(int glyph, double pixelsPerUnit, bool mono, double embolden) const
{
    FT_Face face = m_impl->face.face();
    if (!face)
        return std::nullopt;
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 1000 units at 0.05 make 50
    // pixels, or 3200.
    const FT_F26Dot6 size = FT_F26Dot6(std::lround(face->units_per_EM * pixelsPerUnit * 64));
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0)
        return std::nullopt;
    const FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : 0);
    if (FT_Load_Glyph(face, FT_UInt(glyph), flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
    if (embolden > 0)
        FT_Outline_Embolden(&face->glyph->outline, FT_Pos(std::lround(embolden * 64)));
    if (FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return std::nullopt;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    FreeTypeBitmap result;
    result.left = face->glyph->bitmap_left;
    result.top = face->glyph->bitmap_top;
    result.width = int(bitmap.width);
    result.rows = int(bitmap.rows);
    result.coverage.resize(size_t(result.width) * size_t(result.rows));
    for (int row = 0; row < result.rows; ++row) {
        // Rows are stepped by pitch, since padding can make a row longer than its pixels.
        const unsigned char* line = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        for (int column = 0; column < result.width; ++column) {
            // Mono packs eight pixels to a byte, leftmost in the highest bit: column 10 is byte 1,
            // shifted right by 5.
            const int value = mono ? ((line[column / 8] >> (7 - column % 8)) & 1) * 255 : line[column];
            result.coverage[size_t(row) * size_t(result.width) + size_t(column)] = uint8_t(value);
        }
    }
    return result;
}
