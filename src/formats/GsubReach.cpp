/*
 * Measures how many bytes of a GSUB table its lookups reach and sizes a read budget from that.
 * TableSubtable claims a subtable's own bytes with Own and names what it points at with Child;
 * TableNode does the same for the glyph sequences, ligature sets and ligatures named that way. A
 * type, format or node that neither knows ends in UnknownForm.
 */
#include "formats/GsubReach.h"

#include <algorithm>

GsubReach::GsubReach(const QByteArray& table)
    : LayoutReach(table, false, {.context = 5, .chainedContext = 6, .extension = 7})
{
}

void GsubReach::TableSubtable(uint16_t type, size_t at)
{
    const ByteReader table(Bytes());
    // Format 2 is accepted for type 1 alone; the other types must be format 1.
    if (table.u16At(at) != 1 && !(type == 1 && table.u16At(at) == 2))
        throw UnknownForm();
    switch (type) {
    case 1: {
        // Format 1 holds a delta, format 2 a substitute per covered glyph.
        const bool listed = table.u16At(at) == 2;
        Own(at, listed ? 6 + 2 * size_t(table.u16At(at + 4)) : 6);
        Child(kCoverageNode, at, at + 2);
        return;
    }
    case 2:
    case 3:
    case 4: {
        const uint16_t count = table.u16At(at + 4);
        Own(at, 6 + 2 * size_t(count));
        Spend(count);
        Child(kCoverageNode, at, at + 2);
        for (size_t i = 0; i < count; ++i)
            Child(type == 4 ? kLigatureSetNode : kGlyphSequenceNode, at, at + 6 + 2 * i);
        return;
    }
    case 8:
        ReverseChainSubtable(at);
        return;
    default:
        throw UnknownForm();
    }
}

void GsubReach::TableNode(NodeKind node, size_t at, uint32_t)
{
    const ByteReader table(Bytes());
    switch (node) {
    case kGlyphSequenceNode:
        Own(at, 2 + 2 * size_t(table.u16At(at)));
        return;
    case kLigatureSetNode:
        OffsetList(at, kLigatureNode, 0);
        return;
    // A count of 3 claims 4 + 2 * 2 = 8 bytes. The max lifts a count of 0 to 1, since 0 - 1 would
    // turn into a huge size.
    case kLigatureNode:
        // The ligature glyph, then the components after the first.
        Own(at, 4 + 2 * size_t(std::max<uint16_t>(table.u16At(at + 2), 1) - 1));
        return;
    default:
        throw UnknownForm();
    }
}

// Its coverage, the backtrack and lookahead coverages, then a substitute per
// covered glyph.
void GsubReach::ReverseChainSubtable(size_t at)
{
    // The coverage offset is skipped here because it is passed by itself, as at + 2.
    ByteReader in = ByteReader(Bytes()).from(at);
    in.skip(4);
    CoverageSequences(at, in, 2, 2, {at + 2});
}

uint64_t GsubReachedLength(const ByteReader& table)
{
    GsubReach reach(LayoutReachBytes(table));
    return LayoutReachedLength(table, reach);
}

ReadBudget GsubReadBudget(const ByteReader& table)
{
    return ReadBudget(size_t(GsubReachedLength(table)));
}
