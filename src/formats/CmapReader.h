#pragma once
// Reading the cmap table into the document's slots.

#include "formats/ByteReader.h"
#include "formats/CmapTable.h"

#include <span>
#include <vector>

// What ReadCmap does with a format-12 subtable's groups: read them, or check
// that they lie within the table and note where (groupsOffset, numGroups),
// leaving `groups` empty for the caller to read when first needed.
enum class CmapGroups { Read, LeaveInTable };

// Reads the cmap table whose bytes the reader spans. Every slot is emptied
// first; of several subtables of one format the last wins, except format 4,
// where a (3,1) subtable beats other platform-3 ones and platform 3 beats the
// other platforms. Throws ByteReadError when a subtable lies outside the table,
// or when its variation sequences expand beyond the table's budget
// (ReadBudget.h).
void ReadCmap(ByteReader table, CmapTable& cmap, CmapGroups groups = CmapGroups::Read);

// Format-12 groups from the bytes of their array, 12 bytes each.
void DecodeFormat12Groups(std::span<const uint8_t> bytes, std::vector<sfnt_cmap_Format12_Group>& groups);
