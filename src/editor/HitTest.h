#pragma once
// Whether the cursor lies on a segment of an outline. The cursor is given in
// zoomed font units (a font-unit coordinate times the zoom, y upwards, the
// glyph origin at 0, 0); tolerances are pixels at 96 dots per inch, grown
// with the screen's resolution.

#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"
#include "geometry/ViewScale.h"
#include "model/CharData.h"

#include <vector>

// Which segment was hit: the index the caller acts from, and where on the
// segment (0 at its start, 1 at its end).
struct SegmentHit {
    int index = -1;
    double param = 0.0;
};

// Whether the cursor lies within `tolerance` pixels of the segment p0-p1 (font
// units) across it, or up to 2 pixels beyond either end.
bool IsPointNearSegment(int cursorX, int cursorY, const CDBPoint& p0, const CDBPoint& p1, double tolerance,
                        const ViewScale& view);

// The first segment of the outline under the cursor: its start point and the
// parameter there.
bool HitTestSegment(const std::vector<CGlyphPoint>& outline, double tolerance, int cursorX, int cursorY,
                    const ViewScale& view, SegmentHit* hit = nullptr);
// The same over the segments whose points are all selected. The index is the
// one a deselection of the segment walks from: the start of a line, the first
// control point of a curve; for the line that closes a contour, the index of
// the segment before it.
bool HitTestCurrentOutline(const std::vector<CGlyphPoint>& outline, double tolerance, int cursorX, int cursorY,
                           const ViewScale& view, SegmentHit* hit = nullptr);

// Any segment of the glyph's outline, 3 pixels wide.
bool HitTestGlyphSegment(const CCharData& glyph, int cursorX, int cursorY, const ViewScale& view,
                         SegmentHit* hit = nullptr);
// Any segment of the lasso cut's piece, 6 pixels wide.
bool HitTestCutPieceSegment(const CCharData& glyph, int cursorX, int cursorY, const ViewScale& view,
                            SegmentHit* hit = nullptr);
