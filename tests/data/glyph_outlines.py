#!/usr/bin/python3
"""Prints the outlines of a font's glyphs as fontTools reads them, each
found by what names it, so that two fonts of other glyph orders compare.

glyph_outlines.py FONT KEY... [@FONT KEY...]...

KEY is cid:N (the glyph the charset gives CID N; in a name-keyed font the
glyph id N), uni:HEX (the glyph the cmap maps the character to) or gid:N.
Prints one line "KEY=..." for each (after the first font, "FONT|KEY=..."): the contours as lists of points with
their types, "empty" for a glyph without contours, "none" for no glyph.
"""
import sys

from fontTools.pens.pointPen import SegmentToPointPen
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.ttLib import TTFont


def glyph_name(font, key):
    kind, _, value = key.partition(":")
    order = font.getGlyphOrder()
    if kind == "uni":
        return font.getBestCmap().get(int(value, 16))
    number = int(value)
    if kind == "cid" and hasattr(font["CFF "].cff.topDictIndex[0], "ROS"):
        name = ".notdef" if number == 0 else "cid%05d" % number
        return name if name in font.getGlyphSet() else None
    return order[number] if number < len(order) else None


def outline(font, name):
    pen = RecordingPointPen()
    font.getGlyphSet()[name].draw(SegmentToPointPen(pen))
    contours, current = [], []
    for method, args, _ in pen.value:
        if method == "beginPath":
            current = []
        elif method == "addPoint":
            current.append("%d,%d,%s" % (args[0][0], args[0][1], args[1]))
        elif method == "endPath":
            contours.append(" ".join(current))
    return " | ".join(contours) if contours else "empty"


def main():
    font, prefix = TTFont(sys.argv[1]), ""
    for key in sys.argv[2:]:
        if key.startswith("@"):
            font, prefix = TTFont(key[1:]), key[1:] + "|"
            continue
        name = glyph_name(font, key)
        print("%s%s=%s" % (prefix, key, outline(font, name) if name else "none"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
