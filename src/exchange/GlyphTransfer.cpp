/*
 * Copies glyphs from one font document to another, with outline, vertical origin and positioning
 * data. CopyGlyph takes a character code and hands the work to CopyHorizontal and CopyVertical,
 * while CopySequenceGlyph copies a single variation sequence. Each finds the glyph on both sides,
 * rereads the source outline with ReloadSource, moves it with Transfer and then sets the metrics,
 * scaled by the ratio of the two em sizes. Kerning partners pass through m_meaning, because glyph
 * ids differ between fonts, and partners without a counterpart are collected in m_pairsLeftOut.
 */
#include "exchange/GlyphTransfer.h"

#include "formats/CmapLookup.h"
#include "geometry/ContourDirection.h"
#include "geometry/OutlineFilters.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <cmath>

namespace {

// Both tables are needed: vhea tells how many full entries vmtx has, so vmtx cannot be read
// without it.
bool HasVerticalMetrics(const CKivrelDoc& doc)
{
    return doc.FindTable(SfntTag::vhea) && doc.FindTable(SfntTag::vmtx);
}

bool HasGpos(const CKivrelDoc& doc)
{
    return doc.FindTable(SfntTag::GPOS) != nullptr;
}

// Scaling to a larger em can leave the 16-bit range. A plain cast would wrap and could flip the
// sign, so 40000 is held at 32767 instead.
int16_t Clamp16(int value)
{
    return int16_t(std::clamp(value, -32768, 32767));
}

uint16_t ClampU16(int value)
{
    return uint16_t(std::clamp(value, 0, 65535));
}

} // namespace

CGlyphTransfer::CGlyphTransfer(CKivrelDoc& source, const QByteArray& sourceImage, CKivrelDoc& destination,
                               const BatchFilterSettings& filter)
    : m_source(source),
      m_sourceImage(sourceImage),
      m_destination(destination),
      m_filter(filter),
      m_meaning(source, destination)
{
    // Guards the division: with a zero source em, m_scale keeps its initial value. From 1000 units
    // to 2048 the scale is 2.048.
    if (source.m_head.unitsPerEm != 0)
        m_scale = double(destination.m_head.unitsPerEm) / source.m_head.unitsPerEm;
}

int CGlyphTransfer::Scaled(double value) const
{
    // Half away from zero: -26.624 becomes -27, 1023.5 becomes 1024.
    return int(std::round(value * m_scale));
}

uint16_t CGlyphTransfer::SourceGlyph(uint32_t code, uint32_t selector, int codeKind) const
{
    // A CID from a list may be one the source lacks: like a missing glyph.
    if (codeKind == CodeKind::Cid)
        return m_source.GlyphOfCid(code);
    const uint16_t glyph = m_source.GetGlyphIndex(code, selector, codeKind, 0);
    // An index without a character record is reported as a missing glyph, because callers go on to
    // index m_CharData with the result.
    return glyph < m_source.m_CharData.size() ? glyph : kNoGlyph;
}

uint16_t CGlyphTransfer::DestinationGlyph(uint32_t code, uint32_t selector, int codeKind) const
{
    if (codeKind == CodeKind::Cid)
        return m_destination.GlyphOfCid(code);
    const uint16_t glyph = m_destination.GetGlyphIndex(code, selector, codeKind, 0);
    return glyph < m_destination.m_CharData.size() ? glyph : kNoGlyph;
}

// Drops the outline held in the source record and reads it again from the source image, so the
// copy starts from the file's data. False means the user has been told and the copy must stop; a
// glyph that merely has no outline returns true with an empty one, which the callers test for.
bool CGlyphTransfer::ReloadSource(uint16_t glyph, uint32_t code, uint32_t selector, int codeKind, bool vertical)
{
    CCharData& record = m_source.m_CharData[glyph];
    record.m_Outline.clear();
    record.m_bOutlineLoaded = 0;
    const ByteReader file(m_sourceImage);
    if (m_source.m_bTrueTypeSource) {
        const int v = vertical ? 1 : 0;
        // A code without glyf data skips the read and leaves the outline empty, which is not a
        // failure.
        if (m_source.HasGlyfDataForCode(code, selector, codeKind, v))
            m_source.ReadGlyfGlyph(record.m_Outline, code, selector, codeKind, v, file);
        if (HasVerticalMetrics(m_source)) {
            int16_t xMin, yMin, xMax, yMax;
            m_source.GetGlyphBBox(glyph, xMin, yMin, xMax, yMax);
            // The top side bearing is the distance from the vertical origin down to the top of the
            // box, so the origin is their sum: yMax 800 with a bearing of 80 gives 880.
            record.m_VertOriginY = Clamp16(yMax + m_source.GetTopSideBearing(glyph));
        }
        record.m_bOutlineLoaded = 1;
        return true;
    }
    if (!m_source.ReadCharString(file, glyph, record)) {
        // Copied, it would arrive empty: the copy stops at it, by name.
        KvMessageBox(QStringLiteral("読み込みに失敗しました。コピー元の次の文字のデータは読み込めないため、ここでコピーを止めます。"
                                    "それまでにコピーした文字は書き込みます。\n%1")
                         .arg(m_source.GlyphLabel(glyph)));
        return false;
    }
    record.m_bOutlineLoaded = 1;
    // Among CFF sources only the Identity kind has its origin worked out from the vertical metrics
    // here.
    if (m_source.m_FontKind == FontKind::Identity && HasVerticalMetrics(m_source)) {
        int16_t xMin, yMin, xMax, yMax;
        m_source.GetGlyphBBox(glyph, xMin, yMin, xMax, yMax);
        record.m_VertOriginY = Clamp16(yMax + m_source.GetTopSideBearing(glyph));
    }
    return true;
}

// Moves the points as an exported block, which replaces the destination glyph's outline, then
// applies the optional changes to the destination only. The reversal comes before the filter, so
// the filter works on the reversed contours. Origin, advance height and pair data are left to the
// callers.
void CGlyphTransfer::Transfer(uint16_t sourceGlyph, uint16_t destinationGlyph, bool reverse)
{
    const std::vector<int16_t> block = m_source.ExportGlyphPoints(
        sourceGlyph, m_source.GetAdvanceWidth(sourceGlyph), m_source.m_bTrueTypeSource);
    if (!m_destination.ImportGlyphPoints(destinationGlyph, block))
        return;
    CCharData& target = m_destination.m_CharData[destinationGlyph];
    if (reverse)
        ReverseContourDirection(target.m_Outline, false);
    if (m_filter.kind == BatchFilterSettings::None)
        return;
    uint16_t ascent = m_destination.m_Ascent;
    uint16_t descent = m_destination.m_Descent;
    // The white-out box is widened to the Windows ascent and descent where these are larger, never
    // narrowed: an ascent of 880 with usWinAscent 950 gives 950. The other filters use the
    // document's own values.
    if (m_filter.kind == BatchFilterSettings::WhiteOut) {
        ascent = std::max(ascent, m_destination.m_OS2.usWinAscent);
        descent = std::max(descent, m_destination.m_OS2.usWinDescent);
    }
    ApplyBatchFilter(target.m_Outline, target.m_AdvanceWidth, ascent, descent);
}

void CGlyphTransfer::ApplyBatchFilter(std::vector<CGlyphPoint>& outline, uint16_t advance, uint16_t ascent,
                                      uint16_t descent) const
{
    // The box is built from copies, so a filter changes the outline but not the glyph's advance
    // width. Its values are in destination units, as the outline already is.
    const FilterEmBox box{advance, ascent, descent};
    switch (m_filter.kind) {
    case BatchFilterSettings::Thickness:
        ApplyThicknessFilter(outline, m_filter.thicknessX, m_filter.thicknessY, m_filter.thicknessKeepSize, box);
        break;
    case BatchFilterSettings::Hollow:
        ApplyHollowFilter(outline, m_filter.hollowWidth, m_filter.hollowKeepSize, box);
        break;
    case BatchFilterSettings::WhiteOut:
        ApplyWhiteOutFilter(outline, box);
        break;
    default:
        break;
    }
}

// Serves horizontal and vertical kerning alike, with the accessors passed as member pointers.
// `vertical` does not affect the copying; it only marks the entries in m_pairsLeftOut.
template <class GetPairs, class SetPairs, class RemovePairs>
void CGlyphTransfer::CopyKerning(uint16_t from, uint16_t to, bool vertical, GetPairs get, SetPairs set,
                                 RemovePairs remove)
{
    std::vector<GPOS_PairValue> pairs;
    (m_source.*get)(from, pairs);
    std::vector<GPOS_PairValue> mapped;
    for (const GPOS_PairValue& pair : pairs) {
        const uint16_t second = m_meaning.Map(pair.second);
        if (second != kNoGlyph)
            mapped.push_back({second, Clamp16(Scaled(pair.value))});
        else
            m_pairsLeftOut.push_back({to, pair.second, vertical});
    }
    // Different source glyphs can map to one destination glyph, and only one value per partner may
    // remain. The stable sort keeps source order among equals, so the first wins: (40, -20), (12,
    // -50), (40, -30) becomes (12, -50), (40, -20). unique drops only neighbours, so the sort must
    // come first.
    std::stable_sort(mapped.begin(), mapped.end(),
                     [](const GPOS_PairValue& a, const GPOS_PairValue& b) { return a.second < b.second; });
    mapped.erase(std::unique(mapped.begin(), mapped.end(),
                             [](const GPOS_PairValue& a, const GPOS_PairValue& b) { return a.second == b.second; }),
                 mapped.end());
    // With no pairs to store, the destination's old ones are removed, as they belonged to the
    // outline just replaced.
    if (mapped.empty())
        (m_destination.*remove)(to);
    else
        (m_destination.*set)(to, mapped);
}

// Makes the destination glyph's positioning match the source's, including what the source lacks: a
// missing entry removes the destination's. Without a GPOS table in the destination nothing is
// done; without one in the source the glyph's data is cleared.
void CGlyphTransfer::CopyPairData(uint16_t from, uint16_t to)
{
    if (!HasGpos(m_destination))
        return;
    if (!HasGpos(m_source)) {
        RemovePairData(to);
        return;
    }
    GPOS_palt entry;
    if (m_destination.CanHavePalt(to)) {
        // Placement and advance are font units, so both are scaled: -100 at a scale of 2.048
        // becomes -205.
        if (m_source.GetPalt(from, entry))
            m_destination.SetPalt({to, Clamp16(Scaled(entry.placement)), Clamp16(Scaled(entry.advance))});
        else
            m_destination.RemovePalt(to);
    }
    if (m_destination.CanHaveVpal(to)) {
        if (m_source.GetVpal(from, entry))
            m_destination.SetVpal({to, Clamp16(Scaled(entry.placement)), Clamp16(Scaled(entry.advance))});
        else
            m_destination.RemoveVpal(to);
    }
    CopyKerning(from, to, false, &CKivrelDoc::GetKernPairs, &CKivrelDoc::SetKernPairs, &CKivrelDoc::RemoveKernPairs);
    CopyKerning(from, to, true, &CKivrelDoc::GetVkrnPairs, &CKivrelDoc::SetVkrnPairs, &CKivrelDoc::RemoveVkrnPairs);
}

void CGlyphTransfer::RemovePairData(uint16_t glyph)
{
    m_destination.RemovePalt(glyph);
    m_destination.RemoveVpal(glyph);
    m_destination.RemoveKernPairs(glyph);
    m_destination.RemoveVkrnPairs(glyph);
}

// The horizontal result is passed on to CopyVertical, which returns it when there is no vertical
// form to fill, so a copied horizontal glyph is still reported. A failure in the horizontal part
// ends the call before the vertical one starts.
TransferResult CGlyphTransfer::CopyGlyph(uint32_t sourceCode, uint32_t targetCode, int codeKind, bool horizontal,
                                         bool vertical, bool reverse)
{
    TransferResult result = TransferResult::Nothing;
    if (horizontal) {
        result = CopyHorizontal(sourceCode, targetCode, codeKind, reverse);
        if (result == TransferResult::Failed)
            return result;
    }
    // A CID names one glyph directly, so there is no character whose vertical form could be looked
    // up.
    if (!vertical || codeKind == CodeKind::Cid)
        return result;
    return CopyVertical(sourceCode, targetCode, codeKind, reverse, result);
}

// Lists the selectors both characters have, with 0 for the plain code. If both have E0100 and
// E0101 and E0100 is the source's default, the result is those two without 0; if they share only a
// non-default E0101, it is E0101 and 0. Whether a sequence is the default is judged by the source
// alone.
std::vector<uint32_t> CGlyphTransfer::SelectorsToCopy(uint32_t sourceCode, uint32_t targetCode, int codeKind) const
{
    if (codeKind == CodeKind::Cid)
        return {0};
    const uint32_t sourceChar = ConvertCodeToUnicode(sourceCode, codeKind, m_source.m_FontKind);
    const uint32_t targetChar = ConvertCodeToUnicode(targetCode, codeKind, m_destination.m_FontKind);
    std::vector<CIVSVariationSelectorInfo> from, to;
    m_source.GetIVSSelectors(sourceChar, from);
    m_destination.GetIVSSelectors(targetChar, to);
    std::vector<uint32_t> selectors;
    bool defaultMatched = false;
    for (const CIVSVariationSelectorInfo& s : from) {
        for (const CIVSVariationSelectorInfo& d : to) {
            if (s.selector != d.selector)
                continue;
            selectors.push_back(s.selector);
            defaultMatched = defaultMatched || s.isDefault;
        }
    }
    // A default sequence is the plain code's own glyph: copying both would
    // copy it twice.
    if (!defaultMatched)
        selectors.push_back(0);
    return selectors;
}

// Copies the glyph of each selector in turn and reports Copied if at least one arrived. A selector
// whose glyph is missing on either side is passed over. When a reload fails, glyphs copied earlier
// in the loop stay in the destination.
TransferResult CGlyphTransfer::CopyHorizontal(uint32_t sourceCode, uint32_t targetCode, int codeKind, bool reverse)
{
    const std::vector<uint32_t> selectors = SelectorsToCopy(sourceCode, targetCode, codeKind);
    TransferResult result = TransferResult::Nothing;
    for (const uint32_t s : selectors) {
        const uint16_t from = SourceGlyph(sourceCode, s, codeKind);
        const uint16_t to = DestinationGlyph(targetCode, s, codeKind);
        if (from == kNoGlyph || to == kNoGlyph)
            continue;
        m_source.RefreshCharByCode(sourceCode, s, codeKind, 0);
        m_destination.RefreshCharByCode(targetCode, s, codeKind, 0);
        if (!ReloadSource(from, sourceCode, s, codeKind, false))
            return TransferResult::Failed;
        const CCharData& source = m_source.m_CharData[from];
        // An empty source outline leaves the destination glyph as it was instead of blanking it.
        if (source.m_Outline.empty())
            continue;
        Transfer(from, to, reverse);
        CCharData& target = m_destination.m_CharData[to];
        target.m_VertOriginY = Clamp16(Scaled(source.m_VertOriginY));
        // Other glyphs keep the height the destination already gives them.
        if (m_destination.IsVerticalProportionalGlyph(to))
            m_destination.SetAdvanceHeight(to, ClampU16(Scaled(m_source.GetAdvanceHeight(from))));
        CopyPairData(from, to);
        result = TransferResult::Copied;
    }
    return result;
}

TransferResult CGlyphTransfer::CopyVertical(uint32_t sourceCode, uint32_t targetCode, int codeKind, bool reverse,
                                            TransferResult result)
{
    const uint16_t sourceBase = SourceGlyph(sourceCode, 0, codeKind);
    const uint16_t destinationBase = DestinationGlyph(targetCode, 0, codeKind);
    if (sourceBase == kNoGlyph || destinationBase == kNoGlyph)
        return result;
    // TrueType sources have their own lookup for the vertical glyph. A result without a character
    // record is treated below as no vertical form.
    uint16_t from = m_source.m_bTrueTypeSource ? m_source.GetTrueTypeVerticalGlyph(sourceBase)
                                               : m_source.GetVertGlyph(sourceBase);
    if (from >= m_source.m_CharData.size())
        from = kNoGlyph;
    // Only an existing vertical form is filled; none is added to the destination.
    const uint16_t to = m_destination.GetVertGlyph(destinationBase);
    if (to == kNoGlyph || to >= m_destination.m_CharData.size())
        return result;

    if (from != kNoGlyph) {
        m_source.RefreshCharByCode(sourceCode, 0, codeKind, 1);
        m_destination.RefreshCharByCode(targetCode, 0, codeKind, 1);
        if (!ReloadSource(from, sourceCode, 0, codeKind, true))
            return TransferResult::Failed;
        const CCharData& source = m_source.m_CharData[from];
        if (source.m_Outline.empty())
            return result;
        Transfer(from, to, reverse);
        // The product is cut toward zero here, unlike in Scaled: 859 at a scale of 1.024 is
        // 879.616 and is stored as 879.
        m_destination.m_CharData[to].m_VertOriginY = Clamp16(int(source.m_VertOriginY * m_scale));
        // An Identity destination takes the height for every vertical form, other kinds only for
        // proportional ones, and both need a source with vertical metrics to read it from.
        if ((m_destination.m_FontKind == FontKind::Identity || m_destination.IsVerticalProportionalGlyph(to))
            && HasVerticalMetrics(m_source))
            m_destination.SetAdvanceHeight(to, ClampU16(Scaled(m_source.GetAdvanceHeight(from))));
        CopyPairData(from, to);
        return TransferResult::Copied;
    }

    // No vertical form in the source: its horizontal glyph fills the
    // destination's form, which then has no pair data of its own.
    m_source.RefreshCharByCode(sourceCode, 0, codeKind, 0);
    // The last argument differs between the two calls because the source side is the horizontal
    // glyph and the destination side the vertical form.
    m_destination.RefreshCharByCode(targetCode, 0, codeKind, 1);
    if (!ReloadSource(sourceBase, sourceCode, 0, codeKind, false))
        return TransferResult::Failed;
    const CCharData& source = m_source.m_CharData[sourceBase];
    if (source.m_Outline.empty())
        return result;
    Transfer(sourceBase, to, reverse);
    m_destination.m_CharData[to].m_VertOriginY = Clamp16(int(source.m_VertOriginY * m_scale));
    if (HasGpos(m_destination))
        RemovePairData(to);
    return TransferResult::Copied;
}

// Copies exactly one variation sequence onto another, whose selector may differ; both codes are
// Unicode. Only the outline and the vertical origin are set: pair data and advance height are not
// touched here. An index outside either font's records returns Nothing before anything is changed.
TransferResult CGlyphTransfer::CopySequenceGlyph(uint32_t sourceCode, uint32_t sourceSelector, uint32_t targetCode,
                                                 uint32_t targetSelector, bool reverse)
{
    uint16_t from = m_source.GetIVSGlyph(sourceCode, sourceSelector);
    uint16_t to = m_destination.GetIVSGlyph(targetCode, targetSelector);
    if (from >= m_source.m_CharData.size() || to >= m_destination.m_CharData.size())
        return TransferResult::Nothing;
    m_source.RefreshCharByCode(sourceCode, sourceSelector, CodeKind::Unicode, 0);
    m_destination.RefreshCharByCode(targetCode, targetSelector, CodeKind::Unicode, 0);
    if (!ReloadSource(from, sourceCode, sourceSelector, CodeKind::Unicode, false))
        return TransferResult::Failed;
    const CCharData& source = m_source.m_CharData[from];
    if (source.m_Outline.empty())
        return TransferResult::Nothing;
    Transfer(from, to, reverse);
    m_destination.m_CharData[to].m_VertOriginY = Clamp16(int(source.m_VertOriginY * m_scale));
    return TransferResult::Copied;
}
