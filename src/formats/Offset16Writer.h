#pragma once
// A writer of tables whose offsets and counts are 16-bit: it notes any
// that would not fit instead of writing it cut short.

#include "formats/ByteWriter.h"

#include <cstdint>

class Offset16Writer {
public:
    ByteWriter out;
    bool fits = true;

    void offset16(uint64_t value)
    {
        fits = fits && value <= 0xFFFF;
        out.u16(uint32_t(value));
    }
    void patch16(size_t at, uint64_t value)
    {
        fits = fits && value <= 0xFFFF;
        out.u16At(at, uint32_t(value));
    }
};
