#!/usr/bin/python3
"""Checks that a saved font kept what the editor does not manage.

check_kept_font.py SOURCE SAVED [--no-drawings] [--same "HB ARGS"]...

- SAVED passes ots-sanitize and loads in fontTools;
- every glyph draws the same as in SOURCE (not with --no-drawings, for a
  whole CJK font whose charstrings other tests compare);
- the name records the editor does not write (IDs 10-15, 19 and above but
  20, languages other than English and Japanese, platforms other than
  Macintosh and Windows) are in SAVED with the same bytes;
- hb-shape gives the same output for every --same argument list (split on
  spaces).
Prints one line per difference; exit status 1 when there is any.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from compare_saved_font import drawings, ots_ok, shape  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

MANAGED_LANGUAGES = {(1, 0), (1, 11), (1, 0xFFFF), (3, 0x409), (3, 0x411)}
MANAGED_IDS = set(range(0, 10)) | {16, 17, 18, 20}


def unmanaged_records(font):
    records = set()
    for r in font["name"].names:
        managed = (r.platformID, r.langID) in MANAGED_LANGUAGES and r.nameID in MANAGED_IDS
        if not managed:
            records.add((r.platformID, r.platEncID, r.langID, r.nameID, bytes(r.string)))
    return records


def main():
    source, saved = sys.argv[1], sys.argv[2]
    same = [sys.argv[i + 1].split(" ") for i in range(3, len(sys.argv) - 1) if sys.argv[i] == "--same"]
    problems = []
    if not ots_ok(saved):
        problems.append("ots-sanitize refuses the saved font")
    src_font, out_font = TTFont(source, lazy=True), TTFont(saved, lazy=True)
    if "GPOS" in out_font:
        out_font["GPOS"].table.ensureDecompiled(recurse=True)
    pairs = [] if "--no-drawings" in sys.argv else zip(drawings(src_font), drawings(out_font))
    for glyph, (a, b) in enumerate(pairs):
        if a != b:
            problems.append(f"glyph {glyph} draws differently")
            break
    lost = unmanaged_records(src_font) - unmanaged_records(out_font)
    for record in sorted(lost):
        problems.append(f"name record lost or changed: {record[:4]}")
    for args in same:
        before, after = shape(source, args), shape(saved, args)
        if before != after:
            problems.append(f"hb-shape differs for {args}: {before.strip()} / {after.strip()}")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
