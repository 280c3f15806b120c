#pragma once
// Reading one glyph of a glyf table into outline points that keep their
// TrueType meaning: on-curve points (0x0001) and quadratic control points,
// each contour flagged at its start (0x0100) and end (0x0200) and rotated to
// begin on an on-curve point. Contours of one or two points are dropped. A
// composite glyph is the concatenation of its transformed components;
// nested composites are followed to a fixed depth and a component that
// refers back to a glyph being read adds nothing. Decoding never reads past
// the glyph's table: a simple glyph whose data is cut short adds no points.

#include "formats/ByteReader.h"
#include "formats/LocaTable.h"
#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <span>
#include <vector>

struct GlyfHeader {
    int16_t numberOfContours = 0;
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
};

// The points of a simple glyph as decoded: one flag byte and absolute x, y
// per point, contours ending at endPts.
struct GlyfPoints {
    std::vector<uint16_t> endPts;
    std::vector<uint8_t> flags;
    std::vector<int16_t> x;
    std::vector<int16_t> y;
};

// Decodes flags and coordinates of endPts.back() + 1 points from `data` and
// rotates each contour to start at its first on-curve point. False when the
// data ends first: the points not decoded are then 0.
bool DecodeGlyfPointData(std::span<const uint8_t> data, GlyfPoints& points);
void AppendGlyfPoints(const GlyfPoints& points, std::vector<CGlyphPoint>& outline);

class GlyfReader {
public:
    GlyfReader(const ByteReader& glyf, const LocaTable& loca) : m_Glyf(glyf), m_Loca(loca) {}
    // Appends the glyph at that byte offset of glyf; returns its header. A
    // header that lies outside the table gives an empty glyph.
    GlyfHeader ReadGlyph(uint32_t offset, std::vector<CGlyphPoint>& outline) const;
    // Appends the points of a simple glyph; a composite adds nothing.
    GlyfHeader ReadSimpleGlyph(uint32_t offset, std::vector<CGlyphPoint>& outline) const;

private:
    GlyfHeader ReadAt(uint32_t offset, std::vector<CGlyphPoint>& outline, std::vector<uint32_t>& path) const;
    void ReadSimple(ByteReader& in, const GlyfHeader& header, std::vector<CGlyphPoint>& outline) const;
    void ReadComposite(ByteReader& in, std::vector<CGlyphPoint>& outline, std::vector<uint32_t>& path) const;

    ByteReader m_Glyf;
    const LocaTable& m_Loca;
};
