#include "platform/SortedArrays.h"

#include "platform/Encodings.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <utility>

namespace {

template <class T>
int findSorted(const std::vector<T>& values, T value)
{
    const auto it = std::lower_bound(values.begin(), values.end(), value);
    if (it == values.end() || *it != value)
        return -1;
    return static_cast<int>(it - values.begin());
}

int compareWithTolerance(double a, double b)
{
    if (std::fabs(a - b) < 1e-11)
        return 0;
    return a < b ? -1 : 1;
}

// Sorting by the exact value yields one of the orders the tolerant comparison
// allows, and unlike that comparison it is a strict weak order (NaN included),
// which the sort needs to stay inside the array.
template <double PointXY::*Coordinate>
void sortPoints(std::span<PointXY> points)
{
    std::stable_sort(points.begin(), points.end(), [](const PointXY& a, const PointXY& b) {
        return std::strong_order(a.*Coordinate, b.*Coordinate) < 0;
    });
}

} // namespace

int InsertSortedWord(std::vector<uint16_t>& words, uint16_t value, int& index)
{
    const auto it = std::lower_bound(words.begin(), words.end(), value);
    index = static_cast<int>(it - words.begin());
    if (it != words.end() && *it == value)
        return 0;
    words.insert(it, value);
    return 1;
}

int InsertSortedDWord(std::vector<uint32_t>& dwords, uint32_t value)
{
    const auto it = std::lower_bound(dwords.begin(), dwords.end(), value);
    if (it != dwords.end() && *it == value)
        return -1;
    const int index = static_cast<int>(it - dwords.begin());
    dwords.insert(it, value);
    return index;
}

int FindSortedWord(const std::vector<uint16_t>& words, uint16_t value)
{
    return findSorted(words, value);
}

int FindSortedDWord(const std::vector<uint32_t>& dwords, uint32_t value)
{
    return findSorted(dwords, value);
}

size_t LowerBoundWord(const uint16_t* values, size_t count, uint16_t value)
{
    if (!values)
        return 0;
    return static_cast<size_t>(std::lower_bound(values, values + count, value) - values);
}

void SortWordArray(std::vector<uint16_t>& words)
{
    std::sort(words.begin(), words.end());
}

// Unsigned order, the order the insert and search functions keep, for every
// value including those of 2^31 and above.
void SortDWordArray(std::vector<uint32_t>& dwords)
{
    std::sort(dwords.begin(), dwords.end());
}

void SortCodesByShiftJis(std::vector<uint32_t>& codePoints)
{
    // Each code is converted once, not once per comparison.
    std::vector<std::pair<uint16_t, uint32_t>> keyed;
    keyed.reserve(codePoints.size());
    for (const uint32_t code : codePoints) {
        uint16_t shiftJis = 0;
        UnicodeCharToShiftJis(code, shiftJis);
        keyed.emplace_back(shiftJis, code);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        codePoints[i] = keyed[i].second;
}

int ComparePointsByX(const PointXY& a, const PointXY& b)
{
    return compareWithTolerance(a.x, b.x);
}

int ComparePointsByY(const PointXY& a, const PointXY& b)
{
    return compareWithTolerance(a.y, b.y);
}

void SortPointsByX(std::span<PointXY> points)
{
    sortPoints<&PointXY::x>(points);
}

void SortPointsByY(std::span<PointXY> points)
{
    sortPoints<&PointXY::y>(points);
}
