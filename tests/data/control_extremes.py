#!/usr/bin/python3
"""Prints, for each font given (face 0 of a collection), the extremes of all
its glyphs' points, control points included, with fontTools, and the number
of glyphs without points whose side bearings are not 0 (the left one, and the
top one where the font has vertical metrics): one line
"xMin yMin xMax yMax emptyWithBearings" per font. A glyph without points
counts as 0, 0, 0, 0."""

import sys

from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.ttLib import TTCollection, TTFont


def extremes(path):
    font = TTCollection(path, lazy=True).fonts[0] if path.endswith(".ttc") else TTFont(path, lazy=True)
    glyph_set = font.getGlyphSet()
    hmtx = font["hmtx"].metrics
    vmtx = font["vmtx"].metrics if "vmtx" in font else {}
    low_x = low_y = high_x = high_y = None
    empty_with_bearings = 0
    for name in font.getGlyphOrder():
        pen = ControlBoundsPen(glyph_set)
        glyph_set[name].draw(pen)
        if pen.bounds is None and (hmtx[name][1] != 0 or (name in vmtx and vmtx[name][1] != 0)):
            empty_with_bearings += 1
        x0, y0, x1, y1 = pen.bounds or (0, 0, 0, 0)
        low_x = x0 if low_x is None else min(low_x, x0)
        low_y = y0 if low_y is None else min(low_y, y0)
        high_x = x1 if high_x is None else max(high_x, x1)
        high_y = y1 if high_y is None else max(high_y, y1)
    return low_x, low_y, high_x, high_y, empty_with_bearings


for argument in sys.argv[1:]:
    print(" ".join(str(round(value)) for value in extremes(argument)))
