#pragma once
// An array of records that are made a page at a time, the first time one of
// the page's records is asked for. A 65,535-glyph font then opens without
// constructing (and later destroying) a record for every glyph: only the
// pages of the glyphs the user reaches are ever made.
//
// Callers index it like the vector it stands in for. Asking for a record,
// through a const array too, makes its page: a reference always names the
// one record, and later changes through the array show through it. Records
// never move once made, so references stay valid until the array is replaced.
// An optional filler sets up each page's new records (state the font's
// tables give them) before anyone sees them.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

template <typename Record>
class LazyRecordArray {
public:
    // Sets up the records of a new page; `first` is the index of records[0].
    using PageFiller = std::function<void(size_t first, std::span<Record> records)>;
    static constexpr size_t kPageSize = 256;

    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using Array = std::conditional_t<Const, const LazyRecordArray, LazyRecordArray>;
        using reference = std::conditional_t<Const, const Record&, Record&>;
        using pointer = std::conditional_t<Const, const Record*, Record*>;

        Iterator() = default;
        Iterator(Array* array, size_t index) : m_array(array), m_index(index) {}
        reference operator*() const { return (*m_array)[m_index]; }
        pointer operator->() const { return &(*m_array)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        Array* m_array = nullptr;
        size_t m_index = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    LazyRecordArray() = default;
    explicit LazyRecordArray(size_t count) : m_size(count), m_pages((count + kPageSize - 1) / kPageSize) {}

    // Only pages made so far are filled by a filler set later: set it before
    // the first record is asked for.
    void SetPageFiller(PageFiller filler) { m_filler = std::move(filler); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    Record& operator[](size_t index) { return Page(index / kPageSize)[index % kPageSize]; }
    const Record& operator[](size_t index) const { return Page(index / kPageSize)[index % kPageSize]; }
    Record& at(size_t index) { return (*this)[CheckedIndex(index)]; }
    const Record& at(size_t index) const { return (*this)[CheckedIndex(index)]; }

    // The record when its page has been made, else null without making it:
    // a record of a page never made is as new. For passes over every glyph
    // that only care about records someone has used.
    const Record* IfMade(size_t index) const
    {
        const std::unique_ptr<Record[]>& records = m_pages[CheckedIndex(index) / kPageSize];
        return records ? &records[index % kPageSize] : nullptr;
    }
    Record* IfMade(size_t index)
    {
        return const_cast<Record*>(static_cast<const LazyRecordArray&>(*this).IfMade(index));
    }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    size_t CheckedIndex(size_t index) const
    {
        if (index >= m_size)
            throw std::out_of_range("LazyRecordArray::at");
        return index;
    }
    size_t PageLength(size_t page) const { return std::min(kPageSize, m_size - page * kPageSize); }

    Record* Page(size_t page) const
    {
        std::unique_ptr<Record[]>& records = m_pages[page];
        if (!records) {
            auto made = std::make_unique<Record[]>(PageLength(page));
            if (m_filler)
                m_filler(page * kPageSize, std::span<Record>(made.get(), PageLength(page)));
            records = std::move(made);
        }
        return records.get();
    }

    size_t m_size = 0;
    // Made on first use: the array is logically unchanged by making a page.
    mutable std::vector<std::unique_ptr<Record[]>> m_pages;
    PageFiller m_filler;
};
