/*
 * Keeps a glyph outline in one storage block, either as a live vector or as a plain header
 * pointing to encoded bytes that the outline owns. Loading encodes the points where it can, and
 * the first access to them decodes into a vector for good. Copies and moves keep the source's
 * form, and comparison leaves both sides as they are. Whatever replaces the content must first
 * release the form held, then place the new one.
 */
#include "model/CharOutline.h"

#include "formats/Type2Encoder.h"
#include "geometry/OutlineArena.h"
#include "model/CharOutlineCode.h"

#include <algorithm>

CharOutline::CharOutline(const CharOutline& other)
{
    if (const uint8_t* bytes = other.CompactPointer()) {
        const Compact compact = other.CompactHeader();
        // The bytes are duplicated still encoded, so copying a record does not expand its outline.
        HoldCompact(CopyCompactBytes(bytes, compact.byteCount), compact.pointCount, compact.byteCount);
    } else {
        new (m_storage) Points(other.Vector());
    }
}

CharOutline::CharOutline(CharOutline&& other) noexcept
{
    if (other.IsCompact()) {
        std::memcpy(m_storage, other.m_storage, sizeof(m_storage));
        // The bytes now belong to this object; the source becomes an empty vector so that its
        // destructor does not free them too.
        new (other.m_storage) Points();
    } else {
        new (m_storage) Points(std::move(other.Vector()));
    }
}

CharOutline& CharOutline::operator=(const CharOutline& other)
{
    if (this == &other)
        return *this;
    if (const uint8_t* bytes = other.CompactPointer()) {
        const Compact compact = other.CompactHeader();
        // Copied before Release, so that an exception while allocating leaves the present outline
        // whole.
        uint8_t* copy = CopyCompactBytes(bytes, compact.byteCount);
        Release();
        HoldCompact(copy, compact.pointCount, compact.byteCount);
    } else {
        DropCompact() = other.Vector();
    }
    return *this;
}

CharOutline& CharOutline::operator=(CharOutline&& other) noexcept
{
    if (this == &other)
        return *this;
    if (other.IsCompact()) {
        Release();
        std::memcpy(m_storage, other.m_storage, sizeof(m_storage));
        new (other.m_storage) Points();
    } else {
        DropCompact() = std::move(other.Vector());
    }
    return *this;
}

// A compact outline holds no vector the argument could be part of, and an
// expanded one assigns as a vector does, to itself included.
CharOutline& CharOutline::operator=(const Points& points)
{
    DropCompact() = points;
    return *this;
}

CharOutline& CharOutline::operator=(Points&& points) noexcept
{
    DropCompact() = std::move(points);
    return *this;
}

CharOutline& CharOutline::operator=(std::initializer_list<CGlyphPoint> points)
{
    DropCompact().assign(points);
    return *this;
}

// An expanded outline keeps its capacity, as a vector does; a compact one gives up its bytes
// without being decoded.
void CharOutline::clear() noexcept { DropCompact().clear(); }

void CharOutline::AssignLoaded(std::span<const CGlyphPoint> points, OutlinePointBox& box)
{
    // The buffer is reused by later loads on the thread, so the outline takes its own copy of the
    // exact length below.
    thread_local std::vector<uint8_t> encoded;
    const size_t length = EncodeCompactOutline(points, encoded, box);
    // Length 0 selects the vector form. An outline without points has to come this way, since
    // empty() takes every compact form to have points.
    if (length == 0) {
        // A block of the exact size, as the load gives every outline.
        Points& held = DropCompact() = Points(points.begin(), points.end());
        box = OutlinePointBounds(held);
        return;
    }
    uint8_t* copy = CopyCompactBytes(encoded.data(), length);
    Release();
    HoldCompact(copy, uint32_t(points.size()), uint32_t(length));
}

uint8_t* CharOutline::CopyCompactBytes(const uint8_t* bytes, uint32_t byteCount)
{
    auto* copy = static_cast<uint8_t*>(OutlineArena::AllocateOrNew(byteCount, 1));
    std::memcpy(copy, bytes, byteCount);
    return copy;
}

void CharOutline::HoldCompact(uint8_t* bytes, uint32_t pointCount, uint32_t byteCount) noexcept
{
    // The null first word is what marks the form as compact, so `bytes` must not be null. Nothing
    // is destroyed here: the caller has already released the old content.
    const Compact compact{nullptr, bytes, pointCount, byteCount};
    std::memcpy(m_storage, &compact, sizeof(compact));
}

CharOutline::Points& CharOutline::DropCompact() noexcept
{
    if (IsCompact()) {
        Release();
        // After Release the storage holds no object, so a vector must be built before Vector() may
        // refer to it.
        new (m_storage) Points();
    }
    return Vector();
}

CharOutline::Points& CharOutline::Expand()
{
    const Compact compact = CompactHeader();
    // Allocated and decoded before the bytes are freed, so an exception here leaves the compact
    // form in place.
    Points points(compact.pointCount);
    DecodeCompactOutline({compact.bytes, compact.byteCount}, compact.pointCount, points.data());
    OutlineArena::ReleaseOrDelete(compact.bytes, compact.byteCount);
    // The header needs no destructor, so the vector is simply built over it.
    new (m_storage) Points(std::move(points));
    return Vector();
}

void CharOutline::Release() noexcept
{
    if (IsCompact()) {
        const Compact compact = CompactHeader();
        // The byte count goes back with the block and must be the one it was allocated with.
        OutlineArena::ReleaseOrDelete(compact.bytes, compact.byteCount);
    } else {
        Vector().~Points();
    }
}

bool CharOutline::operator==(const CharOutline& other) const
{
    if (IsCompact() && other.IsCompact()) {
        // The form is made by one encoder from the points alone: equal
        // points give equal bytes.
        const Compact mine = CompactHeader(), theirs = other.CompactHeader();
        return mine.pointCount == theirs.pointCount && mine.byteCount == theirs.byteCount
            && std::memcmp(mine.bytes, theirs.bytes, mine.byteCount) == 0;
    }
    // With mixed forms the compact side does the comparing, as only it needs decoding.
    if (other.IsCompact())
        return other.EqualsPoints(Vector());
    return EqualsPoints(other.Vector());
}

bool CharOutline::operator==(const Points& points) const { return EqualsPoints(points); }

bool CharOutline::EqualsPoints(const Points& points) const
{
    if (!IsCompact())
        return Vector() == points;
    const Compact compact = CompactHeader();
    if (compact.pointCount != points.size())
        return false;
    // Compared without expanding: a comparison leaves both sides as they were.
    thread_local Points decoded;
    // The scratch vector keeps its capacity between calls, so repeated comparisons seldom
    // allocate.
    decoded.resize(compact.pointCount);
    DecodeCompactOutline({compact.bytes, compact.byteCount}, compact.pointCount, decoded.data());
    return std::equal(decoded.begin(), decoded.end(), points.begin());
}
