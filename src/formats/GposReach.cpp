#include "formats/GposReach.h"

#include "formats/ByteReader.h"
#include "formats/ReadBudget.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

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

void Extend(GposByteSpan& span, const GposByteSpan& other)
{
    span.begin = std::min(span.begin, other.begin);
    span.end = std::max(span.end, other.end);
}

size_t ValueRecordSize(uint16_t format)
{
    return 2 * size_t(std::popcount(unsigned(format & 0xFF)));
}

} // namespace

GposReach::GposReach(const QByteArray& table)
    : m_bytes(table), m_budget(ReadBudget(size_t(table.size())).left())
{
}

GposByteSpan GposReach::OfLookup(size_t at)
{
    return Of(Node::Lookup, at, 0);
}

GposByteSpan GposReach::OfSubtable(uint16_t type, size_t at)
{
    return Of(Node::Subtable, at, type);
}

// Each structure is walked once, however many offsets name it.
GposByteSpan GposReach::Of(Node node, size_t at, uint32_t param)
{
    const size_t end = std::max(size_t(m_bytes.size()), at);
    if (m_exhausted)
        return {at, end};
    const Key key{node, at, param};
    if (const auto known = m_known.find(key); known != m_known.end())
        return known->second;
    GposByteSpan span{at, end};
    try {
        if (m_budget == 0)
            throw ReadBudgetExceeded(0);
        --m_budget;
        span = Walk(node, at, param);
    } catch (const ReadBudgetExceeded&) {
        m_exhausted = true;
    } catch (const ByteReadError&) {
    } catch (const UnknownForm&) {
    }
    m_known.emplace(key, span);
    return span;
}

void GposReach::Join(GposByteSpan& span, Node node, size_t base, uint16_t offset, uint32_t param)
{
    if (offset != 0)
        Extend(span, Of(node, base + offset, param));
}

GposByteSpan GposReach::Walk(Node node, size_t at, uint32_t param)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    const auto own = [&](size_t size) {
        table.sub(at, size);
        return GposByteSpan{at, at + size};
    };
    switch (node) {
    case Node::Lookup: {
        const uint16_t type = in.u16();
        const uint16_t flag = in.u16();
        const uint16_t count = in.u16();
        GposByteSpan span = own(6 + 2 * size_t(count) + ((flag & 0x0010) ? 2 : 0));
        for (uint16_t i = 0; i < count; ++i)
            Extend(span, Of(Node::Subtable, at + in.u16(), type));
        return span;
    }
    case Node::Subtable:
        return Subtable(uint16_t(param), at);
    case Node::Coverage:
    case Node::ClassDef: {
        const uint16_t format = in.u16();
        if (format == 1 && node == Node::Coverage)
            return own(4 + 2 * size_t(in.u16()));
        if (format == 1) {
            in.skip(2);
            return own(6 + 2 * size_t(in.u16()));
        }
        if (format == 2)
            return own(4 + 6 * size_t(in.u16()));
        throw UnknownForm();
    }
    case Node::Device: {
        const uint32_t start = in.u16();
        const uint32_t end = in.u16();
        const uint32_t format = in.u16();
        size_t size = 6;
        if (format >= 1 && format <= 3 && end >= start)
            size += 2 * (((end - start + 1) * (1u << format) + 15) / 16);
        return own(size);
    }
    case Node::Anchor: {
        const uint16_t format = in.u16();
        if (format == 1)
            return own(6);
        if (format == 2)
            return own(8);
        if (format != 3)
            throw UnknownForm();
        GposByteSpan span = own(10);
        in.skip(4);
        Join(span, Node::Device, at, in.u16());
        Join(span, Node::Device, at, in.u16());
        return span;
    }
    case Node::MarkArray: {
        const uint16_t count = in.u16();
        GposByteSpan span = own(2 + 4 * size_t(count));
        for (uint16_t i = 0; i < count; ++i) {
            in.skip(2);
            Join(span, Node::Anchor, at, in.u16());
        }
        return span;
    }
    case Node::AnchorMatrix:
        return AnchorMatrix(at, param);
    case Node::LigatureArray:
        return OffsetList(at, Node::AnchorMatrix, param);
    case Node::PairSet: {
        const uint16_t first = uint16_t(param), second = uint16_t(param >> 16);
        const size_t record = 2 + ValueRecordSize(first) + ValueRecordSize(second);
        const uint16_t count = in.u16();
        GposByteSpan span = own(2 + record * count);
        // A pair record's device offsets count from its pair set.
        if ((first | second) & 0xF0) {
            for (size_t i = 0; i < count; ++i) {
                const size_t recordAt = at + 2 + i * record;
                JoinValueDevices(span, recordAt + 2, first, at);
                JoinValueDevices(span, recordAt + 2 + ValueRecordSize(first), second, at);
            }
        }
        return span;
    }
    case Node::RuleSet:
        return OffsetList(at, Node::Rule, 0);
    case Node::Rule: {
        const uint16_t glyphs = in.u16();
        const uint16_t records = in.u16();
        return own(4 + 2 * size_t(std::max<uint16_t>(glyphs, 1) - 1) + 4 * size_t(records));
    }
    case Node::ChainRuleSet:
        return OffsetList(at, Node::ChainRule, 0);
    case Node::ChainRule:
        return ChainRule(at);
    }
    throw UnknownForm();
}

GposByteSpan GposReach::Subtable(uint16_t type, size_t at)
{
    const ByteReader table(m_bytes);
    switch (type) {
    case 1:
    case 2:
        return AdjustmentSubtable(type, at);
    case 3:
    case 4:
    case 5:
    case 6:
        return AttachmentSubtable(type, at);
    case 7:
        return ContextSubtable(at);
    case 8:
        return ChainedContextSubtable(at);
    case 9: {
        ByteReader in = table.sub(at, 8);
        const uint16_t format = in.u16();
        const uint16_t realType = in.u16();
        const uint32_t offset = in.u32();
        if (format != 1 || realType == 9)
            throw UnknownForm();
        GposByteSpan span{at, at + 8};
        Extend(span, Of(Node::Subtable, at + offset, realType));
        return span;
    }
    default:
        throw UnknownForm();
    }
}

void GposReach::JoinValueDevices(GposByteSpan& span, size_t recordAt, uint16_t format, size_t base)
{
    const ByteReader table(m_bytes);
    for (unsigned bit = 4; bit < 8; ++bit) {
        if (!(format & (1u << bit)))
            continue;
        const size_t field = recordAt + 2 * size_t(std::popcount(unsigned(format) & ((1u << bit) - 1)));
        Join(span, Node::Device, base, table.u16At(field));
    }
}

GposByteSpan GposReach::AdjustmentSubtable(uint16_t type, size_t at)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    const uint16_t format = in.u16();
    const uint16_t coverage = in.u16();
    GposByteSpan span{at, at};
    const auto own = [&](size_t size) {
        table.sub(at, size);
        span.end = at + size;
    };
    if (type == 1 && (format == 1 || format == 2)) {
        const uint16_t valueFormat = in.u16();
        const size_t count = format == 1 ? 1 : in.u16();
        const size_t first = format == 1 ? 6 : 8;
        own(first + count * ValueRecordSize(valueFormat));
        for (size_t i = 0; i < count; ++i)
            JoinValueDevices(span, at + first + i * ValueRecordSize(valueFormat), valueFormat, at);
    } else if (type == 2 && format == 1) {
        const uint16_t first = in.u16();
        const uint16_t second = in.u16();
        const uint32_t formats = first | (uint32_t(second) << 16);
        const uint16_t count = in.u16();
        own(10 + 2 * size_t(count));
        m_budget -= std::min<uint64_t>(m_budget, count);
        for (uint16_t i = 0; i < count; ++i)
            Join(span, Node::PairSet, at, in.u16(), formats);
    } else if (type == 2 && format == 2) {
        const uint16_t first = in.u16();
        const uint16_t second = in.u16();
        const uint16_t classDef1 = in.u16();
        const uint16_t classDef2 = in.u16();
        const size_t records = size_t(in.u16()) * in.u16();
        const size_t record = ValueRecordSize(first) + ValueRecordSize(second);
        own(16 + records * record);
        Join(span, Node::ClassDef, at, classDef1);
        Join(span, Node::ClassDef, at, classDef2);
        if ((first | second) & 0xF0) {
            if (records > m_budget)
                throw ReadBudgetExceeded(0);
            m_budget -= records;
            for (size_t i = 0; i < records; ++i) {
                JoinValueDevices(span, at + 16 + i * record, first, at);
                JoinValueDevices(span, at + 16 + i * record + ValueRecordSize(first), second, at);
            }
        }
    } else {
        throw UnknownForm();
    }
    Join(span, Node::Coverage, at, coverage);
    return span;
}

// Cursive attachment, and the attachment of marks to bases, ligatures and
// other marks.
GposByteSpan GposReach::AttachmentSubtable(uint16_t type, size_t at)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    if (in.u16() != 1)
        throw UnknownForm();
    if (type == 3) {
        const uint16_t coverage = in.u16();
        const uint16_t count = in.u16();
        GposByteSpan span{at, at + 6 + 4 * size_t(count)};
        table.sub(at, span.end - at);
        for (size_t i = 0; i < 2 * size_t(count); ++i)
            Join(span, Node::Anchor, at, in.u16());
        Join(span, Node::Coverage, at, coverage);
        return span;
    }
    GposByteSpan span{at, at + 12};
    table.sub(at, 12);
    Join(span, Node::Coverage, at, in.u16());
    Join(span, Node::Coverage, at, in.u16());
    const uint16_t classes = in.u16();
    Join(span, Node::MarkArray, at, in.u16());
    Join(span, type == 5 ? Node::LigatureArray : Node::AnchorMatrix, at, in.u16(), classes);
    return span;
}

// A count and as many offsets from the list's start, each to a `child`.
GposByteSpan GposReach::OffsetList(size_t at, Node child, uint32_t param)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    const uint16_t count = in.u16();
    GposByteSpan span{at, at + 2 + 2 * size_t(count)};
    table.sub(at, span.end - at);
    for (uint16_t i = 0; i < count; ++i)
        Join(span, child, at, in.u16(), param);
    return span;
}

// A count of rows, each with an anchor offset per class (a base array, a
// mark-to-mark array or a ligature's components); null anchors are allowed.
GposByteSpan GposReach::AnchorMatrix(size_t at, uint32_t classes)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    const size_t anchors = size_t(in.u16()) * classes;
    GposByteSpan span{at, at + 2 + 2 * anchors};
    table.sub(at, span.end - at);
    for (size_t i = 0; i < anchors; ++i)
        Join(span, Node::Anchor, at, in.u16());
    return span;
}

GposByteSpan GposReach::ContextSubtable(size_t at)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    const uint16_t format = in.u16();
    GposByteSpan span{at, at};
    if (format == 1 || format == 2) {
        const uint16_t coverage = in.u16();
        const uint16_t classDef = format == 2 ? in.u16() : 0;
        const uint16_t count = in.u16();
        const size_t head = (format == 2 ? 8 : 6);
        span.end = at + head + 2 * size_t(count);
        table.sub(at, span.end - at);
        Join(span, Node::Coverage, at, coverage);
        Join(span, Node::ClassDef, at, classDef);
        for (uint16_t i = 0; i < count; ++i)
            Join(span, Node::RuleSet, at, in.u16());
        return span;
    }
    if (format != 3)
        throw UnknownForm();
    const uint16_t glyphs = in.u16();
    const uint16_t records = in.u16();
    span.end = at + 6 + 2 * size_t(glyphs) + 4 * size_t(records);
    table.sub(at, span.end - at);
    for (uint16_t i = 0; i < glyphs; ++i)
        Join(span, Node::Coverage, at, in.u16());
    return span;
}

GposByteSpan GposReach::ChainedContextSubtable(size_t at)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    const uint16_t format = in.u16();
    GposByteSpan span{at, at};
    if (format == 1 || format == 2) {
        const uint16_t coverage = in.u16();
        std::array<uint16_t, 3> classDefs{};
        if (format == 2)
            for (uint16_t& classDef : classDefs)
                classDef = in.u16();
        const uint16_t count = in.u16();
        span.end = at + (format == 2 ? 12 : 6) + 2 * size_t(count);
        table.sub(at, span.end - at);
        Join(span, Node::Coverage, at, coverage);
        for (uint16_t classDef : classDefs)
            Join(span, Node::ClassDef, at, classDef);
        for (uint16_t i = 0; i < count; ++i)
            Join(span, Node::ChainRuleSet, at, in.u16());
        return span;
    }
    if (format != 3)
        throw UnknownForm();
    std::vector<uint16_t> coverages;
    for (int sequence = 0; sequence < 3; ++sequence) {
        const uint16_t count = in.u16();
        for (uint16_t i = 0; i < count; ++i)
            coverages.push_back(in.u16());
    }
    in.skip(4 * size_t(in.u16()));
    span.end = at + in.pos();
    for (uint16_t coverage : coverages)
        Join(span, Node::Coverage, at, coverage);
    return span;
}

// Backtrack, input (less its first glyph) and lookahead sequences, then the
// lookup records.
GposByteSpan GposReach::ChainRule(size_t at)
{
    const ByteReader table(m_bytes);
    ByteReader in = table.from(at);
    in.skip(2 * size_t(in.u16()));
    in.skip(2 * size_t(std::max<uint16_t>(in.u16(), 1) - 1));
    in.skip(2 * size_t(in.u16()));
    in.skip(4 * size_t(in.u16()));
    return {at, at + in.pos()};
}
