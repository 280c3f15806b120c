#pragma once
// Where the glyph sheets put their cells: the code range, the row tables of
// the code charts, the page frame and the three layouts (character list,
// several outlines per page, one outline per page), as functions of the
// settings and of a few facts about the font. Printing walks these cells for
// every page; counting pages walks them without drawing. Lengths are in
// 0.01 mm with y growing upward, the origin at the printable area's corner,
// so a cell's top is a negative y.

#include "editor/PrintSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

inline constexpr uint16_t kNoPrintGlyph = 0xFFFF;

// What the layouts ask of the font.
struct PrintFont {
    int fontKind = 0; // 1 and 2 are one-byte fonts, 4 a gaiji font
    int numGlyphs = 0;
    // The highest CID the font has a glyph for (CID order); -1: the font's
    // glyph numbers are its CIDs, the last numGlyphs - 1.
    int lastCid = -1;
    bool gaijiFile = false; // opened through the gaiji command
    bool plane2 = false;    // the cmap maps code points of U+20000..U+2FFFF
    // The glyph of a code of the order (in CID order the glyph of the CID).
    std::function<uint16_t(uint32_t code)> glyphOf;
    // Whether the glyph has outline points; nullopt when its outline could
    // not be loaded, which ends the walk.
    std::function<std::optional<bool>(uint16_t glyph)> hasOutline;
};

// The first code of every row of 16 codes a code chart walks (none for CID order).
std::vector<uint32_t> BuildPrintRowTable(int codeKind, int fontKind, bool gaijiFile, int numGlyphs, bool plane2);

struct PrintCodeRange {
    int64_t first = 0;
    int64_t last = -1; // below first: nothing to print
};
PrintCodeRange GetPrintCodeRange(const PrintSettings& settings, const PrintFont& font);

// The margins as distances from the printable area's corner (left and
// right across, top and bottom downwards), in 0.01 mm.
struct PrintPageFrame {
    int left = 0, right = 0, top = 0, bottom = 0;
};
// Paper size and the printable area's offset, all in 0.01 mm.
PrintPageFrame ComputePrintPageFrame(const PrintSettings& settings, int paperWidth, int paperHeight, int offsetX,
                                     int offsetY);
// Device pixels in 0.01 mm, halves away from zero.
int PixelsToHiMetric(int pixels, int pixelsPerInch);

enum class PrintCellKind {
    kGlyph,   // the glyph's outline with its code
    kEmpty,   // a frame with the code: an empty glyph or a space
    kMissing, // a grey box: no glyph for the code
};

struct PrintCell {
    int page = 1;
    int x = 0;   // left edge
    int top = 0; // top edge (negative: below the origin)
    int size = 0;
    int textTop = 0, textBottom = 0; // the code text's band below the box
    uint32_t code = 0;
    uint16_t glyph = kNoPrintGlyph;
    PrintCellKind kind = PrintCellKind::kGlyph;
};

struct PrintJobLayout {
    PrintSettings settings;
    PrintFont font;
    PrintPageFrame frame;
    PrintCodeRange range;
    std::vector<uint32_t> rows;
};

// Builds the range and the row table for the settings and the font.
PrintJobLayout MakePrintJobLayout(const PrintSettings& settings, PrintFont font, const PrintPageFrame& frame);

// The columns of a character list or outline grid, and where the first starts.
struct PrintGrid {
    int columns = 1;
    int x0 = 0;
};
PrintGrid ComputePrintGrid(const PrintJobLayout& job);

struct PrintWalkResult {
    int lastPage = 1;
    bool lastPageHasCell = false;
    bool glyphPlaced = false; // a cell with an outline, not only blank ones
    bool loadFailed = false;
};

// Walks the cells from the first code. `visit` receives the cells of page
// `page` (of every page when 0); the walk ends after that page, and at the
// page limit (0: none).
PrintWalkResult WalkPrintCells(const PrintJobLayout& job, int page, int pageLimit,
                               const std::function<void(const PrintCell&)>& visit);

// The number of pages within the limit (0: none, also when a sheet of
// printable glyphs would hold only blank cells for spaces), or -1 when a
// glyph's outline could not be loaded.
int CountPrintPages(const PrintJobLayout& job, int pageLimit);
