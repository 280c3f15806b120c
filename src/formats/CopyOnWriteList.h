#pragma once
// A list whose copies share their items until one of them changes them.
// Reading never copies; every way of changing the list (the non-const
// iterators and accessors included) first makes the items the copy's own.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

template <typename T>
class CopyOnWriteList {
public:
    using value_type = T;
    using Values = std::vector<T>;
    using iterator = typename Values::iterator;
    using const_iterator = typename Values::const_iterator;

    CopyOnWriteList() = default;
    CopyOnWriteList(Values items) : m_items(std::make_shared<Values>(std::move(items))) {}
    CopyOnWriteList(std::initializer_list<T> items) : m_items(std::make_shared<Values>(items)) {}

    const Values& values() const { return m_items ? *m_items : Empty(); }
    operator const Values&() const { return values(); }
    // What the copies that share the items have in common: equal for copies
    // that still share them, null for an empty list never changed.
    const void* Identity() const { return m_items.get(); }

    size_t size() const { return values().size(); }
    bool empty() const { return values().empty(); }
    const T* data() const { return values().data(); }
    const_iterator begin() const { return values().begin(); }
    const_iterator end() const { return values().end(); }
    const_iterator cbegin() const { return values().begin(); }
    const_iterator cend() const { return values().end(); }
    const T& operator[](size_t at) const { return values()[at]; }
    const T& front() const { return values().front(); }
    const T& back() const { return values().back(); }

    // The items as this copy's own, for changing.
    Values& edit()
    {
        if (!m_items)
            m_items = std::make_shared<Values>();
        else if (m_items.use_count() != 1)
            m_items = std::make_shared<Values>(*m_items);
        return *m_items;
    }
    iterator begin() { return edit().begin(); }
    iterator end() { return edit().end(); }
    T& operator[](size_t at) { return edit()[at]; }
    T& front() { return edit().front(); }
    T& back() { return edit().back(); }
    void push_back(T item) { edit().push_back(std::move(item)); }
    void reserve(size_t count) { edit().reserve(count); }
    void resize(size_t count) { edit().resize(count); }
    void clear() { m_items.reset(); }
    // A position taken from either side of a shared list is counted from
    // its start, so that it still holds in the list made own.
    iterator insert(const_iterator at, T item)
    {
        const ptrdiff_t index = at - values().begin();
        Values& own = edit();
        return own.insert(own.begin() + index, std::move(item));
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator from, const_iterator to)
    {
        const ptrdiff_t first = from - values().begin();
        const ptrdiff_t last = to - values().begin();
        Values& own = edit();
        return own.erase(own.begin() + first, own.begin() + last);
    }

    // Copies that share their items are equal without a look; items whose
    // bytes are their value are compared as bytes.
    bool operator==(const CopyOnWriteList& other) const
    {
        if (m_items == other.m_items)
            return true;
        if (size() != other.size())
            return false;
        if constexpr (std::has_unique_object_representations_v<T>)
            return empty() || std::memcmp(data(), other.data(), size() * sizeof(T)) == 0;
        else
            return std::equal(begin(), end(), other.begin());
    }

private:
    static const Values& Empty()
    {
        static const Values none;
        return none;
    }

    std::shared_ptr<Values> m_items;
};
