#!/usr/bin/python3
"""Facts about a one-character web font, read by independent tools.

    check_web_font.py FONT CODE

Prints one "key=value" line per fact: ots-sanitize's verdict, what fontTools
reads of the tables, and the glyph HarfBuzz shapes the code to.
"""

import struct
import subprocess
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def main(path, code):
    ots = subprocess.run(["ots-sanitize", path, "/dev/null"], capture_output=True, text=True)
    print("ots=%d %s" % (ots.returncode, (ots.stdout + ots.stderr).strip().replace("\n", " | ")))
    data = open(path, "rb").read()
    font = TTFont(path)
    order = font.getGlyphOrder()
    print("glyphs=" + " ".join(order))
    for name in order:
        font.getGlyphSet()[name].draw(RecordingPen())
    raw = font.reader.tables
    print("tags=" + " ".join(sorted(raw, key=lambda t: raw[t].offset)))
    print("offsets=" + " ".join("%s:%d:%d" % (t.strip(), raw[t].offset, raw[t].length)
                                for t in sorted(raw, key=lambda t: raw[t].offset)))
    directory = [data[12 + 16 * i:16 + 16 * i].decode("latin-1") for i in range(struct.unpack(">H", data[4:6])[0])]
    print("directory=" + " ".join(t.strip() for t in directory))
    cmap = font["cmap"]
    print("cmap=" + " ".join("%d.%d.%d" % (t.platformID, t.platEncID, t.format) for t in cmap.tables))
    print("best=%s" % font.getBestCmap().get(code))
    os2 = font["OS/2"]
    print("charIndex=%X-%X" % (os2.usFirstCharIndex, os2.usLastCharIndex))
    bits = [b for b in range(128) if (
        (os2.ulUnicodeRange1, os2.ulUnicodeRange2, os2.ulUnicodeRange3, os2.ulUnicodeRange4)[b // 32] >> (b % 32)) & 1]
    print("bits=" + " ".join(map(str, bits)))
    print("name6=%s" % font["name"].getDebugName(6))
    cff = font["CFF "].cff
    print("cffname=%s" % cff.fontNames[0])
    print("notice=%s" % cff.topDictIndex[0].Notice)
    print("hmtx=" + " ".join("%d,%d" % font["hmtx"][n] for n in order))
    print("head=%d,%d,%d,%d" % (font["head"].xMin, font["head"].yMin, font["head"].xMax, font["head"].yMax))
    print("bbox=" + ",".join(str(v) for v in cff.topDictIndex[0].FontBBox))
    shaped = subprocess.run(["hb-shape", "--no-glyph-names", "--no-positions", "--no-clusters",
                             "-u", "%X" % code, path], capture_output=True, text=True)
    print("shaped=" + shaped.stdout.strip())


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2], 0))
