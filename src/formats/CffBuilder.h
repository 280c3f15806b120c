#pragma once
// Building a 'CFF ' table on save as ten byte blocks followed by the
// CharStrings data: header, Name INDEX, Top DICT INDEX, String INDEX, Global
// Subr INDEX, charset, FDSelect, FDArray INDEX, the Private DICTs with their
// local Subrs, and the CharStrings INDEX without its data. DICTs carry the
// entries the save sets and every other value of the source that differs
// from the format's default; the subroutines, every font DICT and the
// FDSelect of the source are written back, so that the unchanged charstrings,
// kept byte for byte, still find the subroutines they call.

#include "formats/CffDicts.h"
#include "formats/CffTable.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

enum CffBlock { kCffHeader, kCffNameIndex, kCffTopDictIndex, kCffStringIndex, kCffGlobalSubrIndex, kCffCharset,
                kCffFDSelect, kCffFDArrayIndex, kCffPrivateDicts, kCffCharStringsIndex, kCffBlockCount };
using CffBlocks = std::array<QByteArray, kCffBlockCount>;

// One Private DICT to write and the local subroutines that follow it.
struct CffPrivateSource {
    CFF_PrivateDICT dict;
    const CFF_Subr* subrs = nullptr;
    // The font DICT's FontName SID in a CID-keyed font; 0 writes none.
    uint16_t fontNameSid = 0;
    // The font DICT's FontMatrix in a CID-keyed font.
    std::array<double, 6> fontMatrix = CFF_TopDICT().FontMatrix;
    // An earlier entry whose Private DICT and Subrs this font DICT names
    // instead of a copy of its own; -1 for none.
    int32_t sharesWith = -1;
};

struct CffBuildSource {
    bool cidKeyed = false;
    CFF_Header header;
    QByteArray fontName;
    // The strings of SID 391 onwards.
    std::vector<QByteArray> strings;
    // ROS, isFixedPitch, the name SIDs, FontBBox, CIDCount and every other
    // value the Top DICT keeps come from here.
    CFF_TopDICT top;
    const CFF_Subr* globalSubrs = nullptr;
    // One per font DICT of a CID-keyed font; exactly one for a name-keyed font.
    std::vector<CffPrivateSource> privates;
    QByteArray charset;
    // CID-keyed fonts only.
    QByteArray fdSelect;
    // numGlyphs + 1 offsets (1-based) of the CharStrings data.
    const std::vector<uint32_t>* charStringOffsets = nullptr;
};

// Throws std::length_error for something the format cannot hold (more than
// 65,535 strings, a string or DICT beyond the INDEX offsets).
CffBlocks BuildCffBlocks(const CffBuildSource& source);
// Blocks 0 to 9 together.
uint64_t CffBlocksLength(const CffBlocks& blocks);

// An INDEX of the objects with the smallest offset size that holds them.
QByteArray BuildCffIndex(const std::vector<QByteArray>& objects);
QByteArray BuildSubrIndex(const CFF_Subr* subrs);

// charsets.
// Name-keyed Latin font: the ISOAdobe glyphs 1-228, then the custom glyph names.
QByteArray LatinCharset(int numGlyphs);
// .notdef, space and the one character of a single-character font.
QByteArray SingleCharCharset();
// The kana font's 213 glyphs after .notdef.
QByteArray KanaCharset();
// Glyph g has CID g.
QByteArray IdentityCharset(int numGlyphs);
// Format 3 from the ranges, FDs beyond fdCount turned into FD 0; one range of
// FD 0 when there are none.
QByteArray BuildFDSelect(const std::vector<CFF_FDSelect>& ranges, int numGlyphs, size_t fdCount);

// The glyph names of a Latin font beyond the standard strings, in their SID order.
std::vector<QByteArray> NonStandardGlyphNames(int numGlyphs);

// New charstrings of some glyphs, sorted by glyph; every glyph lies below
// the glyph count of the CharStrings data they go into.
using CharStringReplacements = std::vector<std::pair<uint16_t, QByteArray>>;

// The offsets (1-based) of CharStrings data described by `offsets` once the
// replacements are in. Throws std::length_error beyond 32-bit offsets.
std::vector<uint32_t> MergedCharStringOffsets(const std::vector<uint32_t>& offsets,
                                              const CharStringReplacements& replacements);
// Appends that data to `out`: the replacements, and between them each run of
// other glyphs copied from `data`. With no replacements, all of `data` as it
// is (`offsets` then unused). Throws ByteReadError where `offsets` point
// beyond `data`.
void AppendMergedCharStrings(QByteArray& out, const QByteArray& data, const std::vector<uint32_t>& offsets,
                             const CharStringReplacements& replacements);
