#pragma once
// Whether a Hangul syllable is one Korean text is made of: one of the 2,350
// syllables of KS X 1001, the Korean standard set. False for the other
// syllables and for any other code point.
bool IsCommonHangulSyllable(char32_t code);
