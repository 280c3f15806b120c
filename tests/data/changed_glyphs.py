#!/usr/bin/python3
"""Lists the glyphs that draw differently in one font than in another.

changed_glyphs.py SOURCE SAVED

Both fonts must have the same glyph count. Prints, one per line in glyph
order, each glyph whose outline or advance differs: as U+XXXX for the lowest
code the SOURCE's cmap maps to it, else as gid N. Exit status 1 when the
fonts cannot be compared.
"""
import sys

from fontTools.ttLib import TTFont

from compare_saved_font import drawings


def main(source_path, saved_path):
    source, saved = TTFont(source_path), TTFont(saved_path)
    before, after = drawings(source), drawings(saved)
    if len(before) != len(after):
        print(f"glyph counts differ: {len(before)} and {len(after)}")
        return 1
    codes = {}
    order = source.getGlyphOrder()
    for code, name in sorted(source.getBestCmap().items(), reverse=True):
        codes[name] = code
    for gid, (a, b) in enumerate(zip(before, after)):
        if a != b:
            code = codes.get(order[gid])
            print(f"U+{code:04X}" if code is not None else f"gid {gid}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
