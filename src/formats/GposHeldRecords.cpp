/*
 * Gathers the value records of the kern, palt, vkrn and vpal features into maps keyed by glyph
 * pair or glyph. StoreHeldRecords reads the table's lists once and collects each feature into
 * fresh data; AddHeldRecords then picks the map by the tag's axis. The four features share one
 * read budget.
 */
#include "formats/GposHeldRecords.h"

#include "formats/ReadBudget.h"
#include "formats/SfntDirectory.h"

void AddHeldRecords(uint32_t tag, const GposFeatureData& data, GposHeldRecords& held)
{
    const bool vertical = GposFeatureAxis(tag) == GposAxis::Vertical;
    if (tag == MakeSfntTag("kern") || tag == MakeSfntTag("vkrn")) {
        auto& pairs = vertical ? held.vkrn : held.kern;
        for (const GPOS_Pairdata& set : data.pairSets) {
            // emplace leaves an existing key alone, so of a pair met twice the first one read
            // stays.
            for (const GPOS_Pairdata2& pair : set.pairs)
                pairs.emplace(std::make_pair(set.first, pair.second),
                              GposHeldPair{{pair.XPlacement, pair.YPlacement, pair.XAdvance, pair.YAdvance},
                                           pair.secondValues});
        }
        return;
    }
    auto& singles = vertical ? held.vpal : held.palt;
    for (const GPOS_data& single : data.singles)
        singles.emplace(single.glyph,
                        GposValueFields{single.XPlacement, single.YPlacement, single.XAdvance, single.YAdvance});
}

GposHeldRecords StoreHeldRecords(const QByteArray& source, uint32_t numGlyphs)
{
    GposHeldRecords held;
    if (source.isEmpty())
        return held;
    try {
        const ByteReader table(source);
        const LayoutLists lists = ReadTableLayoutLists(table);
        ReadBudget budget(table.size());
        for (const uint32_t tag : {MakeSfntTag("kern"), MakeSfntTag("palt"), MakeSfntTag("vkrn"), MakeSfntTag("vpal")}) {
            GposFeatureData data;
            ReadGposFeatureLookups(table, lists, tag, numGlyphs, data, budget);
            AddHeldRecords(tag, data, held);
        }
    } catch (const ByteReadError&) {
        // A read error in a later feature also discards what the earlier ones gave: the result is
        // complete or empty.
        return {};
    }
    return held;
}
