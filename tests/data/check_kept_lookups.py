#!/usr/bin/python3
"""Checks that a save kept every lookup it did not edit, as fontTools reads it.

check_kept_lookups.py SOURCE SAVED EDITED_TAG... [--same "HB ARGS"]...

- SAVED passes ots-sanitize (when SOURCE does);
- every lookup of SOURCE that no feature of an edited tag names is in SAVED
  at the same index, of the same type and flag, with the same subtables
  (equal as fontTools decompiles them), and the features of the other tags
  name the same lookups;
- GSUB is the same bytes;
- hb-shape gives the same output for every --same argument list (split on
  spaces).
Prints one line per difference; exit status 1 when there is any.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from compare_saved_font import ots_ok, shape  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402


def features(table, skipped):
    """{tag: sorted lookup indexes} of the features of the tags not skipped."""
    named = {}
    for record in table.FeatureList.FeatureRecord:
        if record.FeatureTag not in skipped:
            named.setdefault(record.FeatureTag, set()).update(record.Feature.LookupListIndex)
    return {tag: sorted(indexes) for tag, indexes in named.items()}


def main():
    args = sys.argv[1:]
    same = [args[i + 1].split(" ") for i in range(len(args) - 1) if args[i] == "--same"]
    plain = [a for i, a in enumerate(args) if a != "--same" and (i == 0 or args[i - 1] != "--same")]
    source, saved, edited = plain[0], plain[1], set(plain[2:])
    problems = []
    if ots_ok(source) and not ots_ok(saved):
        problems.append("ots-sanitize refuses the saved font")
    before, after = TTFont(source), TTFont(saved)
    was, now = before["GPOS"].table, after["GPOS"].table
    if features(was, edited) != features(now, edited):
        problems.append("the features of the tags not edited name other lookups")
    touched = {i for r in was.FeatureList.FeatureRecord if r.FeatureTag in edited for i in r.Feature.LookupListIndex}
    for index, lookup in enumerate(was.LookupList.Lookup):
        if index in touched:
            continue
        if index >= len(now.LookupList.Lookup):
            problems.append(f"lookup {index} is missing")
            continue
        kept = now.LookupList.Lookup[index]
        if (kept.LookupType, kept.LookupFlag) != (lookup.LookupType, lookup.LookupFlag):
            problems.append(f"lookup {index} changed its type or flag")
        elif len(kept.SubTable) != len(lookup.SubTable):
            problems.append(f"lookup {index} holds {len(kept.SubTable)} of its {len(lookup.SubTable)} subtables")
        elif kept.SubTable != lookup.SubTable:
            problems.append(f"lookup {index} changed its subtables")
    if before.reader["GSUB"] != after.reader["GSUB"]:
        problems.append("GSUB changed")
    for shaping in same:
        a, b = shape(source, shaping), shape(saved, shaping)
        if a != b:
            problems.append(f"hb-shape differs for {shaping}: {a.strip()} / {b.strip()}")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
