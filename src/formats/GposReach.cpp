#include "formats/GposReach.h"

#include "formats/ByteReader.h"
#include "formats/GposSubtableCodec.h"
#include "formats/ReadBudget.h"

#include <algorithm>
#include <array>
#include <bit>

enum class GposReach::Node : uint8_t {
    Lookup,
    Subtable,
    Coverage,
    ClassDef,
    Device,
    Anchor,
    MarkArray,
    AnchorMatrix,
    LigatureArray,
    PairSet,
    RuleSet,
    Rule,
    ChainRuleSet,
    ChainRule,
};

namespace {

// A form this reader does not know: what it reaches is not known either.
struct UnknownForm {};

constexpr uint16_t kUseMarkFilteringSet = 0x0010;
constexpr unsigned kFirstDeviceBit = 4;
constexpr unsigned kValueFormatBits = 8;

} // namespace

GposReach::GposReach(const QByteArray& table, bool keepOffsets)
    : m_bytes(table), m_budget(ReadBudget(size_t(table.size())).left()), m_keepOffsets(keepOffsets)
{
    m_seen.reserve(size_t(table.size()) / 16);
}

void GposReach::AddLookup(size_t at)
{
    Visit(Node::Lookup, at, 0);
}

void GposReach::AddSubtable(uint16_t type, size_t at)
{
    Visit(Node::Subtable, at, type);
}

void GposReach::AddBytes(size_t begin, size_t end)
{
    m_own.push_back({begin, std::min(end, size_t(m_bytes.size()))});
}

std::vector<GposByteSpan> GposReach::Reached(size_t gap) const
{
    std::vector<GposByteSpan> spans = m_own;
    std::erase_if(spans, [](const GposByteSpan& span) { return span.begin >= span.end; });
    std::sort(spans.begin(), spans.end(), [](const GposByteSpan& a, const GposByteSpan& b) { return a.begin < b.begin; });
    std::vector<GposByteSpan> joined;
    for (const GposByteSpan& span : spans) {
        if (!joined.empty() && span.begin < joined.back().end + gap)
            joined.back().end = std::max(joined.back().end, span.end);
        else
            joined.push_back(span);
    }
    return joined;
}

// Each structure is walked once, however many offsets name it.
void GposReach::Visit(Node node, size_t at, uint32_t param)
{
    const size_t end = size_t(m_bytes.size());
    if (m_exhausted) {
        AddBytes(at, end);
        return;
    }
    if (!m_seen.insert({(uint64_t(at) << 8) | uint64_t(node), param}).second)
        return;
    try {
        Spend(1);
        Walk(node, at, param);
    } catch (const ReadBudgetExceeded&) {
        m_exhausted = true;
        AddBytes(at, end);
    } catch (const ByteReadError&) {
        AddBytes(at, end);
    } catch (const UnknownForm&) {
        AddBytes(at, end);
    }
}

void GposReach::Spend(uint64_t records)
{
    if (records > m_budget)
        throw ReadBudgetExceeded(0);
    m_budget -= records;
}

void GposReach::Own(size_t at, size_t size)
{
    ByteReader(m_bytes).sub(at, size);
    m_own.push_back({at, at + size});
}

// The offset in the field at `field`, counted from `base`: a null one
// leads nowhere.
void GposReach::Child(Node node, size_t base, size_t field, uint32_t param)
{
    const uint16_t offset = ByteReader(m_bytes).u16At(field);
    if (offset == 0)
        return;
    if (m_keepOffsets)
        m_offsets.push_back({field, base, base + offset, false});
    Visit(node, base + offset, param);
}

void GposReach::Walk(Node node, size_t at, uint32_t param)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    switch (node) {
    case Node::Lookup: {
        const uint16_t type = in.u16();
        const uint16_t flag = in.u16();
        const uint16_t count = in.u16();
        Own(at, 6 + 2 * size_t(count) + ((flag & kUseMarkFilteringSet) ? 2 : 0));
        for (size_t i = 0; i < count; ++i)
            Child(Node::Subtable, at, at + 6 + 2 * i, type);
        return;
    }
    case Node::Subtable:
        Subtable(uint16_t(param), at);
        return;
    case Node::Coverage:
    case Node::ClassDef: {
        const uint16_t format = in.u16();
        if (format == 1 && node == Node::Coverage)
            Own(at, 4 + 2 * size_t(in.u16()));
        else if (format == 1)
            Own(at, 6 + 2 * size_t(table.u16At(at + 4)));
        else if (format == 2)
            Own(at, 4 + 6 * size_t(in.u16()));
        else
            throw UnknownForm();
        return;
    }
    case Node::Device:
        Own(at, DeviceTableSize(table, at));
        return;
    case Node::Anchor: {
        const uint16_t format = in.u16();
        if (format == 1 || format == 2) {
            Own(at, format == 1 ? 6 : 8);
            return;
        }
        if (format != 3)
            throw UnknownForm();
        Own(at, 10);
        Child(Node::Device, at, at + 6);
        Child(Node::Device, at, at + 8);
        return;
    }
    case Node::MarkArray: {
        const uint16_t count = in.u16();
        Own(at, 2 + 4 * size_t(count));
        Spend(count);
        for (size_t i = 0; i < count; ++i)
            Child(Node::Anchor, at, at + 4 + 4 * i);
        return;
    }
    case Node::AnchorMatrix:
        AnchorMatrix(at, param);
        return;
    case Node::LigatureArray:
        OffsetList(at, Node::AnchorMatrix, param);
        return;
    case Node::PairSet: {
        const uint16_t first = uint16_t(param), second = uint16_t(param >> 16);
        const size_t record = 2 + ValueRecordSize(first) + ValueRecordSize(second);
        const uint16_t count = in.u16();
        Own(at, 2 + record * count);
        // A pair record's device offsets count from its pair set.
        if ((first | second) & 0xF0) {
            Spend(count);
            for (size_t i = 0; i < count; ++i) {
                const size_t recordAt = at + 2 + i * record;
                ValueDevices(recordAt + 2, first, at);
                ValueDevices(recordAt + 2 + ValueRecordSize(first), second, at);
            }
        }
        return;
    }
    case Node::RuleSet:
        OffsetList(at, Node::Rule, 0);
        return;
    case Node::Rule: {
        const uint16_t glyphs = in.u16();
        const uint16_t records = in.u16();
        Own(at, 4 + 2 * size_t(std::max<uint16_t>(glyphs, 1) - 1) + 4 * size_t(records));
        return;
    }
    case Node::ChainRuleSet:
        OffsetList(at, Node::ChainRule, 0);
        return;
    case Node::ChainRule:
        // Backtrack, input (less its first glyph) and lookahead sequences,
        // then the lookup records.
        in.skip(2 * size_t(in.u16()));
        in.skip(2 * size_t(std::max<uint16_t>(in.u16(), 1) - 1));
        in.skip(2 * size_t(in.u16()));
        in.skip(4 * size_t(in.u16()));
        Own(at, in.pos());
        return;
    }
    throw UnknownForm();
}

void GposReach::Subtable(uint16_t type, size_t at)
{
    switch (type) {
    case 1:
    case 2:
        AdjustmentSubtable(type, at);
        return;
    case 3:
    case 4:
    case 5:
    case 6:
        AttachmentSubtable(type, at);
        return;
    case 7:
        ContextSubtable(at);
        return;
    case 8:
        ChainedContextSubtable(at);
        return;
    case 9: {
        ByteReader in = ByteReader(m_bytes).sub(at, 8);
        const uint16_t format = in.u16();
        const uint16_t realType = in.u16();
        const uint32_t offset = in.u32();
        if (format != 1 || realType == 9)
            throw UnknownForm();
        Own(at, 8);
        if (m_keepOffsets)
            m_offsets.push_back({at + 4, at, at + offset, true});
        Visit(Node::Subtable, at + offset, realType);
        return;
    }
    default:
        throw UnknownForm();
    }
}

void GposReach::ValueDevices(size_t recordAt, uint16_t format, size_t base)
{
    for (unsigned bit = kFirstDeviceBit; bit < kValueFormatBits; ++bit) {
        if (format & (1u << bit))
            Child(Node::Device, base, recordAt + 2 * size_t(std::popcount(unsigned(format) & ((1u << bit) - 1))));
    }
}

void GposReach::AdjustmentSubtable(uint16_t type, size_t at)
{
    ByteReader in = ByteReader(m_bytes).from(at);
    const uint16_t format = in.u16();
    in.skip(2);
    if (type == 1 && (format == 1 || format == 2)) {
        const uint16_t valueFormat = in.u16();
        const size_t count = format == 1 ? 1 : in.u16();
        const size_t first = format == 1 ? 6 : 8;
        const size_t record = ValueRecordSize(valueFormat);
        Own(at, first + count * record);
        Spend(count);
        for (size_t i = 0; i < count; ++i)
            ValueDevices(at + first + i * record, valueFormat, at);
    } else if (type == 2 && format == 1) {
        const uint16_t first = in.u16();
        const uint16_t second = in.u16();
        const uint16_t count = in.u16();
        Own(at, 10 + 2 * size_t(count));
        Spend(count);
        for (size_t i = 0; i < count; ++i)
            Child(Node::PairSet, at, at + 10 + 2 * i, first | (uint32_t(second) << 16));
    } else if (type == 2 && format == 2) {
        const uint16_t first = in.u16();
        const uint16_t second = in.u16();
        in.skip(4);
        const size_t class1 = in.u16();
        const size_t records = class1 * in.u16();
        const size_t record = ValueRecordSize(first) + ValueRecordSize(second);
        Own(at, 16 + records * record);
        Child(Node::ClassDef, at, at + 8);
        Child(Node::ClassDef, at, at + 10);
        if ((first | second) & 0xF0) {
            Spend(records);
            for (size_t i = 0; i < records; ++i) {
                ValueDevices(at + 16 + i * record, first, at);
                ValueDevices(at + 16 + i * record + ValueRecordSize(first), second, at);
            }
        }
    } else {
        throw UnknownForm();
    }
    Child(Node::Coverage, at, at + 2);
}

// Cursive attachment, and the attachment of marks to bases, ligatures and
// other marks.
void GposReach::AttachmentSubtable(uint16_t type, size_t at)
{
    ByteReader in = ByteReader(m_bytes).from(at);
    if (in.u16() != 1)
        throw UnknownForm();
    if (type == 3) {
        in.skip(2);
        const size_t anchors = 2 * size_t(in.u16());
        Own(at, 6 + 2 * anchors);
        Spend(anchors);
        Child(Node::Coverage, at, at + 2);
        for (size_t i = 0; i < anchors; ++i)
            Child(Node::Anchor, at, at + 6 + 2 * i);
        return;
    }
    Own(at, 12);
    const uint16_t classes = ByteReader(m_bytes).u16At(at + 6);
    Child(Node::Coverage, at, at + 2);
    Child(Node::Coverage, at, at + 4);
    Child(Node::MarkArray, at, at + 8);
    Child(type == 5 ? Node::LigatureArray : Node::AnchorMatrix, at, at + 10, classes);
}

// A count and as many offsets from the list's start, each to a `child`.
void GposReach::OffsetList(size_t at, Node child, uint32_t param)
{
    const uint16_t count = ByteReader(m_bytes).u16At(at);
    Own(at, 2 + 2 * size_t(count));
    Spend(count);
    for (size_t i = 0; i < count; ++i)
        Child(child, at, at + 2 + 2 * i, param);
}

// A count of rows, each with an anchor offset per class (a base array, a
// mark-to-mark array or a ligature's components); null anchors are allowed.
void GposReach::AnchorMatrix(size_t at, uint32_t classes)
{
    const size_t anchors = size_t(ByteReader(m_bytes).u16At(at)) * classes;
    Own(at, 2 + 2 * anchors);
    Spend(anchors);
    for (size_t i = 0; i < anchors; ++i)
        Child(Node::Anchor, at, at + 2 + 2 * i);
}

void GposReach::ContextSubtable(size_t at)
{
    ByteReader in = ByteReader(m_bytes).from(at);
    const uint16_t format = in.u16();
    if (format == 1 || format == 2) {
        const size_t head = format == 2 ? 8 : 6;
        const uint16_t count = ByteReader(m_bytes).u16At(at + head - 2);
        Own(at, head + 2 * size_t(count));
        Spend(count);
        Child(Node::Coverage, at, at + 2);
        if (format == 2)
            Child(Node::ClassDef, at, at + 4);
        for (size_t i = 0; i < count; ++i)
            Child(Node::RuleSet, at, at + head + 2 * i);
        return;
    }
    if (format != 3)
        throw UnknownForm();
    const uint16_t glyphs = in.u16();
    const uint16_t records = in.u16();
    Own(at, 6 + 2 * size_t(glyphs) + 4 * size_t(records));
    Spend(glyphs);
    for (size_t i = 0; i < glyphs; ++i)
        Child(Node::Coverage, at, at + 6 + 2 * i);
}

void GposReach::ChainedContextSubtable(size_t at)
{
    ByteReader in = ByteReader(m_bytes).from(at);
    const uint16_t format = in.u16();
    if (format == 1 || format == 2) {
        const size_t head = format == 2 ? 12 : 6;
        const uint16_t count = ByteReader(m_bytes).u16At(at + head - 2);
        Own(at, head + 2 * size_t(count));
        Spend(count);
        Child(Node::Coverage, at, at + 2);
        for (size_t field = 4; format == 2 && field < 10; field += 2)
            Child(Node::ClassDef, at, at + field);
        for (size_t i = 0; i < count; ++i)
            Child(Node::ChainRuleSet, at, at + head + 2 * i);
        return;
    }
    if (format != 3)
        throw UnknownForm();
    std::vector<size_t> coverages;
    for (int sequence = 0; sequence < 3; ++sequence) {
        const uint16_t count = in.u16();
        for (uint16_t i = 0; i < count; ++i) {
            coverages.push_back(at + in.pos());
            in.skip(2);
        }
    }
    in.skip(4 * size_t(in.u16()));
    Own(at, in.pos());
    Spend(coverages.size());
    for (size_t field : coverages)
        Child(Node::Coverage, at, field);
}
