#pragma once
// The end of an import: the fitted outline of the bitmap window scaled into
// font units, turned to the glyph's contour direction, and the advance width
// the glyph takes from the image, ready for the main frame to insert.

#include "geometry/BmpPoint.h"
#include "geometry/GlyphPoint.h"

#include <QString>

#include <vector>

struct TracedImportInput {
    int fitKind = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int originPlusDescent = 0; // the font's default vertical origin plus descent
    int descent = 0;
    int advanceWidth = -1;     // of the glyph in the editing view; -1 without one
};

struct TracedImport {
    std::vector<CGlyphPoint> outline;
    int pendingAdvance = -1; // -1: the glyph keeps its advance
    double scale = 1;
};

// False, leaving `result` empty, when a scaled point would leave the range
// glyph coordinates may take.
bool PrepareTracedImport(const std::vector<CBmpPoint>& fitted, const TracedImportInput& input,
                         TracedImport& result);

// The message shown when the outline does not fit into font units.
QString TracedImportRangeMessage();
// The message shown when the trace found no contour: nothing is imported.
QString TracedImportEmptyMessage();
