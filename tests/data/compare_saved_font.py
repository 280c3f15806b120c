#!/usr/bin/python3
"""Checks a font written by the program against the font it was saved from.

compare_saved_font.py SOURCE SAVED [--moved GLYPH DX] [--tables-only]

- SAVED passes ots-sanitize (when SOURCE does) and loads in fontTools;
- every glyph draws the same as in SOURCE (the moved glyph shifted by DX);
  with --tables-only this is left to the caller, which compares the glyphs
  of large fonts through FreeType in a fraction of the time;
- with --moved, every other charstring is byte-identical, and so are the
  global and local subroutines they call (with the FDSelect compared below,
  every call finds the same subroutine body);
- every table the save does not rewrite is byte-identical;
- hb-shape gives the same output for a few texts.
Prints one line per difference; exit status 1 when there is any.
"""
import subprocess
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

REWRITTEN = {"name", "CFF ", "maxp", "hhea", "vhea", "head", "hmtx", "vmtx", "OS/2", "VORG", "GPOS"}
SHAPES = [
    ["--text=AVA"],
    ["--text=「あ」、", "--features=palt"],
    ["--text=「あ」、ー", "--direction=ttb"],
    ["--unicodes=U+845B,U+E0100"],
    ["--text=ABC一二三山川"],
]


def ots_ok(path):
    return subprocess.run(["ots-sanitize", path, "/dev/null"], capture_output=True).returncode == 0


def drawings(font):
    glyph_set = font.getGlyphSet()
    result = []
    for name in font.getGlyphOrder():
        pen = DecomposingRecordingPen(glyph_set)
        glyph_set[name].draw(pen)
        result.append((pen.value, glyph_set[name].width))
    return result


def raw_charstrings(path):
    # The CharStrings INDEX read straight from the file, so that nothing is
    # decompiled or re-encoded on the way.
    font = TTFont(path, lazy=True)
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    data = font.reader["CFF "]
    offset = top.rawDict["CharStrings"]
    count = int.from_bytes(data[offset:offset + 2], "big")
    off_size = data[offset + 2]
    offsets = []
    pos = offset + 3
    for _ in range(count + 1):
        offsets.append(int.from_bytes(data[pos:pos + off_size], "big"))
        pos += off_size
    base = pos - 1
    return [data[base + offsets[i]:base + offsets[i + 1]] for i in range(count)]


def raw_subrs(path):
    # The bytes of every global and local subroutine, undecoded: the global
    # INDEX, then each font DICT's (or the Top DICT's) Private Subrs.
    font = TTFont(path, lazy=True)
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    privates = [fd.Private for fd in top.FDArray] if hasattr(top, "FDArray") else [top.Private]
    indexes = [cff.GlobalSubrs] + [getattr(p, "Subrs", []) for p in privates]
    return [[subrs[i].bytecode for i in range(len(subrs))] for subrs in indexes]


# Values the save sets itself or that are offsets.
TOP_SET = {"Notice", "FullName", "FamilyName", "Weight", "FontBBox", "isFixedPitch", "charset", "CharStrings",
           "Private", "FDArray", "FDSelect", "Encoding"}


def dict_values(d, skip, other=None):
    # Effective values: an entry left out reads as the format's default.
    keys = set(d.rawDict) | set(other.rawDict if other is not None else ())
    return {k: getattr(d, k, None) for k in sorted(keys - skip)}


def close(x, y):
    # Real DICT operands are read in single precision by the program.
    if isinstance(x, float) or isinstance(y, float):
        return isinstance(x, (int, float)) and isinstance(y, (int, float)) and abs(x - y) <= 1e-6 * max(1, abs(x))
    if isinstance(x, (list, tuple)) and isinstance(y, (list, tuple)):
        return len(x) == len(y) and all(close(p, q) for p, q in zip(x, y))
    return x == y


def same_dicts(a, b, skip):
    va, vb = dict_values(a, skip, b), dict_values(b, skip, a)
    return va.keys() == vb.keys() and all(close(va[k], vb[k]) for k in va)


def compare_cff(src_font, out_font, problems):
    a = src_font["CFF "].cff.topDictIndex[0]
    b = out_font["CFF "].cff.topDictIndex[0]
    if not same_dicts(a, b, TOP_SET):
        problems.append(f"Top DICT differs: {dict_values(a, TOP_SET, b)} / {dict_values(b, TOP_SET, a)}")
    if list(a.charset) != list(b.charset):
        problems.append("charset differs")
    privates_a = [fd.Private for fd in a.FDArray] if hasattr(a, "FDArray") else [a.Private]
    privates_b = [fd.Private for fd in b.FDArray] if hasattr(b, "FDArray") else [b.Private]
    if len(privates_a) != len(privates_b) or not all(
            same_dicts(p, q, {"Subrs"}) for p, q in zip(privates_a, privates_b)):
        problems.append("Private DICT differs")
    if hasattr(a, "FDArray"):
        if len(a.FDArray) != len(b.FDArray) or not all(
                same_dicts(p, q, {"Private", "FontName"}) for p, q in zip(a.FDArray, b.FDArray)):
            problems.append("font DICT differs")
        if [a.FDSelect[i] for i in range(len(a.charset))] != [b.FDSelect[i] for i in range(len(b.charset))]:
            problems.append("FDSelect differs")


def shape(path, args):
    return subprocess.run(["hb-shape", path] + args, capture_output=True, text=True).stdout


def main():
    source, saved = sys.argv[1], sys.argv[2]
    moved = None
    if "--moved" in sys.argv:
        at = sys.argv.index("--moved")
        moved = (int(sys.argv[at + 1]), int(sys.argv[at + 2]))
    tables_only = "--tables-only" in sys.argv
    problems = []
    if ots_ok(source) and not ots_ok(saved):
        problems.append("ots-sanitize refuses the saved font")
    src_font, out_font = TTFont(source), TTFont(saved)
    if src_font.getGlyphOrder() != out_font.getGlyphOrder():
        problems.append("glyph order differs")
    src_draw, out_draw = ([], []) if tables_only else (drawings(src_font), drawings(out_font))
    if len(src_draw) != len(out_draw):
        problems.append("glyph count differs")
    for glyph, (a, b) in enumerate(zip(src_draw, out_draw)):
        # The moved glyph is re-encoded; the caller checks it with FreeType.
        if moved and glyph == moved[0]:
            continue
        if a != b:
            problems.append(f"glyph {glyph} draws differently")
            if len(problems) > 20:
                break
    if moved:
        src_cs, out_cs = raw_charstrings(source), raw_charstrings(saved)
        for glyph, (a, b) in enumerate(zip(src_cs, out_cs)):
            if glyph != moved[0] and a != b:
                problems.append(f"charstring {glyph} changed")
                break
        if raw_subrs(source) != raw_subrs(saved):
            problems.append("subroutines changed")
    compare_cff(src_font, out_font, problems)
    src_tables = set(src_font.reader.keys())
    if src_tables != set(out_font.reader.keys()):
        problems.append(f"tables differ: {sorted(src_tables)} / {sorted(out_font.reader.keys())}")
    for tag in sorted(src_tables - REWRITTEN):
        if tag in out_font.reader and src_font.reader[tag] != out_font.reader[tag]:
            problems.append(f"table {tag} changed")
    for args in SHAPES:
        if shape(source, args) != shape(saved, args):
            problems.append(f"hb-shape differs for {args}")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
