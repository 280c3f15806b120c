#pragma once
// The bytes of a GSUB table that its lookups reach (LayoutReach.h), of
// every GSUB lookup type: besides what both layout tables share, the
// single, multiple, alternate and ligature substitutions with their glyph
// sequences, and the reverse chaining substitution. What GSUB may expand to
// as it is read grows with these bytes, not with the table's length: bytes
// that nothing points at are never read, and must not let what is read
// expand further.

#include "formats/ByteReader.h"
#include "formats/LayoutReach.h"
#include "formats/ReadBudget.h"

#include <cstdint>

class GsubReach : public LayoutReach {
public:
    // Only measures: nothing moves GSUB's bytes, so no offset field is listed.
    explicit GsubReach(const QByteArray& table);

private:
    enum GsubNode : NodeKind {
        // A count and as many glyphs: a Sequence or an AlternateSet.
        kGlyphSequenceNode = kFirstTableNode,
        kLigatureSetNode,
        kLigatureNode,
    };

    void TableSubtable(uint16_t type, size_t at) override;
    void TableNode(NodeKind node, size_t at, uint32_t param) override;
    void ReverseChainSubtable(size_t at);
};

// The bytes of the table its lists and lookups reach (LayoutReachedLength).
uint64_t GsubReachedLength(const ByteReader& table);

ReadBudget GsubReadBudget(const ByteReader& table);
