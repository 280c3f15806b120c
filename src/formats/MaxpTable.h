/*
 * Holds the maxp values and describes their file layout once, in VisitFields(). Read() and Write()
 * pass it a different visitor each, so a change of order or of the version rule there reaches
 * both.
 */
#pragma once
// The maxp table: version 0.5 (CFF outlines) holds numGlyphs only; version
// 1.0 adds the TrueType limits.

#include "formats/TableFields.h"

#include <cstdint>

struct MaxpTable {
    static constexpr uint32_t kVersion10 = 0x00010000;

    uint32_t version = 0;
    uint16_t numGlyphs = 0;
    uint16_t maxPoints = 0;
    uint16_t maxContours = 0;
    uint16_t maxCompositePoints = 0;
    uint16_t maxCompositeContours = 0;
    uint16_t maxZones = 0;
    uint16_t maxTwilightPoints = 0;
    uint16_t maxStorage = 0;
    uint16_t maxFunctionDefs = 0;
    uint16_t maxInstructionDefs = 0;
    uint16_t maxStackElements = 0;
    uint16_t maxSizeOfInstructions = 0;
    uint16_t maxComponentElements = 0;
    uint16_t maxComponentDepth = 0;

    // The fields in file order: the thirteen limits only from version 1.0 on.
    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        visit(self.version);
        visit(self.numGlyphs);
        // The version was visited just above, so when reading this tests the value from the file.
        // Below 1.0 the limits are not touched: they stay 0 in a fresh table and keep their old
        // values in a reused one.
        if (self.version < kVersion10)
            return;
        // The order is the file format itself; moving an entry would shift the values that follow
        // it.
        for (auto* field : {&self.maxPoints, &self.maxContours, &self.maxCompositePoints,
                 &self.maxCompositeContours, &self.maxZones, &self.maxTwilightPoints, &self.maxStorage,
                 &self.maxFunctionDefs, &self.maxInstructionDefs, &self.maxStackElements,
                 &self.maxSizeOfInstructions, &self.maxComponentElements, &self.maxComponentDepth})
            visit(*field);
    }

    void Read(ByteReader& in) { VisitFields(*this, FieldReader {in}); }
    void Write(ByteWriter& out) const { VisitFields(*this, FieldWriter {out}); }
};
