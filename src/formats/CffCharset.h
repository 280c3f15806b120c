#pragma once
// The charset of a CFF table as one number per glyph: a glyph-name SID in a
// name-keyed font, a CID in a CID-keyed font; glyph 0 (.notdef) is 0.

#include "formats/ByteReader.h"
#include "formats/CffTable.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// The charset of the file a save starts from, with the custom glyph names
// of a name-keyed font resolved, because the save replaces the strings.
struct CffSourceCharset {
    std::vector<uint16_t> ids;
    // Per glyph of a name-keyed font: the name of a custom SID (391
    // onwards), empty for a standard one. None for a CID-keyed font.
    std::vector<QByteArray> customNames;
    bool cidKeyed = false;
};

// Reads the charset at `offset` inside the CFF table's bytes. Offsets 0, 1
// and 2 are the predefined ISOAdobe (glyph g has SID g), Expert and
// ExpertSubset charsets, for name-keyed fonts only and no more glyphs than
// they name; malformed charsets give false. Where `end` is given it receives
// the offset just past the last byte read (0 for a predefined charset).
bool ParseCffCharset(const ByteReader& cffTable, int32_t offset, int numGlyphs, bool cidKeyed,
                     std::vector<uint16_t>& ids, size_t* end = nullptr);

// The charset of a table read by ReadCffTable (`cffTable` its bytes), an id
// for each of its CharStrings' glyphs; false when it does not read: a glyph
// without an id, or in a name-keyed font a custom SID that names no string
// of the table. A save writes the charset as read; one that does not read
// would be replaced by one made up, giving the glyphs other names or CIDs.
bool ReadSourceCharset(const ByteReader& cffTable, const CffTable& cff, CffSourceCharset& charset);
// Fills the custom names of a name-keyed font's charset read from `cff`,
// which only a save writes back.
void NameCustomSids(const CffTable& cff, CffSourceCharset& charset);

// Whether the table is CID-keyed: it has an ROS or font DICTs.
bool IsCidKeyedCff(const CffTable& cff);
// Whether its ROS names Adobe-Japan1 (any supplement), the one collection
// whose CIDs the program's own tables describe (width classes, rotated and
// vertical forms); another collection numbers other characters by them.
bool IsAdobeJapan1Cff(const CffTable& cff);

// Glyph g has id g.
bool IsIdentityCharset(const std::vector<uint16_t>& ids);

// The smallest of the formats 0, 1 and 2 that holds the ids (format 1 on a tie
// with 2); glyph 0 is not written.
QByteArray BuildCffCharset(const std::vector<uint16_t>& ids);
