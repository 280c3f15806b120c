#pragma once
// The fixed tables behind the character table's code rows: the first code
// of every 16-code row of the Shift-JIS and JIS tables, and the named code
// ranges the range combo box offers for each code kind.

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

struct CodeRangeName {
    const char* label; // UTF-8
    uint32_t first;
};

// 14 single-byte rows, then twelve rows per lead byte 0x81-0x9F and
// 0xE0-0xEE, the private-use leads 0xF0-0xF9 only with `withPrivateUse`,
// then 0xFA-0xFC: 602 rows, or 722.
std::vector<uint16_t> BuildSjisRowStarts(bool withPrivateUse);
// 14 single-byte rows, then six rows per first byte 0x21-0x7E: 578 rows.
std::vector<uint16_t> BuildJisRowStarts();

// The range combo's rows: Shift-JIS (15, or 17 with the private-use area),
// JIS (15), Unicode (65, or 66 with the supplementary planes).
std::span<const CodeRangeName> SjisRangeNames(bool withPrivateUse);
std::span<const CodeRangeName> JisRangeNames();
std::span<const CodeRangeName> UnicodeRangeNames(bool withPlanes);

// The row of `ranges` whose span holds `code`: the last one whose first code
// is not above it, the last row when none below it matches.
int FindCodeRange(std::span<const CodeRangeName> ranges, uint32_t code);
