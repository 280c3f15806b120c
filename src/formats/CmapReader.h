#pragma once
// Reading the cmap table into the document's slots.

#include "formats/ByteReader.h"
#include "formats/CmapTable.h"

// Reads the cmap table whose bytes the reader spans. Every slot is emptied
// first; of several subtables of one format the last wins, except format 4,
// where a (3,1) subtable beats other platform-3 ones and platform 3 beats the
// other platforms. Throws ByteReadError when a subtable lies outside the table,
// or when its variation sequences expand beyond the table's budget
// (ReadBudget.h).
void ReadCmap(ByteReader table, CmapTable& cmap);
