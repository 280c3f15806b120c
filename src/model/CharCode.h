#pragma once
// A character code in the code kind of its context (Shift-JIS, JIS, Unicode
// or CID), with the variation selector when the code names an ideographic
// variation sequence. Arrays of them are kept sorted and searched by bisection.

#include <compare>
#include <cstdint>
#include <vector>

class CCharCode {
public:
    CCharCode() = default;
    CCharCode(uint32_t charCode, uint32_t variationSelector) : code(charCode), selector(variationSelector) {}

    // Code first, then selector, both unsigned.
    auto operator<=>(const CCharCode&) const = default;

    uint32_t code = 0;
    // U+FE00..U+FE0F or U+E0100..U+E01EF for a variation sequence, 0 otherwise.
    uint32_t selector = 0;
};

// Sorts by code, then by selector.
void SortCharCodes(std::vector<CCharCode>& codes);

// Index of the first element whose code is not below `code` (the selector is
// not compared), the element count when every code is smaller, -1 for an
// empty array. `codes` must be sorted.
int FindCharCodeIndex(const std::vector<CCharCode>& codes, uint32_t code);
