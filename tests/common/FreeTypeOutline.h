#pragma once
// FreeType's unscaled, unhinted outline of each glyph of a font in memory, as
// an independent reading of the same charstrings.

#include "model/GlyphPoint.h"

#include <QByteArray>

#include <memory>
#include <vector>

class FreeTypeOutlineFace {
public:
    // Face `face` of the font; IsOpen() tells whether FreeType took it.
    FreeTypeOutlineFace(const QByteArray& bytes, int face = 0);
    ~FreeTypeOutlineFace();
    FreeTypeOutlineFace(const FreeTypeOutlineFace&) = delete;
    FreeTypeOutlineFace& operator=(const FreeTypeOutlineFace&) = delete;

    bool IsOpen() const;
    int NumGlyphs() const;
    // The glyph's outline as FreeType decomposes it (move, line and cubic
    // segments, each contour closed by a line to its start); false when
    // FreeType cannot load the glyph.
    bool Outline(int glyph, std::vector<CGlyphPoint>& outline) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
