#pragma once
// The VORG table: the default vertical origin and the glyphs that differ
// from it, sorted by glyph id as the format requires.

#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"

#include <cstdint>
#include <vector>

struct sfnt_vorg_vertOriginYMetrics {
    uint16_t glyphIndex = 0;
    int16_t vertOriginY = 0;

    bool operator==(const sfnt_vorg_vertOriginYMetrics&) const = default;
};

struct VorgTable {
    uint16_t majorVersion = 0;
    uint16_t minorVersion = 0;
    int16_t defaultVertOriginY = 0;
    uint16_t numVertOriginYMetrics = 0;
    std::vector<sfnt_vorg_vertOriginYMetrics> vertOriginYMetrics;

    void Read(ByteReader& in);
    // Writes numVertOriginYMetrics records; whoever adds a record counts it.
    void Write(ByteWriter& out) const;
    // The bytes Write writes.
    uint32_t ByteSize() const { return 8 + 4 * uint32_t(numVertOriginYMetrics); }
};
