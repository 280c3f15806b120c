// The reverse maps from glyph id to character code, built once per loaded font.

#include "model/KivrelDoc.h"

#include "formats/CmapLookup.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"

#include <algorithm>

namespace {

// Calls visit(code, glyph) for every mapping of the subtable that names the
// glyphs (format 12, else 4, else 2), codes as Unicode, glyphs below the glyph
// count. False when the font has none of the three.
template <typename Visit>
bool ForEachGlyphMapping(const CKivrelDoc& doc, Visit visit)
{
    const CmapTable& cmap = doc.m_cmap;
    const uint32_t numGlyphs = doc.m_FontFacts.numGlyphs;
    const int fontKind = doc.m_FontKind;
    auto offer = [&](uint32_t code, uint16_t glyph, bool shiftJis) {
        if (glyph == kNoGlyph || glyph >= numGlyphs)
            return;
        const uint32_t unicode = shiftJis ? ConvertCodeToUnicode(code, CodeKind::ShiftJis, fontKind) : code;
        if (unicode != 0 || code == 0)
            visit(unicode, glyph);
    };
    if (cmap.slot12.present) {
        ForEachFormat12Mapping(cmap.format12, numGlyphs, [&](uint32_t c, uint16_t g) { offer(c, g, false); });
    } else if (cmap.slot4.present) {
        const bool shiftJis = cmap.SlotIs(cmap.slot4, 3, 2);
        ForEachFormat4Mapping(cmap.format4, [&](uint32_t c, uint16_t g) { offer(c, g, shiftJis); });
    } else if (cmap.slot2.present) {
        const bool shiftJis = cmap.SlotIs(cmap.slot2, 3, 2) || cmap.SlotIs(cmap.slot2, 1, 1);
        ForEachFormat2Mapping(cmap.format2, [&](uint32_t c, uint16_t g) { offer(c, g, shiftJis); });
    } else {
        return false;
    }
    return true;
}

bool HasShiftJis(uint32_t code, int fontKind)
{
    return (ConvertCodeToSJIS(code, CodeKind::Unicode, fontKind) & 0xFFFF) != 0;
}

// The first code of a glyph stays, except that a code with a Shift-JIS form
// displaces one without, and the space always wins.
bool DisplacesHeldCode(uint32_t held, uint32_t code, int fontKind)
{
    return code == 0x20 || (!HasShiftJis(held, fontKind) && HasShiftJis(code, fontKind));
}

// Most glyphs have one code: the empty slot is filled without the Shift-JIS
// tests.
inline void OfferCode(uint32_t& slot, uint32_t code, int fontKind)
{
    if (slot == 0 || DisplacesHeldCode(slot, code, fontKind))
        slot = code;
}

struct InheritedCode {
    uint16_t rotated;
    uint32_t code;
};

// A rotated glyph without a code of its own takes the one its horizontal
// forms' codes give it, chosen among them as among a glyph's own codes.
void InheritRotatedCodes(std::vector<InheritedCode>& inherited, std::vector<uint32_t>& map, int fontKind)
{
    std::stable_sort(inherited.begin(), inherited.end(),
                     [](const InheritedCode& a, const InheritedCode& b) { return a.rotated < b.rotated; });
    for (size_t first = 0; first < inherited.size();) {
        const uint16_t rotated = inherited[first].rotated;
        uint32_t slot = 0;
        size_t end = first;
        for (; end < inherited.size() && inherited[end].rotated == rotated; ++end)
            OfferCode(slot, inherited[end].code, fontKind);
        if (map[rotated] == 0)
            map[rotated] = slot;
        first = end;
    }
}

} // namespace

int CompareCidUnicodeByGlyph(const CID_UNICODE& a, const CID_UNICODE& b)
{
    return static_cast<int>(a.glyph) - static_cast<int>(b.glyph);
}

void CKivrelDoc::BuildGlyphUnicodeMap()
{
    BuildGlyphUnicodeMapDeferringVariations();
    BuildPendingGlyphVariations();
}

void CKivrelDoc::BuildGlyphUnicodeMapDeferringVariations()
{
    m_pGlyphToUnicode.clear();
    m_aGlyphVariation.clear();
    m_bGlyphVariationsPending = false;
    const uint32_t numGlyphs = m_FontFacts.numGlyphs;
    std::vector<uint32_t> map(numGlyphs, 0);
    // The codes of glyphs with a rotated form, in the order visited, for the
    // rotated glyphs to inherit: a few hundred, against a slot per glyph.
    std::vector<InheritedCode> inherited;
    const std::vector<uint16_t> rotatedOf = MakeVrt2Index();
    const bool mapped = ForEachGlyphMapping(*this, [&](uint32_t code, uint16_t glyph) {
        OfferCode(map[glyph], code, m_FontKind);
        if (rotatedOf[glyph] != kNoGlyph)
            inherited.push_back({rotatedOf[glyph], code});
    });
    if (!mapped)
        return;
    // A glyph's own code displaces one inherited from its horizontal form.
    InheritRotatedCodes(inherited, map, m_FontKind);
    m_pGlyphToUnicode = std::move(map);
    // An index still to be made may hold variations: it is made, and the
    // records with it, only when a glyph's selector is first asked for.
    m_bGlyphVariationsPending = m_UnicodeIVS.Pending() || !m_UnicodeIVS.empty();
}

void CKivrelDoc::BuildPendingGlyphVariations() const
{
    if (!m_bGlyphVariationsPending)
        return;
    m_bGlyphVariationsPending = false;
    if (m_UnicodeIVS.empty())
        return;
    const uint32_t numGlyphs = m_FontFacts.numGlyphs;
    m_aGlyphVariation.reserve(numGlyphs);
    for (const uint32_t code : m_pGlyphToUnicode)
        m_aGlyphVariation.push_back({code, 0});
    for (const CUnicodeIVS& entry : m_UnicodeIVS) {
        for (const CIVSVariationSelectorInfo& variant : entry.selectors) {
            if (variant.glyph < numGlyphs)
                m_aGlyphVariation[variant.glyph] = {entry.base, variant.selector};
        }
    }
}

void CKivrelDoc::BuildGlyphCodeList()
{
    ForEachGlyphMapping(*this, [this](uint32_t code, uint16_t glyph) { m_aGlyphCode.push_back({glyph, code}); });
    std::sort(m_aGlyphCode.begin(), m_aGlyphCode.end(),
              [](const CID_UNICODE& a, const CID_UNICODE& b) { return CompareCidUnicodeByGlyph(a, b) < 0; });
}

uint32_t CKivrelDoc::GlyphToUnicode(uint32_t glyph) const
{
    return glyph < m_pGlyphToUnicode.size() ? m_pGlyphToUnicode[glyph] : 0;
}

void CKivrelDoc::GetGlyphUnicodeAndSelector(uint32_t glyph, uint32_t& code, uint32_t& selector) const
{
    BuildPendingGlyphVariations();
    if (m_aGlyphVariation.empty()) {
        code = GlyphToUnicode(glyph);
        selector = 0;
        return;
    }
    const IVSUnicodeVariationSelector record =
        glyph < m_aGlyphVariation.size() ? m_aGlyphVariation[glyph] : IVSUnicodeVariationSelector();
    code = record.code;
    selector = record.selector;
}

void CKivrelDoc::GetGlyphUnicodeString(uint32_t glyph, QString& text) const
{
    text = CodePointsToUtf16(GlyphToUnicode(glyph), 0);
}

int CKivrelDoc::GetGlyphCodes(uint16_t glyph, std::vector<uint32_t>& codes) const
{
    auto it = std::lower_bound(m_aGlyphCode.begin(), m_aGlyphCode.end(), glyph,
                               [](const CID_UNICODE& record, uint16_t key) { return record.glyph < key; });
    for (; it != m_aGlyphCode.end() && it->glyph == glyph; ++it)
        codes.push_back(it->code);
    return static_cast<int>(codes.size());
}
