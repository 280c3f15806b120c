#pragma once
// Reading a record of a layout table that may reach outside the table: the
// record read costs only itself, while a table past its read budget ends
// the whole read, or, read subtable by subtable, the subtable that went
// past it.

#include "formats/ReadBudget.h"

// Runs `read`; a ByteReadError it meets (a record outside the table) ends
// only `read`, a ReadBudgetExceeded goes on to the caller.
template <typename Read>
void ReadOrSkip(Read read)
{
    try {
        read();
    } catch (const ReadBudgetExceeded&) {
        throw;
    } catch (const ByteReadError&) {
    }
}

// What stopped the read of one subtable, if anything.
enum class SubtableRead {
    Read,
    // A record lies outside the table.
    Damaged,
    // The table's budget was spent: the table expands past what its size
    // may hold, which a valid table may do.
    PastBudget,
};

// The subtables a feature names that could not be read, each costing only
// itself, by what stopped them.
struct UnreadSubtables {
    size_t damaged = 0;
    size_t pastBudget = 0;

    void Count(SubtableRead read)
    {
        if (read == SubtableRead::Damaged)
            ++damaged;
        else if (read == SubtableRead::PastBudget)
            ++pastBudget;
    }
};

// Runs `read` for one subtable of a feature: whatever stops it, a record
// outside the table or the table's budget spent, costs that subtable only.
// What it spent stays spent, so the budget still bounds the whole table.
template <typename Read>
SubtableRead ReadSubtableOrSkip(Read read)
{
    try {
        read();
        return SubtableRead::Read;
    } catch (const ReadBudgetExceeded&) {
        return SubtableRead::PastBudget;
    } catch (const ByteReadError&) {
        return SubtableRead::Damaged;
    }
}
