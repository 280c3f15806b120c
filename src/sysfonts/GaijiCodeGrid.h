#pragma once
// The codes of the gaiji code picker's grid: the private-use range a font's
// character map covers, in Unicode (U+E000..U+F8FF) or in the matching
// Shift-JIS user area (0xF040..0xF9FC), rows of sixteen codes, the scroll
// position, and the switch between the two code kinds. The picker's window
// draws what this says.

#include <cstdint>

struct GaijiCodeRange {
    uint32_t firstUnicode = 0xE000;
    uint32_t lastUnicode = 0xE000;
    // 0 when the range has no Shift-JIS codes.
    uint32_t firstShiftJis = 0;
    uint32_t lastShiftJis = 0;
    // The range starts beyond the Shift-JIS user area: Unicode only.
    bool unicodeOnly = false;
};

// The range from the first and last codes of the font's character map.
GaijiCodeRange GaijiCodeRangeOf(uint32_t cmapFirst, uint32_t cmapLast);

class GaijiCodeGrid {
public:
    static constexpr int kColumns = 16;
    static constexpr int kShiftJis = 0;
    static constexpr int kUnicode = 1;

    // The kind becomes Unicode when the range has no Shift-JIS codes; the
    // code is raised to the kind's first code.
    GaijiCodeGrid(const GaijiCodeRange& range, int codeKind, uint32_t currentCode);

    const GaijiCodeRange& range() const { return m_range; }
    int codeKind() const { return m_codeKind; }
    uint32_t currentCode() const { return m_current; }
    uint32_t firstCode() const;
    uint32_t lastCode() const;

    int totalRows() const;
    // The code of the first cell of a row counted from the range's first row.
    uint32_t rowCode(int row) const;
    // The code of a cell; 0 for a cell that holds none (outside the range, or
    // in Shift-JIS a trail byte 0x7F or 0xFD..0xFF).
    uint32_t codeAt(int row, int column) const;
    // The row of a code, counted from the range's first row.
    int rowOf(uint32_t code) const;

    // Makes a code of the grid current; false for 0.
    bool choose(uint32_t code);
    // Switches the kind, converting the current code (a Unicode code without
    // a Shift-JIS one becomes 0xF9FC).
    void setCodeKind(int codeKind);

    // Scroll state: the first visible row, kept within 0..total - visible.
    int firstRow() const { return m_firstRow; }
    void setVisibleRows(int rows);
    int visibleRows() const { return m_visibleRows; }
    void scrollTo(int row);
    // Puts the current code's row first (as far as the range allows).
    void scrollToCurrent();

private:
    GaijiCodeRange m_range;
    int m_codeKind = kUnicode;
    uint32_t m_current = 0;
    int m_firstRow = 0;
    int m_visibleRows = 1;
};
