#pragma once
// The parsed CFF structures the document keeps: the Top DICT (also each font
// DICT of a CID-keyed font's FDArray), the Private DICT, a subroutine INDEX,
// an FDArray entry and an FDSelect range. Offsets are relative to the start of
// the CFF table, the Private DICT's Subrs offset to the Private DICT's start.
// A default-constructed DICT holds the format's default values.

#include <array>
#include <span>
#include <cstdint>
#include <vector>

struct CFF_TopDICT {
    uint16_t version = 0;
    uint16_t Notice = 0;
    uint16_t Copyright = 0;
    uint16_t FullName = 0;
    uint16_t FamilyName = 0;
    uint16_t Weight = 0;
    int32_t isFixedPitch = 0;
    int32_t ItalicAngle = 0;
    int32_t UnderlinePosition = -100;
    int32_t UnderlineThickness = 50;
    int32_t PaintType = 0;
    int32_t CharstringType = 2;
    std::array<double, 6> FontMatrix = {0.001, 0, 0, 0.001, 0, 0};
    int32_t UniqueID = 0;
    // xMin, yMin, xMax, yMax.
    std::array<int32_t, 4> FontBBox = {0, 0, 0, 0};
    int32_t StrokeWidth = 0;
    std::vector<int32_t> XUID;
    int32_t charset = 0;
    int32_t Encoding = 0;
    int32_t CharStrings = 0;
    int32_t PrivateSize = 0;
    int32_t PrivateOffset = 0;
    int32_t SyntheticBase = 0;
    uint16_t PostScript = 0;
    uint16_t BaseFontName = 0;
    std::vector<int32_t> BaseFontBlend;
    uint16_t ROSRegistry = 0;
    uint16_t ROSOrdering = 0;
    uint16_t ROSSupplement = 0;
    double CIDFontVersion = 0;
    double CIDFontRevision = 0;
    int32_t CIDFontType = 0;
    int32_t CIDCount = 8720;
    int32_t UIDBase = 0;
    int32_t FDArray = 0;
    int32_t FDSelect = 0;
    uint16_t FontName = 0;

    bool operator==(const CFF_TopDICT&) const = default;
};

struct CFF_PrivateDICT {
    // The six arrays hold the operands as the DICT stores them, deltas and all.
    std::vector<int32_t> BlueValues;
    std::vector<int32_t> OtherBlues;
    std::vector<int32_t> FamilyBlues;
    std::vector<int32_t> FamilyOtherBlues;
    double BlueScale = 0.039625;
    int32_t BlueShift = 7;
    int32_t BlueFuzz = 1;
    int32_t StdHW = 0;
    int32_t StdVW = 0;
    std::vector<int32_t> StemSnapH;
    std::vector<int32_t> StemSnapV;
    int32_t ForceBold = 0;
    int32_t LanguageGroup = 0;
    double ExpansionFactor = 0.06;
    int32_t initialRandomSeed = 0;
    int32_t Subrs = 0;
    int32_t defaultWidthX = 0;
    int32_t nominalWidthX = 0;

    bool operator==(const CFF_PrivateDICT&) const = default;
};

// A subroutine INDEX: count + 1 offsets as stored (1-based) and the whole data
// area. Subroutine i is data[offsets[i] - 1, offsets[i + 1] - 1); the reader
// has checked that every offset lies inside the data and that they ascend.
struct CFF_Subr {
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> data;
    // An INDEX left in the font file, read where it lies whenever a glyph
    // calls into it: its position in the file and its count (offsets and
    // data stay empty). Both 0 once a save or a whole-font job has read the
    // subroutines into memory.
    uint64_t deferredAt = 0;
    uint32_t deferredCount = 0;

    bool Deferred() const { return deferredCount != 0; }
    // The number of subroutines.
    size_t Count() const { return Deferred() ? deferredCount : offsets.empty() ? 0 : offsets.size() - 1; }
    bool operator==(const CFF_Subr&) const = default;
};

struct CFF_FD {
    CFF_TopDICT fontDict;
    CFF_PrivateDICT privateDict;
    CFF_Subr subrs;
    // The earlier font DICT whose Private DICT (same offset and size) this
    // one names, -1 when it is the first to name its own. A font DICT that
    // shares holds no Private DICT or Subrs of its own: they are read once
    // and written once, however many font DICTs name them.
    int32_t sharedPrivate = -1;

    bool operator==(const CFF_FD&) const = default;
};

// One range of a format-3 FDSelect.
struct CFF_FDSelect {
    uint16_t first = 0;
    uint8_t fd = 0;

    bool operator==(const CFF_FDSelect&) const = default;
};

// Resets every field to its default but the XUID and BaseFontBlend arrays.
void SetCffTopDictDefaults(CFF_TopDICT& dict);
// Resets every field to its default but the six delta arrays.
void SetCffPrivateDictDefaults(CFF_PrivateDICT& dict);

// DICT parsers over a DICT's bytes. The Top DICT parser fails (false) on a
// ROS with fewer than three operands or a Private with fewer than two; the
// Private DICT parser always succeeds.
bool ParseCFFTopDict(std::span<const uint8_t> bytes, CFF_TopDICT& dict);
bool ParseCFFPrivateDict(std::span<const uint8_t> bytes, CFF_PrivateDICT& dict);
