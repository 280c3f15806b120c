/*
 * Measures the bytes a GPOS table's offsets reach and sizes its read budget by them.
 */
#include "formats/GposReadBudget.h"

#include "formats/GposReach.h"

uint64_t GposReachedLength(const ByteReader& table)
{
    GposReach reach(LayoutReachBytes(table), false);
    return LayoutReachedLength(table, reach);
}

ReadBudget GposReadBudget(const ByteReader& table)
{
    return ReadBudget(size_t(GposReachedLength(table)));
}
