#!/usr/bin/python3
"""Draws the picture strips of the font-information and new-font pages as
SVG files in resources/icons: one drawing per page kind, written at the
normal size and at the two larger sizes used on high-DPI screens. The strip
is teal with light line work, so that the pages read as one family. Run it
again after changing a drawing; the SVG files are checked in.
"""
import pathlib
import sys

TEAL = "#1e9e92"
LIGHT = "#e8f6f4"
DEEP = "#0f5e57"
ACCENT = "#f2c14e"
SIZES = {"": (70, 140), "-2": (105, 210), "-3": (140, 280)}


def svg(body, width, height):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 70 140">\n'
            f'<rect width="70" height="140" fill="{TEAL}"/>\n'
            f'<path d="M0 118 L70 96 L70 140 L0 140 Z" fill="{DEEP}" opacity="0.35"/>\n'
            f'{body}</svg>\n')


def em_box(y):
    return (f'<rect x="12" y="{y}" width="46" height="46" fill="none" stroke="{LIGHT}" stroke-width="1" '
            f'stroke-dasharray="2 2"/>\n')


def names():
    # A glyph outline with its points, and lines of text below it.
    body = em_box(18)
    body += (f'<path d="M22 30 C30 26 44 26 50 30 M35 22 L33 58 M46 36 C54 44 48 58 36 58 C24 58 20 48 28 42 '
             f'C34 38 44 40 50 50" fill="none" stroke="{LIGHT}" stroke-width="3" stroke-linecap="round"/>\n')
    for x, y in ((22, 30), (50, 30), (35, 22), (33, 58), (50, 50)):
        body += f'<rect x="{x - 1.5}" y="{y - 1.5}" width="3" height="3" fill="{ACCENT}"/>\n'
    for i, w in enumerate((46, 36, 42)):
        body += f'<rect x="12" y="{76 + i * 8}" width="{w}" height="3" rx="1.5" fill="{LIGHT}" opacity="0.8"/>\n'
    return body


def metrics():
    # Ascent above and descent below the base line, with arrows.
    body = em_box(30)
    body += f'<line x1="6" y1="67" x2="64" y2="67" stroke="{ACCENT}" stroke-width="1.5"/>\n'
    body += f'<path d="M20 67 L29 38 L32 38 L41 67 M24 55 L37 55" fill="none" stroke="{LIGHT}" stroke-width="3"/>\n'
    body += f'<path d="M46 67 L46 76 C46 80 50 80 52 78" fill="none" stroke="{LIGHT}" stroke-width="3"/>\n'
    body += f'<path d="M62 30 L62 66 M60 34 L62 30 L64 34 M60 62 L62 66 L64 62" stroke="{LIGHT}" fill="none"/>\n'
    body += f'<path d="M62 68 L62 76 M60 72 L62 76 L64 72" stroke="{LIGHT}" fill="none"/>\n'
    return body


def weight():
    # The same stroke in growing weights.
    body = ""
    for i, w in enumerate((1.5, 3, 5, 8)):
        y = 22 + i * 18
        body += f'<path d="M14 {y + 8} L35 {y} L56 {y + 8}" fill="none" stroke="{LIGHT}" stroke-width="{w}" stroke-linejoin="round"/>\n'
    body += f'<rect x="14" y="98" width="42" height="3" fill="{ACCENT}"/>\n'
    return body


def font_kind():
    # Three stacked character sets, the largest at the back.
    body = ""
    for i, (x, y, w) in enumerate(((18, 20, 38), (14, 34, 38), (10, 48, 38))):
        body += f'<rect x="{x}" y="{y}" width="{w}" height="40" fill="{TEAL}" stroke="{LIGHT}" stroke-width="1.5"/>\n'
        for r in range(3):
            for c in range(4):
                body += f'<rect x="{x + 5 + c * 8}" y="{y + 6 + r * 11}" width="5" height="7" fill="{LIGHT}" opacity="{0.5 + 0.15 * i}"/>\n'
    return body


DRAWINGS = {"page-names": names, "page-metrics": metrics, "page-weight": weight, "page-font-kind": font_kind}


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "resources" / "icons")
    for name, draw in DRAWINGS.items():
        for suffix, (width, height) in SIZES.items():
            (out / f"{name}{suffix}.svg").write_text(svg(draw(), width, height))


if __name__ == "__main__":
    main()
