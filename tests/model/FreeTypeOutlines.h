#pragma once
// Glyph outlines read through FreeType, as an independent source of real
// outlines for the outline algorithms: unscaled, unhinted, each contour as
// CGlyphPoints with cubic control points and the contour flags set.

#include "model/GlyphPoint.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FreeTypeFace {
public:
    // Nothing when FreeType cannot open the face.
    static std::unique_ptr<FreeTypeFace> Open(const std::string& path, int faceIndex);
    ~FreeTypeFace();

    int GlyphCount() const;
    // The glyph's outline; nothing when FreeType cannot load it. With
    // `keepClosingPoint` every contour ends with a repeat of its first point,
    // as a decoded charstring that returns to its start does.
    std::optional<std::vector<CGlyphPoint>> Outline(int glyph, bool keepClosingPoint = false) const;
    // The glyph of a code point, with a variation selector when not 0;
    // 0xFFFF when the font has none.
    uint16_t GlyphOf(uint32_t code, uint32_t selector) const;

private:
    struct Handles;
    // The loaded glyph's outline, owned by the face; null on failure.
    const struct FT_Outline_* LoadOutline(int glyph) const;
    explicit FreeTypeFace(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> m_Handles;
};
