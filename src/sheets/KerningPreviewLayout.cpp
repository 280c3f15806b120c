#include "sheets/KerningPreviewLayout.h"

#include "platform/ScreenDpi.h"

int RoundHalfAway(double value)
{
    return value >= 0 ? int(value + 0.5) : int(value - 0.5);
}

PreviewFrame CharPreviewFrame(int sizePoints, int width, int height, bool vertical)
{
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
        frame.em = height / 2 - 2 * margin;
        frame.firstLine = margin;
        frame.secondLine = int(0.1 * height + height / 2);
        frame.titleExtent = CScreenDpi::ScaleX(40);
    }
    return frame;
}

namespace {

// One line of glyphs; `kerned` adds the pair values and leaves the inner
// edges open, so that the line reads as one box cut by the glyph advances.
std::vector<PreviewCell> LayoutRow(const PreviewFrame& frame, const KerningPreviewInput& input, double scale,
                                   bool kerned)
{
    std::vector<PreviewCell> cells;
    const int y = kerned ? frame.secondLine : frame.firstLine;
    int x = frame.titleExtent;
    int pen = 0;
    for (size_t i = 0; i < input.glyphs.size(); ++i) {
        const PreviewGlyphMetrics metrics = input.metrics(input.glyphs[i]);
        int w = metrics.advanceWidth + metrics.adjustment;
        if (kerned && i + 1 < input.glyphs.size())
            w += input.kerning(i);
        const bool last = i + 1 == input.glyphs.size();
        PreviewCell cell;
        cell.glyph = input.glyphs[i];
        cell.drawX = x + RoundHalfAway(metrics.placement * scale);
        cell.drawY = y;
        cell.box = QRectF(QPointF(x, y), QPointF(x + w * scale, y + frame.em));
        cell.leftEdge = i == 0;
        cell.topEdge = cell.bottomEdge = true;
        cell.rightEdge = !kerned || last;
        cell.baselineY = y + input.ascent * scale;
        if (!kerned)
            cell.caption = QRect(QPoint(x, frame.height / 2 - frame.firstLine),
                                 QPoint(x + RoundHalfAway(w * scale), frame.height / 2 + frame.firstLine));
        cell.penUnits = pen;
        cell.penPixels = x - frame.titleExtent;
        cells.push_back(cell);
        pen += w;
        x += RoundHalfAway(w * scale);
    }
    return cells;
}

std::vector<PreviewCell> LayoutColumn(const PreviewFrame& frame, const KerningPreviewInput& input, double scale,
                                      bool kerned)
{
    std::vector<PreviewCell> cells;
    const int x = kerned ? frame.secondLine : frame.firstLine;
    int y = frame.titleExtent;
    int pen = 0;
    for (size_t i = 0; i < input.glyphs.size(); ++i) {
        const PreviewGlyphMetrics metrics = input.metrics(input.glyphs[i]);
        int h = metrics.advanceHeight + metrics.adjustment;
        if (kerned && i + 1 < input.glyphs.size())
            h += input.kerning(i);
        const bool last = i + 1 == input.glyphs.size();
        PreviewCell cell;
        cell.glyph = input.glyphs[i];
        cell.drawX = x;
        cell.drawY = y - RoundHalfAway(metrics.placement * scale);
        cell.box = QRectF(QPointF(x, y), QPointF(x + metrics.advanceWidth * scale, y + h * scale));
        cell.topEdge = i == 0;
        cell.leftEdge = cell.rightEdge = true;
        cell.bottomEdge = !kerned || last;
        if (!kerned)
            cell.caption = QRect(QPoint(0, y), QPoint(frame.width, y + RoundHalfAway(metrics.advanceHeight * scale)));
        cell.penUnits = pen;
        cell.penPixels = y - frame.titleExtent;
        cells.push_back(cell);
        pen += h;
        y += RoundHalfAway(h * scale);
    }
    return cells;
}

} // namespace

KerningPreviewLayout LayoutKerningPreview(const PreviewFrame& frame, const KerningPreviewInput& input)
{
    KerningPreviewLayout layout;
    const int units = input.ascent + input.descent;
    layout.scale = units > 0 ? double(frame.em) / units : 0.0;
    if (frame.vertical) {
        layout.plainTitle = QRect(QPoint(0, 0), QPoint(frame.width / 2, frame.titleExtent));
        layout.kernedTitle = QRect(QPoint(frame.width / 2, 0), QPoint(frame.width, frame.titleExtent));
        layout.plain = LayoutColumn(frame, input, layout.scale, false);
        layout.kerned = LayoutColumn(frame, input, layout.scale, true);
    } else {
        const int x0 = frame.titleExtent;
        layout.plainTitle = QRect(QPoint(x0 / 2, 0), QPoint(x0, int(0.4 * frame.height)));
        layout.kernedTitle = QRect(QPoint(x0 / 2, int(0.5 * frame.height)), QPoint(x0, int(0.9 * frame.height)));
        layout.plain = LayoutRow(frame, input, layout.scale, false);
        layout.kerned = LayoutRow(frame, input, layout.scale, true);
    }
    return layout;
}
