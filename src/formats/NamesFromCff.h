#pragma once
// Names for a font whose name table gives none it can read because every
// record's string runs past the table. The CFF table holds the font's
// PostScript name, family, full name and notice, and the head and OS/2
// tables its revision and style; from these the editor makes the Windows
// English records it writes, so that the font keeps its names, rather than
// a save writing a name table with no name at all.

#include "formats/CffTable.h"
#include "formats/NameTable.h"

#include <cstdint>
#include <vector>

// Whether the table has lost all its names to damage: some record ran past
// the table, and none of those left reads as a name.
bool NameTableLostEveryName(const NameTable& table);

// The Windows English records (platform 3, encoding 1, language 0x409) of
// the names the CFF and the style give: notice, family, subfamily (Regular,
// Bold, Italic or Bold Italic by `fsSelection`), full name, version ("Version
// 1.000" from the Fixed `fontRevision`) and PostScript name. A CFF string
// that is missing or holds a control character gives no record, but the family and full name
// fall back to the PostScript name. CFF strings are read as Latin-1.
std::vector<sfnt_NameRecord> NameRecordsFromCff(const CffTable& cff, uint16_t fsSelection, uint32_t fontRevision);
