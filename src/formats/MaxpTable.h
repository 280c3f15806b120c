#pragma once
// The maxp table: version 0.5 (CFF outlines) holds numGlyphs only; version
// 1.0 adds the TrueType limits.

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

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

    void Read(ByteReader& in);
    void Write(ByteWriter& out) const;

private:
    // The thirteen limits of version 1.0, in table order.
    template <typename Self, typename Visit> static void ForEachLimit(Self& self, Visit visit);
};
