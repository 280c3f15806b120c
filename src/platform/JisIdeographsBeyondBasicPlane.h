#pragma once
// Whether an ideograph beyond the basic plane is one Japanese text is made
// of: one of the ideographs of planes 2 and 3 that JIS X 0213 holds. False
// for the other ideographs there and for any other code point.
bool IsJisIdeographBeyondBasicPlane(char32_t code);
