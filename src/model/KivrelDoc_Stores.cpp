// The document's kerning and proportional-metrics stores: sorted by glyph,
// searched by bisection. A glyph has one entry, or one per lookup that
// adjusts it as read.

#include "model/KivrelDoc.h"

#include "formats/CidAttribute.h"
#include "platform/CodeConversion.h"

#include <algorithm>

namespace {

// Needs the store sorted by StoreKeyGlyph, since bisection on an unsorted one would miss entries.
// The result is the first entry whose key is not below the wanted one, or end(). Store is deduced
// as const or not, so searches get a const iterator and edits a writable one from the same code.
template <typename Store>
auto LowerBoundOf(Store& store, uint16_t key)
{
    return std::lower_bound(store.begin(), store.end(), key,
                            [](const auto& entry, uint16_t wanted) { return StoreKeyGlyph(entry) < wanted; });
}

// Gives -1 for an absent key, and the first index where a key repeats. With keys 5, 9, 9, 12,
// looking for 9 gives 1; looking for 10 lands on 12, whose key differs, so the result is -1.
template <typename Entry>
int FindIndex(const std::vector<Entry>& store, uint16_t key)
{
    const auto it = LowerBoundOf(store, key);
    return it != store.end() && StoreKeyGlyph(*it) == key ? static_cast<int>(it - store.begin()) : -1;
}

// The pointer goes into the vector's own storage, so it must not be kept across an insertion or
// removal in the same store.
template <typename Entry>
Entry* FindStoreEntry(std::vector<Entry>& store, uint16_t key)
{
    const int index = FindIndex(store, key);
    return index >= 0 ? &store[static_cast<size_t>(index)] : nullptr;
}

// Inserts the entry at its sorted place, or lets `update` change the entry
// already there; the entry's index.
template <typename Entry, typename Update>
int InsertOrUpdate(std::vector<Entry>& store, uint16_t key, Entry entry, Update update)
{
    const auto it = LowerBoundOf(store, key);
    // Taken before the insertion, which may reallocate the vector and leave the iterator invalid.
    // The new entry lands at this same index.
    const int index = static_cast<int>(it - store.begin());
    // The end test comes first because end() must not be dereferenced; a key above all those held
    // is then appended.
    if (it == store.end() || StoreKeyGlyph(*it) != key)
        store.insert(it, std::move(entry));
    else
        update(*it);
    return index;
}

// Every entry of the key: a glyph that two lookups adjust is held twice,
// and the entry left behind would be saved as a value typed for it.
template <typename Entry>
bool RemoveEntry(std::vector<Entry>& store, uint16_t key)
{
    const auto first = LowerBoundOf(store, key);
    // Sorting keeps equal keys side by side, so the run ends at the first different key. For an
    // absent key the search already starts at a different key or at end(), the range is empty and
    // nothing is erased. With keys 5, 9, 9, 12, removing 9 erases indexes 1 and 2.
    const auto last = std::find_if(first, store.end(), [key](const Entry& entry) { return StoreKeyGlyph(entry) != key; });
    if (first == last)
        return false;
    store.erase(first, last);
    return true;
}

// Replaces the whole pair list of an existing entry instead of merging into it. An empty list
// still leaves an entry behind; taking the entry out is RemoveEntry's work.
void SetPairs(std::vector<GPOS_PairEntry>& store, uint16_t first, const std::vector<GPOS_PairValue>& pairs)
{
    InsertOrUpdate(store, first, GPOS_PairEntry{first, pairs}, [&pairs](GPOS_PairEntry& held) { held.pairs = pairs; });
}

// On false the caller's list is left as it was, not cleared.
bool GetPairs(const std::vector<GPOS_PairEntry>& store, uint16_t first, std::vector<GPOS_PairValue>& pairs)
{
    const int index = FindIndex(store, first);
    if (index < 0)
        return false;
    pairs = store[static_cast<size_t>(index)].pairs;
    return true;
}

bool GetAdjustment(const std::vector<GPOS_SingleAdjustment>& store, uint16_t glyph, GPOS_SingleAdjustment& entry)
{
    const int index = FindIndex(store, glyph);
    if (index < 0)
        return false;
    entry = store[static_cast<size_t>(index)];
    return true;
}

// Changes an existing entry only.
template <typename Change>
bool ChangeAdjustment(std::vector<GPOS_SingleAdjustment>& store, uint16_t glyph, Change change)
{
    GPOS_SingleAdjustment* entry = FindStoreEntry(store, glyph);
    if (!entry)
        return false;
    // The change must leave the entry's glyph alone: it is the sort key, and altering it in place
    // would break the order the bisection relies on.
    change(*entry);
    return true;
}

} // namespace

// Declared outside the unnamed namespace, so it can be linked from other source files. An existing
// entry takes only the placement and advance, keeping its place in the order; the result is the
// entry's index, valid until an insertion or removal before it shifts the store.
int SetAdjustment(std::vector<GPOS_SingleAdjustment>& store, const GPOS_SingleAdjustment& entry)
{
    return InsertOrUpdate(store, entry.glyph, entry, [&entry](GPOS_SingleAdjustment& held) {
        held.placement = entry.placement;
        held.advance = entry.advance;
    });
}

int CKivrelDoc::FindPaltIndex(uint16_t glyph) const { return FindIndex(m_palt, glyph); }
int CKivrelDoc::FindVpalIndex(uint16_t glyph) const { return FindIndex(m_vpal, glyph); }
int CKivrelDoc::FindKernIndex(uint16_t first) const { return FindIndex(m_kern, first); }
int CKivrelDoc::FindVkrnIndex(uint16_t first) const { return FindIndex(m_vkrn, first); }
bool CKivrelDoc::HasPalt(uint16_t glyph) const { return FindPaltIndex(glyph) >= 0; }
bool CKivrelDoc::HasVpal(uint16_t glyph) const { return FindVpalIndex(glyph) >= 0; }

bool CKivrelDoc::GetPalt(uint16_t glyph, GPOS_palt& entry) const { return GetAdjustment(m_palt, glyph, entry); }
bool CKivrelDoc::GetVpal(uint16_t glyph, GPOS_vpal& entry) const { return GetAdjustment(m_vpal, glyph, entry); }
int CKivrelDoc::SetPalt(GPOS_palt entry) { return SetAdjustment(m_palt, entry); }
int CKivrelDoc::SetVpal(GPOS_vpal entry) { return SetAdjustment(m_vpal, entry); }
bool CKivrelDoc::RemovePalt(uint16_t glyph) { return RemoveEntry(m_palt, glyph); }
bool CKivrelDoc::RemoveVpal(uint16_t glyph) { return RemoveEntry(m_vpal, glyph); }

// Unlike SetPalt, this and the setters below never insert: a glyph without an entry gives false
// and the store stays as it was.
bool CKivrelDoc::SetPaltValues(uint16_t glyph, int16_t placement, int16_t advance)
{
    return ChangeAdjustment(m_palt, glyph, [=](GPOS_palt& e) { e.placement = placement; e.advance = advance; });
}

bool CKivrelDoc::SetVpalValues(uint16_t glyph, int16_t placement, int16_t advance)
{
    return ChangeAdjustment(m_vpal, glyph, [=](GPOS_vpal& e) { e.placement = placement; e.advance = advance; });
}

bool CKivrelDoc::SetPaltAdvance(uint16_t glyph, int16_t advance)
{
    return ChangeAdjustment(m_palt, glyph, [=](GPOS_palt& e) { e.advance = advance; });
}

bool CKivrelDoc::SetVpalAdvance(uint16_t glyph, int16_t advance)
{
    return ChangeAdjustment(m_vpal, glyph, [=](GPOS_vpal& e) { e.advance = advance; });
}

bool CKivrelDoc::SetVpalPlacement(uint16_t glyph, int16_t placement)
{
    return ChangeAdjustment(m_vpal, glyph, [=](GPOS_vpal& e) { e.placement = placement; });
}

bool CKivrelDoc::GetKernPairs(uint16_t first, std::vector<GPOS_kern2>& pairs) const { return GetPairs(m_kern, first, pairs); }
bool CKivrelDoc::GetVkrnPairs(uint16_t first, std::vector<GPOS_vkrn2>& pairs) const { return GetPairs(m_vkrn, first, pairs); }
void CKivrelDoc::SetKernPairs(uint16_t first, const std::vector<GPOS_kern2>& pairs) { SetPairs(m_kern, first, pairs); }
void CKivrelDoc::SetVkrnPairs(uint16_t first, const std::vector<GPOS_vkrn2>& pairs) { SetPairs(m_vkrn, first, pairs); }
bool CKivrelDoc::RemoveKernPairs(uint16_t first) { return RemoveEntry(m_kern, first); }
bool CKivrelDoc::RemoveVkrnPairs(uint16_t first) { return RemoveEntry(m_vkrn, first); }

// Depends on the font's kind and the glyph alone, not on whether an entry exists already; HasPalt
// answers that.
bool CKivrelDoc::CanHavePalt(uint16_t glyph) const
{
    if (!m_FontFacts.hasGpos)
        return false;
    switch (WidthRulesKind()) {
    case FontKind::Japanese:
        return CCIDAttribute::IsFullWidth(CidOfGlyph(glyph)) && !IsVerticalFormGlyph(glyph);
    case FontKind::Kana:
    case FontKind::Identity:
        // Fixed width is known from the glyph record; a glyph beyond them has none.
        return glyph < m_CharData.size() && (m_CharData[glyph].m_Flags & CharFlag::FixedWidth) != 0
            && !IsVerticalFormGlyph(glyph);
    case FontKind::Gaiji:
        return true;
    default:
        return false;
    }
}

bool CKivrelDoc::CanHaveVpal(uint16_t glyph) const
{
    if (!m_FontFacts.hasGpos)
        return false;
    switch (WidthRulesKind()) {
    case FontKind::Japanese:
        return CCIDAttribute::IsFullWidth(CidOfGlyph(glyph)) && !HasVertGlyph(glyph);
    case FontKind::Kana:
        // Refuses only a glyph that has a vertical form and is not itself a vertical substitute.
        return IsVertSubstitute(glyph) || !HasVertGlyph(glyph);
    case FontKind::Gaiji:
        return true;
    case FontKind::Identity: {
        if (HasVertGlyph(glyph))
            return false;
        const uint32_t code = GlyphToUnicode(glyph);
        // Codes above U+FFFF are accepted here, before the narrow-code test and the check for
        // vertical substitutes can refuse them.
        if (code >= 0x10000)
            return true;
        if (IsNarrowCode(code))
            return false;
        // A font without a vertical form of U+3042 has no vertical set to keep apart.
        if (GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 1) == 0xFFFF)
            return true;
        // Reached only when the font has a vertical form of U+3042; substitutes are then refused,
        // whereas the Kana case accepts them.
        return !IsVertSubstitute(glyph);
    }
    default:
        return false;
    }
}
