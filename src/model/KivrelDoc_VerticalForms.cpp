// Vertical forms of the document's glyphs: the GSUB 'vert' and 'vrt2' pairs,
// or for an Adobe-Japan1 font without them the built-in tables; and
// the 'aalt' alternates handed to the glyph records.

#include "model/KivrelDoc.h"

#include "formats/CmapLookup.h"
#include "formats/VerticalFormsBuiltIn.h"
#include "platform/CodeConversion.h"
#include "platform/SortedArrays.h"

#include <algorithm>
#include <iterator>

namespace {

using PairField = uint16_t CLMT_vert::*;

// The `answer` of the first pair whose `key` is the glyph. A pair whose answer
// lies beyond the font's glyphs is passed over: callers index by the answer.
uint16_t FirstMatch(std::span<const CLMT_vert> pairs, PairField key, PairField answer, uint16_t glyph,
                    uint32_t numGlyphs)
{
    for (const CLMT_vert& pair : pairs) {
        if (pair.*key == glyph && pair.*answer < numGlyphs)
            return pair.*answer;
    }
    return kNoGlyph;
}

// The pairs that answer for the document: its GSUB list, else the built-in
// table for a Japanese font of Adobe-Japan1, else none. The built-in tables
// name CIDs; a font whose glyphs are not numbered by their CIDs takes them
// through its charset.
std::span<const CLMT_vert> PairsFor(const CKivrelDoc& doc, const std::vector<CLMT_vert>& list,
                                    std::span<const CLMT_vert> builtIn, const std::vector<CLMT_vert>& builtInByGlyph)
{
    if (!list.empty())
        return list;
    if (!doc.UsesAdobeJapan1Tables())
        return {};
    return doc.GlyphsAreNumberedByCid() ? builtIn : std::span<const CLMT_vert>(builtInByGlyph);
}

// The glyphs [first, end) whose records a step may change; recordOf(glyph)
// gives the record of a glyph of the window.
struct GlyphWindow {
    size_t first;
    size_t end;
    bool Holds(size_t glyph) const { return glyph >= first && glyph < end; }
};

// Flags one 'vert' pair: the vertical glyph as a vertical form, the
// horizontal one as having a vertical form; flags are only added.
template <typename RecordOf>
void MarkVerticalPair(uint16_t horizontal, uint16_t vertical, GlyphWindow window, RecordOf recordOf)
{
    if (window.Holds(vertical))
        recordOf(vertical).m_Flags |= CharFlag::VerticalForm;
    if (window.Holds(horizontal))
        recordOf(horizontal).m_Flags |= CharFlag::HasVerticalForm;
}

// Appends the 'aalt' singles, then the alternate sets, to the alternate
// lists of the window's glyphs. Substitutions naming glyphs the font does
// not have are dropped rather than used as indexes.
template <typename RecordOf>
void AttachAlternates(const CKivrelDoc& doc, GlyphWindow window, RecordOf recordOf)
{
    const size_t count = doc.m_CharData.size();
    for (const CLMT_SingleTrad& single : doc.m_aaltSingles) {
        if (window.Holds(single.source) && single.substitute < count)
            recordOf(single.source).m_Alternates.push_back(single.substitute);
    }
    for (const CLMT_AlternateTrad& set : doc.m_aaltAlternates) {
        if (!window.Holds(set.glyph))
            continue;
        std::vector<uint16_t>& alternates = recordOf(set.glyph).m_Alternates;
        std::copy_if(set.alternates.begin(), set.alternates.end(), std::back_inserter(alternates),
                     [count](uint16_t alternate) { return alternate < count; });
    }
}

} // namespace

bool CKivrelDoc::UsesAdobeJapan1Tables() const
{
    return m_FontKind == FontKind::Japanese && m_FontFacts.cffRosAdobeJapan1;
}

std::span<const CLMT_vert> CKivrelDoc::VertPairs() const
{
    return PairsFor(*this, m_vert, BuiltInVertForms(), m_BuiltInVertByGlyph);
}

std::span<const CLMT_vert> CKivrelDoc::Vrt2Pairs() const
{
    return PairsFor(*this, m_vrt2, BuiltInVrt2Forms(), m_BuiltInVrt2ByGlyph);
}

uint16_t CKivrelDoc::GetVertGlyph(uint16_t glyph) const
{
    return FirstMatch(VertPairs(), &CLMT_vert::horizontal, &CLMT_vert::vertical, glyph, m_FontFacts.numGlyphs);
}

uint16_t CKivrelDoc::GetVrt2Glyph(uint16_t glyph) const
{
    return FirstMatch(Vrt2Pairs(), &CLMT_vert::horizontal, &CLMT_vert::vertical, glyph, m_FontFacts.numGlyphs);
}

std::vector<uint16_t> CKivrelDoc::MakeVrt2Index() const
{
    std::vector<uint16_t> index(m_FontFacts.numGlyphs, kNoGlyph);
    for (const CLMT_vert& pair : MakeVrt2Pairs())
        index[pair.horizontal] = pair.vertical;
    return index;
}

std::vector<CLMT_vert> CKivrelDoc::MakeVrt2Pairs() const
{
    const uint32_t numGlyphs = m_FontFacts.numGlyphs;
    std::vector<CLMT_vert> pairs;
    for (const CLMT_vert& pair : Vrt2Pairs()) {
        if (pair.horizontal < numGlyphs && pair.vertical < numGlyphs)
            pairs.push_back(pair);
    }
    // The first usable pair of a glyph answers, as in the scan.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const CLMT_vert& a, const CLMT_vert& b) { return a.horizontal < b.horizontal; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const CLMT_vert& a, const CLMT_vert& b) { return a.horizontal == b.horizontal; }),
                pairs.end());
    return pairs;
}

uint16_t CKivrelDoc::GetHorizontalFromVert(uint16_t glyph) const
{
    return FirstMatch(VertPairs(), &CLMT_vert::vertical, &CLMT_vert::horizontal, glyph, m_FontFacts.numGlyphs);
}

bool CKivrelDoc::IsVerticalFormGlyph(uint16_t glyph) const
{
    const uint16_t horizontal = GetHorizontalFromVert(glyph);
    return horizontal != kNoGlyph && horizontal != 0;
}

bool CKivrelDoc::HasVertGlyph(uint16_t glyph) const
{
    if (m_vert.empty())
        return GetVertGlyph(glyph) != kNoGlyph;
    if (!m_FontFacts.hasGsub)
        return false;
    // Any pair counts, not only the first: a later pair may be the usable one.
    return std::any_of(m_vert.begin(), m_vert.end(), [&](const CLMT_vert& pair) {
        return pair.horizontal == glyph && pair.vertical != 0 && pair.vertical < m_FontFacts.numGlyphs;
    });
}

bool CKivrelDoc::IsVertSubstitute(uint16_t glyph) const
{
    return std::any_of(m_vert.begin(), m_vert.end(), [glyph](const CLMT_vert& pair) { return pair.vertical == glyph; });
}

void CKivrelDoc::GetUnencodedVertGlyphs(std::vector<uint16_t>& glyphs) const
{
    glyphs.clear();
    for (const CLMT_vert& pair : m_vert) {
        if (pair.vertical < m_FontFacts.numGlyphs && GlyphToUnicode(pair.vertical) == 0)
            glyphs.push_back(pair.vertical);
    }
    SortWordArray(glyphs);
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
}

void CKivrelDoc::MarkVerticalGlyphPair(uint16_t horizontal, uint16_t vertical)
{
    MarkVerticalPair(horizontal, vertical, GlyphWindow{0, m_CharData.size()},
                     [this](size_t glyph) -> CCharData& { return m_CharData[glyph]; });
}

void CKivrelDoc::AttachAlternateGlyphs()
{
    AttachAlternates(*this, GlyphWindow{0, m_CharData.size()},
                     [this](size_t glyph) -> CCharData& { return m_CharData[glyph]; });
}

void CKivrelDoc::FillDerivedGlyphState(size_t first, std::span<CCharData> records) const
{
    const GlyphWindow window{first, first + records.size()};
    auto recordOf = [&](size_t glyph) -> CCharData& { return records[glyph - first]; };
    for (const CLMT_vert& pair : m_vert)
        MarkVerticalPair(pair.horizontal, pair.vertical, window, recordOf);
    AttachAlternates(*this, window, recordOf);
}
