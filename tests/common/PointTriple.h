#pragma once
// An outline point as a plain (x, y, flags) triple that gtest compares and
// prints, for expected points written as tables.

#include <ostream>

struct Pt {
    int x, y, flags;
    bool operator==(const Pt&) const = default;
};

inline void PrintTo(const Pt& p, std::ostream* os)
{
    *os << "(" << p.x << "," << p.y << "," << std::hex << p.flags << std::dec << ")";
}
