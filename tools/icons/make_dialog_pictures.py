#!/usr/bin/python3
"""Draws the pictures of the guide-line property and selection-transform
dialogs as SVG files in resources/icons, at the normal size and at the two
larger sizes used with the larger tool-bar buttons. Run it again after
changing a drawing; the SVG files are checked in.
"""
import pathlib
import sys

PAPER = "#f4f6f8"
INK = "#2d3a4a"
GUIDE = "#1a5cff"
SIZES = {"": 48, "-2": 72, "-3": 96}


def svg(body, size):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 48 48">\n'
            f'<rect width="48" height="48" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>\n{body}</svg>\n')


def shape(transform=""):
    return (f'<path d="M16 34 L16 14 L32 14 L32 34 Z" fill="none" stroke="{INK}" stroke-width="2" '
            f'transform="{transform}"/>\n')


def guide_vertical():
    return shape() + f'<path d="M24 4 L24 44" stroke="{GUIDE}" stroke-width="2" stroke-dasharray="4 2"/>\n'


def guide_horizontal():
    return shape() + f'<path d="M4 24 L44 24" stroke="{GUIDE}" stroke-width="2" stroke-dasharray="4 2"/>\n'


def centre():
    body = shape()
    for x in (16, 24, 32):
        for y in (14, 24, 34):
            body += f'<rect x="{x - 2}" y="{y - 2}" width="4" height="4" fill="{GUIDE}"/>\n'
    return body


def rotate():
    return (shape("rotate(-20 24 24)") +
            f'<path d="M36 10 A16 16 0 0 1 40 26" fill="none" stroke="{GUIDE}" stroke-width="2"/>\n')


def skew_vertical():
    return shape("matrix(1 -0.35 0 1 0 8.4)")


def skew_horizontal():
    return shape("matrix(1 0 -0.35 1 8.4 0)")


DRAWINGS = {
    "guide-vertical": guide_vertical,
    "guide-horizontal": guide_horizontal,
    "transform-centre": centre,
    "transform-rotate": rotate,
    "transform-skew-vertical": skew_vertical,
    "transform-skew-horizontal": skew_horizontal,
}


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "resources" / "icons")
    for name, draw in DRAWINGS.items():
        for suffix, size in SIZES.items():
            (out / f"{name}{suffix}.svg").write_text(svg(draw(), size))


if __name__ == "__main__":
    main()
