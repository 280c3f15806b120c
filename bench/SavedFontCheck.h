#pragma once
// Reading back a font a save benchmark wrote: what it must hold of the font
// it was saved from. Each check gives an empty string when the saved font
// holds it, or else the first difference found, in words.

#include <QString>

#include <string>
#include <vector>

// Every glyph not in `moved` keeps its charstring byte for byte, and the
// saved font holds as many glyphs as the source.
std::string KeptCharStringDifference(const QString& source, const QString& saved, const std::vector<int>& moved);

// Glyph `glyph` of the saved font, as FreeType reads it, is the source's
// moved `dx` units to the right.
std::string MovedGlyphDifference(const QString& source, const QString& saved, int glyph, int dx);
