#pragma once
// A character's outline read from an installed font, converted into outline
// points in the target font's units: the font is taken at a height of the
// target's units per em, unhinted, y upwards. Quadratic contours (TrueType)
// become cubic ones; the outline is appended to, contours closed.

#include "geometry/GlyphPoint.h"

class FreeTypeFace;

#include <QString>

#include <cstdint>
#include <vector>

// The installed font to read from: its face name (a family or full name; a
// leading "@" asks for vertical forms) and the height, in the target font's
// units per em, at which the outline is read.
struct InstalledFontRequest {
    QString faceName;
    int height = 1000;
};

// The glyph of the code and variation selector (0 for none). True on success:
// a glyph without outline (a space) adds no points. False, the outline
// unchanged, when the font has no glyph for the pair or cannot be read.
bool GetSystemGlyphOutline(const InstalledFontRequest& font, uint32_t code, uint32_t selector,
                           std::vector<CGlyphPoint>& outline);
// The glyph of a character code: Unicode with `wide`, else a code page 932
// (Shift-JIS) code. False when the font has no glyph for it, it has no
// outline, or it cannot be read.
bool GetSystemCharOutline(const InstalledFontRequest& font, uint32_t code, std::vector<CGlyphPoint>& outline,
                          bool wide);
// The glyph of a glyph index in a face already open, read at the height the
// same way. False, the outline unchanged, when the face has no such glyph or
// it cannot be read; a glyph without outline adds no points.
bool GetFaceGlyphOutline(const FreeTypeFace& face, unsigned glyph, int height, std::vector<CGlyphPoint>& outline);
