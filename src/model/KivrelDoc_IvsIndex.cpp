// The IVS index built from the cmap's format-14 subtable on open: the
// sequences of every selector record grouped by base, as one AddIVSEntry per
// sequence in file order would group them, bases with a single variant left out.

#include "model/KivrelDoc.h"

#include "formats/CmapLookup.h"
#include "platform/CodeConversion.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <queue>
#include <utility>

namespace {

using Format14Record = sfnt_cmap_Format14_VarSelectorRecords;

// The glyph of a default sequence: the base's own, as GetGlyphIndex gives
// it. Asked in ascending order of base, so that a format-12 cmap is walked
// once instead of searched per base.
class DefaultSequenceGlyphs {
public:
    explicit DefaultSequenceGlyphs(const CKivrelDoc& doc) : m_doc(doc)
    {
        const CmapTable& cmap = doc.m_cmap;
        if (!doc.m_bType1Mode && cmap.slot12.present && Format12GroupsOrdered(cmap.format12))
            m_walk.emplace(cmap.format12);
    }

    uint16_t Of(uint32_t base)
    {
        if (!m_walk)
            return m_doc.GetGlyphIndex(base, 0, CodeKind::Unicode, 0);
        const uint16_t glyph = m_walk->GlyphOf(base);
        return glyph < m_doc.m_FontFacts.numGlyphs ? glyph : kNoGlyph;
    }

private:
    const CKivrelDoc& m_doc;
    std::optional<Format12Walk> m_walk;
};

// Takes the sequences in the order of a stable sort by base and keeps the
// bases with two or more variants: a single variant has nothing to choose between.
class IvsIndexBuilder {
public:
    IvsIndexBuilder(const CKivrelDoc& doc, std::vector<CUnicodeIVS>& index) : m_defaults(doc), m_index(index)
    {
        m_index.clear();
    }

    void Add(uint32_t base, const CIVSVariationSelectorInfo& variant)
    {
        if (!m_variants.empty() && base != m_base)
            Finish();
        m_base = base;
        m_variants.push_back(variant);
    }

    // Ends the base being gathered; called once more after the last sequence.
    void Finish()
    {
        if (m_variants.size() > 1) {
            const bool anyDefault = std::any_of(m_variants.begin(), m_variants.end(),
                                                [](const CIVSVariationSelectorInfo& v) { return v.isDefault != 0; });
            const uint16_t glyph = anyDefault ? m_defaults.Of(m_base) : kNoGlyph;
            for (CIVSVariationSelectorInfo& variant : m_variants) {
                if (variant.isDefault)
                    variant.glyph = glyph;
            }
            m_index.push_back({m_base, m_variants});
        }
        m_variants.clear();
    }

private:
    DefaultSequenceGlyphs m_defaults;
    std::vector<CUnicodeIVS>& m_index;
    uint32_t m_base = 0;
    std::vector<CIVSVariationSelectorInfo> m_variants;
};

// One record's default ranges, or its non-default mappings, read in order.
// A default sequence's glyph is the base's own, filled in by the builder.
class SequenceRun {
public:
    SequenceRun(const Format14Record& record, bool defaults) : m_record(&record), m_defaults(defaults) {}

    bool AtEnd() const
    {
        return m_item >= (m_defaults ? m_record->defaultUVS.size() : m_record->nonDefaultUVS.size());
    }
    uint32_t Base() const
    {
        return m_defaults ? m_record->defaultUVS[m_item].startUnicodeValue + m_offset
                          : m_record->nonDefaultUVS[m_item].unicodeValue;
    }
    CIVSVariationSelectorInfo Variant() const
    {
        if (m_defaults)
            return {m_record->varSelector, kNoGlyph, 1};
        return {m_record->varSelector, m_record->nonDefaultUVS[m_item].glyphID, 0};
    }
    void Next()
    {
        if (m_defaults && m_offset < m_record->defaultUVS[m_item].additionalCount) {
            ++m_offset;
            return;
        }
        m_offset = 0;
        ++m_item;
    }
    // Bases never descend along the run, as the format asks of fonts.
    bool Ascending() const
    {
        SequenceRun run = *this;
        for (uint32_t previous = 0; !run.AtEnd(); run.Next()) {
            if (run.Base() < previous)
                return false;
            previous = run.Base();
        }
        return true;
    }

private:
    const Format14Record* m_record;
    bool m_defaults;
    size_t m_item = 0;
    uint32_t m_offset = 0;
};

std::vector<SequenceRun> RunsOf(const sfnt_cmap_Format14& f)
{
    std::vector<SequenceRun> runs;
    for (const Format14Record& record : f.records) {
        runs.emplace_back(record, true);
        runs.emplace_back(record, false);
    }
    return runs;
}

// Ascending runs merge into the order of a stable sort by base (ties go to
// the earlier run) without gathering tens of thousands of sequences first.
void MergeRuns(std::vector<SequenceRun>& runs, IvsIndexBuilder& builder)
{
    using Head = std::pair<uint32_t, size_t>; // base, run
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].AtEnd())
            heads.push({runs[i].Base(), i});
    }
    while (!heads.empty()) {
        const size_t i = heads.top().second;
        heads.pop();
        SequenceRun& run = runs[i];
        builder.Add(run.Base(), run.Variant());
        run.Next();
        if (!run.AtEnd())
            heads.push({run.Base(), i});
    }
}

// The same order as std::stable_sort by base: a least-significant-digit
// radix sort, 12 bits a pass (two passes for CJK bases). Selectors interleave
// their bases, which a comparison sort pays for in mispredicted branches.
template <typename Sequence>
void StableSortByBase(std::vector<Sequence>& sequences)
{
    constexpr unsigned kDigitBits = 12;
    constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;
    uint32_t maxBase = 0;
    for (const Sequence& sequence : sequences)
        maxBase = std::max(maxBase, sequence.base);
    std::vector<Sequence> scratch(sequences.size());
    std::vector<size_t> starts(size_t{1} << kDigitBits);
    for (unsigned shift = 0; shift < 32 && (maxBase >> shift) != 0; shift += kDigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const Sequence& sequence : sequences)
            ++starts[(sequence.base >> shift) & kDigitMask];
        size_t total = 0;
        for (size_t& start : starts)
            total += std::exchange(start, total);
        for (const Sequence& sequence : sequences)
            scratch[starts[(sequence.base >> shift) & kDigitMask]++] = sequence;
        sequences.swap(scratch);
    }
}

// A damaged subtable whose runs are out of order: every sequence gathered,
// then sorted.
void GatherAndSort(std::vector<SequenceRun>& runs, IvsIndexBuilder& builder)
{
    struct Sequence {
        uint32_t base;
        CIVSVariationSelectorInfo variant;
    };
    std::vector<Sequence> sequences;
    for (SequenceRun& run : runs) {
        for (; !run.AtEnd(); run.Next())
            sequences.push_back({run.Base(), run.Variant()});
    }
    StableSortByBase(sequences);
    for (const Sequence& sequence : sequences)
        builder.Add(sequence.base, sequence.variant);
}

} // namespace

void CKivrelDoc::BuildIVSIndex()
{
    if (!m_cmap.slot14.present)
        return;
    BuildPendingGlyphVariations();
    std::vector<SequenceRun> runs = RunsOf(m_cmap.format14);
    IvsIndexBuilder builder(*this, m_UnicodeIVS);
    if (std::all_of(runs.begin(), runs.end(), [](const SequenceRun& run) { return run.Ascending(); }))
        MergeRuns(runs, builder);
    else
        GatherAndSort(runs, builder);
    builder.Finish();
}
