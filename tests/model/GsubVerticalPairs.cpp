/*
 * Runs a fontTools script on one face of a font and turns the text it prints into two lists of
 * glyph pairs. Each printed line is a mark and two decimal glyph numbers, which the reader splits
 * on white space and sorts by the mark. A list may name a horizontal glyph more than once;
 * FirstPairMap reduces it to one vertical glyph for each.
 */
#include "model/GsubVerticalPairs.h"

#include "model/FontFileTables.h"

#include <sstream>

namespace {

// Lines "V horizontal vertical" and "R horizontal vertical".
const char* const kDumpPairs = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
out = []
if 'GSUB' in font:
    order = {n: i for i, n in enumerate(font.getGlyphOrder())}
    gsub = font['GSUB'].table
    scripts = gsub.ScriptList.ScriptRecord if gsub.ScriptList else []
    chosen = next((s for s in scripts if s.ScriptTag == 'kana'), scripts[0] if scripts else None)
    langsys = chosen.Script.DefaultLangSys if chosen else None
    features = gsub.FeatureList.FeatureRecord
    for tag, mark in (('vert', 'V'), ('vrt2', 'R')):
        if langsys is None:
            continue
        index = next((i for i in langsys.FeatureIndex if i < len(features) and features[i].FeatureTag == tag), None)
        if index is None:
            continue
        for li in features[index].Feature.LookupListIndex:
            for sub in gsub.LookupList.Lookup[li].SubTable:
                if getattr(sub, 'ExtSubTable', None) is not None:
                    sub = sub.ExtSubTable
                if sub.LookupType != 1:
                    continue
                out.extend("%s %d %d" % (mark, order[a], order[b]) for a, b in sub.mapping.items())
print("\n".join(out))
)";

} // namespace

std::optional<GsubVerticalPairs> ReadVerticalPairsWithFontTools(const QString& path, int face)
{
    const auto output = RunFontTools(QString::fromUtf8(kDumpPairs), {path, QString::number(face)});
    // A font without GSUB is no failure: the script then prints a blank line, the loop below reads
    // nothing and both lists stay empty.
    if (!output)
        return std::nullopt;
    GsubVerticalPairs pairs;
    std::istringstream lines(output->toStdString());
    std::string mark;
    int horizontal = 0;
    int vertical = 0;
    while (lines >> mark >> horizontal >> vertical) {
        // The script writes no mark but V and R, so "V 12 90" adds {12, 90} to vert and anything
        // else belongs to vrt2.
        auto& list = mark == "V" ? pairs.vert : pairs.vrt2;
        list.push_back({static_cast<uint16_t>(horizontal), static_cast<uint16_t>(vertical)});
    }
    return pairs;
}

std::map<uint16_t, uint16_t> FirstPairMap(const std::vector<CLMT_vert>& pairs)
{
    std::map<uint16_t, uint16_t> map;
    // emplace leaves a key that is already there alone: {5, 9} followed by {5, 12} gives 5 to 9.
    // Assigning through the index operator would keep the last pair instead.
    for (const CLMT_vert& pair : pairs)
        map.emplace(pair.horizontal, pair.vertical);
    return map;
}
