#!/usr/bin/python3
"""Checks that a font saved after one glyph was moved changed only that glyph
and what follows from it.

compare_font_fields.py SOURCE SAVED GLYPH DX [--all-bounds]

- SAVED passes ots-sanitize (when SOURCE does) and loads in fontTools;
- glyph GLYPH draws as in SOURCE moved by DX, its charstring bytes changed,
  its advance is the same and its left side bearing moved by DX;
- head.xMax takes the moved glyph's right edge when that lies beyond the
  source's; with --all-bounds (small fonts) the head box is the union of the
  control-point boxes of every glyph of SAVED;
- every name record of SOURCE is in SAVED with the same bytes (SAVED may add
  records);
- the CFF font name, the Top DICT strings (version, Notice, Copyright,
  FullName, FamilyName, Weight, ROS) and the font DICT names are those of
  SOURCE;
- every OS/2 field is that of SOURCE but xAvgCharWidth, which the save
  computes from the advances.
Prints one line per difference; exit status 1 when there is any.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from compare_saved_font import ots_ok, raw_charstrings  # noqa: E402
from fontTools.pens.boundsPen import ControlBoundsPen  # noqa: E402
from fontTools.pens.recordingPen import RecordingPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

TOP_STRINGS = ("version", "Notice", "Copyright", "FullName", "FamilyName", "Weight", "ROS")
OS2_COMPUTED = {"xAvgCharWidth"}


def drawing(font, name):
    pen = RecordingPen()
    font.getGlyphSet()[name].draw(pen)
    return pen.value


def moved(value, dx):
    return [(op, tuple((x + dx, y) for x, y in points)) for op, points in value]


def bounds(font, name):
    pen = ControlBoundsPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    return pen.bounds


def name_records(font):
    return {(r.platformID, r.platEncID, r.langID, r.nameID): bytes(r.string) for r in font["name"].names}


def check_glyph(source, saved, src, out, glyph, dx, problems):
    name = src.getGlyphOrder()[glyph]
    if drawing(out, name) != moved(drawing(src, name), dx):
        problems.append(f"glyph {glyph} is not the source's moved by {dx}")
    if raw_charstrings(source)[glyph] == raw_charstrings(saved)[glyph]:
        problems.append(f"charstring {glyph} unchanged")
    (src_advance, src_lsb), (out_advance, out_lsb) = src["hmtx"][name], out["hmtx"][name]
    if out_advance != src_advance or out_lsb != src_lsb + dx:
        problems.append(f"hmtx of glyph {glyph}: {(out_advance, out_lsb)}, expected {(src_advance, src_lsb + dx)}")


def check_extents(src, out, glyph, all_bounds, problems):
    head = out["head"]
    box = (head.xMin, head.yMin, head.xMax, head.yMax)
    if all_bounds:
        boxes = [b for b in (bounds(out, n) for n in out.getGlyphOrder()) if b]
        union = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
        if box != tuple(round(v) for v in union):
            problems.append(f"head box {box}, the glyphs' {union}")
        return
    right = bounds(out, out.getGlyphOrder()[glyph])[2]
    if right > src["head"].xMax and head.xMax != right:
        problems.append(f"head.xMax {head.xMax}, the moved glyph reaches {right}")


def check_cff(src, out, problems):
    a, b = src["CFF "].cff, out["CFF "].cff
    if a.fontNames != b.fontNames:
        problems.append(f"CFF font name {b.fontNames}, was {a.fontNames}")
    ta, tb = a.topDictIndex[0], b.topDictIndex[0]
    for key in TOP_STRINGS:
        if getattr(ta, key, None) != getattr(tb, key, None):
            problems.append(f"Top DICT {key} {getattr(tb, key, None)!r}, was {getattr(ta, key, None)!r}")
    if hasattr(ta, "FDArray"):
        names_a = [fd.FontName for fd in ta.FDArray]
        names_b = [fd.FontName for fd in tb.FDArray] if hasattr(tb, "FDArray") else None
        if names_a != names_b:
            problems.append(f"font DICT names {names_b}, were {names_a}")


def check_os2(src, out, problems):
    a, b = src["OS/2"], out["OS/2"]
    for key in sorted(set(vars(a)) | set(vars(b))):
        if key in OS2_COMPUTED:
            continue
        va, vb = getattr(a, key, None), getattr(b, key, None)
        if key == "panose":
            va, vb = vars(va), vars(vb)
        if va != vb:
            problems.append(f"OS/2 {key} {vb!r}, was {va!r}")


def main():
    source, saved, glyph, dx = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    problems = []
    if ots_ok(source) and not ots_ok(saved):
        problems.append("ots-sanitize refuses the saved font")
    src, out = TTFont(source, lazy=True), TTFont(saved, lazy=True)
    check_glyph(source, saved, src, out, glyph, dx, problems)
    check_extents(src, out, glyph, "--all-bounds" in sys.argv, problems)
    new_names = name_records(out)
    for key, string in sorted(name_records(src).items()):
        if new_names.get(key) != string:
            problems.append(f"name record {key}: {new_names.get(key)!r}, was {string!r}")
    check_cff(src, out, problems)
    check_os2(src, out, problems)
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
