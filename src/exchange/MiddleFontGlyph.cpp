#include "exchange/MiddleFontGlyph.h"

#include "exchange/MiddleFontSources.h"
#include "exchange/OutlineBlend.h"
#include "exchange/Utf16LogFile.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

int16_t ScaledValue(int value, double scale)
{
    return int16_t(std::lround(value * scale));
}

void LogRejected(const MiddleFontGlyphJob& job, uint16_t glyph, const QString& reason)
{
    if (job.log)
        job.log->Write(job.output->GlyphLabel(glyph) + reason);
}

void BlendOutline(uint16_t glyph, uint16_t other, const MiddleFontGlyphJob& job)
{
    const std::vector<CGlyphPoint>& o1 = job.font1->m_CharData[glyph].m_Outline;
    const std::vector<CGlyphPoint>& o2 = job.font2->m_CharData[other].m_Outline;
    const BlendPair pair = ChooseBlendPair(o1, o2, job.fixOrder);
    switch (pair.status) {
    case BlendPairStatus::DifferentCounts:
        LogRejected(job, glyph, "\t制御点数が異なる。\n");
        return;
    case BlendPairStatus::DifferentKinds:
        LogRejected(job, glyph, "\t制御点の種別が異なる。\n");
        return;
    case BlendPairStatus::NoPoints:
        return;
    case BlendPairStatus::Chosen:
        break;
    }
    CCharData& record = job.output->m_CharData[glyph];
    record.m_Outline = BlendPoints(pair, job.rate, job.scale);
    record.m_bModified = 1;
    record.m_bOutlineLoaded = 1;
}

void CopyProportional(uint16_t glyph, const MiddleFontGlyphJob& job)
{
    CKivrelDoc& out = *job.output;
    GPOS_palt entry;
    if (out.CanHavePalt(glyph) && job.font1->GetPalt(glyph, entry))
        out.SetPalt({glyph, ScaledValue(entry.placement, job.scale), ScaledValue(entry.advance, job.scale)});
    if (out.CanHaveVpal(glyph) && job.font1->GetVpal(glyph, entry))
        out.SetVpal({glyph, ScaledValue(entry.placement, job.scale), ScaledValue(entry.advance, job.scale)});
}

// Font 1's pairs of the glyph, scaled, without second glyphs the output lacks.
std::vector<GPOS_PairValue> ScaledPairs(std::vector<GPOS_PairValue> pairs, const MiddleFontGlyphJob& job)
{
    std::vector<GPOS_PairValue> kept;
    for (const GPOS_PairValue& pair : pairs)
        if (pair.second < job.output->m_CharData.size())
            kept.push_back({pair.second, ScaledValue(pair.value, job.scale)});
    return kept;
}

// One direction's pairs of the glyph: font 1's, or none when none remain.
void CopyPairs(uint16_t glyph, const MiddleFontGlyphJob& job,
               bool (CKivrelDoc::*get)(uint16_t, std::vector<GPOS_PairValue>&) const,
               void (CKivrelDoc::*set)(uint16_t, const std::vector<GPOS_PairValue>&),
               bool (CKivrelDoc::*remove)(uint16_t))
{
    std::vector<GPOS_PairValue> pairs;
    (job.font1->*get)(glyph, pairs);
    pairs = ScaledPairs(std::move(pairs), job);
    if (pairs.empty())
        (job.output->*remove)(glyph);
    else
        (job.output->*set)(glyph, pairs);
}

void CopyKerning(uint16_t glyph, const MiddleFontGlyphJob& job)
{
    CopyPairs(glyph, job, &CKivrelDoc::GetKernPairs, &CKivrelDoc::SetKernPairs, &CKivrelDoc::RemoveKernPairs);
    CopyPairs(glyph, job, &CKivrelDoc::GetVkrnPairs, &CKivrelDoc::SetVkrnPairs, &CKivrelDoc::RemoveVkrnPairs);
}

void CopyMetrics(uint16_t glyph, const MiddleFontGlyphJob& job)
{
    CKivrelDoc& out = *job.output;
    CCharData& record = out.m_CharData[glyph];
    if (!out.m_bMonospaced && !(record.m_Flags & CharFlag::FixedWidth)) {
        const long advance = std::lround(job.font1->GetAdvanceWidth(glyph) * job.scale);
        record.m_AdvanceWidth = uint16_t(std::clamp(advance, 0L, 65535L));
        out.SetAdvanceWidth(glyph, record.m_AdvanceWidth);
    }
    record.m_VertOriginY = int16_t(std::trunc(job.font1->m_CharData[glyph].m_VertOriginY * job.scale));
    if (!job.font1->FindTable(SfntTag::GPOS) || !out.FindTable(SfntTag::GPOS))
        return;
    CopyProportional(glyph, job);
    CopyKerning(glyph, job);
}

// The source glyph loaded; a charstring that cannot be decoded leaves it
// empty and marked, without a word (the log names it). False, after the
// message, when the font's file cannot be opened.
bool LoadBlendSource(CKivrelDoc& font, uint16_t glyph, FontFileView* file)
{
    FontFileView local;
    FontFileView& view = file ? *file : local;
    font.LoadGlyphRange(view, glyph, 1);
    return font.m_CharData[glyph].m_bOutlineLoaded || font.LoadGlyph(glyph, file);
}

} // namespace

bool BlendGlyph(uint16_t glyph, const MiddleFontGlyphJob& job)
{
    if (glyph >= job.font1->m_CharData.size() || glyph >= job.output->m_CharData.size())
        return true;
    // Glyph numbers of two fonts need not agree.
    const uint16_t other = job.font2Glyphs->Of(glyph);
    if (other >= job.font2->m_CharData.size())
        return true;
    job.font1->RefreshCharMetrics(glyph, job.font1->GetAdvanceWidth(glyph));
    job.font2->RefreshCharMetrics(other, job.font2->GetAdvanceWidth(other));
    job.output->RefreshCharMetrics(glyph, job.output->GetAdvanceWidth(glyph));
    // A glyph either font cannot decode is not blended; the log says what the
    // output holds in its place: font 1's glyph as that file holds it in an
    // output made on a copy of font 1, the template's, which draws nothing,
    // in one made on a template.
    const QString inItsPlace = job.outputOnFont1 ? QStringLiteral("フォント1の文字をそのまま残した")
                                                 : QStringLiteral("輪郭のない文字にした");
    bool decoded = true;
    for (const auto& [font, id, file, number] :
         {std::tuple{job.font1, glyph, job.file1, 1}, std::tuple{job.font2, other, job.file2, 2}}) {
        if (!LoadBlendSource(*font, id, file))
            return false;
        if (font->m_CharData[id].HoldsUndecodedCharString()) {
            LogRejected(job, glyph,
                        QStringLiteral("\tフォント%1の文字データが読み込めないため、%2。\n").arg(number).arg(inItsPlace));
            decoded = false;
        }
    }
    if (decoded)
        BlendOutline(glyph, other, job);
    CopyMetrics(glyph, job);
    return true;
}
