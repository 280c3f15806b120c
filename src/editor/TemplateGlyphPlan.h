#pragma once
// How the template glyph is chosen and where it lands. The template font's
// glyph is read at the document's em; a vertical form takes the template's
// own vertical substitute, drawn upright with its em box hung from the
// glyph's vertical origin, as a vertical face turned for vertical writing
// would show it.

#include <QPoint>

#include <cstdint>

// The template font's em square E and descent d in its own units.
struct TemplateEmMetrics {
    int em = 1024;
    int descent = 144;

    bool operator==(const TemplateEmMetrics&) const = default;
};
// What is assumed when the template font's metrics cannot be read: an em of
// 1024 with a descent of 144/1024 of it.
inline constexpr TemplateEmMetrics kUnreadableTemplateMetrics{1024, 144};

// A glyph is shown as a vertical form when it is the vertical form of another
// glyph and has none of its own.
bool IsShownAsVerticalForm(uint16_t glyphFlags);

// Where a template outline, read at the document's em, is drawn: each point
// where the glyph origin would put it (RoundToInt(p × zoom)), moved by whole
// pixels, as a rendered glyph is set down at a pen position.
struct TemplatePlacement {
    // The pen position of the vertical face, logical pixels.
    QPoint reference;
    // What every point is moved by, logical pixels.
    QPoint shift;
};
// Upright: at the glyph origin, not moved. Vertical: the pen position is
// (RoundToInt(⌊unitsPerEm × d / E⌋ × zoom), RoundToInt(vertOrigin × zoom)),
// where the turned line of a vertical face starts, its descent side to the
// left; the template's em box (descent d below its baseline) is moved so
// that it spans 0 to unitsPerEm across and hangs from the vertical origin.
TemplatePlacement PlaceTemplateGlyph(bool vertical, int unitsPerEm, int vertOrigin, double zoom,
                                     const TemplateEmMetrics& metrics);
