/*
 * Converts single character codes between Unicode, Shift-JIS and JIS, taking into account that
 * symbol and Latin fonts give single bytes their own meaning. The three ConvertCode functions
 * choose a path by the kind of the code they are given, with kind 0 treated as Unicode. JIS and
 * Unicode meet by way of Shift-JIS: arithmetic links the first two, and the Cp932 functions or the
 * small tables here do the rest. A result of 0 stands for no conversion, and an unlisted kind
 * gives 0 too.
 */
#include "platform/CodeConversion.h"

#include "platform/Cp932.h"
#include "platform/Encodings.h"

#include <array>

namespace {

struct CodePair {
    uint16_t byte;
    uint16_t unicode;
};

constexpr std::array<CodePair, 25> kWin1252{{
    {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
    {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160},
    {0x8B, 0x2039}, {0x8C, 0x0152}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
    {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
    {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9F, 0x0178},
}};

// The last Shift-JIS code of each run of IBM extensions and the code it maps
// to; every code of a run moves by the same offset.
struct RemapRun {
    uint16_t last;
    uint16_t target;
};

// Must stay in ascending order of the last code, because the search takes the first run that ends
// at or after the code.
constexpr std::array<RemapRun, 15> kIbmRemap{{
    {0xFA49, 0xEEF8}, {0xFA53, 0x875D}, {0xFA57, 0xEEFC}, {0xFA58, 0x878A}, {0xFA59, 0x8782},
    {0xFA5A, 0x8784}, {0xFA5B, 0x879A}, {0xFA7E, 0xED62}, {0xFA9B, 0xED7E}, {0xFAFC, 0xEDE0},
    {0xFB5B, 0xEDFC}, {0xFB7E, 0xEE62}, {0xFB9B, 0xEE7E}, {0xFBFC, 0xEEE0}, {0xFC4B, 0xEEEC},
}};

bool IsTrailByte(uint32_t b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

uint32_t RemapIbmExtension(uint32_t s)
{
    if (s < 0xFA40)
        return s;
    // For 0xFA40 the first run applies: 0xFA40 + 0xEEF8 - 0xFA49 = 0xEEEF. The runs move codes to
    // lead bytes below 0xF0, where ShiftJisToJis can find a JIS row; a code past the last run
    // stays as it is.
    for (const RemapRun& run : kIbmRemap) {
        if (run.last >= s)
            return s + run.target - run.last;
    }
    return s;
}

uint32_t UnicodeToShiftJisCode(uint32_t code)
{
    uint16_t shiftJis = 0;
    UnicodeCharToShiftJis(code, shiftJis);
    return shiftJis;
}

// Unicode of a single-byte or two-byte code; `multiByte` turns the
// multi-byte codes (Shift-JIS or JIS) into Unicode.
template <typename MultiByteToUnicode>
uint32_t ByteCodeToUnicode(uint32_t c, int fontKind, MultiByteToUnicode multiByte)
{
    // Symbol characters sit at 0xF000 plus their byte, so 0x41 becomes 0xF041; FontByteCode takes
    // the same offset off again.
    if (fontKind == FontKind::Symbol)
        return c >= 0x20 && c <= 0xFF ? 0xF000 + c : multiByte(c);
    if (fontKind == FontKind::Latin) {
        if (c >= 1 && c <= 0xFF)
            return SingleByteFontChar(c);
        return multiByte(c);
    }
    if (c < 0x80)
        return c;
    // Single-byte katakana lie at a fixed distance from their half-width forms in Unicode: 0xA1 +
    // 0xFEC0 = 0xFF61.
    if (c >= 0xA1 && c <= 0xDF)
        return c + 0xFEC0;
    return multiByte(c);
}

// A single-byte code of a Latin or symbol font for a Unicode code; 0 when
// the font kind has none for it.
uint32_t FontByteCode(uint32_t c, int fontKind)
{
    if (fontKind == FontKind::Symbol)
        return c >= 0xF020 ? c - 0xF000 : 0;
    if (fontKind == FontKind::Latin) {
        if (const uint32_t byte = UnicodeToWin1252Byte(c))
            return byte;
        return c >= 1 && c <= 0xFF ? c : 0;
    }
    return 0;
}

} // namespace

uint32_t Win1252ByteToUnicode(uint32_t byte)
{
    for (const CodePair& pair : kWin1252) {
        if (pair.byte == byte)
            return pair.unicode;
    }
    return 0;
}

uint32_t SingleByteFontChar(uint32_t byte)
{
    if (byte > 0xFF)
        return 0;
    if (const uint32_t unicode = Win1252ByteToUnicode(byte))
        return unicode;
    // A byte without a table entry is its own Unicode value, as 0x41 is.
    return byte;
}

uint32_t UnicodeToWin1252Byte(uint32_t code)
{
    for (const CodePair& pair : kWin1252) {
        if (pair.unicode == code)
            return pair.byte;
    }
    return 0;
}

uint32_t ShiftJisToJis(uint32_t shiftJis)
{
    const uint32_t s = RemapIbmExtension(shiftJis);
    const uint32_t h = s >> 8;
    const uint32_t l = s & 0xFF;
    if (s > 0xFFFF || !Cp932::isLeadByte(h) || !IsTrailByte(l))
        return 0;
    // Closes the gap between the two ranges of lead bytes: 0x81 to 0x9F give 0 to 30, and 0xE0
    // goes on with 31.
    const uint32_t a = h < 0xA0 ? h - 0x81 : h - 0xC1;
    uint32_t row = 0;
    uint32_t cell = 0;
    // Each lead byte covers two JIS rows, the odd one with trail bytes below 0x9F and the even one
    // with the rest. The odd row takes off one more above 0x7E because 0x7F is no trail byte. For
    // 0x82A0, a is 1, the row 0x24 and the cell 0x22, which gives 0x2422.
    if (l < 0x9F) {
        row = 2 * a + 0x21;
        cell = l > 0x7E ? l - 0x20 : l - 0x1F;
    } else {
        row = 2 * a + 0x22;
        cell = l - 0x7E;
    }
    // Lead bytes from 0xF0 up would give row 0x7F or more, which JIS does not have.
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E)
        return 0;
    return row << 8 | cell;
}

uint32_t JisToShiftJis(uint32_t jis)
{
    if (jis > 0xFFFF)
        return 0;
    const uint32_t row = jis >> 8;
    const uint32_t cell = jis & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E)
        return 0;
    const uint32_t r = row - 0x21;
    // Two rows share a lead byte, and from r = 62 on the lead skips from 0x9F to 0xE0. JIS 0x2422
    // has r = 3, so its lead is 0x82, and its even row makes the trail 0x22 + 0x7E = 0xA0.
    const uint32_t lead = r / 2 + 0x81 + (r >= 62 ? 0x40 : 0);
    uint32_t trail = 0;
    if (row % 2 == 1)
        trail = cell + (cell >= 0x60 ? 0x20 : 0x1F);
    else
        trail = cell + 0x7E;
    return lead << 8 | trail;
}

uint32_t JisToUnicode(uint32_t jis)
{
    const uint32_t shiftJis = JisToShiftJis(jis);
    return shiftJis != 0 ? ShiftJisCharToUnicode(shiftJis) : 0;
}

uint32_t ConvertCodeToUnicode(uint32_t code, int codeKind, int fontKind)
{
    switch (codeKind) {
    case 0:
    case CodeKind::Unicode:
        return code;
    case CodeKind::ShiftJis:
        return ByteCodeToUnicode(code, fontKind, [](uint32_t c) -> uint32_t { return ShiftJisCharToUnicode(c); });
    case CodeKind::Jis:
        return ByteCodeToUnicode(code, fontKind, JisToUnicode);
    default:
        return 0;
    }
}

uint32_t ConvertCodeToSJIS(uint32_t code, int codeKind, int fontKind)
{
    switch (codeKind) {
    case CodeKind::ShiftJis:
        return code;
    case CodeKind::Jis:
        // A code below 0x100 is a single byte, which has no row and cell, and passes unchanged.
        return code < 0x100 ? code : JisToShiftJis(code);
    case 0:
    case CodeKind::Unicode:
        // The font's own byte comes first: in a Latin font 0x20AC gives 0x80 without asking for a
        // Shift-JIS code.
        if (const uint32_t byte = FontByteCode(code, fontKind))
            return byte;
        return UnicodeToShiftJisCode(code);
    default:
        return 0;
    }
}

uint32_t ConvertCodeToJIS(uint32_t code, int codeKind, int fontKind)
{
    switch (codeKind) {
    case CodeKind::Jis:
        return code;
    case CodeKind::ShiftJis:
        return code < 0x100 ? code : ShiftJisToJis(code) & 0xFFFF;
    case 0:
    case CodeKind::Unicode: {
        if (const uint32_t byte = FontByteCode(code, fontKind))
            return byte;
        const uint32_t shiftJis = UnicodeToShiftJisCode(code);
        // Single-byte results, and 0 for none, skip the row and cell arithmetic, which would turn
        // them all into 0.
        return shiftJis < 0x100 ? shiftJis : ShiftJisToJis(shiftJis);
    }
    default:
        return 0;
    }
}
