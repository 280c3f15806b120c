#pragma once
// The built-in reference data of the related-character window. The contents
// are generated from the Unicode Character Database when the program is
// built (tools/unicode/make_related_tables.py); only the shape lives here.

#include <cstddef>
#include <cstdint>

// One radical row. Membership comes from the ranges, the string and the
// extras only; the stroke count and the radical's own code are descriptive.
struct BushuRadicalEntry {
    uint32_t strokes;
    uint32_t radical;
    const char16_t* chars;   // 0-terminated UTF-16, surrogate pairs allowed
    const uint32_t* ranges;  // (first, last) pairs, inclusive, ended by a first of 0
    const uint32_t* extras;  // 0-terminated further code points
};

// Each string is one group of related characters (0-terminated UTF-16).
extern const char16_t* const RelatedCharGroupTable[];
extern const size_t RelatedCharGroupCount;

extern const BushuRadicalEntry BushuRadicalTable[];
extern const size_t BushuRadicalCount;
