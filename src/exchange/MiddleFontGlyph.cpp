#include "exchange/MiddleFontGlyph.h"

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

void LogRejected(const MiddleFontGlyphJob& job, uint16_t cid, const QString& reason)
{
    if (job.log)
        job.log->Write(job.output->GlyphLabel(cid) + reason);
}

void BlendOutline(uint16_t cid, const MiddleFontGlyphJob& job)
{
    const std::vector<CGlyphPoint>& o1 = job.font1->m_CharData[cid].m_Outline;
    const std::vector<CGlyphPoint>& o2 = job.font2->m_CharData[cid].m_Outline;
    const BlendPair pair = ChooseBlendPair(o1, o2, job.fixOrder);
    switch (pair.status) {
    case BlendPairStatus::DifferentCounts:
        LogRejected(job, cid, "\t制御点数が異なる。\n");
        return;
    case BlendPairStatus::DifferentKinds:
        LogRejected(job, cid, "\t制御点の種別が異なる。\n");
        return;
    case BlendPairStatus::NoPoints:
        return;
    case BlendPairStatus::Chosen:
        break;
    }
    CCharData& record = job.output->m_CharData[cid];
    record.m_Outline = BlendPoints(pair, job.rate, job.scale);
    record.m_bModified = 1;
    record.m_bOutlineLoaded = 1;
}

void CopyProportional(uint16_t cid, const MiddleFontGlyphJob& job)
{
    CKivrelDoc& out = *job.output;
    GPOS_palt entry;
    if (out.CanHavePalt(cid) && job.font1->GetPalt(cid, entry))
        out.SetPalt({cid, ScaledValue(entry.placement, job.scale), ScaledValue(entry.advance, job.scale)});
    if (out.CanHaveVpal(cid) && job.font1->GetVpal(cid, entry))
        out.SetVpal({cid, ScaledValue(entry.placement, job.scale), ScaledValue(entry.advance, job.scale)});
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
void CopyPairs(uint16_t cid, const MiddleFontGlyphJob& job,
               bool (CKivrelDoc::*get)(uint16_t, std::vector<GPOS_PairValue>&) const,
               void (CKivrelDoc::*set)(uint16_t, const std::vector<GPOS_PairValue>&),
               bool (CKivrelDoc::*remove)(uint16_t))
{
    std::vector<GPOS_PairValue> pairs;
    (job.font1->*get)(cid, pairs);
    pairs = ScaledPairs(std::move(pairs), job);
    if (pairs.empty())
        (job.output->*remove)(cid);
    else
        (job.output->*set)(cid, pairs);
}

void CopyKerning(uint16_t cid, const MiddleFontGlyphJob& job)
{
    CopyPairs(cid, job, &CKivrelDoc::GetKernPairs, &CKivrelDoc::SetKernPairs, &CKivrelDoc::RemoveKernPairs);
    CopyPairs(cid, job, &CKivrelDoc::GetVkrnPairs, &CKivrelDoc::SetVkrnPairs, &CKivrelDoc::RemoveVkrnPairs);
}

void CopyMetrics(uint16_t cid, const MiddleFontGlyphJob& job)
{
    CKivrelDoc& out = *job.output;
    CCharData& record = out.m_CharData[cid];
    if (!out.m_bMonospaced && !(record.m_Flags & CharFlag::FixedWidth)) {
        const long advance = std::lround(job.font1->GetAdvanceWidth(cid) * job.scale);
        record.m_AdvanceWidth = uint16_t(std::clamp(advance, 0L, 65535L));
        out.SetAdvanceWidth(cid, record.m_AdvanceWidth);
    }
    record.m_VertOriginY = int16_t(std::trunc(job.font1->m_CharData[cid].m_VertOriginY * job.scale));
    if (!job.font1->FindTable(SfntTag::GPOS) || !out.FindTable(SfntTag::GPOS))
        return;
    CopyProportional(cid, job);
    CopyKerning(cid, job);
}

// The source glyph loaded; a charstring that cannot be decoded leaves it
// empty and marked, without a word (the log names it). False, after the
// message, when the font's file cannot be opened.
bool LoadBlendSource(CKivrelDoc& font, uint16_t cid, FontFileView* file)
{
    FontFileView local;
    FontFileView& view = file ? *file : local;
    font.LoadGlyphRange(view, cid, 1);
    return font.m_CharData[cid].m_bOutlineLoaded || font.LoadGlyph(cid, file);
}

} // namespace

bool BlendGlyph(uint16_t cid, const MiddleFontGlyphJob& job)
{
    if (cid >= job.font1->m_CharData.size() || cid >= job.font2->m_CharData.size() ||
        cid >= job.output->m_CharData.size())
        return true;
    for (CKivrelDoc* doc : {job.font1, job.font2, job.output})
        doc->RefreshCharByCode(cid, 0, CodeKind::Cid, 0);
    // A glyph either font cannot decode is not blended; the log says what the
    // output holds in its place: font 1's glyph as that file holds it in an
    // output made on a copy of font 1, the template's, which draws nothing,
    // in one made on a template.
    const QString inItsPlace = job.outputOnFont1 ? QStringLiteral("フォント1の文字をそのまま残した")
                                                 : QStringLiteral("輪郭のない文字にした");
    bool decoded = true;
    for (const auto& [font, file, number] : {std::tuple{job.font1, job.file1, 1}, std::tuple{job.font2, job.file2, 2}}) {
        if (!LoadBlendSource(*font, cid, file))
            return false;
        if (font->m_CharData[cid].HoldsUndecodedCharString()) {
            LogRejected(job, cid,
                        QStringLiteral("\tフォント%1の文字データが読み込めないため、%2。\n").arg(number).arg(inItsPlace));
            decoded = false;
        }
    }
    if (decoded)
        BlendOutline(cid, job);
    CopyMetrics(cid, job);
    return true;
}
