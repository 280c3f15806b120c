#pragma once
// Which code points are in use: assigned in the newest Unicode data on the
// building machine, or in a block allocated to emoji and symbols (assigned
// yet or not, so that next year's emoji count before any table knows them).
// Whether a text holds a character at all must not hang on the age of the
// toolkit's tables. The table is generated from the Unicode data at build time.

// False for a code point no data assigns outside those blocks, a
// noncharacter among them.
bool IsCodeInUse(char32_t code);
