#pragma once
// FreeType's own rendering of a glyph, unhinted, at a scale given in pixels
// per font unit: the independent picture the program's drawing is compared
// with.

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct FreeTypeBitmap {
    // The bitmap's top-left pixel relative to the glyph origin: left to the
    // right, top upwards (FreeType's bitmap_left and bitmap_top).
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    // Coverage 0..255 per pixel, row by row from the top; 0 or 255 in mono.
    std::vector<uint8_t> coverage;

    int At(int column, int row) const
    {
        if (column < 0 || row < 0 || column >= width || row >= rows)
            return 0;
        return coverage[size_t(row) * size_t(width) + size_t(column)];
    }
};

class FreeTypeRaster {
public:
    FreeTypeRaster(const QString& path, int face = 0);
    ~FreeTypeRaster();
    FreeTypeRaster(const FreeTypeRaster&) = delete;
    FreeTypeRaster& operator=(const FreeTypeRaster&) = delete;

    bool IsOpen() const;
    int NumGlyphs() const;
    // The glyph at that scale, monochrome or anti-aliased; the outline is
    // widened by `embolden` pixels in all (half on each side) first. Nothing
    // when FreeType cannot load or render it.
    std::optional<FreeTypeBitmap> Render(int glyph, double pixelsPerUnit, bool mono, double embolden = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
