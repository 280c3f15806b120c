#!/usr/bin/python3
"""Writes the overlap-removal benchmark's corpus as one CFF-flavoured OpenType
font, so that a peer which removes overlaps from whole fonts can work on the
same outlines. The benchmark writes them as text: a line "G" begins a glyph,
"C" a contour, and every other line is a point "x y on" (on is 1 for an
on-curve point; two control points stand between on-curve points of a curve,
and a contour closes back to its first point).

    make_corpus_font.py OUTLINES.txt OUTPUT.otf

Prints the number of glyphs written.
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen


def read_numbered_glyphs(path):
    """The glyphs of the text as (number, contours); a "G" line may carry the
    glyph's number after it (None when it does not)."""
    glyphs = []
    with open(path, encoding="ascii") as lines:
        for line in lines:
            fields = line.split()
            if fields[0] == "G":
                glyphs.append((int(fields[1]) if len(fields) > 1 else None, []))
            elif fields == ["C"]:
                glyphs[-1][1].append([])
            else:
                x, y, on = (int(v) for v in fields)
                glyphs[-1][1][-1].append(((x, y), on == 1))
    return glyphs


def read_glyphs(path):
    return [contours for _, contours in read_numbered_glyphs(path)]


def draw_contour(pen, points):
    pen.moveTo(points[0][0])
    i = 1
    while i < len(points):
        point, on = points[i]
        if on:
            pen.lineTo(point)
            i += 1
            continue
        end = points[i + 2][0] if i + 2 < len(points) else points[0][0]
        pen.curveTo(point, points[i + 1][0], end)
        i += 3
    pen.closePath()


def charstring(contours, width):
    pen = T2CharStringPen(width, None)
    for contour in contours:
        draw_contour(pen, contour)
    return pen.getCharString()


def main(outlines, output):
    names = [".notdef"]
    charstrings = {".notdef": T2CharStringPen(1000, None).getCharString()}
    for contours in read_glyphs(outlines):
        name = f"g{len(names)}"
        names.append(name)
        charstrings[name] = charstring(contours, 1000)
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({})
    builder.setupCFF("OverlapCorpus", {"FullName": "Overlap Corpus"}, charstrings, {})
    builder.setupHorizontalMetrics({name: (1000, 0) for name in names})
    builder.setupHorizontalHeader(ascent=880, descent=-120)
    builder.setupNameTable({"familyName": "Overlap Corpus", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    builder.save(output)
    print(len(names) - 1)


if __name__ == "__main__":
    main(*sys.argv[1:3])
