#pragma once
// The bytes of a layout table (GPOS or GSUB) that some lookups or subtables
// reach: their own and those of everything their offsets lead to, with
// every offset field on the way. The parts both tables share are walked
// here: lookups, coverage and class definitions, the (chained) context
// subtables and their rules, and the Extension subtable that stands for
// another; each table's own subtable kinds are walked by its subclass
// (GposReach, GsubReach).
//
// Every offset of a layout table counts forward from the structure that
// holds it, so all that a structure reaches lies at or after it. Where a
// structure cannot be read whole, is of a form the walker does not know,
// or the table asks for more reading than its length allows, every byte from
// it to the end of the table is taken as reached and nothing in there is
// moved apart: whatever it might reach is kept where it was.

#include "formats/ByteReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

struct LayoutByteSpan {
    size_t begin = 0;
    size_t end = 0;
};

// An offset of the table: the field at `at` counts from `base` to `target`,
// in 16 bits or (an Extension's) 32.
struct LayoutOffsetField {
    size_t at = 0;
    size_t base = 0;
    size_t target = 0;
    bool wide = false;
};

class LayoutReach {
public:
    virtual ~LayoutReach() = default;

    void AddLookup(size_t at);
    void AddSubtable(uint16_t type, size_t at);
    // Bytes kept for their own sake, whatever they hold.
    void AddBytes(size_t begin, size_t end);

    // The bytes reached, in order, joined where fewer than `gap` bytes lie
    // between them.
    std::vector<LayoutByteSpan> Reached(size_t gap) const;
    // The offset fields inside them.
    const std::vector<LayoutOffsetField>& Offsets() const { return m_offsets; }

protected:
    // The lookup types that mean the same in both tables, by their number
    // in this one.
    struct SharedTypes {
        uint16_t context = 0;
        uint16_t chainedContext = 0;
        uint16_t extension = 0;
    };
    // The kinds of structure walked; a table's own kinds number from
    // kFirstTableNode on.
    using NodeKind = uint8_t;
    enum SharedNode : NodeKind {
        kLookupNode,
        kSubtableNode,
        kCoverageNode,
        kClassDefNode,
        kRuleSetNode,
        kRuleNode,
        kChainRuleSetNode,
        kChainRuleNode,
        kFirstTableNode,
    };
    // A form the walker does not know: what it reaches is not known either.
    struct UnknownForm {};

    // A reach that only measures (`keepOffsets` false) does not list the
    // offset fields, which a table of 16-bit offsets has millions of.
    LayoutReach(const QByteArray& table, bool keepOffsets, SharedTypes types);

    // A subtable of a lookup type of this table's own (throws UnknownForm
    // for a type it does not know), and a structure of a kind of its own.
    virtual void TableSubtable(uint16_t type, size_t at) = 0;
    virtual void TableNode(NodeKind node, size_t at, uint32_t param) = 0;

    const QByteArray& Bytes() const { return m_bytes; }
    // Walks the structure at `at` once, however many offsets name it.
    void Visit(NodeKind node, size_t at, uint32_t param);
    // The offset in the field at `field`, counted from `base`: a null one
    // leads nowhere.
    void Child(NodeKind node, size_t base, size_t field, uint32_t param = 0);
    // The structure's own bytes; throws ByteReadError past the table.
    void Own(size_t at, size_t size);
    // A count and as many offsets from the list's start, each to a `child`.
    void OffsetList(size_t at, NodeKind child, uint32_t param);
    // Records the walk reads one by one, spent from its own bound.
    void Spend(uint64_t records);
    // The rest of the structure at `at` from `in` (a reader from `at`):
    // `sequences` counts, each of as many coverage offsets, then a count of
    // records of `recordSize` bytes. Walks those coverages and `coverages`,
    // the fields of those before it.
    void CoverageSequences(size_t at, ByteReader in, int sequences, size_t recordSize, std::vector<size_t> coverages);

private:
    void Walk(NodeKind node, size_t at, uint32_t param);
    void Subtable(uint16_t type, size_t at);
    void ExtensionSubtable(size_t at);
    void ContextSubtable(size_t at);
    void ChainedContextSubtable(size_t at);
    // Takes every byte from `at` to the end as reached.
    void ReachToEnd(size_t at);

    QByteArray m_bytes;
    SharedTypes m_types;
    uint64_t m_budget = 0;
    bool m_exhausted = false;
    // The first byte of the run to the table's end already reached.
    size_t m_reachedToEnd = SIZE_MAX;
    bool m_keepOffsets = true;
    // Structures walked, by place, kind and what the kind was read with
    // (a table is at most 4 GB long, so place and kind share one word).
    struct Seen {
        uint64_t placeAndNode = 0;
        uint32_t param = 0;
        bool operator==(const Seen&) const = default;
    };
    struct SeenHash {
        size_t operator()(const Seen& seen) const
        {
            return std::hash<uint64_t>()(seen.placeAndNode * 0x9E3779B97F4A7C15ull ^ seen.param);
        }
    };
    std::unordered_set<Seen, SeenHash> m_seen;
    std::vector<LayoutByteSpan> m_own;
    std::vector<LayoutOffsetField> m_offsets;
};

// The bytes of the table that its header, the records of its script,
// feature and lookup lists, and what every lookup of its LookupList reaches
// (walked by `reach`, made over the same table) come to, each counted once
// however many offsets lead to it. A Script, LangSys or Feature that lies
// outside the table adds nothing, as the lists' reader reads it as empty. A
// table whose header or lists cannot be read counts its whole length.
uint64_t LayoutReachedLength(const ByteReader& table, LayoutReach& reach);

// The table's bytes for a reach, without copying them.
QByteArray LayoutReachBytes(const ByteReader& table);
