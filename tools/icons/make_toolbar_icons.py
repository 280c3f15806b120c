#!/usr/bin/python3
"""Draws the tool-bar button images as small SVG files in resources/icons.

All images share one 16 x 16 grid, one ink colour for strokes, a light fill
for surfaces and one accent colour for what the command changes, so that
they read as a set at every button size. Run it again after changing a
drawing; the SVG files are checked in.
"""
import math
import pathlib
import sys

INK = "#1f3b63"
FILL = "#e6edf7"
ACCENT = "#d9822b"
RED = "#c0392b"
GREEN = "#2e8b57"
BLUE = "#2a5db8"

HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16" '
        'fill="none" stroke="{ink}" stroke-width="1.2" stroke-linecap="round" stroke-linejoin="round">\n')


def path(d, stroke=INK, fill="none", width=None):
    w = f' stroke-width="{width}"' if width else ""
    return f'<path d="{d}" stroke="{stroke}" fill="{fill}"{w}/>\n'


def circle(cx, cy, r, stroke=INK, fill="none"):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" stroke="{stroke}" fill="{fill}"/>\n'


def rect(x, y, w, h, stroke=INK, fill="none"):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" stroke="{stroke}" fill="{fill}"/>\n'


def dot(cx, cy, r=1.1, colour=INK):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{colour}" stroke="none"/>\n'


# Reused pieces.
PAGE = path("M3.5 1.5h6l3 3v10h-9z M9.5 1.5v3h3", fill=FILL)
LETTER_A = path("M4.5 12.5 8 3.5l3.5 9 M5.8 9.5h4.4")
SMALL_A = path("M2.5 8.5 4.5 3.5l2 5 M3.2 7h2.6")
FOLDER = path("M1.5 4.5h4l1.5 1.5h7.5v7.5h-13z", fill=FILL)
DISK = path("M2.5 2.5h9l2 2v9h-11z", fill=FILL) + rect(5, 2.5, 5, 3.5) + rect(4.5, 9, 7, 4.5, fill="#ffffff")
CORNER_MARK = path("M15.5 11.5v4h-4z", stroke="none", fill=INK)


def arrow(x1, y1, x2, y2, colour=ACCENT):
    angle = math.atan2(y2 - y1, x2 - x1)
    a1 = angle + math.radians(150)
    a2 = angle - math.radians(150)
    hx1, hy1 = x2 + 3 * math.cos(a1), y2 + 3 * math.sin(a1)
    hx2, hy2 = x2 + 3 * math.cos(a2), y2 + 3 * math.sin(a2)
    return path(f"M{x1} {y1}L{x2} {y2} M{hx1:.2f} {hy1:.2f}L{x2} {y2}L{hx2:.2f} {hy2:.2f}", stroke=colour)


def window(x=1.5, y=2.5, w=13, h=11):
    return rect(x, y, w, h, fill="#ffffff") + path(f"M{x} {y + 2.5}h{w}")


def file_kind(mark):
    """A page with a small tag for import and export commands."""
    return PAGE + rect(1.5, 9.5, 7, 5, stroke=INK, fill="#ffffff") + mark


def import_icon(mark):
    return file_kind(mark) + arrow(15, 7, 10, 7, GREEN)


def export_icon(mark):
    return file_kind(mark) + arrow(10, 7, 15, 7, ACCENT)


CSV_MARK = path("M3 11.5h4 M3 13h4 M5 10.5v3.5", width=0.8)
SVG_MARK = path("M2.5 13.5c1-3 2.5-3 5-3", stroke=ACCENT, width=1)
EMF_MARK = rect(3, 11, 4, 2.2, stroke=ACCENT)
WEB_MARK = circle(5, 12, 1.8, stroke=GREEN)
BMP_MARK = path("M2.5 13.5l1.7-2 1.3 1.2 1.2-1.6 1 2.4z", stroke=GREEN, fill=GREEN, width=0.6)


def character_box(extra=""):
    return rect(2.5, 2.5, 11, 11, fill=FILL) + LETTER_A + extra


def nav(direction, new_window):
    body = ""
    if new_window:
        body += rect(7.5, 1.5, 7, 6, stroke=INK, fill="#ffffff") + path("M7.5 3h7")
    body += rect(1.5, 6.5, 8, 8, fill=FILL) + path("M3.5 12.5 5.5 8l2 4.5 M4.2 11h2.6", width=1)
    if direction == "prev":
        body += arrow(15, 11, 11, 11)
    elif direction == "next":
        body += arrow(11, 11, 15, 11)
    else:
        body += path("M11.5 10.5h3.5l-1.75 2.5z", stroke="none", fill=ACCENT)
    return body


def magnifier(mark):
    return circle(6.5, 6.5, 4.5, fill="#ffffff") + path("M10 10l4.5 4.5", width=2) + mark


def rect_variant(square, ccw, centre):
    w = 10 if square else 12
    h = 10 if square else 7
    x = (16 - w) / 2
    y = (16 - h) / 2
    body = rect(x, y, w, h, fill=FILL)
    body += direction_mark(x, y, w, h, ccw)
    if centre:
        body += path(f"M{8 - 1.5} 8h3 M8 {8 - 1.5}v3", stroke=RED, width=1)
    return body


def ellipse_variant(circle_shape, ccw, centre):
    rx = 5 if circle_shape else 6.5
    ry = 5 if circle_shape else 4
    body = f'<ellipse cx="8" cy="8" rx="{rx}" ry="{ry}" stroke="{INK}" fill="{FILL}"/>\n'
    body += direction_mark(8 - rx, 8 - ry, 2 * rx, 2 * ry, ccw)
    if centre:
        body += path("M6.5 8h3 M8 6.5v3", stroke=RED, width=1)
    return body


def direction_mark(x, y, w, h, ccw):
    """A small arrow head on the top edge showing the drawing direction."""
    cx = x + w / 2
    if ccw:
        return path(f"M{cx + 1.2} {y - 1.6}L{cx - 1.2} {y}L{cx + 1.2} {y + 1.6}", stroke=ACCENT, width=1.4)
    return path(f"M{cx - 1.2} {y - 1.6}L{cx + 1.2} {y}L{cx - 1.2} {y + 1.6}", stroke=ACCENT, width=1.4)


ICONS = {
    # Standard tool bar.
    "font-info": PAGE + path("M8 7.5v4.5", width=1.6) + dot(8, 5.5, 0.9),
    "glyph-info": character_box() + circle(12.5, 12.5, 2.8, fill="#ffffff") + path("M12.5 12v2") + dot(12.5, 10.9, 0.6),
    "kerning": path("M1.5 12.5 4 4l2.5 8.5 M9.5 4l2.5 8.5L14.5 4") + arrow(6, 14.5, 9.5, 14.5) ,
    "weight": path("M4 12.5 8 3.5l4 9", width=3) + path("M3 14.5h10", stroke=ACCENT),
    "outline-char": path("M4 13 8 3l4 10", width=4.2) + path("M4 13 8 3l4 10", stroke="#ffffff", width=2),
    "white-out": rect(1.5, 1.5, 13, 13, stroke="none", fill=INK) + path("M4.5 12.5 8 3.5l3.5 9 M5.8 9.5h4.4", stroke="#ffffff", width=1.6),
    "macro": PAGE + path("M5.5 8l1.5 1.5-1.5 1.5 M8 11h2.5"),
    "macro-stop": PAGE + rect(5.5, 7.5, 4, 4, stroke=RED, fill=RED),
    "macro-again": PAGE + path("M10 9a2.5 2.5 0 1 1-1-2", stroke=GREEN) + path("M9.2 5.2l.2 2-2 .2", stroke=GREEN),
    "font-control-panel": window() + LETTER_A,
    "char-code-table": window() + path("M1.5 8.5h13 M1.5 11h13 M5.5 5v8.5 M10 5v8.5", width=0.8),
    "tabs": path("M1.5 5.5h5v-3h4v3h4v8h-13z", fill=FILL) + path("M6.5 5.5v-3", width=0.8),
    "window-list": rect(1.5, 1.5, 9, 7, fill="#ffffff") + rect(5.5, 7.5, 9, 7, fill=FILL) + path("M5.5 9.5h9 M1.5 3.5h9"),
    "help-context": path("M2 2l5 11 1.5-4.5L13 7z", fill="#ffffff") + path("M12 11.5a1.5 1.5 0 1 1 1.5 1.5v.8", stroke=ACCENT) + dot(13.5, 15, 0.6, ACCENT),
    "help-contents": path("M1.5 3.5c2-1 4.5-1 6.5 1 2-2 4.5-2 6.5-1v10c-2-1-4.5-1-6.5 1-2-2-4.5-2-6.5-1z M8 4.5v10", fill=FILL),
    # File tool bar.
    "new-gaiji": rect(2.5, 2.5, 10, 10, fill=FILL) + path("M5 5.5h5 M7.5 5.5v5 M5 10.5h5", width=1.4) + path("M12.5 10v5 M10 12.5h5", stroke=ACCENT, width=1.6),
    "new-font": PAGE + path("M5 12.5 7.5 6l2.5 6.5 M6 10.5h3", width=1) + path("M12.5 10v5 M10 12.5h5", stroke=ACCENT, width=1.6),
    "open": FOLDER + path("M4 8.5h11.5l-2 5h-12z", fill="#ffffff"),
    "open-installed": FOLDER + path("M6 12.5 8.5 7l2.5 5.5 M7 10.8h3", width=1),
    "save": DISK,
    "batch-copy": rect(1.5, 1.5, 8, 9, fill="#ffffff") + rect(6.5, 5.5, 8, 9, fill=FILL) + arrow(3.5, 13, 6, 13, ACCENT),
    "import-bitmap": import_icon(BMP_MARK),
    "import-csv": import_icon(CSV_MARK),
    "import-emf": import_icon(EMF_MARK),
    "import-svg": import_icon(SVG_MARK),
    "export-csv": export_icon(CSV_MARK),
    "export-svg": export_icon(SVG_MARK),
    "export-webfont": export_icon(WEB_MARK),
    "print": rect(4.5, 1.5, 7, 4, fill="#ffffff") + rect(1.5, 5.5, 13, 6, fill=FILL) + rect(4.5, 9.5, 7, 5, fill="#ffffff") + dot(12.5, 7.5, 0.6, GREEN),
    # Edit tool bar.
    "undo": path("M4 6.5h6.5a3.5 3.5 0 0 1 0 7H6") + path("M6.5 3.5 3.5 6.5l3 3", stroke=ACCENT),
    "redo": path("M12 6.5H5.5a3.5 3.5 0 0 0 0 7H10") + path("M9.5 3.5l3 3-3 3", stroke=ACCENT),
    "cut": circle(4.5, 12, 2) + circle(11.5, 12, 2) + path("M5.8 10.5 11 1.5 M10.2 10.5 5 1.5"),
    "copy": rect(1.5, 1.5, 8, 10, fill="#ffffff") + rect(6.5, 4.5, 8, 10, fill=FILL),
    "paste": rect(2.5, 2.5, 9, 12, fill=FILL) + rect(5, 1.5, 4, 2.5, fill="#ffffff") + rect(7.5, 7.5, 7, 7, fill="#ffffff"),
    "delete": path("M3.5 3.5l9 9 M12.5 3.5l-9 9", stroke=RED, width=2),
    "glyph-import": rect(6.5, 2.5, 8, 11, fill=FILL) + path("M8.5 11.5 10.5 5l2 6.5 M9.2 9.5h2.6", width=1) + arrow(1, 8, 6, 8, GREEN),
    "reverse": path("M12.5 8a4.5 4.5 0 1 1-1.3-3.2") + path("M12 1.8v3.3H8.7", stroke=ACCENT),
    "fix-winding": path("M3.5 8a4.5 4.5 0 1 1 1.3 3.2") + path("M4 14.2v-3.3h3.3", stroke=ACCENT) + path("M6.5 8l1.2 1.2L10 6.5", stroke=GREEN),
    "remove-overlap": rect(1.5, 1.5, 8, 8, stroke=INK) + rect(6.5, 6.5, 8, 8, stroke=INK) + path("M6.5 6.5h3v3h-3z", stroke="none", fill=RED),
    "edit-options": circle(8, 8, 2.3) + path("M8 1.5v2.5 M8 12v2.5 M1.5 8H4 M12 8h2.5 M3.4 3.4l1.8 1.8 M10.8 10.8l1.8 1.8 M3.4 12.6l1.8-1.8 M10.8 5.2l1.8-1.8", width=1.6),
    # View tool bar.
    "other-char-new": nav("other", True),
    "prev-char-new": nav("prev", True),
    "next-char-new": nav("next", True),
    "other-char": nav("other", False),
    "prev-char": nav("prev", False),
    "next-char": nav("next", False),
    "zoom-in": magnifier(path("M4.5 6.5h4 M6.5 4.5v4", stroke=ACCENT)),
    "zoom-out": magnifier(path("M4.5 6.5h4", stroke=ACCENT)),
    "zoom-fit": path("M1.5 5V1.5H5 M11 1.5h3.5V5 M14.5 11v3.5H11 M5 14.5H1.5V11") + rect(4.5, 4.5, 7, 7, fill=FILL),
    "zoom-percent": magnifier(path("M4.5 8.5l4-4", stroke=ACCENT, width=1) + dot(4.8, 4.8, 0.7, ACCENT) + dot(8.2, 8.2, 0.7, ACCENT)),
    "show-fill": path("M3.5 13.5 8 2.5l4.5 11h-2.2L8 7.5l-2.3 6z", stroke=INK, fill=INK),
    "show-points": path("M3 13 8 3l5 10", stroke=INK) + rect(1.8, 11.8, 2.4, 2.4, fill=ACCENT) + rect(6.8, 1.8, 2.4, 2.4, fill=ACCENT) + rect(11.8, 11.8, 2.4, 2.4, fill=ACCENT),
    "show-control-lines": path("M2.5 13.5C3 5 13 5 13.5 13.5") + path("M2.5 13.5 4 5.5 12 5.5 13.5 13.5", stroke=ACCENT, width=0.8) + dot(4, 5.5, 1, ACCENT) + dot(12, 5.5, 1, ACCENT),
    "show-winding": path("M3 8a5 5 0 1 0 1.5-3.6") + path("M1.8 2.2 4.5 4.4 2.3 7", stroke=ACCENT) + dot(3, 8, 1.2, RED),
    "show-bbox": rect(2.5, 2.5, 11, 11, stroke=ACCENT) + LETTER_A,
    "show-grid": path("M1.5 1.5h13v13h-13z M1.5 5.8h13 M1.5 10.2h13 M5.8 1.5v13 M10.2 1.5v13", width=0.9),
    "show-guides": LETTER_A + path("M1 6.5h14 M10.5 1v14", stroke=GREEN, width=0.9),
    "show-wallpaper": rect(1.5, 2.5, 13, 11, fill=FILL) + path("M2.5 12.5l3.5-4 2.5 2.5 2-2 3 3.5z", stroke=GREEN, fill=GREEN, width=0.8) + circle(11, 5.5, 1.3, stroke=ACCENT),
    "show-template": path("M4.5 12.5 8 3.5l3.5 9 M5.8 9.5h4.4", stroke="#9fb1cc", width=2.6) + path("M4.5 12.5 8 3.5l3.5 9", stroke=INK, width=0.8),
    "char-list": window() + path("M4 8h1.5 M7.25 8h1.5 M10.5 8H12 M4 11h1.5 M7.25 11h1.5 M10.5 11H12", width=1.6),
    "related-chars": rect(1.5, 1.5, 6, 6, fill=FILL) + rect(8.5, 8.5, 6, 6, fill=FILL) + path("M7.5 4.5h3.5v4 M8.5 11.5H5v-4", stroke=ACCENT),
    "preview": window() + path("M3.5 7.5h9 M3.5 9.5h9 M3.5 11.5h6", stroke=INK, width=0.9),
    # Drawing tool bar.
    "tool-select": path("M3.5 1.5v11l3-3 2 4.5 2-1-2-4.5h4z", fill="#ffffff"),
    "tool-lasso": path("M8 2.5c4 0 6.5 1.5 6.5 3.5S12 9.5 8 9.5 1.5 8 1.5 6 4 2.5 8 2.5z", stroke=INK) + path("M4 9c-1 2 0 4 2 5", stroke=ACCENT),
    "tool-cut-select": path("M8 2.5c4 0 6.5 1.5 6.5 3.5S12 9.5 8 9.5 1.5 8 1.5 6 4 2.5 8 2.5z", stroke=INK) + circle(5, 13, 1.5, stroke=ACCENT) + circle(10, 13, 1.5, stroke=ACCENT) + path("M6 12 9 9.5 M9 12 6 9.5", stroke=ACCENT, width=1),
    "tool-scroll": path("M8 1.5v13 M1.5 8h13") + path("M6 3.5 8 1.5l2 2 M6 12.5l2 2 2-2 M3.5 6 1.5 8l2 2 M12.5 6l2 2-2 2", stroke=ACCENT),
    "tool-pen": path("M2.5 13.5l1.5-5 6.5-6.5 3.5 3.5L7.5 12z", fill=FILL) + path("M2.5 13.5 6 10") + dot(6.2, 9.8, 0.8),
    "tool-line": path("M2.5 13.5l11-11") + rect(1.2, 12.2, 2.6, 2.6, fill=ACCENT) + rect(12.2, 1.2, 2.6, 2.6, fill=ACCENT),
    "tool-polygon": path("M2.5 12.5 5 3l6 1.5 3 7-7 2.5z", fill=FILL),
    "tool-rectangle": rect(1.5, 3.5, 11, 8, fill=FILL) + CORNER_MARK,
    "tool-ellipse": '<ellipse cx="7" cy="7.5" rx="5.5" ry="4.5" stroke="%s" fill="%s"/>\n' % (INK, FILL) + CORNER_MARK,
    "tool-pencil": path("M2.5 13.5l1-3.5 8-8 2.5 2.5-8 8z", fill="#f3d9a4") + path("M10 3.5l2.5 2.5"),
    "tool-thick-pencil": path("M2 14l1.5-5 7.5-7.5 3.5 3.5L7 12.5z", fill="#f3d9a4", width=1.8),
    "tool-insert-point": path("M2 13C4 4 12 4 14 13") + rect(6.6, 4.6, 2.8, 2.8, fill=ACCENT) + path("M8 9.5v5 M5.5 12h5", stroke=GREEN, width=1.2),
    "tool-eraser": path("M6 14.5 1.5 10l8-8 5 5-6.5 7.5z", fill="#ffffff") + path("M1.5 10l3 3 4.5-4.5-3-3z", stroke=INK, fill="#f2b8b8"),
    "tool-guide": LETTER_A + path("M1 9.5h14", stroke=GREEN, width=1.4),
    "tool-ruler": path("M1.5 10.5l9-9 4 4-9 9z", fill="#f3d9a4") + path("M4 8l1.5 1.5 M6 6l1 1 M8 4l1.5 1.5", width=0.9),
    # Outline retouch tool bar.
    "glue": path("M5.5 1.5h5v3h-5z", fill=INK) + path("M4.5 4.5h7l-1 10h-5z", fill=FILL) + dot(8, 9, 1.3, ACCENT),
    "knife": path("M2 14 12.5 3.5c1-1 2.5.5 1.5 1.5L6 13z", fill="#ffffff") + path("M2 14l2.5-.5", stroke=INK, width=2),
    "align-horizontal": path("M8 1.5v13", stroke=ACCENT) + rect(3.5, 3, 9, 3, fill=FILL) + rect(5, 10, 6, 3, fill=FILL),
    "align-vertical": path("M1.5 8h13", stroke=ACCENT) + rect(3, 3.5, 3, 9, fill=FILL) + rect(10, 5, 3, 6, fill=FILL),
    "mirror-horizontal": path("M8 1v14", stroke=ACCENT, width=0.9) + path("M6.5 3.5v9l-5-4.5z M9.5 3.5v9l5-4.5z", fill=FILL),
    "mirror-vertical": path("M1 8h14", stroke=ACCENT, width=0.9) + path("M3.5 6.5h9l-4.5-5z M3.5 9.5h9l-4.5 5z", fill=FILL),
    "centre-horizontal": path("M1.5 1.5v13 M14.5 1.5v13") + rect(5, 5, 6, 6, fill=FILL) + path("M2.5 8h2 M11.5 8h2", stroke=ACCENT),
    "centre-vertical": path("M1.5 1.5h13 M1.5 14.5h13") + rect(5, 5, 6, 6, fill=FILL) + path("M8 2.5v2 M8 11.5v2", stroke=ACCENT),
    "rotate-skew": path("M4.5 3.5h8l-2 9h-8z", fill=FILL) + path("M14 9a6 6 0 0 1-5 5", stroke=ACCENT) + path("M9.5 12l-.5 2 2 .8", stroke=ACCENT),
    # Rows of the installed-font list, by the kind of outlines a file holds:
    # curves for PostScript outlines, a T for TrueType, stacked pages for a
    # collection.
    "font-postscript": PAGE + path("M9.8 7.2C9.2 6.2 6 6 6 8c0 1.8 4 1.2 4 3.3c0 2-3.2 1.8-4 .8", stroke=RED, width=1.4),
    "font-truetype": PAGE + path("M5.5 7h5 M8 7v5.5", stroke=BLUE, width=1.6),
    "font-collection": rect(1.5, 1.5, 7, 10, fill="#ffffff") + path("M5.5 4.5h6l3 3v7h-9z M11.5 4.5v3h3", fill=FILL)
    + path("M7.5 9.5h4 M7.5 11.5h4 M7.5 13h2.5", stroke=GREEN),
    # The customise drop-down at the end of a bar.
    "customise": path("M4 5.5h8 M5 9h6l-3 3.5z", stroke=INK, fill=INK, width=1),
}

for ccw in (False, True):
    for centre in (False, True):
        for square in (False, True):
            turn = "ccw" if ccw else "cw"
            suffix = "-centre" if centre else ""
            ICONS[f"{'square' if square else 'rect'}-{turn}{suffix}"] = rect_variant(square, ccw, centre)
            ICONS[f"{'circle' if square else 'ellipse'}-{turn}{suffix}"] = ellipse_variant(square, ccw, centre)


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "resources" / "icons"
    out.mkdir(parents=True, exist_ok=True)
    for name, body in ICONS.items():
        (out / f"{name}.svg").write_text(HEAD.format(ink=INK) + body + "</svg>\n", encoding="utf-8")
    print(f"{len(ICONS)} images in {out}")


if __name__ == "__main__":
    main()
