#pragma once
// How much a table may expand to while it is read. OpenType lets records
// share offsets, so a small table can name the same subtable, list or run of
// records many times over; read naively, a few kilobytes become gigabytes.
// Every reader of such a table spends from one budget per table for the
// records it produces, and a table that needs more than its budget is
// damaged: spend() throws ReadBudgetExceeded, a ByteReadError that a caller
// may report as any other read beyond the data or tell apart, naming the limit.
//
// The budget grows with the table's own length, so an honest table of any
// size fits, and has a floor, so that a small table with a few legitimate
// wide ranges (one Coverage range standing for thousands of glyphs) fits too.
// GPOS and GSUB give it only the bytes their lookups reach (GposReadBudget,
// GsubReadBudget): bytes nothing points at must not let them expand further.
//
// What a table stands for and what a read holds are bounded apart. A part
// many names share (a pair set, a Coverage) is read and held once, yet each
// name stands for its records, which a page or an export may still walk:
// spend() counts those, up to kPerByte a byte. Every record a read makes and
// keeps costs memory, shared or not: hold() counts those, up to one for
// every two bytes, what an honest table of that length holds at most (each
// record it holds takes two bytes of it or more: a glyph, a value), so that
// what a read keeps grows with the bytes, never with how often they are
// named.

#include "formats/ByteReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class ReadBudgetExceeded : public ByteReadError {
public:
    explicit ReadBudgetExceeded(uint64_t limit) : m_limit(limit) {}
    // The budget the table went past.
    uint64_t limit() const { return m_limit; }

private:
    uint64_t m_limit;
};

class ReadBudget {
public:
    // Records a table may produce for each of its bytes, and at least.
    static constexpr uint64_t kPerByte = 8;
    static constexpr uint64_t kFloor = uint64_t{1} << 20;
    // The table's bytes for each record a read may hold, and the records
    // it may hold at least.
    static constexpr uint64_t kBytesPerHeld = 2;
    static constexpr uint64_t kHeldFloor = kFloor;

    explicit ReadBudget(size_t tableLength)
        : m_total(std::max(kFloor, kPerByte * uint64_t(tableLength))), m_left(m_total),
          m_heldTotal(std::max(kHeldFloor, uint64_t(tableLength) / kBytesPerHeld)), m_heldLeft(m_heldTotal)
    {
    }

    void spend(uint64_t records)
    {
        if (records > m_left)
            throw ReadBudgetExceeded(m_total);
        m_left -= records;
    }
    // Throws, spending nothing, when `records` would go past what is left:
    // a part that tells what it expands to before it is read is let go
    // whole, and the budget stays for the parts after it.
    void require(uint64_t records) const
    {
        if (records > m_left)
            throw ReadBudgetExceeded(m_total);
    }
    uint64_t left() const { return m_left; }

    // Records made and kept, however many names share them; throws,
    // holding nothing, past what the table may hold.
    void hold(uint64_t records)
    {
        if (records > m_heldLeft)
            throw ReadBudgetExceeded(m_heldTotal);
        m_heldLeft -= records;
    }
    // Throws, holding nothing, when `records` would go past what is left:
    // a read that makes its records one by one stops at the first too many.
    void requireHeld(uint64_t records) const
    {
        if (records > m_heldLeft)
            throw ReadBudgetExceeded(m_heldTotal);
    }
    uint64_t heldLeft() const { return m_heldLeft; }

private:
    uint64_t m_total;
    uint64_t m_left;
    uint64_t m_heldTotal;
    uint64_t m_heldLeft;
};
