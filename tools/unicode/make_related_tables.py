#!/usr/bin/python3
"""Writes the related-character groups and the radical rows as a C++ source.

Everything comes from the Unicode Character Database as Debian's unicode-data
package installs it, so the tables follow the data rather than a hand-kept
list. The output depends only on the data: groups and rows are emitted in a
fixed order, so rebuilding gives the same bytes.

usage: make_related_tables.py <unicode data folder> <output .cpp>
"""

import os
import re
import sys

from generated_source import unicode_data_entries, unihan_lines

CODE = re.compile(r"U\+([0-9A-F]{4,6})")
VARIANT_KEYS = {"kSemanticVariant", "kZVariant", "kSpecializedSemanticVariant",
                "kSimplifiedVariant", "kTraditionalVariant"}


def read_unicode_data(folder):
    """Names, decompositions (tag or None, codes) and ideograph ranges."""
    names, decomps, ideograph_ranges = {}, {}, []
    for first, last, fields in unicode_data_entries(folder):
        name = fields[1]
        if first != last:
            if "Ideograph" in name:
                ideograph_ranges.append((first, last))
            continue
        names[first] = name
        if fields[5]:
            parts = fields[5].split()
            tag = parts[0] if parts[0].startswith("<") else None
            codes = [int(p, 16) for p in parts if not p.startswith("<")]
            decomps[first] = (tag, codes)
    return names, decomps, ideograph_ranges


def kana_groups(names, decomps):
    by_name = {name: code for code, name in names.items()}
    groups = {}
    for code, name in names.items():
        m = re.fullmatch(r"(HIRAGANA|KATAKANA) LETTER (SMALL )?(\S+)", name)
        if not m:
            continue
        base = by_name.get("%s LETTER %s" % (m.group(1), m.group(3)))
        if base is not None:
            groups.setdefault(base, {base}).add(code)
    # Voiced and semi-voiced precomposed forms decompose to base + mark.
    for code, (tag, parts) in decomps.items():
        if tag is None and len(parts) == 2 and parts[1] in (0x3099, 0x309A) and parts[0] in groups:
            groups[parts[0]].add(code)
    return [g for g in groups.values() if len(g) > 1]


class Components:
    def __init__(self):
        self.parent = {}

    def find(self, x):
        self.parent.setdefault(x, x)
        while self.parent[x] != x:
            self.parent[x] = self.parent[self.parent[x]]
            x = self.parent[x]
        return x

    def join(self, a, b):
        ra, rb = self.find(a), self.find(b)
        if ra != rb:
            self.parent[max(ra, rb)] = min(ra, rb)

    def groups(self):
        out = {}
        for x in self.parent:
            out.setdefault(self.find(x), set()).add(x)
        return [g for g in out.values() if len(g) > 1]


def variant_groups(folder, decomps, is_ideograph):
    comps = Components()
    for code, key, value in unihan_lines(folder, "Unihan_Variants.txt.bz2"):
        if key in VARIANT_KEYS:
            for other in CODE.findall(value):
                comps.join(code, int(other, 16))
    for code, key, value in unihan_lines(folder, "Unihan_IRGSources.txt.bz2"):
        if key == "kCompatibilityVariant":
            for other in CODE.findall(value):
                comps.join(code, int(other, 16))
    for code, (tag, parts) in decomps.items():
        if tag is None and len(parts) == 1 and is_ideograph(code):
            comps.join(code, parts[0])
    return comps.groups()


def compatibility_pairs(decomps, is_ideograph):
    groups = []
    for code, (tag, parts) in decomps.items():
        if tag is None:
            continue
        for part in dict.fromkeys(parts):
            if is_ideograph(part) and part != code:
                groups.append({code, part})
    return groups


def phonetic_groups(folder):
    classes = {}
    for code, key, value in unihan_lines(folder, "Unihan_DictionaryLikeData.txt.bz2"):
        if key == "kPhonetic":
            for item in value.split():
                classes.setdefault(item.rstrip("*+"), set()).add(code)
    return [g for g in classes.values() if len(g) > 1]


def radical_rows(folder):
    rs_first, strokes = {}, {}
    for code, key, value in unihan_lines(folder, "Unihan_IRGSources.txt.bz2"):
        if key == "kRSUnicode":
            rs_first[code] = value.split()[0].split(".")[0]
        elif key == "kTotalStrokes":
            strokes[code] = int(value.split()[0])
    members = {}
    for code in sorted(rs_first):
        members.setdefault(rs_first[code], []).append(code)
    rows = []
    with open(os.path.join(folder, "CJKRadicals.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if not line:
                continue
            radical, _, unified = [p.strip() for p in line.split(";")]
            ideograph = int(unified, 16)
            ranges, singles = [], []
            for code in members.get(radical, []):
                if ranges and ranges[-1][1] + 1 == code:
                    ranges[-1][1] = code
                else:
                    ranges.append([code, code])
            for first, last in list(ranges):
                if first == last:
                    singles.append(first)
            ranges = [r for r in ranges if r[0] != r[1]]
            rows.append((strokes.get(ideograph, 0), ideograph, singles, ranges))
    return rows


def utf16_literal(codes):
    return 'u"' + "".join("\\U%08X" % c if c > 0xFFFF else "\\u%04X" % c for c in codes) + '"'


def write_source(path, groups, rows):
    out = ["// Generated from the Unicode Character Database; do not edit.",
           '#include "chartable/RelatedCharTables.h"', "",
           "const char16_t* const RelatedCharGroupTable[] = {"]
    out += ["    %s," % utf16_literal(g) for g in groups]
    out += ["};", "const size_t RelatedCharGroupCount = %d;" % len(groups), ""]
    for i, (_, _, _, ranges) in enumerate(rows):
        flat = ", ".join("0x%X, 0x%X" % (a, b) for a, b in ranges)
        out.append("static const uint32_t kRanges%d[] = {%s%s0};" % (i, flat, ", " if flat else ""))
    out += ["static const uint32_t kNoExtras[] = {0};", "",
            "const BushuRadicalEntry BushuRadicalTable[] = {"]
    for i, (count, radical, singles, _) in enumerate(rows):
        out.append("    {%d, 0x%X, %s, kRanges%d, kNoExtras}," % (count, radical, utf16_literal(singles), i))
    out += ["};", "const size_t BushuRadicalCount = %d;" % len(rows), ""]
    data = "\n".join(out).encode("utf-8")
    # Leave an unchanged file alone so that nothing downstream rebuilds.
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main():
    folder, output = sys.argv[1], sys.argv[2]
    names, decomps, ideograph_ranges = read_unicode_data(folder)
    compat = {c for c, n in names.items() if n.startswith("CJK COMPATIBILITY IDEOGRAPH-")}

    def is_ideograph(code):
        return code in compat or any(a <= code <= b for a, b in ideograph_ranges)

    groups = []
    for found in (kana_groups(names, decomps),
                  variant_groups(folder, decomps, is_ideograph),
                  compatibility_pairs(decomps, is_ideograph),
                  phonetic_groups(folder)):
        groups += sorted(sorted(g) for g in found)
    write_source(output, groups, radical_rows(folder))


if __name__ == "__main__":
    main()
