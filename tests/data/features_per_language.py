# How many features of each tag every language system of a font's GPOS
# names, one line per language system: "script/language tag count ...".
# Usage: features_per_language.py <font> <tag>...

import sys

from fontTools.ttLib import TTFont


def main():
    path, tags = sys.argv[1], sys.argv[2:]
    gpos = TTFont(path)["GPOS"].table
    feature_tags = [r.FeatureTag for r in gpos.FeatureList.FeatureRecord]
    for record in gpos.ScriptList.ScriptRecord:
        script = record.Script
        systems = [("dflt", script.DefaultLangSys)]
        systems += [(l.LangSysTag.strip(), l.LangSys) for l in script.LangSysRecord]
        for name, system in systems:
            if system is None:
                continue
            counts = " ".join("%s %d" % (t, sum(feature_tags[i] == t for i in system.FeatureIndex)) for t in tags)
            print("%s/%s %s" % (record.ScriptTag, name, counts))


if __name__ == "__main__":
    main()
