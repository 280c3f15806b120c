#pragma once
// Reading the GSUB substitutions the document keeps: single substitutions
// ('vert', 'vrt2', 'aalt') and alternate sets ('aalt'). GSUB itself is never
// rewritten. Glyph ids at or beyond the font's glyph count are dropped.

#include "formats/ByteReader.h"
#include "formats/LayoutLists.h"
#include "formats/LayoutVertTypes.h"
#include "formats/LookupCoveredGlyphs.h"
#include "formats/ReadOrSkip.h"

#include <cstdint>
#include <vector>

struct GsubFeatureData {
    std::vector<CLMT_SingleTrad> singles;
    std::vector<CLMT_AlternateTrad> alternates;
    UnreadSubtables unread;
};

// At most this many alternate substitution subtables are read for one
// feature; the tenth ends the feature.
constexpr int kMaxAlternateSubtables = 10;

// Positions count from the start of the table.
// Records read are spent from the table's budget (ReadBudget.h).
void ReadSingleSubstSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                             std::vector<CLMT_SingleTrad>& singles);
// The same as a subtable of a lookup whose earlier subtables cover `covered`:
// only the glyphs they do not cover are substituted by this one.
void ReadSingleSubstSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                             LookupCoveredGlyphs& covered, std::vector<CLMT_SingleTrad>& singles);
// Replaces `sets` with the subtable's alternate sets; a set that no glyph
// covers keeps glyph 0.
void ReadAlternateSubstSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                                std::vector<CLMT_AlternateTrad>& sets);
// Replaces `data` with the subtables of the first feature with the tag that
// the script's default language system names (through Extension lookups too).
// A subtable is read once however many lookups or Extensions name it, and
// a single substitution a shaper never applies is not kept: that of a glyph
// an earlier subtable of its lookup covers.
void ReadGsubFeatureLookups(const ByteReader& table, const LayoutLists& lists, uint32_t tag, int script,
                            uint32_t numGlyphs, GsubFeatureData& data, ReadBudget& budget);
