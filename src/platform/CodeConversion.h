#pragma once
// Conversions of a character code of any code kind into Shift-JIS, JIS X 0208
// or Unicode. Latin and symbol fonts use single-byte codes that are not
// Japanese, so the font kind takes part. Every function returns 0 when there
// is no such code.

#include <cstdint>

// The code system of a character code. 0 behaves exactly as Unicode.
namespace CodeKind {
inline constexpr int ShiftJis = 1;
inline constexpr int Jis = 2;
inline constexpr int Unicode = 3;
inline constexpr int Cid = 4;
} // namespace CodeKind

// The kind of the open font. Only Latin and Symbol change a conversion.
namespace FontKind {
inline constexpr int Japanese = 0;
inline constexpr int Latin = 1;
inline constexpr int Symbol = 2;
inline constexpr int Kana = 3;
inline constexpr int Gaiji = 4;
inline constexpr int Identity = 5;
} // namespace FontKind

uint32_t ConvertCodeToSJIS(uint32_t code, int codeKind, int fontKind);
uint32_t ConvertCodeToJIS(uint32_t code, int codeKind, int fontKind);
uint32_t ConvertCodeToUnicode(uint32_t code, int codeKind, int fontKind);

// Windows-1252 bytes 0x80-0x9F that are not C1 controls (0x8E and 0x9E are
// left out: they stay U+008E and U+009E like every other byte).
uint32_t Win1252ByteToUnicode(uint32_t byte);
// The character a byte of a single-byte (Latin or symbol) font stands for:
// the table's for the bytes it remaps, the byte itself for every other (ASCII
// and Latin-1); 0 for a value that is no byte.
uint32_t SingleByteFontChar(uint32_t byte);
uint32_t UnicodeToWin1252Byte(uint32_t code);

// Shift-JIS to JIS X 0208; the IBM extensions (lead bytes 0xFA-0xFC) first
// move onto their NEC equivalents, which have JIS positions.
uint32_t ShiftJisToJis(uint32_t shiftJis);
// JIS X 0208 to Shift-JIS by arithmetic alone; 0 for a row or cell outside 0x21-0x7E.
uint32_t JisToShiftJis(uint32_t jis);
uint32_t JisToUnicode(uint32_t jis);
