#pragma once
// The bytes of a GPOS table that a lookup or a subtable reaches: its own
// and those of everything its offsets lead to (coverage, class definitions,
// pair sets, anchors, rule sets, device tables, the real subtable behind an
// Extension), of every lookup type. An edited save copies only the spans
// some kept part of the font still reaches, so that a subtable the edit
// replaced is not carried along.
//
// Every offset of a layout table counts forward from the structure that
// holds it, so all that a structure reaches lies at or after it. Where a
// structure cannot be read whole, is of a form this reader does not know,
// or the table asks for more reading than its length allows, the span runs
// to the end of the table: whatever it might reach is kept.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

struct GposByteSpan {
    size_t begin = 0;
    size_t end = 0;
};

class GposReach {
public:
    explicit GposReach(const QByteArray& table);

    // From the first to the last byte the lookup table at `at` reaches.
    GposByteSpan OfLookup(size_t at);
    // The same for a subtable of lookup type `type` at `at`.
    GposByteSpan OfSubtable(uint16_t type, size_t at);

private:
    enum class Node : uint8_t;
    using Key = std::tuple<Node, size_t, uint32_t>;

    GposByteSpan Of(Node node, size_t at, uint32_t param);
    GposByteSpan Walk(Node node, size_t at, uint32_t param);
    GposByteSpan Subtable(uint16_t type, size_t at);
    GposByteSpan AdjustmentSubtable(uint16_t type, size_t at);
    GposByteSpan AttachmentSubtable(uint16_t type, size_t at);
    GposByteSpan ContextSubtable(size_t at);
    GposByteSpan ChainedContextSubtable(size_t at);
    GposByteSpan OffsetList(size_t at, Node child, uint32_t param);
    GposByteSpan AnchorMatrix(size_t at, uint32_t classes);
    GposByteSpan ChainRule(size_t at);
    void JoinValueDevices(GposByteSpan& span, size_t recordAt, uint16_t format, size_t base);
    void Join(GposByteSpan& span, Node node, size_t base, uint16_t offset, uint32_t param = 0);

    QByteArray m_bytes;
    uint64_t m_budget = 0;
    bool m_exhausted = false;
    std::map<Key, GposByteSpan> m_known;
};
