#!/usr/bin/python3
"""Compares the point list of one glyph in two fonts as fontTools reads it.

compare_points.py FONT_A GLYPH_A FONT_B GLYPH_B [DX DY]

GLYPH_A and GLYPH_B are glyph ids. Passes (exit status 0) when glyph B has
the points of glyph A moved by (DX, DY): the same contours, the same points
in the same order, each with the same type (on-curve line or curve point,
off-curve). Otherwise prints both lists and exits with 1.
"""
import sys

from fontTools.pens.pointPen import SegmentToPointPen
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.ttLib import TTFont


def points(path, glyph_id):
    font = TTFont(path, lazy=True)
    name = font.getGlyphOrder()[glyph_id]
    pen = RecordingPointPen()
    font.getGlyphSet()[name].draw(SegmentToPointPen(pen))
    contours, current = [], []
    for method, args, kwargs in pen.value:
        if method == "beginPath":
            current = []
        elif method == "addPoint":
            current.append((args[0], args[1]))
        elif method == "endPath":
            contours.append(current)
    return contours


def main():
    a_path, a_glyph, b_path, b_glyph = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    dx, dy = (int(sys.argv[5]), int(sys.argv[6])) if len(sys.argv) > 6 else (0, 0)
    a, b = points(a_path, a_glyph), points(b_path, b_glyph)
    expected = [[((x + dx, y + dy), kind) for (x, y), kind in contour] for contour in a]
    if b == expected:
        return 0
    print(f"expected {expected}")
    print(f"got      {b}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
