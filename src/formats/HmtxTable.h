#pragma once
// The hmtx table as the document keeps it: numberOfHMetrics long metrics
// followed by the side bearings of the glyphs beyond them.

#include <cstdint>
#include <vector>

struct sfnt_longHorMetric {
    uint16_t advanceWidth = 0;
    int16_t lsb = 0;

    bool operator==(const sfnt_longHorMetric&) const = default;
};

struct HmtxTable {
    // hhea.numberOfHMetrics entries.
    std::vector<sfnt_longHorMetric> hMetrics;
    // numGlyphs - numberOfHMetrics entries, empty when every glyph has a long metric.
    std::vector<int16_t> leftSideBearing;
};
