#pragma once
// Reading a 'CFF ' table into the document's CffTable. The charstrings are
// not read, only their offsets; subroutines are read whole, except that the
// local subroutines of font DICTs may be left in the file until a glyph of
// their DICT is decoded (a CJK font holds about a megabyte of them, most in
// DICTs the first glyphs shown never use).

#include "formats/ByteReader.h"
#include "formats/CffTable.h"

// Reads the table at [tableOffset, tableOffset + tableLength) of the font
// file. Steps run in the format's order and stop at the first failure; what
// was read before it stays, what follows keeps its previous contents. Reads
// outside the table or the file and unchecked offsets throw ByteReadError.
// Returns false for a table the reader refuses (a DICT whose ROS or Private
// lacks operands, an FDSelect of unknown format).
// With `deferFontDictSubrs`, each font DICT's local Subrs INDEX is checked as
// it would be read and only its place kept (CFF_Subr::Deferred).
bool ReadCffTable(const ByteReader& file, uint64_t tableOffset, uint64_t tableLength, CffTable& cff,
                  bool deferFontDictSubrs = false);

// Reads subroutines left in `file` by a deferring read; nothing for ones
// already held. Throws ByteReadError when they cannot be read or no longer
// hold the count the table was read with.
void ReadDeferredSubrs(const ByteReader& file, CFF_Subr& subrs);

// The FD index of a glyph: that of the range holding it, the last range open
// to the end. -1 when there are no ranges.
int CffFDIndex(const std::vector<CFF_FDSelect>& ranges, uint16_t glyph);
