/*
 * Holds the vhea fields as plain numbers and lists them once, in file order, in a visitor that
 * serves both reading and writing. Nothing is checked or computed here, so a count that grows in
 * vmtx has to be stored back by the caller.
 */
#pragma once
// The vhea table (version 1.0 or 1.1, kept as stored).

#include "formats/TableFields.h"

#include <array>
#include <cstdint>

struct VheaTable {
    // 4 bytes of version, 11 single 16-bit fields before and 8 bytes of reserved words and 4 after
    // would overshoot; the sum is 4 + 12 * 2 + 4 * 2 = 36.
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

    // The fields in file order.
    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        visit(self.version);
        visit(self.vertTypoAscender);
        visit(self.vertTypoDescender);
        visit(self.vertTypoLineGap);
        visit(self.advanceHeightMax);
        visit(self.minTopSideBearing);
        visit(self.minBottomSideBearing);
        visit(self.yMaxExtent);
        visit(self.caretSlopeRise);
        visit(self.caretSlopeRun);
        visit(self.caretOffset);
        visit(self.reserved);
        visit(self.metricDataFormat);
        visit(self.numOfLongVerMetrics);
    }

    void Read(ByteReader& in) { VisitFields(*this, FieldReader {in}); }
    // Self is deduced as const here and as mutable in Read, which lets one field list serve both.
    void Write(ByteWriter& out) const { VisitFields(*this, FieldWriter {out}); }
};
