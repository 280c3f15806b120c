/*
 * Converts between code page 932, UTF-16 and code points. The single-character lookups index two
 * 65536-entry tables, built together on first use and constant afterwards, and the byte-run
 * converters are loops over those lookups. Surrogate arithmetic stands apart from the tables. The
 * round-trip test uses the Cp932 functions instead, because it allows substitutes that the exact
 * tables do not have.
 */
#include "platform/Encodings.h"

#include "platform/Cp932.h"
#include "platform/Cp932Table.h"

#include <span>
#include <vector>

namespace {

// 0xFF is never a trail byte, so no character has this code.
constexpr uint16_t kNoShiftJis = 0xFFFF;

// Both directions of code page 932 for single characters, unpacked once from
// the table the program carries, so that a lookup costs no conversion call.
struct Cp932Tables {
    // Indexed by code; 0 marks a code without a character.
    std::vector<uint16_t> toUnicode = std::vector<uint16_t>(0x10000, 0);
    std::vector<uint16_t> toShiftJis = std::vector<uint16_t>(0x10000, kNoShiftJis);
};

Cp932Tables buildTables()
{
    Cp932Tables tables;
    const std::span<const uint16_t> units = Cp932UnitsInCodeOrder();
    // Runs on across the ranges: the units lie back to back with nothing stored for the gaps, so
    // it must advance exactly once per code or every later character shifts.
    size_t next = 0;
    for (const Cp932CodeRange& range : Cp932CodeRanges()) {
        for (uint32_t code = range.first; code < uint32_t(range.first) + range.count; ++code) {
            const uint16_t unit = units[next++];
            tables.toUnicode[code] = unit;
            // Codes ascend: a unit decoded from several codes keeps the lowest.
            if (tables.toShiftJis[unit] == kNoShiftJis)
                tables.toShiftJis[unit] = static_cast<uint16_t>(code);
        }
    }
    // The IBM extensions appear twice in the code page; the encoder's choice wins.
    for (const Cp932UnitCode& preferred : Cp932PreferredCodes())
        tables.toShiftJis[preferred.unit] = preferred.code;
    return tables;
}

const Cp932Tables& cp932Tables()
{
    static const Cp932Tables tables = buildTables();
    return tables;
}

bool isTrailByte(uint8_t b)
{
    // 0x7F is a hole inside the trail range.
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

void appendUnitBE(QByteArray& out, uint16_t unit)
{
    out.append(static_cast<char>(unit >> 8));
    out.append(static_cast<char>(unit & 0xFF));
}

void appendCodePoint(QString& out, uint32_t codePoint)
{
    // Zero means no selector to CodePointsToUtf16. The upper bound matters too, since
    // CodePointToSurrogates would leave both units at 0 and a NUL would be appended.
    if (codePoint == 0 || codePoint > 0x10FFFF)
        return;
    uint16_t high = 0;
    uint16_t low = 0;
    CodePointToSurrogates(codePoint, high, low);
    if (high != 0)
        out.append(QChar(high));
    out.append(QChar(low));
}

} // namespace

uint16_t ShiftJisCharToUnicode(uint32_t code)
{
    if (code > 0xFFFF)
        return 0;
    return cp932Tables().toUnicode[code];
}

int UnicodeCharToShiftJis(uint32_t code, uint16_t& shiftJis)
{
    shiftJis = 0;
    if (code > 0xFFFF)
        return 0;
    const uint16_t found = cp932Tables().toShiftJis[code];
    if (found == kNoShiftJis)
        return 0;
    shiftJis = found;
    // Codes up to 0xFF are single bytes; a larger one holds the lead byte high, so 0x8341 counts
    // as 2.
    return found > 0xFF ? 2 : 1;
}

QByteArray ShiftJisToUtf16BE(const QByteArray& shiftJis)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(shiftJis.constData());
    const qsizetype n = shiftJis.size();
    QByteArray out;
    out.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        // The pair test looks only at byte ranges. 0x83 0x41 is looked up as 0x8341 and both bytes
        // are consumed; a lead byte at the very end, or before an impossible trail byte, falls
        // through and is converted alone.
        if (Cp932::isLeadByte(b) && i < n - 1 && isTrailByte(bytes[i + 1])) {
            appendUnitBE(out, ShiftJisCharToUnicode(static_cast<uint32_t>(b << 8 | bytes[i + 1])));
            ++i;
            continue;
        }
        // Half-width katakana come out by the offset alone: 0xB1 gives 0xFEC0 + 0xB1 = U+FF71.
        appendUnitBE(out, b < 0x80 ? b : static_cast<uint16_t>(0xFEC0 + b));
    }
    return out;
}

QByteArray Utf16BEToShiftJis(const QByteArray& utf16be)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf16be.constData());
    QByteArray out;
    for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2) {
        uint16_t code = 0;
        const int count = UnicodeCharToShiftJis(static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]), code);
        // The lead byte goes out first, and only for two-byte codes; a count of 0 appends nothing,
        // which drops the unit.
        if (count == 2)
            out.append(static_cast<char>(code >> 8));
        if (count > 0)
            out.append(static_cast<char>(code & 0xFF));
    }
    return out;
}

QString CodePointsToUtf16(uint32_t base, uint32_t selector)
{
    QString out;
    appendCodePoint(out, base);
    appendCodePoint(out, selector);
    return out;
}

void CodePointToSurrogates(uint32_t codePoint, uint16_t& high, uint16_t& low)
{
    if (codePoint < 0x10000) {
        high = 0;
        low = static_cast<uint16_t>(codePoint);
        return;
    }
    if (codePoint > 0x10FFFF)
        return;
    high = static_cast<uint16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    // The low ten bits need no subtraction, as 0x10000 has none of them set. U+20BB7 gives high
    // 0xD800 + 0x42 = 0xD842 and low 0xDC00 + 0x3B7 = 0xDFB7.
    low = static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF));
}

uint32_t SurrogatesToCodePoint(uint16_t high, uint16_t low)
{
    if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
        return 0;
    // Undoes the split: 0xD842 and 0xDFB7 give 0x10800 + 0x3B7 + 0x10000 = U+20BB7.
    return (static_cast<uint32_t>(high - 0xD800) << 10) + (low - 0xDC00u) + 0x10000;
}

bool IsMachineDependentShiftJis(uint32_t shiftJis)
{
    // Plain numeric intervals, which also contain values with an impossible trail byte such as
    // 0x877F. FindMachineDependentChar passes only codes that the table returned.
    return (shiftJis >= 0x8740 && shiftJis <= 0x879C) || (shiftJis >= 0xED40 && shiftJis <= 0xEEFC)
        || (shiftJis >= 0xFA40 && shiftJis <= 0xFC4B);
}

uint16_t FindMachineDependentChar(const QString& text)
{
    for (const QChar ch : text) {
        uint16_t code = 0;
        if (UnicodeCharToShiftJis(ch.unicode(), code) > 0 && IsMachineDependentShiftJis(code))
            return ch.unicode();
    }
    return 0;
}

bool IsAnsiRoundTrip(const QString& text)
{
    const auto back = Cp932::decode(Cp932::encodeLenient(text));
    // A failed decode counts as a changed text.
    return back && *back == text;
}

QByteArray Utf16LEBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar unit : text) {
        // Split by shifts, so the order is the same on any host.
        bytes.append(char(unit.unicode() & 0xFF));
        bytes.append(char(unit.unicode() >> 8));
    }
    return bytes;
}
