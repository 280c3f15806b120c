#include "chartable/IVSSubCharTableWnd.h"

#include "chartable/CharTableWnd.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"

bool CIVSSubCharTableWnd::Show(int x, int y, uint32_t unicode)
{
    CKivrelDoc* doc = m_owner.layout().Document();
    m_selectors.clear();
    if (!doc || !doc->GetIVSSelectors(unicode, m_selectors) || m_selectors.empty())
        return false;
    m_nBaseCode = unicode;
    int columns = 0;
    int rows = 0;
    SubCharTableGrid::SizeFor(int(m_selectors.size()), columns, rows);
    const bool sample = m_owner.IsShowSampleChecked() && m_owner.IsSampleBandShown();
    return CreatePopup(x, y, columns, rows, int(m_selectors.size()), sample);
}

uint16_t CIVSSubCharTableWnd::CellGlyph(int index) const
{
    return index >= 0 && size_t(index) < m_selectors.size() ? uint16_t(m_selectors[size_t(index)].glyph)
                                                             : uint16_t(0xFFFF);
}

QString CIVSSubCharTableWnd::TipText(int index) const
{
    if (index < 0 || size_t(index) >= m_selectors.size())
        return {};
    const CIVSVariationSelectorInfo& entry = m_selectors[size_t(index)];
    return IvsTipText(m_nBaseCode, entry, m_pDoc->CidOfGlyph(uint16_t(entry.glyph)), m_pDoc->GlyphToUnicode(entry.glyph));
}

bool CIVSSubCharTableWnd::SamplesByGlyphIndex() const
{
    // The sequence itself, never the glyph id: an id only names the same
    // glyph in a sample font ordered like this font, and the sample font's
    // own variation-sequence mapping picks the right glyph in any font.
    return false;
}

QString CIVSSubCharTableWnd::SampleText(int index) const
{
    if (index < 0 || size_t(index) >= m_selectors.size())
        return {};
    return CodePointsToUtf16(m_nBaseCode, m_selectors[size_t(index)].selector);
}
