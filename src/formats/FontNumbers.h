#pragma once
// Number formats of font files (16.16 Fixed, F2Dot14, big-endian integers,
// LONGDATETIME), the sfnt table checksum, and two number texts shown to the
// user. Every function is a pure function of its arguments.

#include <QString>

#include <cstddef>
#include <cstdint>

// Sum modulo 2^32 of the bytes read as big-endian 32-bit words; a final group
// of 1 to 3 bytes counts as a word padded with zero bytes.
uint32_t CalcTableChecksum(const uint8_t* data, uint32_t length);

// The same sum over bytes handed in piece by piece, pieces of any length:
// each byte counts at its place in the whole.
class TableChecksum {
public:
    void Add(const uint8_t* data, size_t length);
    uint32_t Sum() const { return m_sum + m_partial; }

private:
    uint32_t m_sum = 0;
    // The word being filled and how many of its bytes are in.
    uint32_t m_partial = 0;
    unsigned m_filled = 0;
};

// Seconds since 1970-01-01 to seconds since 1904-01-01 (the head table's
// created and modified fields); also stored in longDateTime.
int64_t TimeToLongDateTime(int64_t time, int64_t& longDateTime);

// x times 65536 truncated toward zero; values beyond the Fixed range are
// clamped to its ends and NaN gives 0.
int32_t DoubleToFixed(double x);
double FixedToDouble(int32_t fixed);
// The integer part plus 1 when the fraction is one half or more.
int FixedToRoundedInt(int32_t fixed);

// The value (its low 16 bits as a signed number) times the F2Dot14 factor,
// truncated toward zero.
int MulF2Dot14(int value, uint16_t f2dot14);

// 0 for 0, else the largest e with 2^e <= v.
uint8_t FloorLog2(uint16_t v);

uint32_t ReadU32BE(const uint8_t* bytes);
// Write the bytes of one unit in reverse order (big-endian to host and back).
void SwapBytes32(const uint8_t* source, uint8_t* target);
void SwapBytes16(const uint8_t* source, uint8_t* target);
// Copies count / 2 16-bit units with their two bytes swapped; returns the
// source position after the last unit copied. Source and target may be the same.
const uint8_t* SwapBytePairs(const uint8_t* source, uint8_t* target, size_t count);

// The quotient with two decimals below 10, one below 100, none from 100 on.
QString FormatSizeNumber(double value);
// A byte count in TB, GB, MB or KB above each unit, else in Bytes.
QString FormatByteSize(uint64_t bytes);
// Decimal digits in groups of three separated by ",", with "-" in front of a
// negative value.
QString FormatGroupedNumber(int value);
