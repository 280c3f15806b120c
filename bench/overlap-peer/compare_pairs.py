#!/usr/bin/python3
"""Holds our overlap removal against afdko's tx on two different glyphs laid
over each other. Reads the two files overlap_pairs_outlines writes (the pairs
and our results, "G <glyph>" lines), makes a CFF font of the pairs, removes
its overlaps with tx -cff +V, and compares the area each result fills under
the non-zero rule with tx's and with the pair's own. The filled area is
measured by scanlines, not as a sum of signed contour areas: tx leaves a
glyph without overlaps as it is, and a font's contours may turn either way.
Prints the pairs whose areas differ from tx's by more than the tolerance, and
the count.

    compare_pairs.py INPUT.txt OURS.txt [TOLERANCE]   (default 0.001, relative)
"""

import io
import multiprocessing
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy  # noqa: E402
from fontTools.cffLib import CFFFontSet  # noqa: E402
from fontTools.pens.recordingPen import RecordingPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

import make_corpus_font  # noqa: E402

TX = "/usr/libexec/afdko/tx"
CURVE_PIECES = 32
SCANLINE_STEP = 0.5


def polylines(contours):
    """Each contour flattened into a closed polyline (an array of points)."""
    pen = RecordingPen()
    for contour in contours:
        make_corpus_font.draw_contour(pen, contour)
    lines = []
    t = numpy.linspace(0.0, 1.0, CURVE_PIECES + 1)[1:, None]
    for operator, points in pen.value:
        if operator == "moveTo":
            lines.append([points[0]])
        elif operator == "lineTo":
            lines[-1].append(points[0])
        elif operator == "curveTo":
            p0, (p1, p2, p3) = numpy.array(lines[-1][-1]), numpy.array(points)
            u = 1.0 - t
            lines[-1].extend(map(tuple, u**3 * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t**3 * p3))
    return [numpy.array(line + [line[0]], dtype=float) for line in lines if len(line) > 1]


def filled_area(contours):
    """The area the contours fill under the non-zero winding rule."""
    lines = polylines(contours)
    if not lines:
        return 0.0
    a = numpy.concatenate([line[:-1] for line in lines])
    b = numpy.concatenate([line[1:] for line in lines])
    low = numpy.minimum(a[:, 1], b[:, 1])
    high = numpy.maximum(a[:, 1], b[:, 1])
    total = 0.0
    first = numpy.floor(low.min() / SCANLINE_STEP) * SCANLINE_STEP + SCANLINE_STEP / 2
    for y in numpy.arange(first, high.max(), SCANLINE_STEP):
        on = (low <= y) & (high > y)
        if not on.any():
            continue
        ay, by, ax, bx = a[on, 1], b[on, 1], a[on, 0], b[on, 0]
        x = ax + (y - ay) / (by - ay) * (bx - ax)
        order = numpy.argsort(x)
        winding = numpy.cumsum(numpy.where(by > ay, 1, -1)[order])
        x = x[order]
        total += numpy.sum((x[1:] - x[:-1]) * (winding[:-1] != 0))
    return total * SCANLINE_STEP


def write_corpus(glyphs, path):
    with open(path, "w", encoding="ascii") as out:
        for _, contours in glyphs:
            out.write("G\n")
            for contour in contours:
                out.write("C\n")
                for (x, y), on in contour:
                    out.write(f"{x} {y} {1 if on else 0}\n")


def tx_outlines(pairs):
    """tx's result for each pair, as lists of contours of ((x, y), on)."""
    with tempfile.TemporaryDirectory() as folder:
        corpus = os.path.join(folder, "pairs.txt")
        font = os.path.join(folder, "pairs.otf")
        cff = os.path.join(folder, "pairs.cff")
        write_corpus(pairs, corpus)
        subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                     "make_corpus_font.py"), corpus, font],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([TX, "-cff", "+V", font, cff], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(cff, "rb") as data:
            fontset = CFFFontSet()
            fontset.decompile(io.BytesIO(data.read()), TTFont(font))
        charstrings = fontset[fontset.fontNames[0]].CharStrings
        outlines = []
        for k in range(1, len(pairs) + 1):
            pen = RecordingPen()
            charstrings[f"g{k}"].draw(pen)
            contours = []
            for operator, points in pen.value:
                if operator == "moveTo":
                    contours.append([(tuple(points[0]), True)])
                elif operator == "lineTo":
                    contours[-1].append((tuple(points[0]), True))
                elif operator == "curveTo":
                    contours[-1].extend([(tuple(points[0]), False), (tuple(points[1]), False),
                                         (tuple(points[2]), True)])
            for contour in contours:
                if len(contour) > 1 and contour[-1][0] == contour[0][0] and contour[-1][1]:
                    contour.pop()
            outlines.append(contours)
        return outlines


def areas(job):
    pair, ours, theirs = job
    return filled_area(pair), filled_area(ours), filled_area(theirs)


def main(inputs, ours, tolerance=0.001):
    tolerance = float(tolerance)
    pairs = make_corpus_font.read_numbered_glyphs(inputs)
    results = make_corpus_font.read_numbered_glyphs(ours)
    theirs = tx_outlines(pairs)
    jobs = [(pair[1], result[1], tx) for pair, result, tx in zip(pairs, results, theirs)]
    with multiprocessing.Pool(3) as pool:
        measured = pool.map(areas, jobs, chunksize=16)
    from_tx = from_pair = tx_from_pair = 0
    for (glyph, _), (pair_area, our_area, tx_area) in zip(results, measured):
        def differs(a, b):
            return abs(a - b) > tolerance * max(b, 1.0)
        from_tx += differs(our_area, tx_area)
        from_pair += differs(our_area, pair_area)
        tx_from_pair += differs(tx_area, pair_area)
        if differs(our_area, tx_area) or differs(our_area, pair_area):
            print(f"{glyph}: ours {our_area:.1f} tx {tx_area:.1f} pair {pair_area:.1f}:"
                  f" ours {(our_area / max(tx_area, 1.0) - 1) * 100:+.2f}% from tx,"
                  f" {(our_area / max(pair_area, 1.0) - 1) * 100:+.2f}% from the pair")
    print(f"of {len(results)}, by more than {tolerance * 100:g}%: ours differs from tx in {from_tx},"
          f" from the pair's own filled area in {from_pair}; tx from the pair's in {tx_from_pair}")


if __name__ == "__main__":
    main(*sys.argv[1:4])
