#pragma once
// The vmtx table: numOfLongVerMetrics long metrics followed by the top side
// bearings of the glyphs beyond them.

#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/LongMetrics.h"

#include <cstdint>
#include <vector>

struct sfnt_longVerMetric {
    uint16_t advanceHeight = 0;
    int16_t topSideBearing = 0;

    bool operator==(const sfnt_longVerMetric&) const = default;
};

struct VmtxTable {
    // vhea.numOfLongVerMetrics entries.
    LazyVector<sfnt_longVerMetric> vMetrics;
    // numGlyphs - numOfLongVerMetrics entries.
    LazyVector<int16_t> topSideBearing;
    // Where the arrays are read from while they wait in the font file.
    LongMetricsSource fileSource;

    void Read(ByteReader& in, uint16_t numOfLongVerMetrics, uint16_t numGlyphs);
    // Leaves the arrays in the font file until they are first asked for;
    // single glyphs' metrics are read from there meanwhile.
    void ReadOnFirstUse(const TableSource& source, uint64_t tableLength, uint16_t numOfLongVerMetrics,
        uint16_t numGlyphs);
    void Write(ByteWriter& out) const;

    // One glyph's metrics, as in HmtxTable: setting an advance changes that
    // glyph alone, so vhea.numOfLongVerMetrics and ByteSize() may grow.
    uint16_t AdvanceHeight(uint16_t glyph) const;
    int16_t TopSideBearing(uint16_t glyph) const;
    void SetAdvanceHeight(uint16_t glyph, uint16_t value);
    void SetTopSideBearing(uint16_t glyph, int16_t value);
    size_t ByteSize() const;
};
