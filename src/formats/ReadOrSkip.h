#pragma once
// Reading a record of a layout table that may reach outside the table: the
// record read costs only itself, while a table past its read budget still
// ends the whole read.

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
