#pragma once
// Where the option strip under the bitmap tool buttons puts its choices:
// the bands a click falls into, the value each band gives the current tool,
// and the marker behind the current choice. Lengths are designed at 96 dpi
// and scaled by the resolution given (x by dpiX, y by dpiY).

#include "bitmap/BitmapPaintTools.h"

#include <QRect>

#include <optional>

struct StripDpi {
    int x = 96;
    int y = 96;
    int X(int n) const;
    int Y(int n) const;
};

// What a click chose; nothing for the tools without options.
struct StripChoice {
    enum Kind { EraserSize, LineWidth, BrushShapeAndSize, FillStyle, ZoomPercent };
    Kind kind;
    int value;       // the size, width, style or percent; the shape for the brush
    int size = 0;    // the brush size
};

// The panel's height: 65 design pixels.
int StripHeight(const StripDpi& dpi);
// The left edge of the brush columns: (client width - 41) / 2.
int StripBrushBase(int clientWidth, const StripDpi& dpi);

std::optional<StripChoice> HitToolStrip(int tool, QPoint click, int clientWidth, const StripDpi& dpi);
// Puts a choice into the options; a zoom choice is the caller's (it goes
// through the magnification box).
void ApplyStripChoice(const StripChoice& choice, BitmapToolOptions& options);
// The marker behind the current choice; none where the tool has no options
// or the value is not one the strip offers.
std::optional<QRect> StripMarker(const BitmapToolOptions& options, int clientWidth, const StripDpi& dpi);
