#pragma once
// The SVG 1.1 font of the one-character web font and its path data. The
// text is UTF-8 (the XML declaration names no encoding), every line ends in
// CR LF, and the notice is escaped so that any notice gives well-formed XML.

#include "geometry/GlyphPoint.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Path data of an outline in font units, y upwards: "M", "L" and "C"
// commands, "z" after each closed contour. A contour without an end point
// gives nothing.
QByteArray SvgFontPathData(const std::vector<CGlyphPoint>& outline);

// Appends the whole SVG font to `text`.
void BuildSvgFont(const std::vector<CGlyphPoint>& outline, const QString& notice, QByteArray& text,
                  uint16_t unitsPerEm, uint16_t ascent, uint16_t descent, uint16_t advance, uint32_t code);

// Text with & < > " written as character references.
QString EscapeXmlText(const QString& text);
