#pragma once
// Builds small cmap tables byte by byte for the tests of the cmap reader, the
// lookups and the maps built from them.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace CmapBuilder {

// A format-4 segment: idRangeOffset 0 with idDelta when `glyphs` is empty,
// else one glyph-array word per code (0 = no glyph).
struct Segment {
    uint16_t start;
    uint16_t end;
    int16_t delta = 0;
    std::vector<uint16_t> glyphs = {};
};

// Segments in order; the 0xFFFF terminator is appended.
QByteArray Format4(const std::vector<Segment>& segments);

struct Group {
    uint32_t start;
    uint32_t end;
    uint32_t glyph;
};
QByteArray Format12(const std::vector<Group>& groups);

// A mapping of single codes, for format 2: one-byte codes below 0x100 go to
// subheader 0, two-byte codes to one subheader per lead byte.
struct Mapping {
    uint16_t code;
    uint16_t glyph;
};
QByteArray Format2(const std::vector<Mapping>& mappings);

QByteArray Format6(uint16_t firstCode, const std::vector<uint16_t>& glyphs);

struct UvsRecord {
    uint32_t selector;
    std::vector<std::pair<uint32_t, uint8_t>> defaultRanges;
    std::vector<std::pair<uint32_t, uint16_t>> mappings;
};
QByteArray Format14(const std::vector<UvsRecord>& records);

struct Record {
    uint16_t platform;
    uint16_t encoding;
    // Index into the subtables of Table().
    int subtable;
};

// Lays the subtables out after the encoding records, in the order given.
QByteArray Table(const std::vector<Record>& records, const std::vector<QByteArray>& subtables);

// A table with a single (3,1) format-4 subtable mapping each code to its glyph.
QByteArray Unicode(const std::vector<Mapping>& mappings);

} // namespace CmapBuilder
