#pragma once
// The lookup indexes that (chained) context subtables name inside their
// rules: a table rewritten around them must never put another lookup at an
// index one of them names.

#include "formats/ByteReader.h"
#include "formats/ReadBudget.h"

#include <cstdint>
#include <vector>

// The lookup indexes the context (`chained` false) or chained context
// subtable at `position` names, in any of its three formats; throws
// ByteReadError where it reaches outside the table. Every rule set, rule
// and record is spent from `budget` (ReadBudgetExceeded past it): rule sets
// and rules may be named many times over, and a rule named again is read once.
std::vector<uint16_t> ContextNamedLookups(const ByteReader& table, size_t position, bool chained, ReadBudget& budget);
