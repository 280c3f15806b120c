#pragma once
// The number coding of Type 1 charstrings. The interpreter keeps its pending
// operands as a run of encoded numbers, so operators that pass values on
// (div, callothersubr, pop) work on the run itself. Like the CFF decoders,
// nothing here reports an error: a byte that starts no number, or a number
// cut short by the end of the run, decodes as value 0 with 0 bytes.

#include <cstdint>
#include <span>
#include <vector>

using Type1Run = std::vector<uint8_t>;

struct Type1Number {
    int32_t value = 0;
    int length = 0; // bytes used; 0 when the run starts no number
};

// Writes the shortest encoding of v into out; returns its byte count (1, 2 or 5).
int EncodeType1Number(int32_t v, uint8_t out[5]);
Type1Number DecodeType1Number(std::span<const uint8_t> run);
// The numbers of the run up to the first byte that starts none.
std::vector<int32_t> DecodeType1Numbers(std::span<const uint8_t> run);
// When the run's numbers end exactly at its end, removes the last and returns
// it; otherwise leaves the run and returns 0.
int32_t PopType1Number(Type1Run& run);
void AppendType1Number(Type1Run& run, int32_t v);
