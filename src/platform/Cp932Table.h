#pragma once
// Code page 932 carried as data: every code that decodes to one UTF-16 unit,
// and which code a unit encodes to where that is not the lowest code that
// decodes to it. Written from the C library's conversion by
// tools/codepage/make_cp932_table.py.

#include <cstdint>
#include <span>

// A run of consecutive valid codes (one byte, or lead byte high and trail byte low).
struct Cp932CodeRange {
    uint16_t first;
    uint16_t count;
};

// A unit and its exact code; 0xFFFF when the unit has none.
struct Cp932UnitCode {
    uint16_t unit;
    uint16_t code;
};

// The runs of valid codes, ascending.
std::span<const Cp932CodeRange> Cp932CodeRanges();
// The unit of each code of the runs, in the same order.
std::span<const uint16_t> Cp932UnitsInCodeOrder();
// The units whose exact code is not the lowest code decoding to them, ascending.
std::span<const Cp932UnitCode> Cp932PreferredCodes();
