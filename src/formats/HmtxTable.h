#pragma once
// The hmtx table as the document keeps it: numberOfHMetrics long metrics
// followed by the side bearings of the glyphs beyond them.

#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/LongMetrics.h"

#include <cstdint>
#include <vector>

struct sfnt_longHorMetric {
    uint16_t advanceWidth = 0;
    int16_t lsb = 0;

    bool operator==(const sfnt_longHorMetric&) const = default;
};

struct HmtxTable {
    // hhea.numberOfHMetrics entries.
    LazyVector<sfnt_longHorMetric> hMetrics;
    // numGlyphs - numberOfHMetrics entries, empty when every glyph has a long metric.
    LazyVector<int16_t> leftSideBearing;
    // Where the arrays are read from while they wait in the font file.
    LongMetricsSource fileSource;

    // Counts from hhea and maxp; the writer writes the arrays as they stand.
    void Read(ByteReader& in, uint16_t numberOfHMetrics, uint16_t numGlyphs);
    // Leaves the arrays in the font file until they are first asked for;
    // single glyphs' metrics are read from there meanwhile.
    void ReadOnFirstUse(const TableSource& source, uint64_t tableLength, uint16_t numberOfHMetrics,
        uint16_t numGlyphs);
    void Write(ByteWriter& out) const;

    // One glyph's metrics. Setting an advance changes that glyph alone: a
    // glyph that shared the last long metric is given its own, so the
    // long-metric count (hhea.numberOfHMetrics) and ByteSize() may grow.
    uint16_t AdvanceWidth(uint16_t glyph) const;
    int16_t LeftSideBearing(uint16_t glyph) const;
    void SetAdvanceWidth(uint16_t glyph, uint16_t value);
    void SetLeftSideBearing(uint16_t glyph, int16_t value);
    // The bytes Write() produces.
    size_t ByteSize() const;
};
