#pragma once
// Where the kerning previews put things: two lines of the same glyphs, the
// first with their plain advances ("カーニングなし"), the second with the
// kerning values added ("カーニングあり"), as rows for horizontal and as
// columns for vertical pairs. The layout is computed here in pixels and in
// font units, so that what the previews paint can be checked against a
// shaping engine; the widgets only paint it.

#include <QRect>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <vector>

// The line origins and em size of a preview of width x height pixels.
struct PreviewFrame {
    int width = 0;
    int height = 0;
    int em = 0;          // side of the em box in pixels
    int firstLine = 0;   // y of the first row, x of the first column
    int secondLine = 0;
    int titleExtent = 0; // x0 of rows (left of the glyphs), T of columns (above them)
    bool vertical = false;
};
// The per-character preview: em from the size in points (96 px per 72 pt).
PreviewFrame CharPreviewFrame(int sizePoints, int width, int height, bool vertical);
// The class preview: em from the control's size.
PreviewFrame GroupPreviewFrame(int width, int height, bool vertical);

// A glyph's metrics in font units; placement and adjustment from palt/vpal
// when the preview applies proportional metrics, else 0.
struct PreviewGlyphMetrics {
    int advanceWidth = 0;
    int advanceHeight = 0;
    int placement = 0;
    int adjustment = 0;
};

struct PreviewCell {
    uint16_t glyph = 0;
    // Top-left corner of the em cell the outline is drawn in.
    int drawX = 0;
    int drawY = 0;
    // The box, in pixels; which of its edges are drawn.
    QRectF box;
    bool leftEdge = false, topEdge = false, rightEdge = false, bottomEdge = false;
    // Rows only: the baseline from box.left() to box.right() at this y.
    double baselineY = 0;
    // First line only: the "CID:%d" caption's rectangle.
    QRect caption;
    // Pen position of the glyph's origin along the line, font units and pixels.
    int penUnits = 0;
    int penPixels = 0;
};

struct KerningPreviewLayout {
    double scale = 0; // pixels per font unit
    QRect plainTitle;
    QRect kernedTitle;
    std::vector<PreviewCell> plain;
    std::vector<PreviewCell> kerned;
};

struct KerningPreviewInput {
    std::vector<uint16_t> glyphs;
    int ascent = 0;
    int descent = 0;
    std::function<PreviewGlyphMetrics(uint16_t glyph)> metrics;
    // The kerning added after glyph i (which has a next glyph).
    std::function<int(size_t i)> kerning;
};

KerningPreviewLayout LayoutKerningPreview(const PreviewFrame& frame, const KerningPreviewInput& input);

// Nearest integer, halves away from zero.
int RoundHalfAway(double value);
