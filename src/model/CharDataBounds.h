#pragma once
// The stored box of a glyph record's outline.

class CCharData;

// Stores the box of all outline points, control points included, in the
// record's xMin, xMax, yMin and yMax; all four 0 for an empty outline.
void CalcCharDataBounds(CCharData& glyph);
