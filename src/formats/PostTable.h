#pragma once
// The 32-byte header of the post table; glyph names are not read.

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <cstdint>

struct PostTable {
    static constexpr size_t kSize = 32;

    uint32_t version = 0;     // Fixed
    uint32_t italicAngle = 0; // Fixed
    int16_t underlinePosition = 0;
    int16_t underlineThickness = 0;
    uint32_t isFixedPitch = 0;
    uint32_t minMemType42 = 0;
    uint32_t maxMemType42 = 0;
    uint32_t minMemType1 = 0;
    uint32_t maxMemType1 = 0;

    void Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};
