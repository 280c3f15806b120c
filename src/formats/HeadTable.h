#pragma once
// The head table.

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <cstdint>

struct HeadTable {
    static constexpr size_t kSize = 54;

    uint32_t version = 0;      // Fixed
    uint32_t fontRevision = 0; // Fixed
    uint32_t checkSumAdjustment = 0;
    uint32_t magicNumber = 0;
    uint16_t flags = 0;
    uint16_t unitsPerEm = 0;
    int64_t created = 0;  // LONGDATETIME
    int64_t modified = 0; // LONGDATETIME
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
    uint16_t macStyle = 0;
    uint16_t lowestRecPPEM = 0;
    int16_t fontDirectionHint = 0;
    int16_t indexToLocFormat = 0;
    int16_t glyphDataFormat = 0;

    void Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};
