#pragma once
// The Unicode-range bits of the OS/2 table (ulUnicodeRange1..4), bits 0 to
// 122 with every block each bit stands for.

#include <array>
#include <cstddef>
#include <cstdint>

// Sets, in `ranges`, every bit whose blocks contain the code; leaves the
// other bits as they are.
void AddUnicodeRangeBits(uint32_t code, std::array<uint32_t, 4>& ranges);
