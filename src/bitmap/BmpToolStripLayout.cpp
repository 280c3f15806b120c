/*
 * Works out the geometry of the option strip for the current drawing tool. HitToolStrip turns a
 * click into a choice, ApplyStripChoice stores that choice in the options, and StripMarker turns
 * the options back into the rectangle that marks the current choice. Clicks and markers use the
 * same value tables and the same scaling, so their positions have to be changed together.
 */
#include "bitmap/BmpToolStripLayout.h"

#include "platform/ScreenDpi.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Band() gives the index into these tables. A table needs one entry more than its list of bounds:
// three bounds give bands 0 to 3, hence four sizes.
constexpr int kEraserSizes[] = {4, 6, 8, 10};
constexpr int kLineWidths[] = {1, 3, 5, 8, 10};
constexpr int kZoomPercents[] = {100, 200, 300, 400};
// Per brush shape, largest to smallest.
constexpr int kBrushSizes[4][3] = {{7, 4, 1}, {8, 5, 2}, {10, 7, 3}, {10, 7, 3}};

// The index of the first band whose (scaled) upper bound lies above y.
template <size_t N>
int Band(int y, const int (&bounds)[N], const StripDpi& dpi)
{
    for (size_t i = 0; i < N; ++i)
        if (y < dpi.Y(bounds[i]))
            return int(i);
    // Whatever lies below the last bound belongs to the last band, so a click far down still gives
    // a choice.
    return int(N);
}

template <size_t N>
int IndexOf(const int (&values)[N], int value)
{
    const auto found = std::find(std::begin(values), std::end(values), value);
    return found == std::end(values) ? -1 : int(found - std::begin(values));
}

bool DrawsLines(int tool)
{
    return tool == Pen || tool == Line || tool == Curve;
}

bool DrawsShapes(int tool)
{
    return tool == RectangleTool || tool == PolygonTool || tool == EllipseTool;
}

} // namespace

int StripDpi::X(int n) const
{
    // Lengths are written for 96 dpi, where they stay as they are; at 144 dpi, 16 becomes 24.
    return MulDiv(n, x, 96);
}

int StripDpi::Y(int n) const
{
    return MulDiv(n, y, 96);
}

int StripHeight(const StripDpi& dpi)
{
    return dpi.Y(65);
}

int StripBrushBase(int clientWidth, const StripDpi& dpi)
{
    // Left edge of the 41 wide brush block, centred: a client width of 61 at 96 dpi gives 10.
    // Clicks and marker both start from it, which keeps their columns aligned.
    return (clientWidth - dpi.X(41)) / 2;
}

std::optional<StripChoice> HitToolStrip(int tool, QPoint click, int clientWidth, const StripDpi& dpi)
{
    const int y = click.y();
    static constexpr int kQuarterBands[] = {16, 32, 48};
    // At 96 dpi, y = 20 lies in band 1 and gives eraser size 6.
    if (tool == Eraser)
        return StripChoice{StripChoice::EraserSize, kEraserSizes[Band(y, kQuarterBands, dpi)]};
    if (DrawsLines(tool)) {
        static constexpr int kLineBands[] = {15, 27, 39, 51};
        return StripChoice{StripChoice::LineWidth, kLineWidths[Band(y, kLineBands, dpi)]};
    }
    if (tool == Brush) {
        const int shape = Band(y, kQuarterBands, dpi);
        const int b = StripBrushBase(clientWidth, dpi);
        // With b = 10 at 96 dpi, x below 26 is column 0, x below 38 is column 1 and the rest is
        // column 2. Sizes fall from left to right.
        const int column = click.x() < b + dpi.X(16) ? 0 : click.x() < b + dpi.X(28) ? 1 : 2;
        return StripChoice{StripChoice::BrushShapeAndSize, shape, kBrushSizes[shape][column]};
    }
    if (DrawsShapes(tool)) {
        static constexpr int kFillBands[] = {22, 44};
        return StripChoice{StripChoice::FillStyle, Band(y, kFillBands, dpi)};
    }
    if (tool == ZoomTool)
        return StripChoice{StripChoice::ZoomPercent, kZoomPercents[Band(y, kQuarterBands, dpi)]};
    return std::nullopt;
}

void ApplyStripChoice(const StripChoice& choice, BitmapToolOptions& options)
{
    switch (choice.kind) {
    case StripChoice::EraserSize: options.eraserSize = choice.value; break;
    case StripChoice::LineWidth: options.lineWidth = choice.value; break;
    case StripChoice::BrushShapeAndSize:
        options.brushShape = choice.value;
        options.brushSize = choice.size;
        break;
    case StripChoice::FillStyle: options.fillStyle = choice.value; break;
    // Leaves the options untouched; a caller has to act on a zoom choice itself.
    case StripChoice::ZoomPercent: break;
    }
}

// Gives no marker when the current value is not among those on offer, such as line width 4 or zoom
// 50.
std::optional<QRect> StripMarker(const BitmapToolOptions& options, int clientWidth, const StripDpi& dpi)
{
    auto centred = [&](int width, int top, int height) {
        return QRect((clientWidth - dpi.X(width)) / 2, dpi.Y(top), dpi.X(width), dpi.Y(height));
    };
    const int tool = options.tool;
    if (tool == Eraser) {
        const int i = IndexOf(kEraserSizes, options.eraserSize);
        return i < 0 ? std::nullopt : std::optional(centred(14, 2 + 16 * i, 14));
    }
    if (DrawsLines(tool)) {
        const int i = IndexOf(kLineWidths, options.lineWidth);
        if (i < 0)
            return std::nullopt;
        // Width 5 has index 2, so at 96 dpi the marker starts at 28, inside the click band from 27
        // to 39.
        return QRect(dpi.X(3), dpi.Y(4 + 12 * i), clientWidth - 2 * dpi.X(3), dpi.Y(10));
    }
    if (tool == Brush) {
        // The shape is used as a table index below, so it must be checked first.
        if (options.brushShape < 0 || options.brushShape > 3)
            return std::nullopt;
        const int(&sizes)[3] = kBrushSizes[options.brushShape];
        const int column = IndexOf(sizes, options.brushSize);
        if (column < 0)
            return std::nullopt;
        const int b = StripBrushBase(clientWidth, dpi);
        // Shape 1 with size 5 is column 1: at 96 dpi the marker starts at b + 16 across and 18
        // down.
        return QRect(b + dpi.X(3 + 13 * column), dpi.Y(2 + 16 * options.brushShape), dpi.X(11), dpi.Y(14));
    }
    if (DrawsShapes(tool)) {
        if (options.fillStyle < 0 || options.fillStyle > 2)
            return std::nullopt;
        return centred(36, 4 + 20 * options.fillStyle, 18);
    }
    if (tool == ZoomTool) {
        const int i = IndexOf(kZoomPercents, options.zoom);
        if (i < 0)
            return std::nullopt;
        return QRect(dpi.X(1), dpi.Y(1 + 16 * i), clientWidth - dpi.X(1), dpi.Y(15));
    }
    return std::nullopt;
}
