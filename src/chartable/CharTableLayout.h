#pragma once
// The character table's layout without a window: which code and glyph each
// cell shows in each display mode, how many rows there are, where the table
// is scrolled to and what the lists of the per-cell modes (created-only,
// vertical-writing, text-file) and of list mode hold. The window owns one,
// sets its metrics and modes, and forwards to it; tests drive it directly.
//
// Rows and columns count from 0 over the whole table. Every cell lookup
// checks the row against the row count and the column against the column
// count first, so a cell outside the table never reaches a list or a plane.

#include "chartable/CharTableRanges.h"
#include "chartable/TextCharFile.h"
#include "chartable/VertFormsTable.h"
#include "formats/FontFileView.h"
#include "model/CharCode.h"

#include <QString>

#include <array>
#include <functional>
#include <cstdint>
#include <span>
#include <vector>

class CKivrelDoc;

struct CharTableCell {
    bool present = false; // the cell lies inside the table's content
    uint32_t code = 0;    // of the table's code kind (Unicode in text-file mode)
    uint32_t selector = 0;
    uint16_t glyph = 0xFFFF;
};

class CCharTableLayout {
public:
    explicit CCharTableLayout(CKivrelDoc* doc = nullptr) : m_pDoc(doc) {}

    void SetDocument(CKivrelDoc* doc) { m_pDoc = doc; }
    CKivrelDoc* Document() const { return m_pDoc; }

    // The row tables and plane flags; once per font.
    void SetUpCodeTables();
    int FontKind() const;
    int GlyphCount() const;
    // The CIDs 0 to the font's last: the rows of the table in CID order
    // (a subset's CIDs run past its glyph count).
    int CidCount() const;
    bool IsType1Document() const;

    // ---- Modes ----
    bool IsPerCellMode() const { return m_bDispOnlyCreatedChar || m_bDrawTextFileChar || m_bDispVert; }

    // ---- Layout ----
    void CalcColumns(int clientWidth);
    void CalcRowCount();
    // barHeight: the bar's fixed height (per-cell modes put the grid right under it).
    void CalcGridOrigin(int barHeight, int headerCharWidth, int headerLineHeight);
    int GetRowHeight() const;
    // Sets the visible counts and clamps the scroll position for a client of
    // cx by cy; the scroll bars' maxima come back (0: no scrolling).
    void UpdateScrollBars(int cx, int cy, int& horizontalMax, int& verticalMax);
    void ClampTopRow();

    // ---- Cells ----
    CharTableCell CellAt(int column, int row) const;
    bool CellHasGlyph(int column, int row) const;
    // The first code of row `row` of the plain Unicode table (beyond the BMP through the present planes).
    uint32_t UnicodeRowFirstCode(int row) const;
    bool AnyPlanePresent() const;
    // Row of the cell under a point of the client area, -1 outside the grid.
    bool CellFromPoint(int x, int y, int& column, int& row) const;

    // ---- Scroll position ----
    uint32_t GetRowFirstCode() const;
    QString GetTopRowLabel() const;
    void ScrollToCode(uint32_t code);

    // ---- Range combo ----
    // The ranges the combo offers for the code kind (empty for CID).
    std::span<const CodeRangeName> RangeNames() const;
    // The range that holds the top row; -1 when the combo does not follow it.
    int RangeOfTopRow() const;

    // ---- Created-characters-only lists ----
    void BuildCreatedList();
    bool AddCreatedChar(int codeKind, uint32_t code, bool vertical);
    bool RemoveCreatedChar(uint16_t glyph);
    // Glyphs marked modified or open in edit views, sorted, once each.
    std::vector<uint16_t> MarkedOrOpenGlyphs() const;

    // ---- Vertical-writing lists ----
    void BuildVertTables();
    void BuildVertShown();

    // ---- Text file ----
    bool LoadTextFile();
    void LayoutText();

    // ---- List mode ----
    // Fills m_listItems for the current modes (sorting is the list's).
    void BuildListRows();

    // ---- State (the window's members) ----
    CKivrelDoc* m_pDoc = nullptr;
    int m_nCodeKind = 1;
    bool m_bDispOnlyCreatedChar = false;
    bool m_bDrawTextFileChar = false;
    bool m_bDispVert = false;
    bool m_bListMode = false;
    bool m_bDispCode = true;
    bool m_bSampleBandShown = false; // the window's IsSampleBandShown
    int m_nGridLeft = 0;
    int m_nGridTop = 0;
    int m_nCellWidth = 1;
    int m_nCellHeight = 1;
    int m_nSampleHeight = 0;
    int m_nCodeLabelHeight = 0;
    int m_nVisibleColumns = 0;
    int m_nVisibleRows = 0;
    int m_nLeftColumn = 0;
    int m_nTopRow = 0;
    int m_nColumns = 16;
    int m_nRowCount = 0;
    std::array<bool, 17> m_bPlanePresent{};
    std::vector<uint16_t> m_sjisRowStarts;
    std::vector<uint16_t> m_jisRowStarts;
    std::vector<uint32_t> m_createdCodes;
    std::vector<uint16_t> m_createdGlyphs;
    QString m_strTextFileCharFileName;
    std::vector<CTextCharInfo> m_textChars;
    std::vector<CTextChar1LineInfo> m_textLines;
    std::vector<tagTATEGAKISENYO> m_vertTable;
    std::vector<tagTATEGAKISENYO> m_vertShown;
    std::vector<CCharCode> m_listItems;

private:
    int PresentPlane(int k) const;
    int RowOfListCode(uint32_t code, int count, const std::function<uint32_t(int)>& entry) const;
    uint32_t ListCodeAt(int index) const;
    bool GlyphCounts(uint16_t glyph, const std::vector<uint16_t>& marked, FontFileView& file) const;
    bool KeepsTextChar(const CTextCharInfo& ch, const std::vector<uint16_t>& marked, FontFileView& file) const;
};

// The corner marks of a cell (left L, right R, bottom B, mark size sx by sy):
// whether a point lies in the GSUB-alternate mark (bottom right) or the IVS
// mark (bottom left).
bool HitsGsubMark(int x, int y, int left, int right, int bottom, int sx, int sy);
bool HitsIVSMark(int x, int y, int left, int right, int bottom, int sx, int sy);
