#pragma once
// Paints one page of a glyph sheet (editor/PrintLayout.h) on a printer or
// any paint device: the cells with their outlines, point marks, codes and
// reference characters, then the font name and page number. Lengths are
// 0.01 mm with y upward from the printable area's corner; text is drawn
// upright in device coordinates.

#include "editor/PrintLayout.h"
#include "geometry/GlyphPoint.h"

#include <QString>

#include <functional>
#include <vector>

class QPainter;

struct GlyphSheetFont {
    int unitsPerEm = 1000;
    int ascent = 880;
    int descent = 120;
    int fontKind = 0;
    bool gaijiFile = false;
    QString fullName;
    // The outline of a glyph (loaded by the caller), or null.
    std::function<const std::vector<CGlyphPoint>*(uint16_t glyph)> outline;
    std::function<uint16_t(uint16_t glyph)> advance;
};

// The em height cells are scaled by: ascent + descent, or unitsPerEm for a
// font that gives both as 0 (never 0 itself).
int SheetEmHeight(const GlyphSheetFont& font);

// The reference character of a code: the character its glyph is looked up
// by. A byte of a Latin or symbol font is its own character (as the
// character table shows it); other Shift-JIS bytes are decoded as code page
// 932 (whatever the locale), nothing where the code page has no character;
// JIS goes through Shift-JIS (a single byte as itself); Unicode below
// 0x10000.
QString SheetReferenceText(uint32_t code, int codeKind, int fontKind);

// Paints page `page`; false when a glyph could not be loaded.
bool PaintGlyphSheetPage(QPainter& painter, double dpiX, double dpiY, const PrintJobLayout& job,
                         const GlyphSheetFont& font, int page, int pageLimit);
