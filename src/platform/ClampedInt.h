#pragma once
// Sums of values read from files, settings and fonts are taken in 64 bits and
// brought back into int here, so that hostile values saturate instead of
// overflowing.

#include <algorithm>
#include <cstdint>
#include <limits>

inline int ClampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline int ClampedSum(int64_t a, int64_t b)
{
    return ClampToInt(a + b);
}
