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
    // The full collection of an orientation as loaded from the document.
    const KernPairList& Loaded(bool vertical) const { return vertical ? m_loadedVertical : m_loadedHorizontal; }

    // Whether a save of the document could store `stores` (what the sheet's
    // other page and the document hold) with this work in their kern and
    // vkrn stores, the orientation's pairs being `shown` (under the filter,
    // the key glyph's pairs alone) and the other orientation's as the page
    // holds them, unsaved pairs included. An orientation the work left as
    // loaded is asked as the document holds it.
    bool FitsInFont(const CKivrelDoc& document, GposStoreSnapshot stores, bool vertical,
                    const KernPairList& shown) const;
    // The full collections the work changed into the kern and vkrn stores
    // of `stores`; one left as loaded stays as `stores` has it.
    void PutInto(GposStoreSnapshot& stores) const;
    // The first pair of the orientation whose value the work changed, took
    // out or added, as the work holds it (value 0 for one taken out).
    std::optional<KernFlatData> FirstChange(bool vertical) const;

    // Writes the full collections into the document's kern and vkrn stores,
    // each only when the work changed it: a store the page flattened (a pair
    // the font names twice) goes back untouched.
    void ApplyTo(CKivrelDoc& document) const;

    // The glyph string of a typed text: the key glyph first under the
    // filter, then the text's glyphs; cut to 2 (filter) or 5 glyphs.
    std::vector<uint16_t> ParseText(const CKivrelDoc& document, bool vertical, const QString& text) const;

private:
    // The first glyphs whose pairs the work changed in an orientation whose
    // pairs on the page are `shown` (under the filter, the key glyph's
    // alone), and those pairs, first glyph by first glyph: a key typed costs
    // what it changed, not the font's pairs.
    std::vector<uint16_t> ChangedFirsts(bool vertical, const KernPairList& shown) const;
    std::span<const KernFlatData> WorkRun(bool vertical, const KernPairList& shown, uint16_t first) const;
    // The first glyphs the work changed into the store; the others stay as the store has them.
    void PutChanges(bool vertical, const KernPairList& shown, std::vector<GPOS_PairEntry>& store) const;
    // Under the filter, shown pairs of another first glyph than the key's
    // (none as the page adds them): the work is then the full merge.
    bool ShowsOtherFirsts(bool vertical, const KernPairList& shown) const;

    KernPairList m_horizontal;
    KernPairList m_vertical;
    KernPairList m_allHorizontal;
    KernPairList m_allVertical;
    // Both collections as loaded, to tell what the work changed.
    KernPairList m_loadedHorizontal;
    KernPairList m_loadedVertical;
    // Under the filter, the first glyphs whose pairs set aside differ from
    // those loaded, found once as the filter is turned on.
    std::vector<uint16_t> m_allChangedHorizontal;
    std::vector<uint16_t> m_allChangedVertical;
    uint16_t m_keyHorizontal = 0;
    uint16_t m_keyVertical = 0;
    bool m_filter = false;
};

// The line a refused kerning change ends with: the language systems that
// kern the pair ('vkrn' when vertical), or would.
QString KerningSystemsLine(const CKivrelDoc& document, bool vertical, uint16_t first, uint16_t second);

// Key glyph of the vertical pairs: the glyph's vertical form, else the glyph.
uint16_t VerticalKeyGlyph(const CKivrelDoc& document, uint16_t glyph);
