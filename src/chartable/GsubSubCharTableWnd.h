#pragma once
// The pop-up of a glyph's alternates: cell 0 is the glyph, cell i its
// alternate i - 1.

#include "chartable/SubCharTableWnd.h"

#include <vector>

class CGsubSubCharTableWnd : public CSubCharTableWnd {
public:
    using CSubCharTableWnd::CSubCharTableWnd;
    // False (nothing shown) without a document or without alternates.
    bool Show(int x, int y, uint16_t glyph);

    uint16_t CellGlyph(int index) const override;
    QString TipText(int index) const override;

protected:
    QString SampleText(int index) const override;
    bool SamplesByGlyphIndex() const override;

private:
    int m_nBaseGlyph = 0;
    std::vector<uint16_t> m_glyphs;
};
