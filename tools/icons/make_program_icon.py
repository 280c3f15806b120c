#!/usr/bin/python3
"""Draws the program's own picture as resources/icons/kivrel.svg: the icon of
every window and the picture of the version dialog. A letter's outline on a
sheet of design paper, with the on-curve points and one curve's handles of an
outline editor. Run it again after changing the drawing; the SVG file is
checked in.
"""
import pathlib
import sys

FRAME_TOP = "#2f6bff"
FRAME_BOTTOM = "#0d2f86"
PAPER = "#f4f6f8"
GRID = "#c9d3e0"
INK = "#2d3a4a"
POINT = "#1a5cff"
HANDLE = "#e0463c"
# Drawn in a 256-unit square; shown at 64 pixels unless asked for a size.
NATIVE_SIZE = 64


def grid():
    lines = []
    for step in range(1, 4):
        at = 44 + step * 42
        lines.append(f'<path d="M{at} 44 V212 M44 {at} H212" stroke="{GRID}" stroke-width="2"/>')
    # The baseline of the letter.
    lines.append(f'<path d="M44 188 H212" stroke="{HANDLE}" stroke-width="2" stroke-opacity="0.5"/>')
    return "\n".join(lines)


# A "K" whose lower leg is a curve, so that the drawing shows both kinds of
# segment an outline has.
LETTER_POINTS = [(76, 68), (106, 68), (106, 118), (150, 68), (188, 68), (136, 124), (194, 188), (156, 188),
                 (106, 134), (106, 188), (76, 188)]
CURVE_FROM, CURVE_TO = (136, 124), (194, 188)
CURVE_HANDLES = ((180, 128), (202, 158))


def letter():
    d = f"M{LETTER_POINTS[0][0]} {LETTER_POINTS[0][1]}"
    for (x, y), previous in zip(LETTER_POINTS[1:], LETTER_POINTS):
        if previous == CURVE_FROM and (x, y) == CURVE_TO:
            (ax, ay), (bx, by) = CURVE_HANDLES
            d += f" C{ax} {ay} {bx} {by} {x} {y}"
        else:
            d += f" L{x} {y}"
    return f'<path d="{d} Z" fill="{INK}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'


def handles():
    parts = []
    (ax, ay), (bx, by) = CURVE_HANDLES
    parts.append(f'<path d="M{CURVE_FROM[0]} {CURVE_FROM[1]} L{ax} {ay} M{CURVE_TO[0]} {CURVE_TO[1]} L{bx} {by}" '
                 f'stroke="{HANDLE}" stroke-width="3"/>')
    for x, y in CURVE_HANDLES:
        parts.append(f'<circle cx="{x}" cy="{y}" r="7" fill="{PAPER}" stroke="{HANDLE}" stroke-width="3"/>')
    for x, y in LETTER_POINTS:
        parts.append(f'<rect x="{x - 6}" y="{y - 6}" width="12" height="12" fill="{PAPER}" '
                     f'stroke="{POINT}" stroke-width="3"/>')
    return "\n".join(parts)


def drawing(size):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 256 256">
<defs><linearGradient id="frame" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{FRAME_TOP}"/><stop offset="1" stop-color="{FRAME_BOTTOM}"/>
</linearGradient></defs>
<rect x="8" y="8" width="240" height="240" rx="44" fill="url(#frame)"/>
<rect x="36" y="36" width="184" height="184" rx="10" fill="{PAPER}"/>
{grid()}
{letter()}
{handles()}
</svg>
'''


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parents[2] / "resources" / "icons"
    out.mkdir(parents=True, exist_ok=True)
    (out / "kivrel.svg").write_text(drawing(NATIVE_SIZE), encoding="utf-8")


if __name__ == "__main__":
    main()
