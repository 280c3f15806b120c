#pragma once
// Typed text turned into glyph ids, as the kerning dialogs take it: plain
// characters, "@1234;" for a glyph id, "uni4E00;" for a code point, and
// variation selectors after their base character.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The glyph of a Unicode code point and variation selector (0 for none),
// vertical form or not; 0xFFFF when the font has none.
using GlyphLookup = std::function<uint16_t(uint32_t code, uint32_t selector, bool vertical)>;

// Appends to `glyphs` the glyphs the text names. Glyph ids at or above
// numGlyphs, and 0, are not taken as ids; a vertical lookup that finds nothing
// falls back to the horizontal glyph; a variation glyph replaces the glyph of
// its base character; characters without a glyph add nothing.
void ParseGlyphTextWithLookup(bool vertical, const QString& text, int numGlyphs, const GlyphLookup& lookup,
                              std::vector<uint16_t>& glyphs);
