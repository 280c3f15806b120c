#pragma once
// Which ideographs of extension A and the unified block (U+3400-U+9FFF)
// people write: those of the Unihan core set, which every East Asian locale
// needs. The table is generated from the Unicode data at build time.

// False for an ideograph outside the core set and for any other code point.
bool IsWrittenIdeograph(char32_t code);
