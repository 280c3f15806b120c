/*
 * Presents kerning pairs as numbered rows over one pair list per first glyph. m_entries is kept in
 * first-glyph order and m_starts holds the running row count, so a row or a pair is found by
 * bisection, and a change in a list's length must be matched in m_starts. Lookups and edits go
 * through PlaceOf, which turns a position in the whole into a row among those the filter shows.
 * The free functions at the end compare two states by first glyph and write one glyph's list back
 * to a store.
 */
#include "sheets/KernPairRows.h"

#include <algorithm>
#include <unordered_map>

namespace {

bool BySecond(const GPOS_PairValue& a, const GPOS_PairValue& b)
{
    return a.second < b.second;
}

bool EachSecondOnceInOrder(const GposPairList& pairs)
{
    // Using >= makes a repeated second glyph fail the test as well as a falling one.
    return std::adjacent_find(pairs.begin(), pairs.end(), [](const GPOS_PairValue& a, const GPOS_PairValue& b) {
               return a.second >= b.second;
           }) == pairs.end();
}

// The pairs of several entries of one first glyph, in store order, as the
// font applies them: sorted, the first of a combination named twice kept.
GposPairList MergedPairs(std::span<const GPOS_PairEntry* const> entries)
{
    std::vector<GPOS_PairValue> merged;
    for (const GPOS_PairEntry* entry : entries)
        merged.insert(merged.end(), entry->pairs.begin(), entry->pairs.end());
    std::stable_sort(merged.begin(), merged.end(), BySecond);
    merged.erase(std::unique(merged.begin(), merged.end(),
                             [](const GPOS_PairValue& a, const GPOS_PairValue& b) { return a.second == b.second; }),
                 merged.end());
    return GposPairList(std::move(merged));
}

size_t PairAt(const GposPairList& pairs, uint16_t second)
{
    return size_t(std::lower_bound(pairs.begin(), pairs.end(), GPOS_PairValue{second, 0}, BySecond) - pairs.begin());
}

} // namespace

CKernPairRows::CKernPairRows(const std::vector<GPOS_PairEntry>& store)
{
    std::vector<const GPOS_PairEntry*> order;
    order.reserve(store.size());
    for (const GPOS_PairEntry& entry : store)
        order.push_back(&entry);
    // Pointers are sorted, so the store stays untouched; stability keeps several entries of one
    // first glyph in store order, on which MergedPairs relies to let the first value win.
    std::stable_sort(order.begin(), order.end(),
                     [](const GPOS_PairEntry* a, const GPOS_PairEntry* b) { return a->first < b->first; });
    // A list many first glyphs share is looked at once.
    std::unordered_map<const void*, bool> inOrder;
    m_entries.reserve(order.size());
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && order[to]->first == order[from]->first)
            ++to;
        const GposPairList& pairs = order[from]->pairs;
        bool alone = to == from + 1;
        if (alone) {
            // The false is a placeholder, overwritten at once when the identity is new; a known
            // one brings its earlier answer.
            const auto [at, added] = inOrder.try_emplace(pairs.Identity(), false);
            if (added)
                at->second = EachSecondOnceInOrder(pairs);
            alone = at->second;
        }
        m_entries.push_back({order[from]->first, alone ? pairs : MergedPairs({order.data() + from, to - from})});
        from = to;
    }
    Recount(0);
}

CKernPairRows::CKernPairRows(const KernPairList& pairs)
{
    ReplaceShown(pairs);
}

void CKernPairRows::ShowOnly(std::optional<uint16_t> first)
{
    m_only = first;
}

void CKernPairRows::Recount(size_t entry)
{
    // m_starts[entry] must already be right. Entries of 2, 0 and 3 pairs give 0, 2, 2, 5, the last
    // being the total.
    m_starts.resize(m_entries.size() + 1);
    for (size_t i = entry; i < m_entries.size(); ++i)
        m_starts[i + 1] = m_starts[i] + m_entries[i].pairs.size();
}

size_t CKernPairRows::EntryAt(uint16_t first) const
{
    return size_t(std::partition_point(m_entries.begin(), m_entries.end(),
                                       [first](const Entry& entry) { return entry.first < first; }) -
                  m_entries.begin());
}

std::pair<size_t, size_t> CKernPairRows::ShownEntries() const
{
    if (!m_only)
        return {0, m_entries.size()};
    const size_t at = EntryAt(*m_only);
    // A filter glyph without an entry gives an empty range at the place where it would stand, so
    // ShownFrom still has a valid start.
    return {at, at < m_entries.size() && m_entries[at].first == *m_only ? at + 1 : at};
}

size_t CKernPairRows::ShownFrom() const
{
    return m_starts[ShownEntries().first];
}

size_t CKernPairRows::size() const
{
    const auto [from, to] = ShownEntries();
    return m_starts[to] - m_starts[from];
}

KernFlatData CKernPairRows::operator[](size_t row) const
{
    // The row must be below size(). With starts 0, 2, 2, 5, whole row 2 finds the 5 at index 3 and
    // steps back to entry 2, pair 0, past the empty entry 1.
    const size_t whole = ShownFrom() + row;
    // The last entry starting at or before the row: empty entries before it start there too.
    const size_t entry = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), whole) - m_starts.begin()) - 1;
    const GPOS_PairValue& pair = m_entries[entry].pairs[whole - m_starts[entry]];
    return {m_entries[entry].first, pair.second, pair.value};
}

KernPairPlace CKernPairRows::PlaceOf(uint16_t first, uint16_t second) const
{
    const size_t entry = EntryAt(first);
    const bool listed = entry < m_entries.size() && m_entries[entry].first == first;
    const size_t at = listed ? PairAt(m_entries[entry].pairs, second) : 0;
    const bool held = listed && at < m_entries[entry].pairs.size() && m_entries[entry].pairs[at].second == second;
    // The filter hides this pair, so it has no row, but `inserted` still tells whether it is held.
    if (m_only && *m_only != first)
        return {-1, !held};
    // Also works for a glyph past the last entry: m_starts has one more element than the entries,
    // and that is the total.
    return {int(m_starts[entry] + at - ShownFrom()), !held};
}

int CKernPairRows::Find(uint16_t first, uint16_t second) const
{
    const KernPairPlace place = PlaceOf(first, second);
    return place.inserted ? -1 : place.index;
}

int16_t CKernPairRows::ValueOf(uint16_t first, uint16_t second) const
{
    const int row = Find(first, second);
    return row < 0 ? 0 : (*this)[size_t(row)].value;
}

KernPairPlace CKernPairRows::Set(uint16_t first, uint16_t second, int16_t value)
{
    // Taken before the change; an insertion moves later rows only, so the place remains right
    // afterwards.
    const KernPairPlace place = PlaceOf(first, second);
    size_t entry = EntryAt(first);
    if (entry == m_entries.size() || m_entries[entry].first != first) {
        m_entries.insert(m_entries.begin() + std::ptrdiff_t(entry), Entry{first, {}});
        // The new empty entry begins where its successor did: 0, 2, 5 becomes 0, 2, 2, 5 for an
        // insertion at 1.
        m_starts.insert(m_starts.begin() + std::ptrdiff_t(entry), m_starts[entry]);
    }
    std::vector<GPOS_PairValue>& pairs = m_entries[entry].pairs.edit();
    const auto at = std::lower_bound(pairs.begin(), pairs.end(), GPOS_PairValue{second, 0}, BySecond);
    if (!place.inserted) {
        at->value = value;
        return place;
    }
    pairs.insert(at, GPOS_PairValue{second, value});
    // The entry's own start stays; later starts and the total move by one.
    for (size_t i = entry + 1; i < m_starts.size(); ++i)
        ++m_starts[i];
    return place;
}

int CKernPairRows::Remove(uint16_t first, uint16_t second)
{
    const KernPairPlace place = PlaceOf(first, second);
    if (place.inserted)
        return -1;
    const size_t entry = EntryAt(first);
    std::vector<GPOS_PairValue>& pairs = m_entries[entry].pairs.edit();
    // An entry emptied here stays in m_entries; SkipEmpty and FirstGlyphsChanged allow for it. A
    // pair hidden by the filter is removed too, with -1 returned.
    pairs.erase(std::lower_bound(pairs.begin(), pairs.end(), GPOS_PairValue{second, 0}, BySecond));
    for (size_t i = entry + 1; i < m_starts.size(); ++i)
        --m_starts[i];
    return place.index;
}

KernPairList CKernPairRows::ToList() const
{
    KernPairList pairs;
    pairs.reserve(size());
    for (const KernFlatData pair : *this)
        pairs.push_back(pair);
    return pairs;
}

void CKernPairRows::ReplaceShown(const KernPairList& pairs)
{
    std::vector<Entry> entries;
    size_t kept = 0;
    for (size_t from = 0; from < pairs.size();) {
        const uint16_t first = pairs[from].first;
        std::vector<GPOS_PairValue> run;
        for (; from < pairs.size() && pairs[from].first == first; ++from)
            run.push_back({pairs[from].second, pairs[from].value});
        // Both sides run in ascending first glyph, so `kept` moves forward only and one pass
        // matches them.
        while (kept < m_entries.size() && m_entries[kept].first < first)
            ++kept;
        // An unchanged run reuses the old entry, and with it the list that may be shared with the
        // store.
        const bool same = kept < m_entries.size() && m_entries[kept].first == first && m_entries[kept].pairs.values() == run;
        entries.push_back(same ? m_entries[kept] : Entry{first, GposPairList(std::move(run))});
    }
    if (m_only) {
        // The key glyph's entry is replaced; pairs of other first glyphs join the rows hidden.
        const uint16_t key = *m_only;
        const size_t at = EntryAt(key);
        const auto ofKey = std::find_if(entries.begin(), entries.end(), [key](const Entry& e) { return e.first == key; });
        // No pairs of the key glyph in the list means its shown rows are emptied.
        const Entry keyEntry = ofKey != entries.end() ? *ofKey : Entry{key, {}};
        if (at < m_entries.size() && m_entries[at].first == key)
            m_entries[at] = keyEntry;
        else
            m_entries.insert(m_entries.begin() + std::ptrdiff_t(at), keyEntry);
        // Set below reads and shifts m_starts, so the counts must be right first.
        Recount(0);
        // Set pair by pair rather than by entry, so that the hidden glyphs keep their other pairs.
        for (const KernFlatData& pair : pairs)
            if (pair.first != key)
                Set(pair.first, pair.second, pair.value);
        return;
    }
    m_entries = std::move(entries);
    Recount(0);
}

CKernPairRows::const_iterator::const_iterator(const std::vector<Entry>* entries, size_t entry, size_t end)
    : m_entries(entries), m_entry(entry), m_end(end)
{
    SkipEmpty();
}

void CKernPairRows::const_iterator::SkipEmpty()
{
    // Stops at a real pair or at m_end with m_pair 0, the same state end() has, so that comparison
    // with end() finishes a loop even after trailing empty entries.
    while (m_entry < m_end && m_pair >= (*m_entries)[m_entry].pairs.size()) {
        ++m_entry;
        m_pair = 0;
    }
}

KernFlatData CKernPairRows::const_iterator::operator*() const
{
    const Entry& entry = (*m_entries)[m_entry];
    return {entry.first, entry.pairs[m_pair].second, entry.pairs[m_pair].value};
}

CKernPairRows::const_iterator& CKernPairRows::const_iterator::operator++()
{
    ++m_pair;
    SkipEmpty();
    return *this;
}

CKernPairRows::const_iterator CKernPairRows::begin() const
{
    const auto [from, to] = ShownEntries();
    return const_iterator(&m_entries, from, to);
}

CKernPairRows::const_iterator CKernPairRows::end() const
{
    const size_t to = ShownEntries().second;
    return const_iterator(&m_entries, to, to);
}

bool operator==(const CKernPairRows& rows, const KernPairList& pairs)
{
    return rows.size() == pairs.size() && std::equal(rows.begin(), rows.end(), pairs.begin());
}

std::vector<uint16_t> FirstGlyphsChanged(const CKernPairRows& now, const CKernPairRows& loaded)
{
    // A first glyph held by one side alone with no pairs is no change: an
    // empty entry and none write the same.
    const std::vector<CKernPairRows::Entry>& a = now.Entries();
    const std::vector<CKernPairRows::Entry>& b = loaded.Entries();
    std::vector<uint16_t> changed;
    size_t i = 0;
    size_t j = 0;
    // Walks both sorted entry lists together: a glyph on one side counts when it has pairs, a
    // glyph on both when the lists differ.
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i].first < b[j].first)) {
            if (!a[i].pairs.empty())
                changed.push_back(a[i].first);
            ++i;
        } else if (i == a.size() || b[j].first < a[i].first) {
            if (!b[j].pairs.empty())
                changed.push_back(b[j].first);
            ++j;
        } else {
            if (!(a[i].pairs == b[j].pairs))
                changed.push_back(a[i].first);
            ++i;
            ++j;
        }
    }
    return changed;
}

const GposPairList& PairsOfFirst(const CKernPairRows& rows, uint16_t first)
{
    // Static, so that the returned reference stays valid for a glyph without pairs.
    static const GposPairList none;
    const std::vector<CKernPairRows::Entry>& entries = rows.Entries();
    const auto at = std::partition_point(entries.begin(), entries.end(),
                                         [first](const CKernPairRows::Entry& entry) { return entry.first < first; });
    return at != entries.end() && at->first == first ? at->pairs : none;
}

void StoreFirstGlyphList(const GposPairList& pairs, uint16_t first, std::vector<GPOS_PairEntry>& store)
{
    // Takes out several entries of the glyph if the store has them, so one remains after the
    // insertion; the bisection below counts on the store's first-glyph order.
    std::erase_if(store, [first](const GPOS_PairEntry& entry) { return entry.first == first; });
    if (pairs.empty())
        return;
    const auto at = std::partition_point(store.begin(), store.end(), [first](const GPOS_PairEntry& e) { return e.first < first; });
    store.insert(at, GPOS_PairEntry{first, pairs});
}
