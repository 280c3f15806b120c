#include "formats/GposSplitLookups.h"

#include "formats/GposHeldRecords.h"
#include "formats/GposReader.h"
#include "formats/SfntDirectory.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr uint16_t kSplitSinglePos = 1;
constexpr uint16_t kSplitPairPos = 2;
constexpr uint16_t kSplitExtensionPos = 9;

// One store as the rebuild writes it: its tag, the lookup type it is read
// from and whether it holds the vertical values.
struct SplitStore {
    char tag[5];
    uint16_t lookupType;
    bool vertical;
};

// The type of the lookup's subtables, behind its Extension where it has one.
uint16_t RealLookupType(const ByteReader& table, const LayoutLists& lists, uint16_t index)
{
    const LMT_Lookup& lookup = lists.lookups[index];
    if (lookup.lookupType != kSplitExtensionPos || lookup.subtableOffsets.empty())
        return lookup.lookupType;
    ByteReader in = ReaderAt(table, size_t(lists.lookupListOffset) + lists.lookupOffsets[index]
                                        + lookup.subtableOffsets.front());
    in.u16();
    return in.u16();
}

// The feature's lookups of the store's type, ascending, each once.
std::vector<uint16_t> LookupsOfType(const ByteReader& table, const LayoutLists& lists, int feature, uint16_t type)
{
    std::vector<uint16_t> lookups;
    for (uint16_t index : lists.features[size_t(feature)].lookupListIndices) {
        if (index < lists.lookups.size() && index < lists.lookupOffsets.size()
            && RealLookupType(table, lists, index) == type)
            lookups.push_back(index);
    }
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    return lookups;
}

// How another feature of the store's tag holds its values: through lookups
// of its own only, or through the store's own lookups with lookups of its
// own on top, whose values HarfBuzz adds to the store's. Lookups of its own
// with no room for the store's new values take the edits of the values they
// held alone.
enum class SplitHold { Own, OwnHeldOnly, Stacked };

// Visits every other feature of the store's tag that has lookups of the
// store's type other than the store's own, with those lookups, ascending,
// and how it holds them.
template <class Visit>
void VisitSplitFeatures(const ByteReader& table, const LayoutLists& lists, const SplitStore& store, Visit visit)
{
    const uint32_t tag = MakeSfntTag(store.tag);
    const int own = FindStoreFeature(lists, tag);
    if (own < 0)
        return;
    const std::vector<uint16_t> ownLookups = LookupsOfType(table, lists, own, store.lookupType);
    for (size_t feature = 0; feature < lists.features.size() && feature < lists.featureRecords.size(); ++feature) {
        if (lists.featureRecords[feature].tag != tag || int(feature) == own)
            continue;
        std::vector<uint16_t> lookups = LookupsOfType(table, lists, int(feature), store.lookupType);
        // Only a feature that names every one of the store's lookups gets
        // the rebuilt one, which holds them all; one that names some of them
        // holds just those, as lookups of its own.
        const bool stacked = !ownLookups.empty()
                             && std::includes(lookups.begin(), lookups.end(), ownLookups.begin(), ownLookups.end());
        if (stacked)
            std::erase_if(lookups, [&](uint16_t index) { return std::binary_search(ownLookups.begin(), ownLookups.end(), index); });
        if (!lookups.empty())
            visit(int(feature), std::move(lookups), stacked ? SplitHold::Stacked : SplitHold::Own);
    }
}

// The subtables of just these lookups, as the feature's reader reads them.
void ReadSplitLookups(const ByteReader& table, const LayoutLists& lists, int feature,
                      const std::vector<uint16_t>& lookups, uint32_t numGlyphs, GposFeatureData& data,
                      ReadBudget& budget)
{
    LayoutLists only = lists;
    only.features[size_t(feature)].lookupListIndices = lookups;
    ReadGposFeatureIndexLookups(table, only, feature, numGlyphs, data, budget);
}

std::map<uint16_t, GPOS_SingleAdjustment> SinglesByGlyph(const std::vector<GPOS_SingleAdjustment>& store)
{
    std::map<uint16_t, GPOS_SingleAdjustment> byGlyph;
    for (const GPOS_SingleAdjustment& entry : store)
        byGlyph.emplace(entry.glyph, entry);
    return byGlyph;
}

std::map<std::pair<uint16_t, uint16_t>, int16_t> PairsByGlyphs(const std::vector<GPOS_PairEntry>& store)
{
    std::map<std::pair<uint16_t, uint16_t>, int16_t> byGlyphs;
    for (const GPOS_PairEntry& entry : store) {
        for (const GPOS_PairValue& pair : entry.pairs)
            byGlyphs.emplace(std::make_pair(entry.first, pair.second), pair.value);
    }
    return byGlyphs;
}

// The store of pairs keyed by (first, second): one entry per first glyph.
std::vector<GPOS_PairEntry> PairEntriesOf(const std::map<std::pair<uint16_t, uint16_t>, int16_t>& pairs)
{
    std::vector<GPOS_PairEntry> store;
    for (const auto& [key, value] : pairs) {
        if (store.empty() || store.back().first != key.first)
            store.push_back({key.first, {}});
        store.back().pairs.push_back({key.second, value});
    }
    return store;
}

// What the edits did to one glyph's (one pair's) value: nothing, took it
// away, gave one where there was none, or changed it.
enum class KeyEdit { Untouched, Removed, Added, Changed };

template <class Map>
KeyEdit EditOf(const Map& now, const Map& before, const typename Map::key_type& key)
{
    const auto is = now.find(key);
    const auto was = before.find(key);
    if (is == now.end())
        return was == before.end() ? KeyEdit::Untouched : KeyEdit::Removed;
    if (was == before.end())
        return KeyEdit::Added;
    return is->second == was->second ? KeyEdit::Untouched : KeyEdit::Changed;
}

// Whether a glyph's record holds a field besides the two its store keeps.
bool HoldsMoreThanStore(const std::map<uint16_t, GposValueFields>& records, uint16_t glyph, unsigned placementBit)
{
    const auto found = records.find(glyph);
    if (found == records.end())
        return false;
    GposValueFields rest = found->second;
    rest[placementBit] = rest[placementBit + 2] = 0;
    return rest != GposValueFields{};
}

// The glyphs whose values the edits changed get them where `held` has them:
// the value the edit changed (placement, advance) where the glyph had one
// before, both where it had none; a glyph whose entry went goes. A glyph
// that had no value in the store before gets its new one here too: the
// script reaches it through this lookup alone. Stacked on the store's own
// lookups, `held` takes no value of an edited field, so that the sum is
// what was typed, and keeps the fields no edit touched. `records` are the
// glyphs' records as read (placementBit: the store's placement field).
// True when one did change.
bool ApplySingleEdits(std::vector<GPOS_SingleAdjustment>& held, const std::map<uint16_t, GposValueFields>& records,
                      unsigned placementBit, const std::vector<GPOS_SingleAdjustment>& now,
                      const std::vector<GPOS_SingleAdjustment>& before, SplitHold hold)
{
    const auto nowByGlyph = SinglesByGlyph(now);
    const auto beforeByGlyph = SinglesByGlyph(before);
    bool changed = false;
    std::vector<GPOS_SingleAdjustment> kept;
    kept.reserve(held.size());
    std::vector<bool> present(0x10000, false);
    for (const GPOS_SingleAdjustment& entry : held) {
        present[entry.glyph] = true;
        GPOS_SingleAdjustment edited = entry;
        const KeyEdit edit = EditOf(nowByGlyph, beforeByGlyph, entry.glyph);
        if (edit == KeyEdit::Removed) {
            changed = true;
            continue;
        }
        // Stacked, the edited fields are the store's alone; otherwise they
        // take the store's new value.
        const GPOS_SingleAdjustment typed = hold == SplitHold::Stacked ? GPOS_SingleAdjustment{entry.glyph, 0, 0}
                                            : edit == KeyEdit::Untouched ? entry
                                                                         : nowByGlyph.at(entry.glyph);
        if (edit == KeyEdit::Added) {
            edited = typed;
        } else if (edit == KeyEdit::Changed) {
            const GPOS_SingleAdjustment& is = nowByGlyph.at(entry.glyph);
            const GPOS_SingleAdjustment& was = beforeByGlyph.at(entry.glyph);
            if (is.placement != was.placement)
                edited.placement = typed.placement;
            if (is.advance != was.advance)
                edited.advance = typed.advance;
        }
        if (hold == SplitHold::Stacked && edit != KeyEdit::Untouched && edited.placement == 0 && edited.advance == 0
            && !HoldsMoreThanStore(records, entry.glyph, placementBit)) {
            changed = true;
            continue;
        }
        changed = changed || !(edited == entry);
        kept.push_back(edited);
    }
    if (hold == SplitHold::Own) {
        for (const auto& [glyph, entry] : nowByGlyph) {
            if (!present[glyph] && !beforeByGlyph.contains(glyph)) {
                kept.push_back(entry);
                changed = true;
            }
        }
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.glyph < b.glyph; });
    }
    held = std::move(kept);
    return changed;
}

using PairKey = std::pair<uint16_t, uint16_t>;

// The value the lookup's class sets give the pair: that of the first set
// whose coverage holds the first glyph, as HarfBuzz applies that one alone.
int16_t ClassValueOf(const std::vector<KerningClassPairValues>& sets, const PairKey& key)
{
    const auto classOf = [](const std::vector<OTL_ClassRangeRecord>& ranges, uint16_t glyph) {
        const auto range = std::find_if(ranges.begin(), ranges.end(),
                                        [glyph](const auto& r) { return r.start <= glyph && glyph <= r.end; });
        return range == ranges.end() ? uint16_t(0) : range->classValue;
    };
    for (const KerningClassPairValues& set : sets) {
        if (std::find(set.coverage.begin(), set.coverage.end(), key.first) == set.coverage.end())
            continue;
        const uint16_t first = classOf(set.firstClasses, key.first);
        const uint16_t second = classOf(set.secondClasses, key.second);
        int16_t value = 0;
        for (const ClassPairValues& pair : set.values) {
            if (pair.firstClass == first && pair.secondClass == second)
                value = pair.value;
        }
        return value;
    }
    return 0;
}

// Whether a pair's records hold a field besides the advance its store keeps.
bool HoldsMoreThanAdvance(const std::map<PairKey, GposHeldPair>& records, const PairKey& key, unsigned advanceBit)
{
    const auto found = records.find(key);
    if (found == records.end())
        return false;
    GposHeldPair rest = found->second;
    rest.first[advanceBit] = 0;
    return rest.first != GposValueFields{} || rest.second != GposValueFields{};
}

// The same for pairs: a pair the edits changed gets its value, or goes,
// where `held` has it; a new pair joins it; a first glyph whose last pair
// went goes with it. Stacked, every edited pair's advance is the store's
// alone. An edited pair whose advance here is 0 stays, with that 0, while
// its records hold more or the lookup's class sets would otherwise give it
// a value of theirs, which would be added to the typed one or take the
// place of the one taken away.
bool ApplyPairEdits(std::vector<GPOS_PairEntry>& held, const std::vector<KerningClassPairValues>& classSets,
                    const std::map<PairKey, GposHeldPair>& records, unsigned advanceBit,
                    const std::vector<GPOS_PairEntry>& now, const std::vector<GPOS_PairEntry>& before, SplitHold hold)
{
    const auto nowByGlyphs = PairsByGlyphs(now);
    const auto beforeByGlyphs = PairsByGlyphs(before);
    const auto heldByGlyphs = PairsByGlyphs(held);
    const auto needsZero = [&](const PairKey& key) {
        return ClassValueOf(classSets, key) != 0 || HoldsMoreThanAdvance(records, key, advanceBit);
    };
    bool changed = false;
    std::map<PairKey, int16_t> kept;
    for (const auto& [key, value] : heldByGlyphs) {
        const KeyEdit edit = EditOf(nowByGlyphs, beforeByGlyphs, key);
        if (edit == KeyEdit::Untouched) {
            kept.emplace(key, value);
            continue;
        }
        const int16_t typed = edit == KeyEdit::Removed || hold == SplitHold::Stacked ? 0 : nowByGlyphs.at(key);
        if (typed != 0 || needsZero(key))
            kept.emplace(key, typed);
        changed = changed || typed != value || !kept.contains(key);
    }
    // Edited pairs the lookup's pair subtables did not hold.
    const auto notHeld = [&](const PairKey& key) { return !heldByGlyphs.contains(key); };
    for (const auto& [key, value] : nowByGlyphs) {
        if (!notHeld(key) || EditOf(nowByGlyphs, beforeByGlyphs, key) == KeyEdit::Untouched)
            continue;
        const bool added = !beforeByGlyphs.contains(key);
        if (hold == SplitHold::Own && added)
            kept.emplace(key, value);
        else if (hold == SplitHold::Stacked && ClassValueOf(classSets, key) != 0)
            kept.emplace(key, int16_t(0));
        else
            continue;
        changed = true;
    }
    for (const auto& [key, value] : beforeByGlyphs) {
        if (notHeld(key) && !nowByGlyphs.contains(key) && hold == SplitHold::Stacked && ClassValueOf(classSets, key) != 0) {
            kept.emplace(key, int16_t(0));
            changed = true;
        }
    }
    if (!changed)
        return false;
    held = PairEntriesOf(kept);
    return true;
}

// The stores a rebuild of one split writes: only the one of its tag.
struct SplitStores {
    std::vector<GPOS_SingleAdjustment> palt, vpal;
    std::vector<GPOS_PairEntry> kern, vkrn;
    std::vector<KerningClassPairValues> kernClasses, vkrnClasses;
    GposHeldRecords held;

    GposStores View() const { return {palt, vpal, kern, vkrn, kernClasses, vkrnClasses, &held}; }
};

// The other lookups' values with the edits of the store applied; false when
// no edit reached them.
bool EditedSplitStores(const SplitStore& store, GposFeatureData data, const GposStores& current,
                       const GposStores& asRead, SplitHold hold, SplitStores& out)
{
    const uint32_t tag = MakeSfntTag(store.tag);
    AddHeldRecords(tag, data, out.held);
    if (tag == MakeSfntTag("palt")) {
        out.palt = SingleAdjustmentStore(std::move(data.singles), false);
        return ApplySingleEdits(out.palt, out.held.palt, 0, current.palt, asRead.palt, hold);
    }
    if (tag == MakeSfntTag("vpal")) {
        out.vpal = SingleAdjustmentStore(std::move(data.singles), true);
        return ApplySingleEdits(out.vpal, out.held.vpal, 1, current.vpal, asRead.vpal, hold);
    }
    if (tag == MakeSfntTag("kern")) {
        out.kern = PairStore(data.pairSets, false);
        out.kernClasses = std::move(data.classSets);
        return ApplyPairEdits(out.kern, out.kernClasses, out.held.kern, 2, current.kern, asRead.kern, hold);
    }
    out.vkrn = PairStore(data.pairSets, true);
    out.vkrnClasses = std::move(data.classSets);
    return ApplyPairEdits(out.vkrn, out.vkrnClasses, out.held.vkrn, 3, current.vkrn, asRead.vkrn, hold);
}

void MarkSplitFeatures(std::vector<bool>& marks, const std::vector<uint16_t>& features)
{
    for (uint16_t feature : features) {
        if (feature < marks.size())
            marks[feature] = true;
    }
}

// The language systems that name a marked feature, in ScriptList order.
std::vector<GposLanguageSystem> LanguageSystemsNaming(const LayoutLists& lists, const std::vector<bool>& marks)
{
    std::vector<GposLanguageSystem> systems;
    const auto names = [&](const LMT_LangSys& langSys) {
        return std::any_of(langSys.featureIndices.begin(), langSys.featureIndices.end(),
                           [&](uint16_t index) { return index < marks.size() && marks[index]; });
    };
    for (size_t script = 0; script < lists.scriptRecords.size() && script < lists.defaultLangSys.size(); ++script) {
        const uint32_t scriptTag = lists.scriptRecords[script].tag;
        if (names(lists.defaultLangSys[script]))
            systems.push_back({scriptTag, 0});
        if (script >= lists.languageLangSys.size())
            continue;
        for (size_t l = 0; l < lists.languageLangSys[script].size(); ++l) {
            if (names(lists.languageLangSys[script][l]))
                systems.push_back({scriptTag, lists.scripts[script].langSysRecords[l].tag});
        }
    }
    return systems;
}

// The features that hold the same lookups the same way share one rebuild.
struct SplitGroup {
    std::vector<uint16_t> lookups;
    SplitHold hold;
    std::vector<uint16_t> features;
};

// RebuildSplitLookups, marking in `missed` (one per feature) the features
// whose own lookups had no room for the store's new values.
std::vector<GposSplitRebuild> RebuildSplits(const QByteArray& source, uint32_t numGlyphs, const GposStores& current,
                                            const GposStores& asRead, GposLayoutKind kind, bool& fits,
                                            std::vector<bool>& missed)
{
    static const SplitStore kStores[] = {
        {"kern", kSplitPairPos, false},
        {"palt", kSplitSinglePos, false},
        {"vkrn", kSplitPairPos, true},
        {"vpal", kSplitSinglePos, true},
    };
    std::vector<GposSplitRebuild> rebuilds;
    if (source.isEmpty())
        return rebuilds;
    try {
        const ByteReader table(source);
        const LayoutLists lists = ReadTableLayoutLists(table);
        missed.assign(lists.features.size(), false);
        ReadBudget budget(table.size());
        for (const SplitStore& store : kStores) {
            if (kind == GposLayoutKind::KernOnly && MakeSfntTag(store.tag) != MakeSfntTag("kern"))
                continue;
            std::vector<SplitGroup> groups;
            VisitSplitFeatures(table, lists, store, [&](int feature, std::vector<uint16_t> lookups, SplitHold hold) {
                const auto same = std::find_if(groups.begin(), groups.end(), [&](const SplitGroup& group) {
                    return group.lookups == lookups && group.hold == hold;
                });
                if (same != groups.end())
                    same->features.push_back(uint16_t(feature));
                else
                    groups.push_back({std::move(lookups), hold, {uint16_t(feature)}});
            });
            for (SplitGroup& group : groups) {
                GposFeatureData data;
                ReadSplitLookups(table, lists, group.features.front(), group.lookups, numGlyphs, data, budget);
                SplitStores edited;
                if (!EditedSplitStores(store, data, current, asRead, group.hold, edited))
                    continue;
                GposBuild build = BuildGposTable(edited.View(), kind);
                if (!build.fits && group.hold == SplitHold::Own) {
                    SplitStores heldOnly;
                    if (!EditedSplitStores(store, std::move(data), current, asRead, SplitHold::OwnHeldOnly, heldOnly)) {
                        MarkSplitFeatures(missed, group.features);
                        continue;
                    }
                    build = BuildGposTable(heldOnly.View(), kind);
                    if (build.fits)
                        MarkSplitFeatures(missed, group.features);
                }
                fits = fits && build.fits;
                rebuilds.push_back({MakeSfntTag(store.tag), store.lookupType, std::move(group.lookups),
                                    std::move(group.features), std::move(build.table)});
            }
        }
    } catch (const ByteReadError&) {
        return {};
    }
    return rebuilds;
}

} // namespace

std::vector<GposSplitRebuild> RebuildSplitLookups(const QByteArray& source, uint32_t numGlyphs,
                                                  const GposStores& current, const GposStores& asRead,
                                                  GposLayoutKind kind, bool& fits)
{
    std::vector<bool> missed;
    return RebuildSplits(source, numGlyphs, current, asRead, kind, fits, missed);
}

std::vector<GposLanguageSystem> LanguagesMissingNewValues(const QByteArray& source, uint32_t numGlyphs,
                                                          const GposStores& current, const GposStores& asRead,
                                                          GposLayoutKind kind)
{
    bool fits = true;
    std::vector<bool> missed;
    RebuildSplits(source, numGlyphs, current, asRead, kind, fits, missed);
    if (std::none_of(missed.begin(), missed.end(), [](bool m) { return m; }))
        return {};
    try {
        return LanguageSystemsNaming(ReadTableLayoutLists(ByteReader(source)), missed);
    } catch (const ByteReadError&) {
        return {};
    }
}

std::vector<GposLanguageSystem> LanguagesKeepingOwnClassKerning(const QByteArray& source, uint32_t numGlyphs,
                                                                const GposStores& current, const GposStores& asRead,
                                                                GposLayoutKind kind)
{
    std::vector<GposLanguageSystem> keeping;
    if (source.isEmpty())
        return keeping;
    try {
        const ByteReader table(source);
        const LayoutLists lists = ReadTableLayoutLists(table);
        ReadBudget budget(table.size());
        std::vector<bool> keeps(lists.features.size(), false);
        for (const SplitStore& store : {SplitStore{"kern", kSplitPairPos, false}, SplitStore{"vkrn", kSplitPairPos, true}}) {
            if ((store.vertical && kind == GposLayoutKind::KernOnly)
                || (store.vertical ? current.vkrnClasses == asRead.vkrnClasses
                                   : current.kernClasses == asRead.kernClasses))
                continue;
            VisitSplitFeatures(table, lists, store, [&](int feature, const std::vector<uint16_t>& lookups, SplitHold) {
                GposFeatureData data;
                ReadSplitLookups(table, lists, feature, lookups, numGlyphs, data, budget);
                keeps[size_t(feature)] = !data.classSets.empty();
            });
        }
        keeping = LanguageSystemsNaming(lists, keeps);
    } catch (const ByteReadError&) {
        return {};
    }
    return keeping;
}
