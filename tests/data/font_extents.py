# The font-wide values of a font recomputed from its charstrings with
# fontTools: hhea's four extremes, vhea's four when the font has vhea, and the
# font box twice (head's and the CFF FontBBox's place), over the glyphs with
# points, from the bounds of every point (control points included). With
# --full-width the box holds the whole em, as in a full-width font.
# Usage: font_extents.py <font> [--full-width]
import sys

from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    full_width = '--full-width' in sys.argv[2:]
    glyphs = font.getGlyphSet()
    vertical = 'vhea' in font and 'vmtx' in font
    em = font['head'].unitsPerEm
    h, v, box = [], [], []
    for name in font.getGlyphOrder():
        pen = ControlBoundsPen(glyphs)
        glyphs[name].draw(pen)
        if pen.bounds is None or tuple(pen.bounds) == (0, 0, 0, 0):
            continue
        x_min, y_min, x_max, y_max = (int(value) for value in pen.bounds)
        advance, lsb = font['hmtx'][name]
        h.append((advance, lsb, advance - lsb - (x_max - x_min), lsb + x_max - x_min))
        if vertical:
            height, tsb = font['vmtx'][name]
            v.append((height, tsb, height - tsb - (y_max - y_min), tsb + y_max - y_min))
        box.append((x_min, y_min, x_max, y_max))
    values = [max(g[0] for g in h), min(g[1] for g in h), min(g[2] for g in h), max(g[3] for g in h)]
    if vertical:
        values += [max(g[0] for g in v), min(g[1] for g in v), min(g[2] for g in v), max(g[3] for g in v)]
    x_min, y_min = min(b[0] for b in box), min(b[1] for b in box)
    x_max, y_max = max(b[2] for b in box), max(b[3] for b in box)
    if full_width:
        x_min, x_max = min(x_min, 0), max(x_max, em)
    values += [x_min, y_min, x_max, y_max] * 2
    print(' '.join(str(value) for value in values))


main()
