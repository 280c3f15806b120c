/*
 * Walks the structures of a layout table from given starting places and collects the spans of
 * bytes they cover. The public Add calls for lookups and subtables go through Visit, which skips
 * what is already covered, charges the budget and turns a failed read into a run to the table's
 * end. Walk then picks the handler for the kind, which claims the structure's bytes and follows
 * its offsets through Child back into Visit. Spans gather unsorted and overlapping until Reached
 * sorts and joins them. LayoutReachedLength feeds in a whole table's header and lists and adds up
 * the result.
 */
#include "formats/LayoutReach.h"

#include "formats/ReadBudget.h"

#include <algorithm>

namespace {

// With this flag bit set, a lookup ends with one more 16-bit field after its subtable offsets.
constexpr uint16_t kUseMarkFilteringSet = 0x0010;
constexpr size_t kExtensionReachSize = 8;

} // namespace

// The budget is set once from the table's length and shared by all later Add calls.
LayoutReach::LayoutReach(const QByteArray& table, bool keepOffsets, SharedTypes types)
    : m_bytes(table), m_types(types), m_budget(ReadBudget(size_t(table.size())).left()), m_keepOffsets(keepOffsets)
{
}

void LayoutReach::AddLookup(size_t at)
{
    Visit(kLookupNode, at, 0);
}

void LayoutReach::AddSubtable(uint16_t type, size_t at)
{
    Visit(kSubtableNode, at, type);
}

// Only the end is clipped: in a 100-byte table, 120 to 130 becomes the reversed span 120 to 100,
// which Reached drops.
void LayoutReach::AddBytes(size_t begin, size_t end)
{
    m_own.push_back({begin, std::min(end, size_t(m_bytes.size()))});
}

std::vector<LayoutByteSpan> LayoutReach::Reached(size_t gap) const
{
    std::vector<LayoutByteSpan> spans = m_own;
    std::erase_if(spans, [](const LayoutByteSpan& span) { return span.begin >= span.end; });
    std::sort(spans.begin(), spans.end(),
              [](const LayoutByteSpan& a, const LayoutByteSpan& b) { return a.begin < b.begin; });
    std::vector<LayoutByteSpan> joined;
    for (const LayoutByteSpan& span : spans) {
        // With a gap of 4, a span ending at 10 takes in one starting at 13 but not one starting at
        // 14. The maximum matters when the new span lies wholly inside the previous one.
        if (!joined.empty() && span.begin < joined.back().end + gap)
            joined.back().end = std::max(joined.back().end, span.end);
        else
            joined.push_back(span);
    }
    return joined;
}

void LayoutReach::Visit(NodeKind node, size_t at, uint32_t param)
{
    const size_t end = size_t(m_bytes.size());
    if (m_exhausted) {
        AddBytes(at, end);
        return;
    }
    // Everything from a structure that could not be read to the end is
    // reached already, and all a structure there reaches lies after it: a
    // damaged table whose offsets lead there many times costs nothing more.
    if (at >= m_reachedToEnd)
        return;
    // Place 0x1234 and kind 2 pack into 0x123402. The parameter belongs to the key because the
    // same bytes read as another lookup type lead elsewhere. The entry is made before the walk, so
    // a structure met again during its own walk is not entered twice.
    if (!m_seen.insert({(uint64_t(at) << 8) | uint64_t(node), param}).second)
        return;
    // Failures stop here rather than at the caller, so a parent goes on to its next child after a
    // damaged one. Spans recorded before the failure stay and merge in Reached.
    try {
        Spend(1);
        Walk(node, at, param);
    } catch (const ReadBudgetExceeded&) {
        m_exhausted = true;
        ReachToEnd(at);
    } catch (const ByteReadError&) {
        ReachToEnd(at);
    } catch (const UnknownForm&) {
        ReachToEnd(at);
    }
}

void LayoutReach::ReachToEnd(size_t at)
{
    AddBytes(at, size_t(m_bytes.size()));
    m_reachedToEnd = std::min(m_reachedToEnd, at);
}

void LayoutReach::Spend(uint64_t records)
{
    // Tested before subtracting, since the unsigned budget would wrap round to a huge value.
    if (records > m_budget)
        throw ReadBudgetExceeded(0);
    m_budget -= records;
}

void LayoutReach::Own(size_t at, size_t size)
{
    // Called only for its range check, which has to throw before a span past the table is
    // recorded.
    ByteReader(m_bytes).sub(at, size);
    m_own.push_back({at, at + size});
}

void LayoutReach::Child(NodeKind node, size_t base, size_t field, uint32_t param)
{
    const uint16_t offset = ByteReader(m_bytes).u16At(field);
    if (offset == 0)
        return;
    // Listed before the visit, so a field is kept even when its target was walked earlier through
    // another offset.
    if (m_keepOffsets)
        m_offsets.push_back({field, base, base + offset, false});
    Visit(node, base + offset, param);
}

void LayoutReach::OffsetList(size_t at, NodeKind child, uint32_t param)
{
    const uint16_t count = ByteReader(m_bytes).u16At(at);
    // Claiming the bytes first refuses a count that overruns the table before any offset is
    // followed. A count of 3 takes 8 bytes, with offsets at 2, 4 and 6.
    Own(at, 2 + 2 * size_t(count));
    Spend(count);
    for (size_t i = 0; i < count; ++i)
        Child(child, at, at + 2 + 2 * i, param);
}

void LayoutReach::Walk(NodeKind node, size_t at, uint32_t param)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    switch (node) {
    case kLookupNode: {
        const uint16_t type = in.u16();
        const uint16_t flag = in.u16();
        const uint16_t count = in.u16();
        // Two subtables and a mark filtering set give 6 + 4 + 2 = 12 bytes. The lookup type
        // travels on as the children's parameter.
        Own(at, 6 + 2 * size_t(count) + ((flag & kUseMarkFilteringSet) ? 2 : 0));
        for (size_t i = 0; i < count; ++i)
            Child(kSubtableNode, at, at + 6 + 2 * i, type);
        return;
    }
    case kSubtableNode:
        Subtable(uint16_t(param), at);
        return;
    case kCoverageNode:
    case kClassDefNode: {
        // Format 1 of a class definition has a start glyph before its count, hence the count at 4
        // and a head of 6 bytes. Format 2 is alike for both kinds: 3 ranges take 4 + 18 = 22
        // bytes. Neither kind holds offsets, so the walk ends here.
        const uint16_t format = in.u16();
        if (format == 1 && node == kCoverageNode)
            Own(at, 4 + 2 * size_t(in.u16()));
        else if (format == 1)
            Own(at, 6 + 2 * size_t(table.u16At(at + 4)));
        else if (format == 2)
            Own(at, 4 + 6 * size_t(in.u16()));
        else
            throw UnknownForm();
        return;
    }
    case kRuleSetNode:
        OffsetList(at, kRuleNode, 0);
        return;
    case kRuleNode: {
        const uint16_t glyphs = in.u16();
        const uint16_t records = in.u16();
        // The glyph count includes the first glyph, which is not stored; raising 0 to 1 keeps the
        // subtraction from going negative. Three glyphs and two records take 4 + 4 + 8 = 16 bytes.
        Own(at, 4 + 2 * size_t(std::max<uint16_t>(glyphs, 1) - 1) + 4 * size_t(records));
        return;
    }
    case kChainRuleSetNode:
        OffsetList(at, kChainRuleNode, 0);
        return;
    case kChainRuleNode:
        // Backtrack, input (less its first glyph) and lookahead sequences,
        // then the lookup records.
        in.skip(2 * size_t(in.u16()));
        in.skip(2 * size_t(std::max<uint16_t>(in.u16(), 1) - 1));
        in.skip(2 * size_t(in.u16()));
        in.skip(4 * size_t(in.u16()));
        // The reader's position counts from the rule's start, so after the last skip it is the
        // rule's size.
        Own(at, in.pos());
        return;
    default:
        TableNode(node, at, param);
        return;
    }
}

void LayoutReach::Subtable(uint16_t type, size_t at)
{
    // The numbers differ between the tables: a context subtable is type 5 in GSUB and 7 in GPOS.
    if (type == m_types.context)
        ContextSubtable(at);
    else if (type == m_types.chainedContext)
        ChainedContextSubtable(at);
    else if (type == m_types.extension)
        ExtensionSubtable(at);
    else
        TableSubtable(type, at);
}

void LayoutReach::ExtensionSubtable(size_t at)
{
    ByteReader in = ByteReader(m_bytes).sub(at, kExtensionReachSize);
    const uint16_t format = in.u16();
    const uint16_t realType = in.u16();
    const uint32_t offset = in.u32();
    // Refusing an extension that names the extension type again keeps extensions from chaining.
    if (format != 1 || realType == m_types.extension)
        throw UnknownForm();
    Own(at, kExtensionReachSize);
    if (m_keepOffsets)
        m_offsets.push_back({at + 4, at, at + offset, true});
    Visit(kSubtableNode, at + offset, realType);
}

void LayoutReach::ContextSubtable(size_t at)
{
    ByteReader in = ByteReader(m_bytes).from(at);
    const uint16_t format = in.u16();
    if (format == 1 || format == 2) {
        // The count is the last field of the head: at 4 in format 1, at 6 in format 2, where a
        // class definition offset comes before it.
        const size_t head = format == 2 ? 8 : 6;
        const uint16_t count = ByteReader(m_bytes).u16At(at + head - 2);
        Own(at, head + 2 * size_t(count));
        Spend(count);
        Child(kCoverageNode, at, at + 2);
        if (format == 2)
            Child(kClassDefNode, at, at + 4);
        for (size_t i = 0; i < count; ++i)
            Child(kRuleSetNode, at, at + head + 2 * i);
        return;
    }
    if (format != 3)
        throw UnknownForm();
    const uint16_t glyphs = in.u16();
    const uint16_t records = in.u16();
    // Two glyphs and one record take 6 + 4 + 4 = 14 bytes. The records name lookups by index, not
    // by offset, so they are claimed but not followed.
    Own(at, 6 + 2 * size_t(glyphs) + 4 * size_t(records));
    Spend(glyphs);
    for (size_t i = 0; i < glyphs; ++i)
        Child(kCoverageNode, at, at + 6 + 2 * i);
}

void LayoutReach::ChainedContextSubtable(size_t at)
{
    ByteReader in = ByteReader(m_bytes).from(at);
    const uint16_t format = in.u16();
    if (format == 1 || format == 2) {
        const size_t head = format == 2 ? 12 : 6;
        const uint16_t count = ByteReader(m_bytes).u16At(at + head - 2);
        Own(at, head + 2 * size_t(count));
        Spend(count);
        Child(kCoverageNode, at, at + 2);
        // Format 2 has three class definitions, at 4, 6 and 8, and its count at 10; in format 1
        // the loop does not run.
        for (size_t field = 4; format == 2 && field < 10; field += 2)
            Child(kClassDefNode, at, at + field);
        for (size_t i = 0; i < count; ++i)
            Child(kChainRuleSetNode, at, at + head + 2 * i);
        return;
    }
    if (format != 3)
        throw UnknownForm();
    // Backtrack, input and lookahead coverages, then the lookup records.
    CoverageSequences(at, in, 3, 4, {});
}

void LayoutReach::CoverageSequences(size_t at, ByteReader in, int sequences, size_t recordSize,
                                    std::vector<size_t> coverages)
{
    // Field places are only gathered here and followed once the whole structure is claimed and
    // paid for. For a format 3 subtable with counts 1, 2 and 1 they are 4, 8, 10 and 14 from its
    // start, and the record count is at 16.
    for (int sequence = 0; sequence < sequences; ++sequence) {
        const uint16_t count = in.u16();
        for (uint16_t i = 0; i < count; ++i) {
            coverages.push_back(at + in.pos());
            in.skip(2);
        }
    }
    in.skip(recordSize * size_t(in.u16()));
    Own(at, in.pos());
    Spend(coverages.size());
    for (size_t field : coverages)
        Child(kCoverageNode, at, field);
}

namespace {

// The records of the script and feature lists and the LookupList's own,
// added to `reach` as bytes kept for their own sake. A Script, LangSys or
// Feature that lies outside the table adds nothing, as the lists' reader
// reads it as empty; one named many times counts once.
class LayoutListBytes {
public:
    // Both arguments are held by reference and must outlive this object.
    LayoutListBytes(const ByteReader& table, LayoutReach& reach) : m_table(table), m_reach(reach) {}

    void ScriptList(size_t at)
    {
        const size_t count = m_table.u16At(at);
        Own(at, 2 + 6 * count);
        // Each record is a 4-byte tag and a 16-bit offset, so the offset of record 1 is at 2 + 6 +
        // 4 = 12.
        for (size_t i = 0; i < count; ++i)
            Tolerant([&] { Script(at + m_table.u16At(at + 2 + 6 * i + 4)); });
    }

    void FeatureList(size_t at)
    {
        const size_t count = m_table.u16At(at);
        Own(at, 2 + 6 * count);
        for (size_t i = 0; i < count; ++i) {
            Tolerant([&] {
                const size_t feature = at + m_table.u16At(at + 2 + 6 * i + 4);
                if (m_seen.insert(feature).second)
                    Own(feature, 4 + 2 * size_t(m_table.u16At(feature + 2)));
            });
        }
    }

    void LookupList(size_t at)
    {
        const size_t count = m_table.u16At(at);
        Own(at, 2 + 2 * count);
        // Needs no Tolerant, as Visit handles a lookup's failed reads itself: a broken lookup
        // counts to the table's end, where a broken script adds nothing.
        for (size_t i = 0; i < count; ++i)
            m_reach.AddLookup(at + m_table.u16At(at + 2 + 2 * i));
    }

    void Own(size_t at, size_t size)
    {
        // AddBytes would clip an overlong range silently; this check makes it throw instead.
        m_table.sub(at, size);
        m_reach.AddBytes(at, at + size);
    }

private:
    template <typename Read>
    static void Tolerant(Read read)
    {
        try {
            read();
        } catch (const ByteReadError&) {
            // Outside the table: reaches nothing.
        }
    }

    void Script(size_t at)
    {
        if (!m_seen.insert(at).second)
            return;
        const uint16_t defaultLangSys = m_table.u16At(at);
        const size_t count = m_table.u16At(at + 2);
        Own(at, 4 + 6 * count);
        if (defaultLangSys != 0)
            Tolerant([&] { LangSys(at + defaultLangSys); });
        // Each language system has its own Tolerant, so a bad one costs neither the script's bytes
        // nor the other systems.
        for (size_t i = 0; i < count; ++i)
            Tolerant([&] { LangSys(at + m_table.u16At(at + 4 + 6 * i + 4)); });
    }

    void LangSys(size_t at)
    {
        if (m_seen.insert(at).second)
            Own(at, 6 + 2 * size_t(m_table.u16At(at + 4)));
    }

    const ByteReader& m_table;
    LayoutReach& m_reach;
    // Scripts, language systems and features counted, by place: none of
    // them overlaps another of a different kind in a valid table, and one
    // that does only counts less.
    std::unordered_set<size_t> m_seen;
};

} // namespace

uint64_t LayoutReachedLength(const ByteReader& table, LayoutReach& reach)
{
    try {
        LayoutListBytes lists(table, reach);
        // Version 1.1 of either table adds a 32-bit FeatureVariations offset.
        const bool variations = table.u16At(2) != 0;
        lists.Own(0, variations ? 14 : 10);
        lists.ScriptList(table.u16At(4));
        lists.FeatureList(table.u16At(6));
        lists.LookupList(table.u16At(8));
    } catch (const ByteReadError&) {
        return table.size();
    }
    uint64_t length = 0;
    // Even a gap of 0 merges overlaps, so no byte counts twice: 0 to 10, 5 to 20 and 20 to 24 give
    // 20 + 4 = 24.
    for (const LayoutByteSpan& span : reach.Reached(0))
        length += span.end - span.begin;
    return length;
}

QByteArray LayoutReachBytes(const ByteReader& table)
{
    const auto bytes = table.data();
    // The array borrows the reader's storage, which must outlive it and any copy sharing it, such
    // as the one a LayoutReach keeps.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}
