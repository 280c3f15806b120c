#!/usr/bin/python3
"""Writes another version of a CFF font: one glyph's outline moved right.

shift_glyph.py SOURCE TARGET GLYPH DX

GLYPH is a glyph index or U+XXXX (the glyph the cmap maps it to). The other
glyphs, the glyph count and every other table stay as they are.
"""
import sys

from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont


def main(source, target, glyph, dx):
    font = TTFont(source)
    if glyph.upper().startswith("U+"):
        name = font.getBestCmap()[int(glyph[2:], 16)]
    else:
        name = font.getGlyphOrder()[int(glyph)]
    glyph_set = font.getGlyphSet()
    charstring = font["CFF "].cff.topDictIndex[0].CharStrings[name]
    charstring.decompile()
    # No width: the advance stays the one hmtx holds.
    pen = T2CharStringPen(None, glyph_set)
    glyph_set[name].draw(TransformPen(pen, (1, 0, 0, 1, dx, 0)))
    moved = pen.getCharString(private=charstring.private, globalSubrs=charstring.globalSubrs)
    charstring.program = moved.program
    font.save(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]))
