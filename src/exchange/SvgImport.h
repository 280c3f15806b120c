#pragma once
// From an SVG drawing to the contours a glyph receives: the drawing is scaled
// so that its height fills ascent plus descent (its top on the ascent line, y
// turned upwards), open figures that meet end to end are joined, the rest
// closed or dropped, and the points rounded, cleaned and selected. Nothing
// here touches a document: the caller appends the result to its glyph.

#include "exchange/SvgFigure.h"
#include "geometry/GlyphPoint.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct SvgImportedOutline {
    // Closed contours, every point flagged selected besides its contour flags.
    std::vector<CGlyphPoint> points;
    // The drawing's width in font units, truncated toward zero.
    uint16_t advanceWidth = 0;
};

// Scales the figures and sorts, joins and closes them (font units, y up).
std::vector<std::vector<CDBGlyphPoint>> ScaleAndJoinSvgFigures(const std::vector<CSVGFigure>& figures, double scale,
                                                               double ascent);

// The whole conversion of a drawing of the given width and height. Nothing
// when the drawing has no height, has more points than the import takes, or a
// point or the advance width would not fit its 16-bit field: such a file is
// refused rather than wrapped. Where a limit refused it, `refusal` (when
// given) receives the message naming that limit.
std::optional<SvgImportedOutline> ConvertSvgDrawing(const std::vector<CSVGFigure>& figures, double width,
                                                    double height, uint16_t ascent, uint16_t descent,
                                                    QString* refusal = nullptr);

// Reads an SVG file and converts it; nothing when the file can't be read, is
// not well-formed XML, is nested too deeply or is refused by the conversion
// (`refusal` as above).
std::optional<SvgImportedOutline> ReadSvgOutlineFile(const QString& path, uint16_t ascent, uint16_t descent,
                                                     QString* refusal = nullptr);
