#!/usr/bin/python3
"""Writes the overlap-removal benchmark's corpus as one CFF-flavoured OpenType
font, so that a peer which removes overlaps from whole fonts can work on the
same glyphs: every outlined glyph of the small test font, then 2,000 glyphs
spread over Noto Sans CJK JP (glyph 1 and every 32nd after it), each drawn
together with a copy of itself moved by (37, -23).

    make_corpus_font.py SMALL_TEST_FONT NOTO_CJK_TTC OUTPUT.otf
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

MOVE = (37, -23)


def outlines(font, glyph_ids):
    glyph_set = font.getGlyphSet()
    order = font.getGlyphOrder()
    for gid in glyph_ids:
        pen = RecordingPen()
        glyph_set[order[gid]].draw(pen)
        if any(op in ("lineTo", "curveTo", "qCurveTo") for op, _ in pen.value):
            yield pen


def corpus(small_path, noto_path):
    small = TTFont(small_path)
    yield from outlines(small, range(len(small.getGlyphOrder())))
    noto = TTFont(noto_path, fontNumber=0)
    total = len(noto.getGlyphOrder())
    step = max(1, total // 2000)
    yield from outlines(noto, range(1, min(total, 1 + 2000 * step), step))


def charstring(recording, width):
    pen = T2CharStringPen(width, None)
    recording.replay(pen)
    recording.replay(TransformPen(pen, (1, 0, 0, 1) + MOVE))
    return pen.getCharString()


def main(small_path, noto_path, output):
    names = [".notdef"]
    charstrings = {".notdef": T2CharStringPen(1000, None).getCharString()}
    for recording in corpus(small_path, noto_path):
        name = f"g{len(names)}"
        names.append(name)
        charstrings[name] = charstring(recording, 1000)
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
    main(*sys.argv[1:4])
