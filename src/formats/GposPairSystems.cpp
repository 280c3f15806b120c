/*
 * Answers two questions about a GPOS table: which of its language systems kern a given glyph pair,
 * and which kept their class kerning through an edit. Both walk a flat list of the language
 * systems, look up the feature of the tag in each, and read that feature's lookups through
 * ReadGposFeatureIndexLookups. Results are cached by feature index, since many language systems
 * may name one feature. A feature read that fails midway still counts with what it gathered, while
 * lists that cannot be read give an empty answer.
 */
#include "formats/GposPairSystems.h"

#include "formats/GposReadBudget.h"
#include "formats/GposReader.h"

#include <algorithm>
#include <map>

namespace {

// `langSys` points into the LayoutLists the entry was made from, so those lists must outlive the
// entry and stay unchanged.
struct PairSystemsLangSys {
    GposLanguageSystem system;
    const LMT_LangSys* langSys = nullptr;
};

std::vector<PairSystemsLangSys> EveryLanguageSystem(const LayoutLists& lists)
{
    std::vector<PairSystemsLangSys> systems;
    for (size_t s = 0; s < lists.scriptRecords.size() && s < lists.scripts.size(); ++s) {
        const uint32_t script = lists.scriptRecords[s].tag;
        // An offset of 0 means the script has no default language system, so no entry with
        // language 0 is made for it.
        if (lists.scripts[s].defaultLangSysOffset != 0 && s < lists.defaultLangSys.size())
            systems.push_back({{script, 0}, &lists.defaultLangSys[s]});
        const auto& records = lists.scripts[s].langSysRecords;
        // The tags and the parsed language systems lie in parallel lists; the walk stops at the
        // shorter one rather than index past its end.
        for (size_t l = 0; l < records.size() && s < lists.languageLangSys.size() && l < lists.languageLangSys[s].size(); ++l)
            systems.push_back({{script, records[l].tag}, &lists.languageLangSys[s][l]});
    }
    return systems;
}

// `reached` is the table's GposReachedLength, measured once for every feature.
bool FeatureHoldsPair(const ByteReader& table, uint64_t reached, const LayoutLists& lists, int feature,
                      uint32_t numGlyphs, uint16_t first, uint16_t second)
{
    GposFeatureData data;
    // Each call starts with a fresh budget, so what an earlier feature spent does not cut this one
    // short.
    ReadBudget budget{size_t(reached)};
    try {
        ReadGposFeatureIndexLookups(table, lists, feature, numGlyphs, data, budget);
    } catch (const ByteReadError&) {
        // What was gathered before the damage still tells.
    }
    // Pair sets alone are searched, so a pair kerned just through a class matrix does not count.
    // The values are not looked at: a record that names the pair with 0 counts as holding it.
    return std::any_of(data.pairSets.begin(), data.pairSets.end(), [&](const GPOS_Pairdata& set) {
        return set.first == first && std::any_of(set.pairs.begin(), set.pairs.end(),
                                                  [&](const GPOS_Pairdata2& pair) { return pair.second == second; });
    });
}

// The class sets each language system's feature of the tag gathers, by the
// language system; a feature is read once however many systems name it.
// Language systems without the feature are left out.
std::map<std::pair<uint32_t, uint32_t>, std::vector<KerningClassPairValues>>
ClassSetsPerLanguageSystem(const ByteReader& table, const LayoutLists& lists, uint32_t numGlyphs, uint32_t tag,
                           std::vector<GposLanguageSystem>* order)
{
    std::map<int, std::vector<KerningClassPairValues>> perFeature;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<KerningClassPairValues>> perSystem;
    // One budget serves all the features read here, so a later feature has what the earlier ones
    // left.
    ReadBudget budget = GposReadBudget(table);
    for (const PairSystemsLangSys& entry : EveryLanguageSystem(lists)) {
        const int feature = FeatureOfLangSys(lists, *entry.langSys, tag);
        if (feature < 0)
            continue;
        auto known = perFeature.find(feature);
        if (known == perFeature.end()) {
            GposFeatureData data;
            try {
                ReadGposFeatureIndexLookups(table, lists, feature, numGlyphs, data, budget);
            } catch (const ByteReadError&) {
                // What was gathered before the damage still tells.
            }
            known = perFeature.emplace(feature, std::move(data.classSets)).first;
        }
        // Where script or language records repeat the same tags, the first entry stays and `order`
        // takes the system once. Each system in `order` therefore has its entry in the map, which
        // the caller's at() relies on.
        if (perSystem.emplace(std::make_pair(entry.system.script, entry.system.language), known->second).second
            && order)
            order->push_back(entry.system);
    }
    return perSystem;
}

} // namespace

std::vector<GposLanguageSystem> LanguageSystemsKeepingClassKerning(const QByteArray& before, const QByteArray& after,
                                                                   uint32_t numGlyphs, uint32_t tag)
{
    const ByteReader was(before);
    const ByteReader is(after);
    LayoutLists wasLists, isLists;
    try {
        wasLists = ReadTableLayoutLists(was, GposReadBudget(was));
        isLists = ReadTableLayoutLists(is, GposReadBudget(is));
    } catch (const ByteReadError&) {
        return {};
    }
    std::vector<GposLanguageSystem> order;
    const auto wasSets = ClassSetsPerLanguageSystem(was, wasLists, numGlyphs, tag, &order);
    // No order is asked for here, because the result follows the language systems of `before`.
    const auto isSets = ClassSetsPerLanguageSystem(is, isLists, numGlyphs, tag, nullptr);
    std::vector<GposLanguageSystem> keeping;
    for (const GposLanguageSystem& system : order) {
        const auto key = std::make_pair(system.script, system.language);
        const auto& sets = wasSets.at(key);
        const auto now = isSets.find(key);
        // A system whose feature had no class sets before is left out, as there was nothing to
        // keep; so is one that lost the feature or the language system itself.
        if (!sets.empty() && now != isSets.end() && SameClassKerning(now->second, sets))
            keeping.push_back(system);
    }
    return keeping;
}

std::vector<GposLanguageSystem> LanguageSystemsKerningPair(const QByteArray& source, uint32_t numGlyphs,
                                                           uint32_t tag, uint16_t first, uint16_t second)
{
    const ByteReader table(source);
    const uint64_t reached = GposReachedLength(table);
    LayoutLists lists;
    try {
        lists = ReadTableLayoutLists(table, ReadBudget(size_t(reached)));
    } catch (const ByteReadError&) {
        return {};
    }
    const std::vector<PairSystemsLangSys> systems = EveryLanguageSystem(lists);
    // Keyed by feature index: ten language systems that name feature 3 have its lookups read once.
    std::map<int, bool> holds;
    std::vector<GposLanguageSystem> holding;
    std::vector<GposLanguageSystem> featured;
    std::vector<GposLanguageSystem> all;
    for (const PairSystemsLangSys& entry : systems) {
        all.push_back(entry.system);
        const int feature = FeatureOfLangSys(lists, *entry.langSys, tag);
        if (feature < 0)
            continue;
        featured.push_back(entry.system);
        auto known = holds.find(feature);
        if (known == holds.end())
            known = holds.emplace(feature, FeatureHoldsPair(table, reached, lists, feature, numGlyphs, first, second)).first;
        if (known->second)
            holding.push_back(entry.system);
    }
    // Say system A's feature holds the pair, B's feature does not and C has no feature of the tag.
    // The answer is then A; had A's feature not held the pair either, it would be A and B; with no
    // such feature anywhere, A, B and C.
    if (!holding.empty())
        return holding;
    return featured.empty() ? all : featured;
}
