#pragma once
// The pop-up of the glyphs registered for the variation sequences of a
// Unicode character, one cell per sequence.

#include "chartable/SubCharTableWnd.h"
#include "model/UnicodeIVS.h"

#include <vector>

class CIVSSubCharTableWnd : public CSubCharTableWnd {
public:
    using CSubCharTableWnd::CSubCharTableWnd;
    // False (nothing shown) without a document or without sequences.
    bool Show(int x, int y, uint32_t unicode);

    uint16_t CellGlyph(int index) const override;
    QString TipText(int index) const override;

protected:
    QString SampleText(int index) const override;
    bool SamplesByGlyphIndex() const override;

private:
    uint32_t m_nBaseCode = 0;
    std::vector<CIVSVariationSelectorInfo> m_selectors;
};
