#pragma once
// The per-character kerning page's pairs of one orientation as rows over the
// document's store: one list of pairs a first glyph, shared with the store it
// came from until the page changes that glyph's pairs. Opening the page costs
// the store's entries, not its pairs, and what the user changed are the lists
// the page made its own. The rows run in (first, second) order, both
// unsigned, each combination at most once, as in a KernPairList. The rows
// shown may be those of one first glyph (the page's filter); a change still
// goes into the whole.

#include "sheets/KernPairList.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

class CKernPairRows {
public:
    struct Entry {
        uint16_t first = 0;
        GposPairList pairs;
    };

    CKernPairRows() = default;
    // The store's pairs. A first glyph's list is shared when the store holds
    // it once, sorted, each second glyph once; otherwise the rows hold it
    // sorted, the first of a combination named twice deciding, as the font
    // applies it.
    explicit CKernPairRows(const std::vector<GPOS_PairEntry>& store);
    // A sorted list's pairs, each combination once.
    explicit CKernPairRows(const KernPairList& pairs);

    // Shows only the pairs of `first`, or (nullopt) every pair.
    void ShowOnly(std::optional<uint16_t> first);

    // The rows shown.
    size_t size() const;
    bool empty() const { return size() == 0; }
    KernFlatData operator[](size_t row) const;
    KernFlatData front() const { return (*this)[0]; }
    // Row of the pair among those shown, or -1.
    int Find(uint16_t first, uint16_t second) const;
    // The value of a pair shown, 0 for none.
    int16_t ValueOf(uint16_t first, uint16_t second) const;
    // Where the pair is or would go among the rows shown (`inserted`: not held).
    KernPairPlace PlaceOf(uint16_t first, uint16_t second) const;
    // Inserts the pair or sets the value of the one held; its row among those shown.
    KernPairPlace Set(uint16_t first, uint16_t second, int16_t value);
    // Takes the pair out; its former row among those shown, or -1 when it was not held.
    int Remove(uint16_t first, uint16_t second);

    // The rows shown as a flat list.
    KernPairList ToList() const;
    // Every pair held, those hidden by ShowOnly included.
    size_t TotalSize() const { return m_starts.empty() ? 0 : m_starts.back(); }
    // The pairs shown made those of `pairs` (sorted, each combination once):
    // a first glyph whose pairs stay as they were keeps its list.
    void ReplaceShown(const KernPairList& pairs);

    const std::vector<Entry>& Entries() const { return m_entries; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = KernFlatData;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = KernFlatData;

        const_iterator() = default;
        KernFlatData operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_entry == other.m_entry && m_pair == other.m_pair; }

    private:
        friend class CKernPairRows;
        const_iterator(const std::vector<Entry>* entries, size_t entry, size_t end);
        void SkipEmpty();

        const std::vector<Entry>* m_entries = nullptr;
        size_t m_entry = 0;
        size_t m_pair = 0;
        size_t m_end = 0;
    };
    const_iterator begin() const;
    const_iterator end() const;

private:
    // The first entry whose first glyph is not below `first`.
    size_t EntryAt(uint16_t first) const;
    // The entries [from, to) shown.
    std::pair<size_t, size_t> ShownEntries() const;
    size_t ShownFrom() const;
    // Rows of the entries from `entry` on, counted again.
    void Recount(size_t entry);

    std::vector<Entry> m_entries;
    // m_starts[i]: the row of entry i's first pair in the whole; one more than the entries.
    std::vector<size_t> m_starts{0};
    std::optional<uint16_t> m_only;
};

// Whole rows compared, those hidden included.
bool operator==(const CKernPairRows& rows, const KernPairList& pairs);

// The first glyphs whose pairs differ between two rows (hidden ones
// included), in glyph order. Lists still shared are the same without a look,
// so that this costs the entries, not the pairs.
std::vector<uint16_t> FirstGlyphsChanged(const CKernPairRows& now, const CKernPairRows& loaded);
// The pairs of `first` in the rows (empty when none).
const GposPairList& PairsOfFirst(const CKernPairRows& rows, uint16_t first);
// The store's pairs of `first` made `pairs`, shared; an empty list takes the
// first glyph's entry out. Every other entry stays as it was.
void StoreFirstGlyphList(const GposPairList& pairs, uint16_t first, std::vector<GPOS_PairEntry>& store);

// The flat list's forms, for the places that take either.
inline int FindKernPair(const CKernPairRows& rows, uint16_t first, uint16_t second) { return rows.Find(first, second); }
inline KernPairPlace SetKernPair(CKernPairRows& rows, uint16_t first, uint16_t second, int16_t value)
{
    return rows.Set(first, second, value);
}
inline int RemoveKernPair(CKernPairRows& rows, uint16_t first, uint16_t second) { return rows.Remove(first, second); }
