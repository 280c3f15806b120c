#pragma once
// The texts and sort order of the character table's list mode. A row is a
// (code, second value) pair of the window's list; nothing is stored per cell:
// the list asks for one cell's text when it shows it, so tens of thousands of
// rows cost no string until they scroll into view.

#include "model/CharCode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CKivrelDoc;

// What a column shows; the window's column set depends on the mode and on
// whether the font has vertical metrics.
enum class ListColumn { Code, Glyph, Horizontal, Character, Width, LeftBearing, Height, TopBearing };

class CCharTableListCells {
public:
    int m_nCodeKind = -1;
    const CKivrelDoc* m_pDoc = nullptr;
    const std::vector<CCharCode>* m_pItems = nullptr;
    bool m_bVert = false;
    bool m_bTextFile = false;

    // The columns in order, their titles and widths (pixels at 96 dpi).
    std::vector<ListColumn> Columns() const;
    QStringList ColumnTitles() const;
    static int ColumnWidth(ListColumn column);
    bool HasVerticalMetrics() const;

    int RowCount() const;
    // 0xFFFF when the row has none or the index is past the end.
    uint16_t RowGlyph(int row) const;
    // Empty for a row past the end or without a glyph.
    QString GetCellText(int row, ListColumn column) const;
    // Negative, zero or positive, ascending.
    int Compare(int rowA, int rowB, ListColumn column) const;

private:
    bool ValidRow(int row) const;
    int LookupKind() const;
    uint16_t SortGlyph(int row) const;
    uint16_t VerticalFormOrGlyph(int row, uint16_t glyph) const;
    // The code and selector the code column shows.
    void ShownCode(int row, uint16_t glyph, uint32_t& code, uint32_t& selector) const;
    uint32_t CodeSortKey(int row, uint16_t glyph) const;
    uint32_t CharacterOf(int row, uint16_t glyph, uint32_t* selector) const;
    QString CodeText(int row, uint16_t glyph) const;
    // The CID of a vertical form's horizontal glyph; past every CID for none.
    uint32_t HorizontalCid(uint16_t glyph) const;
    int LeftBearing(uint16_t glyph) const;
    int TopBearing(int row, uint16_t glyph) const;
    bool IsGlyphModified(uint16_t glyph) const;
};
