# How many subtables the lookups of a font's GPOS features of one tag reach,
# counting each lookup once, and the tag of every language system's required
# feature: "subtables n" then "script/language required-tag" per system that
# has one. Usage: feature_subtables.py <font> <tag>

import sys

from fontTools.ttLib import TTFont


def main():
    path, tag = sys.argv[1], sys.argv[2]
    gpos = TTFont(path)["GPOS"].table
    records = gpos.FeatureList.FeatureRecord
    lookups = gpos.LookupList.Lookup
    named = {i for r in records if r.FeatureTag == tag for i in r.Feature.LookupListIndex}
    print("subtables %d" % sum(lookups[i].SubTableCount for i in named if i < len(lookups)))
    for record in gpos.ScriptList.ScriptRecord:
        script = record.Script
        systems = [("dflt", script.DefaultLangSys)]
        systems += [(l.LangSysTag.strip(), l.LangSys) for l in script.LangSysRecord]
        for name, system in systems:
            if system is None or system.ReqFeatureIndex == 0xFFFF:
                continue
            index = system.ReqFeatureIndex
            required = records[index].FeatureTag if index < len(records) else "none"
            print("%s/%s %s" % (record.ScriptTag, name, required))


if __name__ == "__main__":
    main()
