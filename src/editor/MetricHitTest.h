#pragma once
// Whether the cursor lies on one of the glyph's metric lines, on the mark of
// such a line in a ruler, or in the band of a guide line. Line tests take the
// cursor in logical pixels (font units times the zoom, y upwards); ruler
// marks are tested in device pixels of the view.

#include "formats/GposRecords.h"
#include "geometry/GuideLine.h"
#include "geometry/ViewScale.h"

#include <QPoint>

#include <optional>
#include <vector>

// The glyph's metrics as the lines show them; palt and vpal only when the
// glyph has such an entry.
struct GlyphMetricLines {
    uint16_t advanceWidth = 0;
    int16_t vertOrigin = 0;
    uint16_t advanceHeight = 0;
    std::optional<GPOS_palt> palt;
    std::optional<GPOS_vpal> vpal;
};

enum class MetricLine {
    Advance,       // x = advance width
    Origin,        // x = 0
    VertOrigin,    // y = vertical origin
    VertAdvance,   // y = vertical origin - advance height
    PaltPlacement, // x = -x placement
    PaltAdvance,   // x = advance width + x advance - x placement
    VpalPlacement, // y = vertical origin - y placement
    VpalAdvance,   // y = vertical origin - y placement - y advance - advance height
};

// Lines across x (vertical lines) are positioned by an x value.
bool IsXLine(MetricLine line);
// The line's position in font units; none for palt and vpal lines the glyph
// has no entry for.
std::optional<int> MetricLinePosition(const GlyphMetricLines& metrics, MetricLine line);
// The cursor within one logical pixel of the line, either side.
bool HitTestMetricLine(const GlyphMetricLines& metrics, MetricLine line, double zoom, QPoint cursor);
// The mark of a line in its ruler at `devicePos` (the line's device x on the
// top ruler, or its device y on the left ruler): 4 px either side of it and
// 8 px deep into the ruler.
bool HitTestRulerMark(bool xLine, int devicePos, QPoint deviceCursor, const ViewScale& scale);

// The first guide line of the list whose band (2 px either side of the line,
// measured across it) holds the cursor within the visible range; -1 when none.
// Vertical lines are tested over the logical y range y1..y2, horizontal ones
// over the x range x1..x2.
int HitTestVerticalGuideLine(const std::vector<CGuideLine>& lines, const ViewScale& scale, QPoint cursor, int y1,
                             int y2);
int HitTestHorizontalGuideLine(const std::vector<CGuideLine>& lines, const ViewScale& scale, QPoint cursor, int x1,
                               int x2);

// The even-odd rule over a closed polygon, tested at the centre of the pixel
// (x, y), so that a band from 97 to 103 holds the pixels 97 to 102.
bool PixelInPolygon(const std::vector<QPoint>& polygon, QPoint pixel);
