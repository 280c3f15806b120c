#pragma once
// Glyph outlines read through FreeType (unscaled, unhinted), converted into
// outline points with cubic control points: an independent source of real
// outlines for the geometry tests.

#include "model/GlyphPoint.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class FreeTypeFont {
public:
    // Nothing when the file cannot be opened as a font.
    static std::unique_ptr<FreeTypeFont> Open(const QString& path, long faceIndex = 0);
    ~FreeTypeFont();

    long GlyphCount() const;
    // Nothing when the glyph cannot be loaded or is not made of outlines.
    std::optional<std::vector<CGlyphPoint>> Outline(unsigned glyph) const;

private:
    FreeTypeFont() = default;
    struct Handles;
    std::unique_ptr<Handles> m_handles;
};
