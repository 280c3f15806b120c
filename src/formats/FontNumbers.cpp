/*
 * Turns the numbers of a font file into host integers, doubles and user texts, and back, by plain
 * arithmetic on the arguments. CalcTableChecksum runs a TableChecksum over one block, so summing
 * whole or in pieces gives the same result; what lasts between calls of Add is the object's
 * running sum and its unfinished word. SwapBytePairs works through SwapBytes16, and FormatByteSize
 * picks the unit but leaves the decimals to FormatSizeNumber.
 */
#include "formats/FontNumbers.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>

namespace {

constexpr bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int64_t secondsFrom1904To1970()
{
    // 1904 to 1969 are 66 years with 17 leap days: 24,107 days of 86,400 seconds, which is the
    // total asserted below.
    int64_t seconds = 0;
    for (int year = 1904; year < 1970; ++year)
        seconds += isLeapYear(year) ? 31'622'400 : 31'536'000;
    return seconds;
}

constexpr int64_t kSecondsFrom1904To1970 = secondsFrom1904To1970();
static_assert(kSecondsFrom1904To1970 == 2'082'844'800);

QString formatDouble(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

} // namespace

namespace {

// The sum of `count` big-endian words from `data`.
uint32_t SumWords(const uint8_t* data, size_t count)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t word;
        // Copied out because the data may start at any address, while a direct 32-bit read needs
        // an aligned one.
        std::memcpy(&word, data + 4 * i, 4);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap32(word);
        sum += word;
    }
    return sum;
}

} // namespace

uint32_t CalcTableChecksum(const uint8_t* data, uint32_t length)
{
    if (!data)
        return 0;
    TableChecksum sum;
    sum.Add(data, length);
    return sum.Sum();
}

void TableChecksum::Add(const uint8_t* data, size_t length)
{
    size_t i = 0;
    // First the word the last piece left unfinished.
    while (i < length && m_filled != 0) {
        // Bytes fill the word from its top: after a piece of 3 bytes m_filled is 3, so the next
        // byte is shifted by 24 - 24 = 0 and completes the word.
        m_partial |= uint32_t(data[i++]) << (24 - 8 * m_filled);
        if (++m_filled == 4) {
            m_sum += m_partial;
            m_partial = 0;
            m_filled = 0;
        }
    }
    if (m_filled != 0)
        return;
    const size_t words = (length - i) / 4;
    m_sum += SumWords(data + i, words);
    // The 1 to 3 bytes left over stay in m_partial with zeros below them, so Sum() holds at any
    // moment and a later Add can go on filling the same word.
    for (i += 4 * words; i < length; ++i)
        m_partial |= uint32_t(data[i]) << (24 - 8 * m_filled++);
}

int64_t TimeToLongDateTime(int64_t time, int64_t& longDateTime)
{
    // Wraps like the 64-bit addition it is instead of overflowing.
    longDateTime = static_cast<int64_t>(static_cast<uint64_t>(time) + kSecondsFrom1904To1970);
    return longDateTime;
}

int32_t DoubleToFixed(double x)
{
    if (std::isnan(x))
        return 0;
    // The range is tested before the cast because converting a double outside int32_t is
    // undefined. 1.5 becomes 98304; 40000.0 is held at the maximum.
    const double scaled = std::trunc(x * 65536.0);
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(scaled);
}

double FixedToDouble(int32_t fixed)
{
    return fixed / 65536.0;
}

int FixedToRoundedInt(int32_t fixed)
{
    // The shift rounds down for negative values too, so a half goes up: -1.5 is 0xFFFE8000, which
    // splits into -2 and a fraction of 0x8000 and gives -1.
    const int integerPart = fixed >> 16;
    return (fixed & 0xFFFF) >= 0x8000 ? integerPart + 1 : integerPart;
}

int MulF2Dot14(int value, uint16_t f2dot14)
{
    // The signed 16-bit reading of an F2Dot14 is its value in units of 1/16384,
    // so the product is exact and division truncates toward zero.
    const int32_t factor = static_cast<int16_t>(f2dot14);
    // With both operands in 16 bits the product is at most 2^30 and fits int32_t. For -3 times
    // 0x6000 (1.5) it is -73728, and the division gives -4.
    const int32_t operand = static_cast<int16_t>(value & 0xFFFF);
    return static_cast<int>(factor * operand / 16384);
}

uint8_t FloorLog2(uint16_t v)
{
    uint8_t e = 0;
    while (v > 1) {
        v >>= 1;
        ++e;
    }
    return e;
}

uint32_t ReadU32BE(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16
        | static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

void SwapBytes32(const uint8_t* source, uint8_t* target)
{
    // All four bytes are read before the first is written, so source and target may be the same.
    const uint8_t b[4] = {source[0], source[1], source[2], source[3]};
    target[0] = b[3];
    target[1] = b[2];
    target[2] = b[1];
    target[3] = b[0];
}

void SwapBytes16(const uint8_t* source, uint8_t* target)
{
    const uint8_t b0 = source[0];
    target[0] = source[1];
    target[1] = b0;
}

const uint8_t* SwapBytePairs(const uint8_t* source, uint8_t* target, size_t count)
{
    // count is in bytes, and an odd last byte is left alone: with 5, two units are swapped and
    // source + 4 is returned.
    for (size_t unit = 0; unit < count / 2; ++unit) {
        SwapBytes16(source, target);
        source += 2;
        target += 2;
    }
    return source;
}

QString FormatSizeNumber(double value)
{
    if (value < 10)
        return formatDouble("%.2f", value);
    if (value < 100)
        return formatDouble("%.1f", value);
    return formatDouble("%.0f", value);
}

QString FormatByteSize(uint64_t bytes)
{
    struct Unit {
        uint64_t size;
        const char* name;
    };
    static constexpr Unit kUnits[] = {
        {1ull << 40, " TB"}, {1ull << 30, " GB"}, {1ull << 20, " MB"}, {1ull << 10, " KB"}};
    for (const Unit& unit : kUnits) {
        // Largest unit first, and only when exceeded: 1536 gives "1.50 KB", while exactly 1024
        // stays "1024 Bytes".
        if (bytes > unit.size)
            return FormatSizeNumber(static_cast<double>(bytes) / static_cast<double>(unit.size))
                + QLatin1String(unit.name);
    }
    return QString::number(bytes) + QLatin1String(" Bytes");
}

QString FormatGroupedNumber(int value)
{
    // The magnitude as unsigned, so that the most negative value has one too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    QString text;
    int digits = 0;
    // Digits come lowest first and go in front of the text. The body runs once even for 0, which
    // gives "0".
    do {
        if (digits > 0 && digits % 3 == 0)
            text.prepend(QLatin1Char(','));
        text.prepend(QLatin1Char(static_cast<char>('0' + magnitude % 10)));
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}
