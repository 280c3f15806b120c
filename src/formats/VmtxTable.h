#pragma once
// The vmtx table: numOfLongVerMetrics long metrics followed by the top side
// bearings of the glyphs beyond them.

#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"

#include <cstdint>
#include <vector>

struct sfnt_longVerMetric {
    uint16_t advanceHeight = 0;
    int16_t topSideBearing = 0;

    bool operator==(const sfnt_longVerMetric&) const = default;
};

struct VmtxTable {
    // vhea.numOfLongVerMetrics entries.
    std::vector<sfnt_longVerMetric> vMetrics;
    // numGlyphs - numOfLongVerMetrics entries.
    std::vector<int16_t> topSideBearing;

    void Read(ByteReader& in, uint16_t numOfLongVerMetrics, uint16_t numGlyphs);
    void Write(ByteWriter& out) const;

    // One glyph's metrics, as in HmtxTable: setting an advance changes that
    // glyph alone, so vhea.numOfLongVerMetrics and ByteSize() may grow.
    uint16_t AdvanceHeight(uint16_t glyph) const;
    int16_t TopSideBearing(uint16_t glyph) const;
    void SetAdvanceHeight(uint16_t glyph, uint16_t value);
    void SetTopSideBearing(uint16_t glyph, int16_t value);
    size_t ByteSize() const;
};
