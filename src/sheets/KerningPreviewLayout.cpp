/*
 * Lays out two lines of the same glyphs, plain and kerned, as pixel boxes, captions and pen
 * positions. One of the two frame functions first fixes the line origins and the em size from the
 * widget's size. LayoutKerningPreview derives the pixels per font unit from that frame and runs
 * LayoutLine twice over the same input. LayoutLine advances the pen and leaves the
 * direction-dependent geometry of each glyph to PlaceCell. No state is kept between calls.
 */
#include "sheets/KerningPreviewLayout.h"

#include "platform/ScreenDpi.h"

int RoundHalfAway(double value)
{
    // The cast cuts toward zero, so half is added with the value's own sign: 2.5 becomes 3 and
    // -2.5 becomes -3.
    return value >= 0 ? int(value + 0.5) : int(value - 0.5);
}

PreviewFrame CharPreviewFrame(int sizePoints, int width, int height, bool vertical)
{
    // Multiplying before dividing keeps the precision in integers: 100 points give 9600 / 72 = 133
    // pixels, the fraction dropped.
    PreviewFrame frame{width, height, sizePoints * 96 / 72, 0, 0, 0, vertical};
    if (vertical) {
        frame.firstLine = int(0.1 * width);
        frame.secondLine = int(0.1 * width + width / 2);
        frame.titleExtent = CScreenDpi::ScaleY(40);
    } else {
        frame.firstLine = int(0.05 * height);
        frame.secondLine = int(0.1 * height + height / 2);
        frame.titleExtent = CScreenDpi::ScaleX(40);
    }
    return frame;
}

PreviewFrame GroupPreviewFrame(int width, int height, bool vertical)
{
    PreviewFrame frame{width, height, 0, 0, 0, 0, vertical};
    if (vertical) {
        const int margin = int(0.075 * width);
        frame.em = width / 2 - 2 * margin;
        frame.firstLine = margin;
        frame.secondLine = int(0.075 * width + width / 2);
        frame.titleExtent = CScreenDpi::ScaleY(40);
    } else {
        const int margin = int(0.1 * height);
        // The margin comes off both sides of half the height, so each em box stays within its
        // half. A height of 400 gives a margin of 40, an em of 120 and lines at 40 and 240.
        frame.em = height / 2 - 2 * margin;
        frame.firstLine = margin;
        frame.secondLine = int(0.1 * height + height / 2);
        frame.titleExtent = CScreenDpi::ScaleX(40);
    }
    return frame;
}

namespace {

// The geometry of one glyph at `pos` along its line (x of a row, y of a
// column), `advance` font units long. A kerned line is one box cut by the
// advances: its inner edges stay open.
void PlaceCell(PreviewCell& cell, const PreviewFrame& frame, const PreviewGlyphMetrics& metrics, double scale,
               int pos, int advance, bool kerned, bool first, bool last)
{
    const int line = kerned ? frame.secondLine : frame.firstLine;
    const int shift = RoundHalfAway(metrics.placement * scale);
    if (frame.vertical) {
        cell.drawX = line;
        // Screen y grows downward, so a positive placement moves the glyph up in a column; in a
        // row it moves it to the right.
        cell.drawY = pos - shift;
        cell.box = QRectF(QPointF(line, pos), QPointF(line + metrics.advanceWidth * scale, pos + advance * scale));
        cell.topEdge = first;
        cell.leftEdge = cell.rightEdge = true;
        cell.bottomEdge = !kerned || last;
        if (!kerned)
            cell.caption = QRect(QPoint(0, pos), QPoint(frame.width, pos + RoundHalfAway(metrics.advanceHeight * scale)));
        return;
    }
    cell.drawX = pos + shift;
    cell.drawY = line;
    cell.box = QRectF(QPointF(pos, line), QPointF(pos + advance * scale, line + frame.em));
    cell.leftEdge = first;
    cell.topEdge = cell.bottomEdge = true;
    cell.rightEdge = !kerned || last;
    // The caption band is centred on the middle of the height and reaches firstLine pixels either
    // way: height 200 with firstLine 10 gives y 90 to 110.
    if (!kerned)
        cell.caption = QRect(QPoint(pos, frame.height / 2 - frame.firstLine),
                             QPoint(pos + RoundHalfAway(advance * scale), frame.height / 2 + frame.firstLine));
}

std::vector<PreviewCell> LayoutLine(const PreviewFrame& frame, const KerningPreviewInput& input, double scale,
                                    bool kerned)
{
    std::vector<PreviewCell> cells;
    int pos = frame.titleExtent;
    int pen = 0;
    for (size_t i = 0; i < input.glyphs.size(); ++i) {
        const PreviewGlyphMetrics metrics = input.metrics(input.glyphs[i]);
        const bool last = i + 1 == input.glyphs.size();
        int advance = (frame.vertical ? metrics.advanceHeight : metrics.advanceWidth) + metrics.adjustment;
        // The kerning callback speaks of the pair i and i + 1, so it must not be asked about the
        // last glyph.
        if (kerned && !last)
            advance += input.kerning(i);
        PreviewCell cell;
        cell.glyph = input.glyphs[i];
        PlaceCell(cell, frame, metrics, scale, pos, advance, kerned, i == 0, last);
        cell.baselineY = (kerned ? frame.secondLine : frame.firstLine) + input.ascent * scale;
        cell.penUnits = pen;
        cell.penPixels = pos - frame.titleExtent;
        cells.push_back(cell);
        pen += advance;
        // Each advance is rounded on its own to keep positions whole, so pixels can drift from the
        // font-unit pen. At a scale of 0.25 two advances of 502 give 126 + 126 = 252 pixels, where
        // 1004 units would be 251.
        pos += RoundHalfAway(advance * scale);
    }
    return cells;
}

} // namespace

KerningPreviewLayout LayoutKerningPreview(const PreviewFrame& frame, const KerningPreviewInput& input)
{
    KerningPreviewLayout layout;
    const int units = input.ascent + input.descent;
    // An em of 133 over 880 + 120 units gives 0.133 pixels per unit. Metrics that add up to zero
    // or less give scale 0, which avoids the division and collapses the advances to nothing.
    layout.scale = units > 0 ? double(frame.em) / units : 0.0;
    if (frame.vertical) {
        layout.plainTitle = QRect(QPoint(0, 0), QPoint(frame.width / 2, frame.titleExtent));
        layout.kernedTitle = QRect(QPoint(frame.width / 2, 0), QPoint(frame.width, frame.titleExtent));
    } else {
        const int x0 = frame.titleExtent;
        layout.plainTitle = QRect(QPoint(x0 / 2, 0), QPoint(x0, int(0.4 * frame.height)));
        layout.kernedTitle = QRect(QPoint(x0 / 2, int(0.5 * frame.height)), QPoint(x0, int(0.9 * frame.height)));
    }
    layout.plain = LayoutLine(frame, input, layout.scale, false);
    layout.kerned = LayoutLine(frame, input, layout.scale, true);
    return layout;
}
