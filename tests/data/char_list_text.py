#!/usr/bin/python3
"""The character-list text file of a font as fontTools reads the font.

    char_list_text.py FONT unicode|outlines|sjis [ivs]

"sjis" prints, as hexadecimal, the Shift-JIS code of every code from 0x20
whose character (code page 932) the font maps, one byte below 0x100, else
two. The others print the UTF-16 little-endian bytes (after FF FE): every
code from U+0020 in the order of the best cmap; "outlines" keeps only codes
whose glyph draws something; "ivs" adds after each character the
non-default variation sequences of bases that have more than one.
"""

import sys

from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.ttLib import TTFont


def units(code):
    if code < 0x10000:
        return [code]
    code -= 0x10000
    return [0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)]


def shift_jis_list(cmap):
    out = bytearray()
    for code in range(0x20, 0x10000):
        raw = bytes([code]) if code < 0x100 else bytes([code >> 8, code & 0xFF])
        try:
            text = raw.decode("cp932")
        except UnicodeDecodeError:
            continue
        if len(text) == 1 and ord(text) in cmap:
            out += raw
    return out.hex().upper()


def main(path, mode, ivs):
    font = TTFont(path)
    if mode == "sjis":
        print(shift_jis_list(font.getBestCmap()))
        return
    glyphs = font.getGlyphSet()

    def drawn(name):
        pen = ControlBoundsPen(glyphs)
        glyphs[name].draw(pen)
        return pen.bounds is not None

    sequences = {}
    uvs = font["cmap"].getcmap(0, 5)
    if ivs and uvs:
        for selector, pairs in sorted(uvs.uvsDict.items()):
            for base, name in pairs:
                sequences.setdefault(base, []).append((selector, name))
    out = [0xFEFF]
    for code, name in sorted(font.getBestCmap().items()):
        if code < 0x20:
            continue
        if mode != "outlines" or drawn(name):
            out += units(code)
        variants = sequences.get(code, [])
        if len(variants) > 1:
            for selector, variant in variants:
                if variant is not None and (mode != "outlines" or drawn(variant)):
                    out += units(code) + units(selector)
    print("".join("%02X%02X" % (u & 0xFF, u >> 8) for u in out))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], len(sys.argv) > 3)
