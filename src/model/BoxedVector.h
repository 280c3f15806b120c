#pragma once
// A std::vector kept behind one pointer, for arrays that nearly every record
// leaves empty: an empty one costs 8 bytes instead of 24 in each of the
// 65,535 glyph records of a large font. It reads as the vector it holds and
// converts to it, so callers pass it wherever a std::vector is taken; a
// record's copy copies the items, and an empty box equals an empty vector.

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class BoxedVector {
public:
    using Vector = std::vector<T>;
    using value_type = T;
    using iterator = typename Vector::iterator;
    using const_iterator = typename Vector::const_iterator;

    BoxedVector() = default;
    BoxedVector(const BoxedVector& other) { *this = other; }
    BoxedVector(BoxedVector&&) noexcept = default;
    BoxedVector& operator=(const BoxedVector& other)
    {
        if (this != &other)
            Assign(other.Items());
        return *this;
    }
    BoxedVector& operator=(BoxedVector&&) noexcept = default;
    BoxedVector& operator=(Vector items)
    {
        Assign(std::move(items));
        return *this;
    }
    BoxedVector& operator=(std::initializer_list<T> items) { return *this = Vector(items); }

    // Reading never makes the box; changing through the vector does.
    operator const Vector&() const { return Items(); }
    operator Vector&() { return Edit(); }
    const Vector& Items() const { return m_items ? *m_items : Empty(); }
    Vector& Edit()
    {
        if (!m_items)
            m_items = std::make_unique<Vector>();
        return *m_items;
    }

    bool empty() const { return !m_items || m_items->empty(); }
    size_t size() const { return m_items ? m_items->size() : 0; }
    // Frees the box, not only the items.
    void clear() { m_items.reset(); }
    void push_back(const T& item) { Edit().push_back(item); }
    const T& operator[](size_t index) const { return (*m_items)[index]; }
    T& operator[](size_t index) { return (*m_items)[index]; }
    const_iterator begin() const { return Items().begin(); }
    const_iterator end() const { return Items().end(); }
    iterator begin() { return Edit().begin(); }
    iterator end() { return Edit().end(); }

    friend bool operator==(const BoxedVector& a, const BoxedVector& b) { return a.Items() == b.Items(); }
    friend bool operator==(const BoxedVector& a, const Vector& b) { return a.Items() == b; }

private:
    static const Vector& Empty()
    {
        static const Vector empty;
        return empty;
    }
    void Assign(Vector items)
    {
        if (items.empty())
            m_items.reset();
        else if (m_items)
            *m_items = std::move(items);
        else
            m_items = std::make_unique<Vector>(std::move(items));
    }

    std::unique_ptr<Vector> m_items;
};
