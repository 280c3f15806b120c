#pragma once
// Which code points are in use: assigned in the newest Unicode data there is
// (the private use planes included), or in a block allocated to emoji and
// symbols (assigned yet or not, so that next year's emoji count before any
// table knows them). Whether a text holds a character at all must hang
// neither on the age of the toolkit's tables nor on that of the Unicode data
// of the building machine: the table is generated once from an npm package of
// the Unicode data and kept in the repository (AssignedCodes.cpp, written by
// tools/unicode/make_assigned_codes.py).

// False for a code point no data assigns outside those blocks, a
// noncharacter among them.
bool IsCodeInUse(char32_t code);
