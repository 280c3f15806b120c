#pragma once
// The hhea table.

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <array>
#include <cstdint>

struct HheaTable {
    static constexpr size_t kSize = 36;

    uint32_t version = 0;
    int16_t ascender = 0;
    int16_t descender = 0;
    int16_t lineGap = 0;
    uint16_t advanceWidthMax = 0;
    int16_t minLeftSideBearing = 0;
    int16_t minRightSideBearing = 0;
    int16_t xMaxExtent = 0;
    int16_t caretSlopeRise = 0;
    int16_t caretSlopeRun = 0;
    int16_t caretOffset = 0;
    std::array<int16_t, 4> reserved {};
    int16_t metricDataFormat = 0;
    uint16_t numberOfHMetrics = 0;

    void Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};
