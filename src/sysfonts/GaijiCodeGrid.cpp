/*
 * Keeps the picker's position as one current code, one code kind and a first visible row, and
 * derives the rest from the range. Rows are aligned to multiples of sixteen, so the first and last
 * rows can hold cells outside the range, for which codeAt gives 0. Changes of kind or window
 * height go through scrollTo, which keeps the first row within bounds.
 */
#include "sysfonts/GaijiCodeGrid.h"

#include "platform/Encodings.h"

#include <algorithm>

namespace {

constexpr uint32_t kFirstPrivate = 0xE000;
constexpr uint32_t kLastPrivate = 0xF8FF;
// The last code of the Shift-JIS user area in Unicode, and in Shift-JIS.
constexpr uint32_t kLastShiftJisPrivate = 0xE757;
constexpr uint32_t kLastUserShiftJis = 0xF9FC;

// Only a two-byte result counts; a single-byte or failed conversion gives 0, which callers take as
// no code.
uint32_t shiftJisOf(uint32_t unicode)
{
    uint16_t code = 0;
    return UnicodeCharToShiftJis(unicode, code) == 2 ? code : 0;
}

bool emptyTrailByte(uint32_t code)
{
    const uint32_t trail = code & 0xFF;
    return trail == 0x7F || trail >= 0xFD;
}

} // namespace

GaijiCodeRange GaijiCodeRangeOf(uint32_t cmapFirst, uint32_t cmapLast)
{
    GaijiCodeRange range;
    range.firstUnicode = std::max(cmapFirst, kFirstPrivate);
    range.lastUnicode = cmapLast >= 0xF900 ? kLastPrivate : cmapLast;
    // Keeps at least one code in the range when the character map ends before the private area.
    range.lastUnicode = std::max(range.lastUnicode, range.firstUnicode);
    range.firstShiftJis = shiftJisOf(range.firstUnicode);
    // A range running past U+E757 has no Shift-JIS code for its end, so it stops at the last user
    // code instead.
    if (range.firstShiftJis != 0)
        range.lastShiftJis = range.lastUnicode <= kLastShiftJisPrivate ? shiftJisOf(range.lastUnicode) : kLastUserShiftJis;
    range.unicodeOnly = range.firstUnicode > kLastShiftJisPrivate || range.firstShiftJis == 0;
    return range;
}

// firstCode() reads the range and the kind, so both members must stay declared before m_current.
GaijiCodeGrid::GaijiCodeGrid(const GaijiCodeRange& range, int codeKind, uint32_t currentCode)
    : m_range(range)
    , m_codeKind(range.unicodeOnly || codeKind != kShiftJis ? kUnicode : kShiftJis)
    , m_current(std::max(currentCode, firstCode()))
{
}

uint32_t GaijiCodeGrid::firstCode() const
{
    return m_codeKind == kShiftJis ? m_range.firstShiftJis : m_range.firstUnicode;
}

uint32_t GaijiCodeGrid::lastCode() const
{
    return m_codeKind == kShiftJis ? m_range.lastShiftJis : m_range.lastUnicode;
}

int GaijiCodeGrid::totalRows() const
{
    // With codes 0xE005 to 0xE023 the rows start at 0xE000, 0xE010 and 0xE020: 0x23 >> 4 is 2,
    // plus 1 gives 3.
    return int((lastCode() - (firstCode() & 0xFFF0)) >> 4) + 1;
}

uint32_t GaijiCodeGrid::rowCode(int row) const
{
    return uint32_t(row) * kColumns + (firstCode() & 0xFFF0);
}

uint32_t GaijiCodeGrid::codeAt(int row, int column) const
{
    if (row < 0 || column < 0 || column >= kColumns)
        return 0;
    const uint32_t code = rowCode(row) + uint32_t(column);
    if (code < firstCode() || code > lastCode())
        return 0;
    if (m_codeKind == kShiftJis && emptyTrailByte(code))
        return 0;
    return code;
}

int GaijiCodeGrid::rowOf(uint32_t code) const
{
    return code < (firstCode() & 0xFFF0) ? 0 : int((code - (firstCode() & 0xFFF0)) >> 4);
}

// The code is neither checked against the range nor scrolled into view; callers pass what codeAt
// returned.
bool GaijiCodeGrid::choose(uint32_t code)
{
    if (code == 0)
        return false;
    m_current = code;
    return true;
}

void GaijiCodeGrid::setCodeKind(int codeKind)
{
    const int kind = codeKind == kShiftJis && !m_range.unicodeOnly ? kShiftJis : kUnicode;
    if (kind == m_codeKind)
        return;
    if (kind == kUnicode) {
        m_current = ShiftJisCharToUnicode(m_current);
    } else {
        m_current = shiftJisOf(m_current);
        if (m_current == 0)
            m_current = kLastUserShiftJis;
    }
    // The kind must change before scrolling, because rowOf measures from the first code of the
    // current kind.
    m_codeKind = kind;
    scrollToCurrent();
}

void GaijiCodeGrid::setVisibleRows(int rows)
{
    m_visibleRows = std::max(rows, 1);
    // A taller window lowers the greatest allowed first row, so the present one is clamped again.
    scrollTo(m_firstRow);
}

void GaijiCodeGrid::scrollTo(int row)
{
    // With 10 rows and 4 visible the first row stays within 0 to 6; when all rows fit, it is 0.
    m_firstRow = std::clamp(row, 0, std::max(totalRows() - m_visibleRows, 0));
}

void GaijiCodeGrid::scrollToCurrent()
{
    scrollTo(rowOf(m_current));
}
