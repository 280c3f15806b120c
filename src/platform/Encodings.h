#pragma once
// Single characters and byte runs between Shift-JIS (code page 932), UTF-16
// and Unicode code points. Conversions through the code page are exact: a
// character the code page can only approximate has no Shift-JIS code.

#include <QByteArray>
#include <QString>

#include <cstdint>

// The UTF-16 unit of a Shift-JIS code (one byte, or lead byte high and trail
// byte low); 0 when the code is not one valid character.
uint16_t ShiftJisCharToUnicode(uint32_t code);

// The Shift-JIS code of a UTF-16 unit: returns the byte count (1 or 2) and
// stores the code; 0 and code 0 when the code page has no exact character.
int UnicodeCharToShiftJis(uint32_t code, uint16_t& shiftJis);

// Shift-JIS bytes to big-endian UTF-16 (two bytes per character). Bytes that
// start no valid pair stand alone: ASCII as is, others as U+FEC0 + byte, so
// half-width katakana land on U+FF61-U+FF9F. An invalid pair gives U+0000.
QByteArray ShiftJisToUtf16BE(const QByteArray& shiftJis);

// Big-endian UTF-16 to Shift-JIS; units without a code are left out, and a
// trailing odd byte is ignored.
QByteArray Utf16BEToShiftJis(const QByteArray& utf16be);

// The text's UTF-16 units as little-endian bytes, without a byte-order mark.
QByteArray Utf16LEBytes(const QString& text);

// A base character followed by its variation selector (0 = none), with
// surrogate pairs where needed. A zero or out-of-range code point adds nothing.
QString CodePointsToUtf16(uint32_t base, uint32_t selector);

// Below U+10000 high = 0 and low = the code; up to U+10FFFF the surrogate
// pair; beyond that both outputs are left unchanged.
void CodePointToSurrogates(uint32_t codePoint, uint16_t& high, uint16_t& low);
// The code point of a surrogate pair; 0 when either unit is out of range.
uint32_t SurrogatesToCodePoint(uint16_t high, uint16_t low);

// True inside the NEC special row, the NEC-selected IBM extensions or the IBM
// extensions, codes that only some Japanese systems have.
bool IsMachineDependentShiftJis(uint32_t shiftJis);
// The first character of the text whose Shift-JIS code is machine-dependent; 0 when none.
uint16_t FindMachineDependentChar(const QString& text);

// Whether the text survives the lenient conversion to code page 932 (best-fit
// substitutes allowed) and back unchanged.
bool IsAnsiRoundTrip(const QString& text);
