#pragma once
// One list of fields per table serves both directions: a table lists its
// fields in file order once (VisitFields), and these visitors read or write
// each by its type's width.

#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"

#include <array>
#include <cstdint>

struct FieldReader {
    ByteReader& in;

    void operator()(uint32_t& value) { value = in.u32(); }
    void operator()(uint16_t& value) { value = in.u16(); }
    void operator()(int16_t& value) { value = in.s16(); }
    void operator()(int64_t& value) { value = in.s64(); }
    void operator()(uint8_t& value) { value = in.u8(); }
    template <typename T, size_t N> void operator()(std::array<T, N>& values)
    {
        for (T& value : values)
            (*this)(value);
    }
};

struct FieldWriter {
    ByteWriter& out;

    void operator()(uint32_t value) { out.u32(value); }
    void operator()(uint16_t value) { out.u16(value); }
    void operator()(int16_t value) { out.s16(value); }
    void operator()(int64_t value) { out.u64(static_cast<uint64_t>(value)); }
    void operator()(uint8_t value) { out.u8(value); }
    template <typename T, size_t N> void operator()(const std::array<T, N>& values)
    {
        for (const T& value : values)
            (*this)(value);
    }
};
