#pragma once
// Reading a CFF INDEX through a ByteReader. Every offset is checked: the
// offsets must start at 1 or above, never descend, and stay inside the
// reader's data, so that an object never reaches outside its INDEX. Anything
// else throws ByteReadError, as a read past the end does.

#include "formats/ByteReader.h"

#include <cstdint>
#include <span>
#include <vector>

struct CffIndexHeader {
    // count + 1 offsets as stored (1-based); empty for an INDEX of count 0.
    std::vector<uint32_t> offsets;
    // Reader position of the first data byte (the byte offset 1 points at).
    size_t dataStart = 0;

    size_t Count() const { return offsets.empty() ? 0 : offsets.size() - 1; }
    // Bytes from the first data byte to the end of the last object.
    size_t DataLength() const { return offsets.empty() ? 0 : offsets.back() - 1; }
};

// Reads count, offSize and the offsets at the reader's position and leaves the
// reader after the INDEX's data.
CffIndexHeader ReadCffIndexHeader(ByteReader& reader);

// Where an INDEX lies, read without keeping its offsets: its count and the
// length of its data. Every offset is checked as ReadCffIndexHeader checks
// it, and the reader is left after the INDEX's data.
struct CffIndexExtent {
    size_t count = 0;
    size_t dataLength = 0;
};
CffIndexExtent SkipCffIndex(ByteReader& reader);

// Where an object whose offset and the next one are these lies in an INDEX's
// data of `dataSize` bytes; false when the offsets are not in order inside
// the data (offsets count from 1).
bool CffObjectPlace(uint32_t offset, uint32_t nextOffset, size_t dataSize, size_t& start, size_t& length);

// An INDEX read where it lies: only the two offsets of the object asked for
// are decoded, so that a CharStrings INDEX of 65,536 offsets or a font DICT's
// thousands of subroutines cost nothing until a glyph needs them. Those two
// offsets are checked then, against each other and the data.
struct CffIndexInPlace {
    // count + 1 offsets of offSize bytes, as stored.
    std::span<const uint8_t> offsets;
    // From the byte offset 1 points at to the end of the last object.
    std::span<const uint8_t> data;
    uint8_t offSize = 0;
    size_t count = 0;

    // Where object i lies in `data`; false when there is no object i or its
    // offsets are not in order inside the data.
    bool Locate(size_t i, size_t& start, size_t& length) const;
    bool Object(size_t i, std::span<const uint8_t>& bytes) const;
};

// The INDEX at the reader's position, its offsets left unchecked but the
// last one, which sizes the data. Throws ByteReadError when the INDEX does
// not fit the reader.
CffIndexInPlace ViewCffIndex(ByteReader reader);

// The bytes of object i of an INDEX read from `reader`.
std::span<const uint8_t> CffIndexObject(const ByteReader& reader, const CffIndexHeader& index, size_t i);
