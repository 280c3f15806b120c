/*
 * Orders character codes and finds them by bisection, which depends on the order the sort leaves.
 */
#include "model/CharCode.h"

#include <algorithm>

void SortCharCodes(std::vector<CCharCode>& codes)
{
    std::sort(codes.begin(), codes.end());
}

int FindCharCodeIndex(const std::vector<CCharCode>& codes, uint32_t code)
{
    if (codes.empty())
        return -1;
    // In codes 5, 9, 9 a search for 9 gives 1, for 10 gives 3.
    const auto it = std::lower_bound(codes.begin(), codes.end(), code,
                                     [](const CCharCode& entry, uint32_t key) { return entry.code < key; });
    return static_cast<int>(it - codes.begin());
}
