#pragma once
// A vector whose contents are made the first time anyone looks at them. The
// document's indexes that opening a font would build in full, though the
// first glyph shown needs none of them, stand behind one: the open only
// records how to build them.
//
// Callers use it as the vector it stands in for. Every member that reads or
// changes the contents, through a const vector too, builds it first; a copy
// is made of the built contents and never carries the builder. The builder
// must read only state that stays as it was when it was set (or capture it).
// A builder that reads a file may find it unreadable: it says so, and the
// vector stays empty and waiting, to be tried again on the next use, rather
// than keep the empty contents as the real ones.

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

template <typename T>
class LazyVector : public std::vector<T> {
    using Base = std::vector<T>;

public:
    using Builder = std::function<void(Base&)>;
    // Fills the empty vector and returns true, or returns false when its
    // source cannot be read now.
    using Attempt = std::function<bool(Base&)>;

    LazyVector() = default;
    // Contents given outright, as a vector would be made from them.
    LazyVector(Base contents) : Base(std::move(contents)) {}
    LazyVector(const LazyVector& other) : Base(other.Built()) {}
    LazyVector(LazyVector&& other) noexcept(false) : Base(std::move(other.Built())) {}
    LazyVector& operator=(const LazyVector& other)
    {
        if (this != &other) {
            Base copy = other.Built();
            m_builder = nullptr;
            Base::operator=(std::move(copy));
        }
        return *this;
    }
    LazyVector& operator=(LazyVector&& other)
    {
        if (this != &other) {
            Base moved = std::move(other.Built());
            m_builder = nullptr;
            Base::operator=(std::move(moved));
        }
        return *this;
    }
    LazyVector& operator=(Base contents)
    {
        m_builder = nullptr;
        Base::operator=(std::move(contents));
        return *this;
    }

    // Drops the contents; `builder` fills the empty vector on first use.
    void BuildOnFirstUse(Builder builder)
    {
        BuildWhenReadable([builder = std::move(builder)](Base& contents) {
            builder(contents);
            return true;
        });
    }
    // The same with a builder that may fail: until it succeeds the vector
    // reads as empty and stays Pending.
    void BuildWhenReadable(Attempt attempt)
    {
        Base::clear();
        m_builder = std::move(attempt);
    }
    // True while the contents wait for their builder.
    bool Pending() const { return static_cast<bool>(m_builder); }

    const Base& Built() const
    {
        if (m_builder) {
            Attempt builder = std::move(m_builder);
            m_builder = nullptr;
            // Building leaves the contents logically what they always were.
            Base& contents = const_cast<Base&>(static_cast<const Base&>(*this));
            if (!builder(contents) && !m_builder) {
                contents.clear();
                m_builder = std::move(builder);
            }
        }
        return *this;
    }
    Base& Built()
    {
        static_cast<const LazyVector&>(*this).Built();
        return *this;
    }

    size_t size() const { return Built().size(); }
    bool empty() const { return Built().empty(); }
    decltype(auto) operator[](size_t index) { return Built()[index]; }
    decltype(auto) operator[](size_t index) const { return Built()[index]; }
    decltype(auto) at(size_t index) { return Built().at(index); }
    decltype(auto) at(size_t index) const { return Built().at(index); }
    decltype(auto) front() { return Built().front(); }
    decltype(auto) front() const { return Built().front(); }
    decltype(auto) back() { return Built().back(); }
    decltype(auto) back() const { return Built().back(); }
    auto data() { return Built().data(); }
    auto data() const { return Built().data(); }
    auto begin() { return Built().begin(); }
    auto end() { return Built().end(); }
    auto begin() const { return Built().begin(); }
    auto end() const { return Built().end(); }
    auto cbegin() const { return Built().cbegin(); }
    auto cend() const { return Built().cend(); }
    auto rbegin() { return Built().rbegin(); }
    auto rend() { return Built().rend(); }
    auto rbegin() const { return Built().rbegin(); }
    auto rend() const { return Built().rend(); }

    template <typename... Args>
    decltype(auto) insert(Args&&... args)
    {
        return Built().insert(std::forward<Args>(args)...);
    }
    template <typename... Args>
    decltype(auto) erase(Args&&... args)
    {
        return Built().erase(std::forward<Args>(args)...);
    }
    template <typename... Args>
    decltype(auto) emplace_back(Args&&... args)
    {
        return Built().emplace_back(std::forward<Args>(args)...);
    }
    void push_back(const T& value) { Built().push_back(value); }
    void push_back(T&& value) { Built().push_back(std::move(value)); }
    void pop_back() { Built().pop_back(); }
    // Replace the contents: the builder is dropped unused.
    void assign(size_t count, const T& value)
    {
        m_builder = nullptr;
        Base::assign(count, value);
    }
    template <typename Iterator>
    void assign(Iterator first, Iterator last)
    {
        m_builder = nullptr;
        Base::assign(first, last);
    }
    void assign(std::initializer_list<T> values)
    {
        m_builder = nullptr;
        Base::assign(values);
    }
    void reserve(size_t count) { Built().reserve(count); }
    void resize(size_t count) { Built().resize(count); }
    void clear()
    {
        m_builder = nullptr;
        Base::clear();
    }

    friend bool operator==(const LazyVector& a, const LazyVector& b) { return a.Built() == b.Built(); }
    friend bool operator==(const LazyVector& a, const Base& b) { return a.Built() == b; }
    friend bool operator==(const Base& a, const LazyVector& b) { return a == b.Built(); }

private:
    mutable Attempt m_builder;
};
