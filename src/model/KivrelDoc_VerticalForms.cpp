// Vertical forms of the document's glyphs: the GSUB 'vert' and 'vrt2' pairs,
// or for a Japanese font without them the built-in Adobe-Japan1 tables; and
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
// table for a Japanese font, else none.
std::span<const CLMT_vert> PairsFor(const CKivrelDoc& doc, const std::vector<CLMT_vert>& list,
                                    std::span<const CLMT_vert> builtIn)
{
    if (!list.empty())
        return list;
    return doc.m_FontKind == FontKind::Japanese ? builtIn : std::span<const CLMT_vert>();
}

} // namespace

uint16_t CKivrelDoc::GetVertGlyph(uint16_t glyph) const
{
    return FirstMatch(PairsFor(*this, m_vert, BuiltInVertForms()), &CLMT_vert::horizontal, &CLMT_vert::vertical,
                      glyph, m_FontFacts.numGlyphs);
}

uint16_t CKivrelDoc::GetVrt2Glyph(uint16_t glyph) const
{
    return FirstMatch(PairsFor(*this, m_vrt2, BuiltInVrt2Forms()), &CLMT_vert::horizontal, &CLMT_vert::vertical,
                      glyph, m_FontFacts.numGlyphs);
}

std::vector<uint16_t> CKivrelDoc::MakeVrt2Index() const
{
    const uint32_t numGlyphs = m_FontFacts.numGlyphs;
    std::vector<uint16_t> index(numGlyphs, kNoGlyph);
    // The first usable pair of a glyph answers, as in the scan.
    for (const CLMT_vert& pair : PairsFor(*this, m_vrt2, BuiltInVrt2Forms())) {
        if (pair.horizontal < numGlyphs && pair.vertical < numGlyphs && index[pair.horizontal] == kNoGlyph)
            index[pair.horizontal] = pair.vertical;
    }
    return index;
}

uint16_t CKivrelDoc::GetHorizontalFromVert(uint16_t glyph) const
{
    return FirstMatch(PairsFor(*this, m_vert, BuiltInVertForms()), &CLMT_vert::vertical, &CLMT_vert::horizontal,
                      glyph, m_FontFacts.numGlyphs);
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

void CKivrelDoc::AttachAlternateGlyphs()
{
    // Substitutions naming glyphs the font does not have are dropped rather
    // than used as indexes.
    const size_t count = m_CharData.size();
    for (const CLMT_SingleTrad& single : m_aaltSingles) {
        if (single.source < count && single.substitute < count)
            m_CharData[single.source].m_Alternates.push_back(single.substitute);
    }
    for (const CLMT_AlternateTrad& set : m_aaltAlternates) {
        if (set.glyph >= count)
            continue;
        std::vector<uint16_t>& alternates = m_CharData[set.glyph].m_Alternates;
        std::copy_if(set.alternates.begin(), set.alternates.end(), std::back_inserter(alternates),
                     [count](uint16_t alternate) { return alternate < count; });
    }
}
