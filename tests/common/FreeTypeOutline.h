#pragma once
// FreeType's unscaled, unhinted outline of each glyph of a font in memory, as
// an independent reading of the same charstrings.

#include "geometry/GlyphPoint.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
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
    // The same outline in the editor's form, each contour closed implicitly:
    // the point FreeType's closing segment ends on goes (a closing curve leaves
    // its second control point as the contour end). Nothing when FreeType
    // cannot load the glyph. Quadratic segments come back as cubic ones.
    std::optional<std::vector<CGlyphPoint>> ClosedOutline(int glyph) const;

    // Face `face` of a font file; IsOpen() is false when it cannot be read.
    // The glyph of a code point (with a variation selector when not 0);
    // 0xFFFF when the font has none.
    uint16_t GlyphOf(uint32_t code, uint32_t selector = 0) const;

    // The glyph's name (Type 1 and CFF fonts); empty when it has none.
    QByteArray GlyphName(int glyph) const;
    // The unscaled advance width; -1 when FreeType cannot load the glyph.
    int Advance(int glyph) const;
    // FreeType's own points of the glyph, unconverted: x, y and 0x0001 for an
    // on-curve point, with the last point index of each contour. False when
    // FreeType cannot load the glyph.
    bool RawPoints(int glyph, std::vector<CGlyphPoint>& points, std::vector<int>& contourEnds) const;

    static FreeTypeOutlineFace FromFile(const QString& path, int face = 0);
    FreeTypeOutlineFace(FreeTypeOutlineFace&&) noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
