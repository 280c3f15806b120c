#pragma once
// The vhea table (version 1.0 or 1.1, kept as stored).

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <array>
#include <cstdint>

struct VheaTable {
    static constexpr size_t kSize = 36;

    uint32_t version = 0;
    int16_t vertTypoAscender = 0;
    int16_t vertTypoDescender = 0;
    int16_t vertTypoLineGap = 0;
    uint16_t advanceHeightMax = 0;
    int16_t minTopSideBearing = 0;
    int16_t minBottomSideBearing = 0;
    int16_t yMaxExtent = 0;
    int16_t caretSlopeRise = 0;
    int16_t caretSlopeRun = 0;
    int16_t caretOffset = 0;
    std::array<int16_t, 4> reserved {};
    int16_t metricDataFormat = 0;
    uint16_t numOfLongVerMetrics = 0;

    void Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};
