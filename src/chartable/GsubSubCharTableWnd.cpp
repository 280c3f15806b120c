/*
 * Show gathers a glyph and its alternates into m_glyphs, sizes the grid from their number and
 * opens the pop-up. The tip and sample methods turn a cell index back into a glyph through
 * CellGlyph, so both follow the order Show stored.
 */
#include "chartable/GsubSubCharTableWnd.h"

#include "chartable/CharTableWnd.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

bool CGsubSubCharTableWnd::Show(int x, int y, uint16_t glyph)
{
    CKivrelDoc* doc = m_owner.layout().Document();
    if (!doc || !doc->IsValidGlyph(glyph) || doc->m_CharData[glyph].m_Alternates.empty())
        return false;
    m_nBaseGlyph = glyph;
    // The glyph itself goes first, so a glyph with three alternates fills four cells, 0 to 3.
    m_glyphs.assign(1, glyph);
    for (auto alternate : doc->m_CharData[glyph].m_Alternates)
        m_glyphs.push_back(uint16_t(alternate));
    int columns = 0;
    int rows = 0;
    SubCharTableGrid::SizeFor(int(m_glyphs.size()), columns, rows);
    const bool sample = m_owner.IsShowSampleChecked() && m_owner.IsSampleBandShown() && m_owner.m_bSamplePSOpenType;
    return CreatePopup(x, y, columns, rows, int(m_glyphs.size()), sample);
}

uint16_t CGsubSubCharTableWnd::CellGlyph(int index) const
{
    // 0xFFFF stands for an index outside the list, negative ones included.
    return index >= 0 && size_t(index) < m_glyphs.size() ? m_glyphs[size_t(index)] : uint16_t(0xFFFF);
}

QString CGsubSubCharTableWnd::TipText(int index) const
{
    const uint16_t glyph = CellGlyph(index);
    const uint32_t unicode = m_pDoc->GlyphToUnicode(glyph);
    uint32_t code = 0;
    uint32_t selector = 0;
    // Only a glyph without a direct Unicode value is looked up as a base code plus selector;
    // otherwise both stay 0.
    if (unicode == 0)
        m_pDoc->GetGlyphUnicodeAndSelector(glyph, code, selector);
    const int fontKind = m_pDoc->m_FontKind;
    const uint32_t sjis = unicode != 0 ? ConvertCodeToSJIS(unicode, CodeKind::Unicode, fontKind) : 0;
    const uint32_t jis = sjis != 0 ? ConvertCodeToJIS(sjis, CodeKind::ShiftJis, fontKind) : 0;
    return GsubTipText(m_pDoc->CidOfGlyph(glyph), unicode, code, selector, sjis, jis);
}

bool CGsubSubCharTableWnd::SamplesByGlyphIndex() const
{
    return m_owner.SamplesByCid();
}

QString CGsubSubCharTableWnd::SampleText(int index) const
{
    // A sample face of another order shows the character of an alternate
    // that has one, and nothing for one that has none.
    return m_owner.GlyphCharacterText(CellGlyph(index));
}
