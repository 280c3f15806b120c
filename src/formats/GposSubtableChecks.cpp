/*
 * Tests the parts of a GPOS table's single and pair adjustment subtables against the table's end
 * and turns each outcome into a stored verdict. Readable is the way in: it picks a check by lookup
 * type, which goes down through pair sets and value records to the device tables. A failure
 * travels up as ByteReadError through each enclosing Once, leaving their entries false, and
 * becomes a plain false only in Readable. The verdict maps and the budget last as long as the
 * object, so the cost of one call depends on what earlier calls have already visited.
 */
#include "formats/GposSubtableChecks.h"

#include "formats/GposSubtableCodec.h"
#include "formats/LayoutLists.h"

namespace {

constexpr uint16_t kCheckedSinglePos = 1;
constexpr uint16_t kCheckedPairPos = 2;
constexpr uint16_t kDeviceBits = 0x00F0;

} // namespace

GposSubtableChecks::GposSubtableChecks(const QByteArray& table, ReadBudget budget)
    : m_bytes(table), m_table(m_bytes), m_budget(budget)
{
}

template <typename Key, typename Check>
void GposSubtableChecks::Once(std::map<Key, bool>& done, const Key& key, Check check)
{
    // The entry goes in as false before the check runs, so a check that throws leaves its failure
    // recorded without any handler here.
    const auto [at, added] = done.emplace(key, false);
    if (!added) {
        if (!at->second)
            throw ByteReadError();
        return;
    }
    m_budget.spend(1);
    check();
    // The iterator is still valid here although the check may have added entries for nested
    // structures: inserting into a std::map moves nothing.
    at->second = true;
}

bool GposSubtableChecks::Readable(uint16_t type, size_t position)
{
    if (type != kCheckedSinglePos && type != kCheckedPairPos)
        return true;
    // Must come before the lookup below: a check cut short by the budget also leaves false in the
    // maps, and reading that entry would report an unjudged subtable as damaged.
    if (m_pastBudget)
        throw ReadBudgetExceeded(*m_pastBudget);
    // A damaged subtable thousands of lookups name answers from its verdict:
    // going through Once would cost an exception at every name.
    if (const auto known = m_subtables.find(std::make_pair(type, position)); known != m_subtables.end())
        return known->second;
    try {
        Once(m_subtables, std::make_pair(type, position), [&] { CheckSubtable(type, position); });
    } catch (const ReadBudgetExceeded& exceeded) {
        m_pastBudget = exceeded.limit();
        throw;
    } catch (const ByteReadError&) {
        return false;
    }
    return true;
}

void GposSubtableChecks::CheckSubtable(uint16_t type, size_t position)
{
    if (type == kCheckedSinglePos) {
        CheckSingle(position);
        return;
    }
    const uint16_t format = m_table.u16At(position);
    if (format == 1)
        CheckPairSets(position);
    else if (format == 2)
        CheckClasses(position);
}

void GposSubtableChecks::CheckSingle(size_t position)
{
    ByteReader in = ReaderAt(m_table, position);
    const uint16_t format = in.u16();
    const uint16_t coverage = in.u16();
    const uint16_t valueFormat = in.u16();
    if (format != 1 && format != 2)
        throw ByteReadError();
    // Format 1 holds one record for all its glyphs and has no count field; format 2 holds a count
    // and then one record per glyph.
    const size_t count = format == 1 ? 1 : in.u16();
    // A second reader stays at the first record while `in` jumps over the whole array to test its
    // bounds. With format 0x0044 and 10 glyphs that is 10 * 4 = 40 bytes.
    ByteReader records = in;
    in.skip(count * ValueRecordSize(valueFormat));
    if (valueFormat & kDeviceBits) {
        m_budget.spend(count);
        for (size_t i = 0; i < count; ++i)
            ValueDevices(records, valueFormat, position);
    }
    Coverage(position + coverage);
}

void GposSubtableChecks::CheckPairSets(size_t position)
{
    ByteReader in = ReaderAt(m_table, position);
    in.skip(2);
    const uint16_t coverage = in.u16();
    const uint16_t format1 = in.u16();
    const uint16_t format2 = in.u16();
    const uint16_t count = in.u16();
    m_budget.spend(count);
    for (uint16_t i = 0; i < count; ++i)
        PairSet(position + in.u16(), format1, format2);
    Coverage(position + coverage);
}

// The class records are checked by their bounds: records without device
// tables hold nothing that points elsewhere, however many subtables lie
// over them.
void GposSubtableChecks::CheckClasses(size_t position)
{
    ByteReader in = ReaderAt(m_table, position);
    in.skip(2);
    const uint16_t coverage = in.u16();
    const uint16_t format1 = in.u16();
    const uint16_t format2 = in.u16();
    const uint16_t classDef1 = in.u16();
    const uint16_t classDef2 = in.u16();
    const uint16_t class1Count = in.u16();
    // Counted in 64 bits because 65,535 classes each way, at up to 32 bytes a record pair, pass
    // what 32 bits hold.
    const uint64_t count = uint64_t(class1Count) * in.u16();
    if (count * (ValueRecordSize(format1) + ValueRecordSize(format2)) > in.remaining())
        throw ByteReadError();
    if ((format1 | format2) & kDeviceBits) {
        m_budget.spend(count);
        for (uint64_t i = 0; i < count; ++i) {
            ValueDevices(in, format1, position);
            ValueDevices(in, format2, position);
        }
    }
    for (uint16_t offset : {coverage, classDef1, classDef2})
        m_table.sub(position + offset, 4);
    Coverage(position + coverage);
}

void GposSubtableChecks::Coverage(size_t at)
{
    Once(m_coverages, at, [&] {
        ByteReader in = ReaderAt(m_table, at);
        const uint16_t format = in.u16();
        if (format == 1)
            in.skip(2 * size_t(in.u16()));
        else if (format == 2)
            in.skip(6 * size_t(in.u16()));
    });
}

// A pair record's device offsets count from its pair set.
void GposSubtableChecks::PairSet(size_t at, uint16_t format1, uint16_t format2)
{
    // The value formats belong to the key because they set the record length: the same bytes named
    // with other formats span another range.
    Once(m_pairSets, std::make_tuple(at, format1, format2), [&] {
        ByteReader in = ReaderAt(m_table, at);
        const uint16_t count = in.u16();
        ByteReader records = in;
        // Each record is a second glyph and two values: with formats 0x0004 and 0, 100 pairs take
        // 100 * (2 + 2) = 400 bytes after the count.
        in.skip(count * (2 + ValueRecordSize(format1) + ValueRecordSize(format2)));
        if (!((format1 | format2) & kDeviceBits))
            return;
        m_budget.spend(count);
        for (uint16_t i = 0; i < count; ++i) {
            records.skip(2);
            ValueDevices(records, format1, at);
            ValueDevices(records, format2, at);
        }
    });
}

// Moves `in` past one value record of `format`, checking the device tables
// it names (their offsets count from `base`).
void GposSubtableChecks::ValueDevices(ByteReader& in, uint16_t format, size_t base)
{
    for (unsigned bit = 0; bit < 8; ++bit) {
        if (!(format & (1u << bit)))
            continue;
        const uint16_t value = in.u16();
        // Bits 0 to 3 are plain numbers and only need stepping over; bits 4 to 7 are offsets,
        // where 0 means that there is no device table.
        if (bit >= 4 && value != 0)
            Device(base + value);
    }
}

void GposSubtableChecks::Device(size_t at)
{
    Once(m_devices, at, [&] { m_table.sub(at, DeviceTableSize(m_table, at)); });
}
