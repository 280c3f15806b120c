#pragma once
// Arrays of fixed-size big-endian records decoded straight into a vector.
// The caller takes the array's bytes from a ByteReader, which checks them as
// a whole; AssignRecords then sizes the vector once and constructs every
// element from its bytes, with no zero fill written over afterwards. Tables
// of a 65,535-glyph font hold arrays of tens of thousands of records.

#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

inline uint16_t BigEndianU16(const uint8_t* at)
{
    return uint16_t(at[0] << 8 | at[1]);
}

inline uint32_t BigEndianU24(const uint8_t* at)
{
    return uint32_t{at[0]} << 16 | uint32_t{at[1]} << 8 | at[2];
}

inline uint32_t BigEndianU32(const uint8_t* at)
{
    return qFromBigEndian<uint32_t>(at);
}

// A random-access walk over records of `Size` bytes; Decode(bytes) gives the
// record, and is a type without state.
template <typename Record, std::ptrdiff_t Size, typename Decode>
class BigEndianRecordWalk {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using pointer = const Record*;
    using reference = Record;

    explicit BigEndianRecordWalk(const uint8_t* at) : m_at(at) {}
    Record operator*() const { return Decode()(m_at); }
    Record operator[](difference_type n) const { return Decode()(m_at + n * Size); }
    BigEndianRecordWalk& operator++() { return *this += 1; }
    BigEndianRecordWalk& operator--() { return *this -= 1; }
    BigEndianRecordWalk& operator+=(difference_type n)
    {
        m_at += n * Size;
        return *this;
    }
    BigEndianRecordWalk& operator-=(difference_type n) { return *this += -n; }
    BigEndianRecordWalk operator+(difference_type n) const { return BigEndianRecordWalk(m_at + n * Size); }
    difference_type operator-(const BigEndianRecordWalk& other) const { return (m_at - other.m_at) / Size; }
    auto operator<=>(const BigEndianRecordWalk& other) const = default;

private:
    const uint8_t* m_at;
};

// Replaces `records` with the records of `bytes`, whose size is a multiple of
// Size (the whole records the caller took).
template <std::ptrdiff_t Size, typename Decode, typename Record>
void AssignRecords(std::vector<Record>& records, std::span<const uint8_t> bytes)
{
    using Walk = BigEndianRecordWalk<Record, Size, Decode>;
    const size_t whole = bytes.size() / Size * Size;
    records.assign(Walk(bytes.data()), Walk(bytes.data() + whole));
}

// The 16-bit words of `bytes`, as uint16_t or int16_t.
template <typename Word>
struct BigEndianWord {
    Word operator()(const uint8_t* at) const { return Word(BigEndianU16(at)); }
};

template <typename Word>
void AssignWords(std::vector<Word>& words, std::span<const uint8_t> bytes)
{
    AssignRecords<2, BigEndianWord<Word>>(words, bytes);
}
