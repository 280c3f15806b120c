#pragma once
// The 'vert' and 'vrt2' pairs of a font's GSUB as fontTools reads them,
// gathered the way the document's GSUB reader gathers them: under the 'kana'
// script (else the first), its default language system, the first feature
// with the tag, every single substitution of its lookups in order.

#include "formats/LayoutVertTypes.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct GsubVerticalPairs {
    std::vector<CLMT_vert> vert;
    std::vector<CLMT_vert> vrt2;
};

// nullopt when fontTools could not read the font.
std::optional<GsubVerticalPairs> ReadVerticalPairsWithFontTools(const QString& path, int face = 0);

// Horizontal glyph to the vertical glyph of its first pair.
std::map<uint16_t, uint16_t> FirstPairMap(const std::vector<CLMT_vert>& pairs);
