#pragma once
// The bytes of a GPOS table that some lookups or subtables reach: their own
// and those of everything their offsets lead to (coverage, class
// definitions, pair sets, anchors, rule sets, device tables, the real
// subtable behind an Extension), of every lookup type, with every offset
// field on the way. An edited save copies only these bytes, moved closer
// together, and points each offset field at where its target went, so that
// a subtable the edit replaced is not carried along, however the font
// interleaved it with what stays.
//
// Every offset of a layout table counts forward from the structure that
// holds it, so all that a structure reaches lies at or after it. Where a
// structure cannot be read whole, is of a form this reader does not know,
// or the table asks for more reading than its length allows, every byte from
// it to the end of the table is taken as reached and nothing in there is
// moved apart: whatever it might reach is kept where it was.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

struct GposByteSpan {
    size_t begin = 0;
    size_t end = 0;
};

// An offset of the table: the field at `at` counts from `base` to `target`,
// in 16 bits or (an Extension's) 32.
struct GposOffsetField {
    size_t at = 0;
    size_t base = 0;
    size_t target = 0;
    bool wide = false;
};

class GposReach {
public:
    // A reach that only measures (`keepOffsets` false) does not list the
    // offset fields, which a table of 16-bit offsets has millions of.
    explicit GposReach(const QByteArray& table, bool keepOffsets = true);

    void AddLookup(size_t at);
    void AddSubtable(uint16_t type, size_t at);
    // Bytes kept for their own sake, whatever they hold.
    void AddBytes(size_t begin, size_t end);

    // The bytes reached, in order, joined where fewer than `gap` bytes lie
    // between them.
    std::vector<GposByteSpan> Reached(size_t gap) const;
    // The offset fields inside them.
    const std::vector<GposOffsetField>& Offsets() const { return m_offsets; }

private:
    enum class Node : uint8_t;

    void Visit(Node node, size_t at, uint32_t param);
    void Walk(Node node, size_t at, uint32_t param);
    void Child(Node node, size_t base, size_t field, uint32_t param = 0);
    void Own(size_t at, size_t size);
    void Subtable(uint16_t type, size_t at);
    void AdjustmentSubtable(uint16_t type, size_t at);
    void AttachmentSubtable(uint16_t type, size_t at);
    void ContextSubtable(size_t at);
    void ChainedContextSubtable(size_t at);
    void OffsetList(size_t at, Node child, uint32_t param);
    void AnchorMatrix(size_t at, uint32_t classes);
    void ValueDevices(size_t recordAt, uint16_t format, size_t base);
    void Spend(uint64_t records);

    QByteArray m_bytes;
    uint64_t m_budget = 0;
    bool m_exhausted = false;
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
    std::vector<GposByteSpan> m_own;
    std::vector<GposOffsetField> m_offsets;
};
