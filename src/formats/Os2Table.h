#pragma once
// The OS/2 table up to version 4's fields; the version-5 optical sizes are
// neither kept nor written, so they stay in the file as they were.

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <array>
#include <cstdint>

struct Os2Table {
    static constexpr size_t kSizeVersion0 = 78;
    static constexpr size_t kSizeVersion1 = 86;
    static constexpr size_t kSizeVersion2 = 96;
    static constexpr size_t kPanoseWeight = 2;
    static constexpr size_t kPanoseProportion = 3;

    uint16_t version = 0;
    int16_t xAvgCharWidth = 0;
    uint16_t usWeightClass = 0;
    uint16_t usWidthClass = 0;
    uint16_t fsType = 0;
    int16_t ySubscriptXSize = 0;
    int16_t ySubscriptYSize = 0;
    int16_t ySubscriptXOffset = 0;
    int16_t ySubscriptYOffset = 0;
    int16_t ySuperscriptXSize = 0;
    int16_t ySuperscriptYSize = 0;
    int16_t ySuperscriptXOffset = 0;
    int16_t ySuperscriptYOffset = 0;
    int16_t yStrikeoutSize = 0;
    int16_t yStrikeoutPosition = 0;
    int16_t sFamilyClass = 0;
    std::array<uint8_t, 10> panose {};
    uint32_t ulUnicodeRange1 = 0;
    uint32_t ulUnicodeRange2 = 0;
    uint32_t ulUnicodeRange3 = 0;
    uint32_t ulUnicodeRange4 = 0;
    std::array<uint8_t, 4> achVendID {};
    uint16_t fsSelection = 0;
    uint16_t usFirstCharIndex = 0;
    uint16_t usLastCharIndex = 0;
    int16_t sTypoAscender = 0;
    int16_t sTypoDescender = 0;
    int16_t sTypoLineGap = 0;
    uint16_t usWinAscent = 0;
    uint16_t usWinDescent = 0;
    uint32_t ulCodePageRange1 = 0; // version 1 and later
    uint32_t ulCodePageRange2 = 0;
    int16_t sxHeight = 0; // version 2 and later
    int16_t sCapHeight = 0;
    uint16_t usDefaultChar = 0;
    uint16_t usBreakChar = 0;
    uint16_t usMaxContext = 0;

    // Version 0 leaves the code-page ranges 0; the version-2 fields keep
    // their values below version 2.
    void Read(ByteReader& in);
    // 78, 86 or 96 bytes by version.
    void Write(ByteWriter& out) const;
};
