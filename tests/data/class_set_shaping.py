#!/usr/bin/python3
"""Shapes a saved font beside the font its source becomes under the edits
named, over every pair of glyphs the source's class subtables name.

class_set_shaping.py SOURCE SAVED [EDIT ...]

EDIT, on the source's GPOS (lookup and subtable indexes as the source holds
them):
    zero:L:S:C1:C2:FIELD   the Value1 field (XAdvance, YAdvance) of class
                           pair C1/C2 of subtable S of lookup L set to 0
    value:L:S:C1:C2:FIELD:V  the same field set to V
    drop:L:S               subtable S taken out of lookup L

Each pair is shaped by hb-shape as a line of its own, under every script
and language system of the source: across with 'kern', down with 'vkrn',
each also at 12 ppem, where device tables apply. Prints one JSON object:
the number of texts, how many shaped lines the edits move from the source
("moved"), how many the saved font shapes otherwise than the edited source
("differ") and the first of those.
"""

import json
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.otBase import ValueRecord

HB_SCRIPT = {"DFLT": "Zyyy", "kana": "Kana", "hani": "Hani", "latn": "Latn"}
RUNS = (("ltr", "kern", None), ("ltr", "kern", 12), ("ttb", "vkrn", None), ("ttb", "vkrn", 12))


def real(lookup, subtable):
    return subtable.ExtSubTable if lookup.LookupType == 9 else subtable


def class_glyphs(font):
    glyphs = set()
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for subtable in lookup.SubTable:
            subtable = real(lookup, subtable)
            if getattr(subtable, "Format", 0) != 2 or not hasattr(subtable, "Class1Record"):
                continue
            glyphs.update(subtable.Coverage.glyphs)
            for definition in (subtable.ClassDef1, subtable.ClassDef2):
                if definition is not None:
                    glyphs.update(definition.classDefs)
    return glyphs


def texts(font):
    characters = {}
    for code, name in sorted(font.getBestCmap().items(), reverse=True):
        characters[name] = chr(code)
    named = sorted(characters[g] for g in class_glyphs(font) if g in characters)
    return [a + b for a in named for b in named]


def apply(font, edit):
    parts = edit.split(":")
    lookup = font["GPOS"].table.LookupList.Lookup[int(parts[1])]
    index = int(parts[2])
    if parts[0] == "drop":
        del lookup.SubTable[index]
        lookup.SubTableCount = len(lookup.SubTable)
        return
    subtable = real(lookup, lookup.SubTable[index])
    record = subtable.Class1Record[int(parts[3])].Class2Record[int(parts[4])]
    if record.Value1 is None:
        record.Value1 = ValueRecord()
    setattr(record.Value1, parts[5], 0 if parts[0] == "zero" else int(parts[6]))


def systems(font):
    out = []
    for record in font["GPOS"].table.ScriptList.ScriptRecord:
        if record.Script.DefaultLangSys is not None:
            out.append((record.ScriptTag, None))
        out.extend((record.ScriptTag, language.LangSysTag) for language in record.Script.LangSysRecord)
    return out


def shape(path, lines, script, language, direction, feature, ppem):
    arguments = ["hb-shape", "--no-glyph-names", "--no-clusters", "--direction=" + direction,
                 "--script=" + HB_SCRIPT.get(script, script), "--features=" + feature, "--text-file=" + lines]
    if language:
        arguments.append("--language=x-hbot" + language.strip().lower())
    if ppem:
        arguments.append("--font-ppem=%d" % ppem)
    return subprocess.run(arguments + [path], capture_output=True, text=True, check=True,
                          timeout=120).stdout.splitlines()


def main(source_path, saved_path, edits):
    source = TTFont(source_path)
    edited = TTFont(source_path)
    for edit in edits:
        apply(edited, edit)
    shaped = texts(source)
    with tempfile.TemporaryDirectory() as folder:
        expected_path = os.path.join(folder, "expected.otf")
        edited.save(expected_path)
        lines = os.path.join(folder, "lines.txt")
        with open(lines, "w", encoding="utf-8") as out:
            out.write("\n".join(shaped) + "\n")
        moved, differ, first = 0, 0, []
        for script, language in systems(source):
            for direction, feature, ppem in RUNS:
                run = (script, language, direction, feature, ppem)
                was = shape(source_path, lines, *run)
                expected = shape(expected_path, lines, *run)
                now = shape(saved_path, lines, *run)
                for text, a, b, c in zip(shaped, was, expected, now):
                    moved += a != b
                    if b != c:
                        differ += 1
                        if len(first) < 6:
                            first.append("%s/%s %s %s@%s %s: %s, expected %s" % (
                                script, language, direction, feature, ppem, text, c, b))
    print(json.dumps({"texts": len(shaped), "moved": moved, "differ": differ, "first": first}, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
