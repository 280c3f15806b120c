#pragma once
// The grid of the small pop-up tables of alternates and variation sequences,
// without a window: how many columns and rows n glyphs take, where each cell
// lies, which cell a point hits, where the pop-up goes so that it stays on
// the screen, and the texts of the tip above it.
//
// The pop-ups have one look: a plain frameless window with a margin of 4
// pixels (at 96 dpi) on every side, filled by a blue outline twice the margin
// wide drawn on the client's edge, so the grid sits inside a 4-pixel blue
// border.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class CIVSVariationSelectorInfo;

struct SubCharTableGrid {
    int marginX = 0;
    int marginY = 0;
    int cellWidth = 1;
    int cellHeight = 1;   // the glyph band
    int sampleHeight = 0; // the sample band, on top of the glyph band when shown
    bool showSample = false;
    int columns = 0;
    int rows = 0;
    int count = 0; // cells that hold a glyph; the rest of the grid is empty

    // The smallest near-square grid for n cells: s = floor(sqrt(n)); s x s
    // when that is n, else s + 1 columns and s or s + 1 rows.
    static void SizeFor(int n, int& columns, int& rows);

    int RowHeight() const { return cellHeight + (showSample ? sampleHeight : 0); }
    QSize ClientSize() const;
    // The whole cell (both bands) and its glyph band, in client coordinates.
    QRect CellRect(int index) const;
    QRect GlyphBand(int index) const;
    // The index of the glyph cell under a client point; -1 over the margin,
    // an empty cell or outside.
    int HitTest(int x, int y) const;
};

// Moves a window of `outer` size at `pos` left and up so that it ends inside
// `screen`; it is never moved right or down.
QPoint ClampPopupToScreen(QPoint pos, QSize outer, const QRect& screen);

// The tip of a cell of the alternates table: the glyph's CID, its Unicode
// code u (or else the code and selector of its variation sequence), its
// Shift-JIS code s and JIS code j, "----" for each that is 0.
QString GsubTipText(int cid, uint32_t unicode, uint32_t sequenceCode, uint32_t sequenceSelector, uint32_t shiftJis,
                    uint32_t jis);
// The tip of a cell of the variation-sequence table; glyphUnicode is the
// glyph's own Unicode code (0 none), shown when it differs from the base;
// cid the CID of the entry's glyph.
QString IvsTipText(uint32_t base, const CIVSVariationSelectorInfo& entry, uint32_t cid, uint32_t glyphUnicode);
