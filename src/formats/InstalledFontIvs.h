#pragma once
// The glyph an installed font uses for a character or for an ideographic
// variation sequence (a base character and a variation selector), read from
// the font's own cmap, since the text engines do not resolve the sequences.

#include "formats/CmapLookup.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The glyph of base + selector in the installed font of that face name; with
// selector 0 the base's own glyph, its vertical form for a vertical face name
// (one beginning with "@"). 0xFFFF when the base has no glyph, the sequence is
// not listed, or anything fails.
uint16_t LookupIVSGlyphInDCFont(const QString& faceName, uint32_t base, uint32_t selector);
// The same on a font file and face index.
uint16_t LookupIVSGlyphInFontFile(const QString& path, int faceIndex, bool vertical, uint32_t base, uint32_t selector);

// The walk over a cmap table's format-14 subtable: the non-default mapping of
// base + selector, else baseGlyph when the sequence is in the default ranges,
// else 0xFFFF. A record running past the table ends the walk.
uint16_t FindVariationGlyphInCmap(const QByteArray& cmap, uint32_t base, uint32_t selector, uint16_t baseGlyph);
// The vertical form of a glyph by the font's 'vert' (or 'vrt2') single
// substitutions; the glyph itself when there is none.
uint16_t FindVerticalGlyphInGsub(const QByteArray& gsub, uint16_t glyph);
