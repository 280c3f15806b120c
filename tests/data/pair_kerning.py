#!/usr/bin/python3
"""Prints how far a font's kern feature moves pairs of characters, as
HarfBuzz shapes them (hb-shape, horizontally).

pair_kerning.py FONT PAIR...

PAIR is two characters. Prints one line "PAIR=N" for each: the first
glyph's advance shaped with kern less its advance shaped without (0 where
the font does not kern the pair), or "PAIR=missing" where the font maps
either character to no glyph.
"""
import json
import subprocess
import sys

from fontTools.ttLib import TTFont


def first_advance(path, text, kern):
    feature = "kern" if kern else "-kern"
    run = subprocess.run(["hb-shape", "--output-format=json", "--features=" + feature, path, text],
                         capture_output=True, text=True, check=True)
    return json.loads(run.stdout)[0]["ax"]


def main():
    path, pairs = sys.argv[1], sys.argv[2:]
    cmap = TTFont(path).getBestCmap()
    for pair in pairs:
        if any(ord(c) not in cmap for c in pair):
            print(f"{pair}=missing")
            continue
        print(f"{pair}={first_advance(path, pair, True) - first_advance(path, pair, False)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
