#pragma once
// The CFF table as the document keeps it: everything needed to decode glyphs
// on demand and to write the table back. The charstrings themselves stay in
// the font file; their INDEX offsets are kept, or only where they lie.

#include "formats/CffDicts.h"
#include "platform/StringAArray.h"

#include <QByteArray>

#include <cstdint>
#include <utility>
#include <vector>

struct CFF_Header {
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t hdrSize = 0;
    uint8_t offSize = 0;
};

// The offsets of the CharStrings INDEX where a reading for glyphs left them
// in the font file: a CJK font's 65,536 offsets are read two at a time, when
// a glyph is decoded, instead of all of them at open. The reader checked
// them once; `count` is 0 when the offsets are held instead.
struct CffOffsetsInFile {
    // Absolute file position of the first offset.
    uint64_t at = 0;
    uint32_t count = 0;
    uint8_t offSize = 0;
    // The last offset less 1: the length of the data.
    uint32_t dataLength = 0;
};

struct CffTable {
    CFF_Header header;
    // The single entry of the Name INDEX, up to its first NUL byte.
    QByteArray fontName;
    CFF_TopDICT topDict;
    // String INDEX entries: entry i is the string of SID 391 + i.
    CStringAArray strings;
    CFF_Subr globalSubrs;
    CFF_PrivateDICT privateDict;
    // Local Subrs of the Top DICT's Private DICT (name-keyed fonts).
    CFF_Subr localSubrs;
    // numGlyphs + 1 offsets as stored (1-based); glyph g's charstring is the
    // file bytes [charStringDataStart + offset[g] - 1, charStringDataStart + offset[g + 1] - 1).
    // Empty while they are left in the file (charStringsInFile).
    std::vector<uint32_t> charStringOffsets;
    // Absolute file position of the CharStrings data area.
    uint64_t charStringDataStart = 0;
    CffOffsetsInFile charStringsInFile;
    // CID-keyed fonts only; empty otherwise.
    std::vector<CFF_FDSelect> fdSelect;
    std::vector<CFF_FD> fdArray;
};

// The font DICT whose Private DICT and local Subrs font DICT `fd` uses:
// itself, or the first one that names the same Private DICT.
inline const CFF_FD& CffPrivateOwner(const CffTable& cff, size_t fd)
{
    const int32_t shared = cff.fdArray[fd].sharedPrivate;
    return shared >= 0 ? cff.fdArray[size_t(shared)] : cff.fdArray[fd];
}
inline CFF_FD& CffPrivateOwner(CffTable& cff, size_t fd)
{
    return const_cast<CFF_FD&>(CffPrivateOwner(std::as_const(cff), fd));
}

// SIDs below this name the standard strings; SID kFirstCustomSid + i is
// String INDEX entry i.
constexpr uint16_t kFirstCustomSid = 391;

// A custom string of the String INDEX; empty for a standard SID or one beyond
// the strings.
inline QByteArray CffCustomString(const CffTable& cff, uint16_t sid)
{
    if (sid < kFirstCustomSid || sid - kFirstCustomSid >= cff.strings.GetSize())
        return {};
    return cff.strings.ElementAt(sid - kFirstCustomSid);
}

// The number of charstrings, whether their offsets are held or in the file.
inline size_t CffCharStringCount(const CffTable& cff)
{
    if (!cff.charStringOffsets.empty())
        return cff.charStringOffsets.size() - 1;
    return cff.charStringsInFile.count;
}

// The length of the CharStrings data.
inline uint64_t CffCharStringDataLength(const CffTable& cff)
{
    if (!cff.charStringOffsets.empty())
        return cff.charStringOffsets.back() - 1;
    return cff.charStringsInFile.count == 0 ? 0 : cff.charStringsInFile.dataLength;
}
