/*
 * Holds a fixed-size record whose reading and writing both walk VisitFields. The order of the
 * visits is the byte order in the file, while the order of the member declarations has no effect
 * on it.
 */
#pragma once
// The hhea table.

#include "formats/TableFields.h"

#include <array>
#include <cstdint>

struct HheaTable {
    // Eleven 2-byte fields, a 4-byte version and 8 reserved bytes: 22 + 4 + 8 = 34, plus the
    // 2-byte metric count = 36.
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

    // The fields in file order.
    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        visit(self.version);
        visit(self.ascender);
        visit(self.descender);
        visit(self.lineGap);
        visit(self.advanceWidthMax);
        visit(self.minLeftSideBearing);
        visit(self.minRightSideBearing);
        visit(self.xMaxExtent);
        visit(self.caretSlopeRise);
        visit(self.caretSlopeRun);
        visit(self.caretOffset);
        // Visited as a whole array, so the visitor must handle std::array as well as plain
        // integers.
        visit(self.reserved);
        visit(self.metricDataFormat);
        visit(self.numberOfHMetrics);
    }

    void Read(ByteReader& in) { VisitFields(*this, FieldReader {in}); }
    void Write(ByteWriter& out) const { VisitFields(*this, FieldWriter {out}); }
};
