#pragma once
// What a glyph of the open font is to another face: the font's character
// collection and each glyph's CID, read from the charset of the file the
// document holds. A font made by another tool need not number its glyphs
// by their CIDs (a subset keeps its CIDs while its glyphs run 0, 1, 2…).

#include "platform/GlyphNumberSharing.h"

#include <cstdint>
#include <vector>

class CKivrelDoc;

// The registry and ordering of a CID-keyed CFF font; empty for any other
// (name-keyed, TrueType, Type 1).
CharacterCollection DocumentCollection(const CKivrelDoc& doc);

// Each glyph's CID, indexed by glyph; empty when the font is not CID-keyed
// or its charset cannot be read. A font not yet saved numbers its glyphs by
// their CIDs, as every font the program makes does. Read from the charset
// the document took as it opened, so asking costs no reading of the file.
std::vector<uint16_t> DocumentGlyphCids(const CKivrelDoc& doc);
