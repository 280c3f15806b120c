#pragma once
// The per-character kerning page's working copies of the document's 'kern'
// and 'vkrn' pairs. The page shows and edits one orientation at a time;
// nothing reaches the document before ApplyTo. With the filter on, each
// orientation shows only the pairs whose first glyph is its key glyph (the
// edited glyph, or its vertical form for vertical pairs), and the full
// collections wait aside until the filter is turned off or the sheet is applied.

#include "model/GposSaveState.h"
#include "sheets/KernPairList.h"

#include <QString>

#include <cstdint>
#include <vector>

class CKivrelDoc;

// The range every kerning value box accepts.
inline constexpr int kMinKerningValue = -30000;
inline constexpr int kMaxKerningValue = 30000;
bool IsKerningValueInRange(long long value);
// A box's text read as a decimal integer: a leading sign and digits, any
// other text (and the empty box) 0. Saturates far outside the 32-bit range.
long long ReadDecimalValue(const QString& text);

class CCharKerningWork {
public:
    // Copies the stores; editedGlyph sets both key glyphs.
    void Load(const CKivrelDoc& document, uint16_t editedGlyph, bool filter);

    uint16_t KeyGlyph(bool vertical) const { return vertical ? m_keyVertical : m_keyHorizontal; }
    bool Filtered() const { return m_filter; }
    // Splits off or merges back both orientations.
    void SetFilter(bool on);

    KernPairList& Pairs(bool vertical) { return vertical ? m_vertical : m_horizontal; }
    const KernPairList& Pairs(bool vertical) const { return vertical ? m_vertical : m_horizontal; }
    // The full collection of an orientation, the hidden pairs included.
    KernPairList Collection(bool vertical) const;

    // Whether a save of the document could store `stores` (what the sheet's
    // other page and the document hold) with this work in their kern and
    // vkrn stores, the orientation's pairs being `shown` (under the filter,
    // the key glyph's pairs alone) and the other orientation's as the page
    // holds them, unsaved pairs included.
    bool FitsInFont(const CKivrelDoc& document, GposStoreSnapshot stores, bool vertical,
                    const KernPairList& shown) const;
    // Both full collections into the kern and vkrn stores of `stores`.
    void PutInto(GposStoreSnapshot& stores) const;
    // Whether the pair was the font's when the page opened, in a lookup
    // holding more than a save can write: the document's stores in a font
    // whose GPOS then held more than a save can write, or the lookup of its
    // own a script or language kerns through. Taken out and put back (a
    // value retyped), it is a change to what the font held, never an
    // addition.
    bool HeldInOverfullFont(bool vertical, uint16_t first, uint16_t second) const;

    // Writes both full collections into the document's kern and vkrn stores.
    void ApplyTo(CKivrelDoc& document) const;

    // The glyph string of a typed text: the key glyph first under the
    // filter, then the text's glyphs; cut to 2 (filter) or 5 glyphs.
    std::vector<uint16_t> ParseText(const CKivrelDoc& document, bool vertical, const QString& text) const;

private:
    KernPairList m_horizontal;
    KernPairList m_vertical;
    KernPairList m_allHorizontal;
    KernPairList m_allVertical;
    // The pairs the font held at Load in lookups past capacity.
    KernPairList m_heldHorizontal;
    KernPairList m_heldVertical;
    uint16_t m_keyHorizontal = 0;
    uint16_t m_keyVertical = 0;
    bool m_filter = false;
};

// Key glyph of the vertical pairs: the glyph's vertical form, else the glyph.
uint16_t VerticalKeyGlyph(const CKivrelDoc& document, uint16_t glyph);
