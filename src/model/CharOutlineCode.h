#pragma once
// A compact byte form of a loaded outline, about three bytes a point instead
// of the five of an expanded CGlyphPoint. A large font loaded whole holds
// millions of points that are never edited nor drawn; kept in this form the
// document stays well under twice the size of the font file.
//
// The form holds the outlines charstring decoding gives: contours that follow
// one another, ContourStart on each contour's first point, ContourEnd on its
// last, OnCurve and Smooth as the point has them, nothing else. Any other
// outline is kept expanded.
//
// Layout: OnCurve and Smooth of each point, two bits a point, four points a
// byte; whether each point ends its contour, a bit a point; whether each
// point's x and y steps take two bytes, two bits a point; then the x and y
// steps of each point from the point before (the first from 0,0), 16-bit
// wrapping steps zigzagged into one byte or two; a zero byte.

#include "formats/OutlinePointBox.h"
#include "geometry/GlyphPoint.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Writes the compact form of `points` at the start of `bytes`, which grows
// as needed but never shrinks (a buffer kept from glyph to glyph), sets `box`
// to the bounds of the points and returns the form's length; 0, with `bytes`
// and `box` unspecified, when the form cannot hold the points exactly or
// there are none.
size_t EncodeCompactOutline(std::span<const CGlyphPoint> points, std::vector<uint8_t>& bytes, OutlinePointBox& box);

// Writes the `count` points of a compact form that EncodeCompactOutline made
// to `points`.
void DecodeCompactOutline(std::span<const uint8_t> bytes, uint32_t count, CGlyphPoint* points);
