// The document's index of ideographic variation sequences.

#include "model/KivrelDoc.h"

#include <algorithm>

namespace {

template <typename Index>
auto FindBase(Index& index, uint32_t base)
{
    return std::lower_bound(index.begin(), index.end(), base,
                            [](const CUnicodeIVS& entry, uint32_t key) { return entry.base < key; });
}

const CUnicodeIVS* FindEntry(const std::vector<CUnicodeIVS>& index, uint32_t base)
{
    const auto it = FindBase(index, base);
    return it != index.end() && it->base == base ? &*it : nullptr;
}

} // namespace

void CKivrelDoc::AddIVSEntry(uint32_t base, uint32_t selector, uint16_t glyph, int isDefault)
{
    CIVSVariationSelectorInfo variant;
    variant.selector = selector;
    variant.glyph = glyph;
    variant.isDefault = static_cast<uint32_t>(isDefault);

    // Variation records still to be built come from the index as the open left it.
    BuildPendingGlyphVariations();
    // Variants keep the order of the calls; a selector added twice is kept twice.
    auto it = FindBase(m_UnicodeIVS.Built(), base);
    if (it == m_UnicodeIVS.end() || it->base != base) {
        CUnicodeIVS entry;
        entry.base = base;
        it = m_UnicodeIVS.insert(it, std::move(entry));
    }
    it->selectors.push_back(variant);
}

bool CKivrelDoc::GetIVSSelectors(uint32_t base, std::vector<CIVSVariationSelectorInfo>& selectors) const
{
    const CUnicodeIVS* entry = FindEntry(m_UnicodeIVS.Built(), base);
    if (!entry)
        return false;
    selectors = entry->selectors;
    return true;
}

int CKivrelDoc::IsDefaultVariation(uint32_t base, uint32_t selector) const
{
    const CUnicodeIVS* entry = FindEntry(m_UnicodeIVS.Built(), base);
    if (!entry)
        return 0;
    for (const CIVSVariationSelectorInfo& variant : entry->selectors) {
        if (variant.selector == selector)
            return static_cast<int>(variant.isDefault);
    }
    return 0;
}
