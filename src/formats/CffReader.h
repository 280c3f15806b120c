#pragma once
// Reading a 'CFF ' table into the document's CffTable. The charstrings are
// not read, only their offsets; subroutines are read whole. A reading for
// glyphs may leave the CharStrings offsets and the local subroutines of font
// DICTs in the file, read where they lie when a glyph is decoded (a CJK font
// holds 65,536 offsets and about a megabyte of such subroutines).

#include "formats/ByteReader.h"
#include "formats/CffIndex.h"
#include "formats/CffTable.h"

// Reads the table at [tableOffset, tableOffset + tableLength) of the font
// file. Steps run in the format's order and stop at the first failure; what
// was read before it stays, what follows keeps its previous contents. Reads
// outside the table or the file and unchecked offsets throw ByteReadError.
// Returns false for a table the reader refuses (a DICT whose ROS or Private
// lacks operands, an FDSelect of unknown format).
// With `leaveInFile`, the CharStrings offsets and each font DICT's local
// Subrs INDEX are checked as they would be read and only their places kept
// (CffTable::charStringsInFile, CFF_Subr::Deferred).
bool ReadCffTable(const ByteReader& file, uint64_t tableOffset, uint64_t tableLength, CffTable& cff,
                  bool leaveInFile = false);

// Where glyph g's charstring lies in the file (absolute); false for a glyph
// beyond the CharStrings, or whose offsets left in `file` are out of order
// there. Throws ByteReadError when `file` does not hold them.
bool CffCharStringRange(const CffTable& cff, const ByteReader& file, size_t glyph, uint64_t& start, uint64_t& length);

// Reads the CharStrings offsets a reading left in `file` into
// charStringOffsets, for the jobs that go through every glyph. Throws
// ByteReadError when they cannot be read or no longer hold the count and
// data length the table was read with.
void HoldCffCharStringOffsets(CffTable& cff, const ByteReader& file);

// Reads everything a reading for glyphs left in `file` (the CharStrings
// offsets, font DICTs' subroutines) into the table. Throws as the two above.
void HoldCffGlyphData(CffTable& cff, const ByteReader& file);

// The subroutines a deferring read left in `file`, read where they lie.
// Throws ByteReadError when they cannot be read or no longer hold the count
// the table was read with.
CffIndexInPlace ViewDeferredSubrs(const ByteReader& file, const CFF_Subr& subrs);

// Reads subroutines left in `file` by a deferring read; nothing for ones
// already held. Throws ByteReadError when they cannot be read or no longer
// hold the count the table was read with.
void ReadDeferredSubrs(const ByteReader& file, CFF_Subr& subrs);

// The FD index of a glyph: that of the range holding it, the last range open
// to the end. -1 when there are no ranges.
int CffFDIndex(const std::vector<CFF_FDSelect>& ranges, uint16_t glyph);
