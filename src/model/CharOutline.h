#pragma once
// The outline of a glyph record: a std::vector<CGlyphPoint> to every reader
// and writer, which a loaded glyph may hold in a compact byte form instead
// (see CharOutlineCode.h) until anything reads or edits its points. A font of
// 65,535 glyphs loaded whole then holds about three bytes a point rather than
// five, and only the glyphs drawn or edited pay for the expanded vector.
//
// Every member but size(), empty(), clear(), copy, move, comparison and
// assignment expands a compact outline first; it stays expanded from then on,
// so references, pointers and iterators into it stay valid as a vector's do.
// Expansion on a const read changes the object: it is not thread-safe, and
// outlines are only read on the thread that owns the document.
//
// Both forms live in the same 24 bytes, which keeps the glyph record at 64.

#include "formats/OutlinePointBox.h"
#include "geometry/GlyphPoint.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <utility>
#include <vector>

class CharOutline {
public:
    using Points = std::vector<CGlyphPoint>;
    using value_type = CGlyphPoint;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = CGlyphPoint&;
    using const_reference = const CGlyphPoint&;
    using pointer = CGlyphPoint*;
    using const_pointer = const CGlyphPoint*;
    using iterator = Points::iterator;
    using const_iterator = Points::const_iterator;

    CharOutline() noexcept { new (m_storage) Points(); }
    CharOutline(const Points& points) { new (m_storage) Points(points); }
    CharOutline(Points&& points) noexcept { new (m_storage) Points(std::move(points)); }
    CharOutline(std::initializer_list<CGlyphPoint> points) { new (m_storage) Points(points); }
    CharOutline(const CharOutline& other);
    CharOutline(CharOutline&& other) noexcept;
    ~CharOutline() { Release(); }

    CharOutline& operator=(const CharOutline& other);
    CharOutline& operator=(CharOutline&& other) noexcept;
    CharOutline& operator=(const Points& points);
    CharOutline& operator=(Points&& points) noexcept;
    CharOutline& operator=(std::initializer_list<CGlyphPoint> points);

    // Holds `points` as a load gives them: in the compact form where it
    // holds them exactly, else as a vector (from the outline arena while a
    // bulk load's scope lives, as any outline block). Sets `box` to the
    // bounds of the points, all 0 for none, found on the same pass.
    void AssignLoaded(std::span<const CGlyphPoint> points, OutlinePointBox& box);
    bool IsCompact() const noexcept { return CompactPointer() != nullptr; }
    // The bytes the compact form takes; 0 when expanded.
    size_t CompactBytes() const noexcept { return IsCompact() ? CompactHeader().byteCount : 0; }

    // The vector, expanded first where the outline is compact.
    Points& Expanded() & { return IsCompact() ? Expand() : Vector(); }
    const Points& Expanded() const& { return const_cast<CharOutline*>(this)->Expanded(); }
    operator Points&() & { return Expanded(); }
    operator const Points&() const& { return Expanded(); }
    operator Points&&() && { return std::move(Expanded()); }

    size_type size() const noexcept { return IsCompact() ? CompactHeader().pointCount : Vector().size(); }
    bool empty() const noexcept { return !IsCompact() && Vector().empty(); }
    void clear() noexcept;

    CGlyphPoint& operator[](size_type index) { return Expanded()[index]; }
    const CGlyphPoint& operator[](size_type index) const { return Expanded()[index]; }
    CGlyphPoint& front() { return Expanded().front(); }
    const CGlyphPoint& front() const { return Expanded().front(); }
    CGlyphPoint& back() { return Expanded().back(); }
    const CGlyphPoint& back() const { return Expanded().back(); }
    CGlyphPoint* data() { return Expanded().data(); }
    const CGlyphPoint* data() const { return Expanded().data(); }

    iterator begin() { return Expanded().begin(); }
    iterator end() { return Expanded().end(); }
    const_iterator begin() const { return Expanded().begin(); }
    const_iterator end() const { return Expanded().end(); }
    const_iterator cbegin() const { return Expanded().cbegin(); }
    const_iterator cend() const { return Expanded().cend(); }

    void push_back(const CGlyphPoint& point) { Expanded().push_back(point); }
    template <typename... Args>
    CGlyphPoint& emplace_back(Args&&... args)
    {
        return Expanded().emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { Expanded().pop_back(); }
    template <typename... Args>
    iterator insert(const_iterator at, Args&&... args)
    {
        return Expanded().insert(at, std::forward<Args>(args)...);
    }
    iterator insert(const_iterator at, std::initializer_list<CGlyphPoint> points)
    {
        return Expanded().insert(at, points);
    }
    iterator erase(const_iterator at) { return Expanded().erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return Expanded().erase(first, last); }
    template <typename... Args>
    void assign(Args&&... args)
    {
        Expanded().assign(std::forward<Args>(args)...);
    }
    void assign(std::initializer_list<CGlyphPoint> points) { Expanded().assign(points); }
    void reserve(size_type count) { Expanded().reserve(count); }
    void resize(size_type count) { Expanded().resize(count); }
    void resize(size_type count, const CGlyphPoint& point) { Expanded().resize(count, point); }
    size_type capacity() const { return Expanded().capacity(); }
    void shrink_to_fit() { Expanded().shrink_to_fit(); }
    void swap(Points& points) { Expanded().swap(points); }

    // Point by point, whichever form either side is in.
    bool operator==(const CharOutline& other) const;
    bool operator==(const Points& points) const;

private:
    // The compact form in the storage: a null first word, where a vector
    // keeps the start of its block, which a vector never has while its
    // second word (the end of its points) is set. The layout is checked by
    // a test; the type's size here.
    struct Compact {
        void* zero;
        uint8_t* bytes;
        uint32_t pointCount;
        uint32_t byteCount;
    };
    static_assert(sizeof(Compact) == sizeof(Points));

    Points& Vector() noexcept { return *std::launder(reinterpret_cast<Points*>(m_storage)); }
    const Points& Vector() const noexcept { return *std::launder(reinterpret_cast<const Points*>(m_storage)); }
    // The compact bytes, or null while a vector is held.
    uint8_t* CompactPointer() const noexcept
    {
        void* words[2];
        std::memcpy(words, m_storage, sizeof(words));
        return words[0] == nullptr ? static_cast<uint8_t*>(words[1]) : nullptr;
    }
    Compact CompactHeader() const noexcept
    {
        Compact compact;
        std::memcpy(&compact, m_storage, sizeof(compact));
        return compact;
    }

    Points& Expand();
    // The vector, empty in place of a compact form, which is freed unread.
    Points& DropCompact() noexcept;
    // Frees whichever form is held; the storage then holds nothing until
    // HoldCompact or a vector is placed in it.
    void Release() noexcept;
    static uint8_t* CopyCompactBytes(const uint8_t* bytes, uint32_t byteCount);
    void HoldCompact(uint8_t* bytes, uint32_t pointCount, uint32_t byteCount) noexcept;
    bool EqualsPoints(const Points& points) const;

    // Mutable: a const read expands the outline in place.
    alignas(Points) mutable unsigned char m_storage[sizeof(Points)];
};
