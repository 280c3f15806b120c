#pragma once
// Whether Japanese words hold the half-width katakana pair of ﾂ (code page
// 932 C2) and the half-width character whose code page 932 byte is `second`
// (A1-BF): true for ﾂｰ and ﾂｱ, as in ツアー, and for ﾂ｡ after a word that
// ends in ツ; false for ﾂｩ and ﾂ｢, which no word holds and whose bytes are
// the UTF-8 of © and ¢.
bool IsHalfWidthTsuPairOfJapaneseWords(unsigned char second);
