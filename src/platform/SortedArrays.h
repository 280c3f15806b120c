#pragma once
// Sets of glyph ids and character codes kept as ascending arrays of unsigned
// 16- or 32-bit values and searched by bisection, and the sorts that go with
// them. Arrays kept through the insert functions never hold duplicates.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Inserts the value in order unless it is present. Returns 1 when inserted, 0
// when already present; index receives the value's position in either case.
int InsertSortedWord(std::vector<uint16_t>& words, uint16_t value, int& index);
// Inserts the value in order; its index, or -1 when it was already present.
int InsertSortedDWord(std::vector<uint32_t>& dwords, uint32_t value);

// The index of the value, or -1 when absent.
int FindSortedWord(const std::vector<uint16_t>& words, uint16_t value);
int FindSortedDWord(const std::vector<uint32_t>& dwords, uint32_t value);

// The first index whose value is not below the value; count when all are below.
size_t LowerBoundWord(const uint16_t* values, size_t count, uint16_t value);

void SortWordArray(std::vector<uint16_t>& words);
void SortDWordArray(std::vector<uint32_t>& dwords);
// Sorts Unicode code points by their Shift-JIS codes; code points without one
// count as 0 and come first, in their original order.
void SortCodesByShiftJis(std::vector<uint32_t>& codePoints);

// Point record of the point sorts.
struct PointXY {
    double x;
    double y;
};

// Three-way comparisons of the point sorts: -1, 0 or 1, with coordinates
// closer than 1e-11 comparing equal.
int ComparePointsByX(const PointXY& a, const PointXY& b);
int ComparePointsByY(const PointXY& a, const PointXY& b);

void SortPointsByX(std::span<PointXY> points);
void SortPointsByY(std::span<PointXY> points);
