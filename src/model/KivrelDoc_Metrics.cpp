// Per-glyph metric accessors of the font document, the refresh of a glyph
// record's metric copies and flags, and the OS/2 average width.

#include "model/KivrelDoc.h"

#include "formats/CidAttribute.h"
#include "formats/CmapLookup.h"
#include "geometry/PointDeletion.h"
#include "platform/CodeConversion.h"

#include <algorithm>
#include <array>

namespace {

// The weights of the space and a..z for OS/2 versions 0 to 2, per thousand.
constexpr uint32_t kSpaceWeight = 166;
// Index 0 is 'a'. The weights here add up to 834, and with the 166 of the space to 1000, which is
// why CalcAvgCharWidth divides by 1000.
constexpr std::array<uint32_t, 26> kLetterWeights = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                                     56, 56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2};

} // namespace

uint16_t CKivrelDoc::GetAdvanceWidth(uint16_t glyph) const
{
    return m_hmtx.AdvanceWidth(glyph);
}

void CKivrelDoc::SetAdvanceWidth(uint16_t glyph, uint16_t value)
{
    m_hmtx.SetAdvanceWidth(glyph, value);
    // The count in hhea is taken from the array again after every set, so that the header and hmtx
    // agree on how many long metrics are stored.
    m_hhea.numberOfHMetrics = static_cast<uint16_t>(m_hmtx.hMetrics.size());
}

int16_t CKivrelDoc::GetLeftSideBearing(uint16_t glyph) const
{
    return m_hmtx.LeftSideBearing(glyph);
}

void CKivrelDoc::SetLeftSideBearing(uint16_t glyph, int16_t value)
{
    m_hmtx.SetLeftSideBearing(glyph, value);
}

uint16_t CKivrelDoc::GetAdvanceHeight(uint16_t glyph) const
{
    return m_vmtx.AdvanceHeight(glyph);
}

void CKivrelDoc::SetAdvanceHeight(uint16_t glyph, uint16_t value)
{
    m_vmtx.SetAdvanceHeight(glyph, value);
    // As with the widths, the count in vhea must follow the size of the vmtx array.
    m_vhea.numOfLongVerMetrics = static_cast<uint16_t>(m_vmtx.vMetrics.size());
}

int16_t CKivrelDoc::GetTopSideBearing(uint16_t glyph) const
{
    return m_vmtx.TopSideBearing(glyph);
}

void CKivrelDoc::SetTopSideBearing(uint16_t glyph, int16_t value)
{
    m_vmtx.SetTopSideBearing(glyph, value);
}

// The box covers the stored points as they are; extremes of curves between points are not worked
// out. A glyph past the records, an empty outline or one whose points all carry OutsideBBox gives
// false and four zeros.
bool CKivrelDoc::GetGlyphBBox(uint16_t glyph, int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax) const
{
    // The box starts inside out, at 32767 and -32768, so that the first counted point replaces all
    // four values.
    xMin = yMin = 0x7FFF;
    xMax = yMax = static_cast<int16_t>(0x8000);
    bool counted = false;
    if (glyph < m_CharData.size()) {
        for (const CGlyphPoint& point : m_CharData[glyph].m_Outline) {
            if (point.HasFlag(PointFlag::OutsideBBox))
                continue;
            xMin = std::min(xMin, point.x);
            yMin = std::min(yMin, point.y);
            xMax = std::max(xMax, point.x);
            yMax = std::max(yMax, point.y);
            counted = true;
        }
    }
    if (!counted)
        xMin = yMin = xMax = yMax = 0;
    return counted;
}

// Takes the width from the caller instead of reading hmtx. The record's m_yMax must already match
// its outline, because the vertical origin below may be built on it.
void CKivrelDoc::RefreshCharMetrics(uint16_t glyph, uint16_t advanceWidth)
{
    if (!IsValidGlyph(glyph))
        return;
    CCharData& record = m_CharData[glyph];
    record.m_AdvanceWidth = advanceWidth;
    RefreshCharFlags(glyph);

    // An Identity font skips the VORG lookup and takes the origin from the outline. In other kinds
    // a VORG entry wins, a vertical proportional glyph without one uses its outline, and the rest
    // use the ascent.
    const int vorgIndex = m_FontKind == FontKind::Identity ? -1 : FindVertOriginIndex(glyph);
    const bool originFromOutline = m_FontKind == FontKind::Identity
        || (vorgIndex < 0 && IsVerticalProportionalGlyph(glyph));
    if (originFromOutline) {
        // The origin lies the top side bearing above the outline: a bearing of 60 over a top of
        // 820 gives 880. An empty outline has no top, so the ascent stands in.
        const int top = record.m_Outline.empty() ? m_Ascent : record.m_yMax;
        record.m_VertOriginY = static_cast<int16_t>(GetTopSideBearing(glyph) + top);
    } else if (vorgIndex >= 0) {
        record.m_VertOriginY = m_VORG.vertOriginYMetrics[vorgIndex].vertOriginY;
    } else {
        record.m_VertOriginY = static_cast<int16_t>(m_Ascent);
    }
    RefreshOwnVerticalOrigin(glyph);

    record.m_bHasPalt = HasPalt(glyph) ? 1 : 0;
    record.m_bHasVpal = HasVpal(glyph) ? 1 : 0;
    // Placement and advance are copied only when the lookup succeeds; otherwise the record keeps
    // the numbers it had.
    GPOS_palt palt;
    if (GetPalt(glyph, palt)) {
        record.m_PaltPlacement = palt.placement;
        record.m_PaltAdvance = palt.advance;
    }
    GPOS_vpal vpal;
    if (GetVpal(glyph, vpal)) {
        record.m_VpalPlacement = vpal.placement;
        record.m_VpalAdvance = vpal.advance;
    }
}

// A Japanese font without the Adobe-Japan1 tables is judged as Identity, so RefreshCharFlags goes
// by Unicode values instead of CIDs.
int CKivrelDoc::WidthRulesKind() const
{
    return m_FontKind == FontKind::Japanese && !UsesAdobeJapan1Tables() ? int(FontKind::Identity) : m_FontKind;
}

// Bits are only added here, so one that is already set in m_Flags stays set.
void CKivrelDoc::RefreshCharFlags(uint16_t glyph)
{
    if (!IsValidGlyph(glyph))
        return;
    uint16_t& flags = m_CharData[glyph].m_Flags;
    if (m_bMonospaced) {
        flags |= CharFlag::FixedWidth;
        return;
    }
    switch (WidthRulesKind()) {
    case FontKind::Japanese:
        if (!CCIDAttribute::IsProportional(CidOfGlyph(glyph)))
            flags |= CharFlag::FixedWidth;
        if (CCIDAttribute::IsRotated(CidOfGlyph(glyph)))
            flags |= CharFlag::PreRotated;
        break;
    case FontKind::Kana:
    case FontKind::Gaiji:
        flags |= CharFlag::FixedWidth;
        break;
    case FontKind::Identity: {
        const uint32_t code = GlyphToUnicode(glyph);
        // Codes from 0x10000 up skip the narrow test and go on to the next one.
        if (code < 0x10000 && IsNarrowCode(code))
            break;
        if (HasVertGlyph(glyph) && GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 1) != kNoGlyph)
            break;
        flags |= CharFlag::FixedWidth;
        break;
    }
    default:
        break;
    }
}

void CKivrelDoc::RefreshOwnVerticalOrigin(uint16_t glyph)
{
    if (!IsValidGlyph(glyph))
        return;
    bool own;
    // An Identity font needs both conditions, the lookup of U+3042 and a vertical substitute; in
    // other kinds either a VORG entry or a vertical proportional glyph is enough.
    if (m_FontKind == FontKind::Identity)
        own = GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 1) != kNoGlyph && IsVertSubstitute(glyph);
    else
        own = FindVertOriginIndex(glyph) >= 0 || IsVerticalProportionalGlyph(glyph);
    m_CharData[glyph].m_bOwnVertOrigin = own ? 1 : 0;
}

// Up to OS/2 version 2 this is the weighted mean of the space and a to z. One missing letter drops
// that sum in favour of the plain mean over all glyphs, while a missing space merely adds nothing.
uint16_t CKivrelDoc::CalcAvgCharWidth() const
{
    if (m_OS2.version <= 2) {
        const uint16_t space = GetGlyphIndex(0x20, 0, CodeKind::Unicode, 0);
        uint32_t sum = space == kNoGlyph ? 0 : kSpaceWeight * GetAdvanceWidth(space);
        bool allLetters = true;
        for (size_t i = 0; i < kLetterWeights.size() && allLetters; ++i) {
            const uint16_t letter = GetGlyphIndex(uint32_t('a' + i), 0, CodeKind::Unicode, 0);
            allLetters = letter != kNoGlyph;
            if (allLetters)
                sum += kLetterWeights[i] * GetAdvanceWidth(letter);
        }
        // Even with every width at 65535 the sum is 65,535,000, which fits 32 bits, and the
        // quotient fits the 16-bit result.
        if (allLetters)
            return static_cast<uint16_t>(sum / 1000);
    }
    // A font without glyphs has no mean; 0 keeps the field neutral.
    const uint32_t numGlyphs = m_maxp.numGlyphs;
    if (numGlyphs == 0)
        return 0;
    uint64_t total = 0;
    for (uint32_t glyph = 0; glyph < numGlyphs; ++glyph)
        total += GetAdvanceWidth(static_cast<uint16_t>(glyph));
    // Glyphs of zero width count in the mean, and the division rounds down: widths 1000 and 501
    // give 750.
    return static_cast<uint16_t>(total / numGlyphs);
}

// The leading :: in the body selects the free function; without it the name would find this method
// and the call would recurse.
void CKivrelDoc::DeleteSelectedPoint(std::vector<CGlyphPoint>& outline, int point)
{
    ::DeleteSelectedPoint(outline, point);
}
