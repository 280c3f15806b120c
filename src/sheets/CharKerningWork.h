#pragma once
// The per-character kerning page's work on the document's 'kern' and 'vkrn'
// pairs: rows over the stores that share each first glyph's list until the
// page changes it. The page shows and edits one orientation at a time;
// nothing reaches the document before ApplyTo, and then only the first
// glyphs whose pairs changed. With the filter on, each orientation shows only
// the pairs whose first glyph is its key glyph (the edited glyph, or its
// vertical form for vertical pairs).

#include "model/GposSaveState.h"
#include "sheets/KernPairRows.h"

#include <QString>

#include <cstdint>
#include <optional>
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
    // Takes the stores as rows sharing their lists; editedGlyph sets both key glyphs.
    void Load(const CKivrelDoc& document, uint16_t editedGlyph, bool filter);

    uint16_t KeyGlyph(bool vertical) const { return vertical ? m_keyVertical : m_keyHorizontal; }
    bool Filtered() const { return m_filter; }
    // Shows only the key glyph's pairs of each orientation, or every pair.
    void SetFilter(bool on);

    CKernPairRows& Pairs(bool vertical) { return vertical ? m_vertical : m_horizontal; }
    const CKernPairRows& Pairs(bool vertical) const { return vertical ? m_vertical : m_horizontal; }
    // The orientation's pairs as loaded from the document.
    const CKernPairRows& Loaded(bool vertical) const { return vertical ? m_loadedVertical : m_loadedHorizontal; }

    // Whether a save of the document could store `stores` (what the sheet's
    // other page and the document hold) with this work in their kern and
    // vkrn stores, the orientation's pairs being `rows` and the other
    // orientation's as the page holds them, unsaved pairs included. What the
    // work left as loaded is asked as the document holds it.
    bool FitsInFont(const CKivrelDoc& document, GposStoreSnapshot stores, bool vertical,
                    const CKernPairRows& rows) const;
    // The first glyphs the work changed into the kern and vkrn stores of
    // `stores`; the others stay as `stores` has them.
    void PutInto(GposStoreSnapshot& stores) const;
    // The first pair of the orientation whose value the work changed, took
    // out or added, as the work holds it (value 0 for one taken out).
    std::optional<KernFlatData> FirstChange(bool vertical) const;

    // Writes the first glyphs the work changed into the document's kern and
    // vkrn stores: a first glyph whose pairs the page holds as read (sorted,
    // a pair the font names twice once) goes back untouched.
    void ApplyTo(CKivrelDoc& document) const;

    // The glyph string of a typed text: the key glyph first under the
    // filter, then the text's glyphs; cut to 2 (filter) or 5 glyphs.
    std::vector<uint16_t> ParseText(const CKivrelDoc& document, bool vertical, const QString& text) const;

private:
    // The first glyphs `rows` changed from those loaded into the store, sharing their lists.
    void PutChanges(bool vertical, const CKernPairRows& rows, std::vector<GPOS_PairEntry>& store) const;

    CKernPairRows m_horizontal;
    CKernPairRows m_vertical;
    // Both orientations as loaded, to tell what the work changed.
    CKernPairRows m_loadedHorizontal;
    CKernPairRows m_loadedVertical;
    uint16_t m_keyHorizontal = 0;
    uint16_t m_keyVertical = 0;
    bool m_filter = false;
};

// The line a refused kerning change ends with: the language systems that
// kern the pair ('vkrn' when vertical), or would.
QString KerningSystemsLine(const CKivrelDoc& document, bool vertical, uint16_t first, uint16_t second);

// Key glyph of the vertical pairs: the glyph's vertical form, else the glyph.
uint16_t VerticalKeyGlyph(const CKivrelDoc& document, uint16_t glyph);
