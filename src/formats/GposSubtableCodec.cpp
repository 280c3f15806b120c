/*
 * Reads single and pair adjustment subtables into raw structures and writes such structures back
 * as subtable bytes. The readers resolve Coverage into glyphs and keep each device table as a copy
 * of its bytes, so the structures can be edited without regard to offsets. The encoders lay
 * everything out anew through SubtableWriter, which leaves offset fields at zero, patches them
 * once the target's place is known, and puts device tables last in finish. Glyph pairs and singles
 * that outgrow 16-bit offsets are halved into several subtables, while class pairs are written as
 * one subtable or not at all. Readers spend the caller's budget, or one made from the table's size
 * when none is given.
 */
#include "formats/GposSubtableCodec.h"

#include "formats/LayoutLists.h"
#include "formats/Offset16Writer.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <map>
#include <type_traits>

namespace {

// A device table's bytes: a header of three fields and, for the delta
// formats 1-3, the packed deltas of every size it covers.
QByteArray DeviceBytes(const ByteReader& table, size_t at, ReadBudget& budget)
{
    const size_t size = DeviceTableSize(table, at);
    const auto bytes = table.sub(at, size).data();
    // Spent per 16-bit word: a bare header of 6 bytes costs 3.
    budget.spend(size / 2);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Writes one subtable: value records with their device tables placed at the
// end, each distinct table once.
class SubtableWriter : public Offset16Writer {
public:
    // `base`: where the device offsets count from (the subtable's start, or
    // the pair set's, which shapers take for a pair record's devices).
    void value(const GposRawValue& value, uint16_t format, size_t base = 0)
    {
        // Only what `format` names is written: a field or device table outside it is dropped
        // without notice, so the format has to cover every value written with it.
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (format & (1u << bit))
                out.s16(value.fields[bit]);
        }
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (!(format & (0x10u << bit)))
                continue;
            // The field's place is noted before its zero is written, and finish fills it in. A
            // value without a device table keeps the zero, which readers take as none, so records
            // of one subtable can differ in this while sharing a format.
            if (!value.devices[bit].isEmpty())
                m_deviceFields.push_back({out.size(), base, value.devices[bit]});
            out.u16(0);
        }
    }
    // Glyphs must come in ascending order, since a glyph's position here is the index of its set
    // or value and shapers search the table by glyph.
    void coverage(const std::vector<uint16_t>& glyphs, uint16_t format)
    {
        if (format != 2) {
            out.u16(1);
            offset16(glyphs.size());
            for (uint16_t glyph : glyphs)
                out.u16(glyph);
            return;
        }
        std::vector<std::array<uint16_t, 3>> ranges;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // Extends the last range while glyphs follow one another: 5, 6, 7, 10 become {5, 7, 0}
            // and {10, 10, 3}, the third number being the coverage index of the range's first
            // glyph. The sum is wider than 16 bits, so 65,535 does not wrap round to 0.
            if (!ranges.empty() && ranges.back()[1] + 1u == glyphs[i])
                ranges.back()[1] = glyphs[i];
            else
                ranges.push_back({glyphs[i], glyphs[i], uint16_t(i)});
        }
        out.u16(2);
        offset16(ranges.size());
        for (const auto& range : ranges) {
            out.u16(range[0]);
            out.u16(range[1]);
            out.u16(range[2]);
        }
    }
    // Places the device tables and points their fields at them; the
    // subtable, or nothing when an offset does not fit.
    std::optional<QByteArray> finish()
    {
        std::map<QByteArray, size_t> placed;
        for (const DeviceField& device : m_deviceFields) {
            auto at = placed.find(device.bytes);
            if (at == placed.end()) {
                at = placed.emplace(device.bytes, out.size()).first;
                out.bytes(device.bytes);
            }
            // The same device table can be reached from several bases: placed at 300, it is 300
            // from the subtable's start but 200 from a pair set at 100.
            patch16(device.field, at->second - device.base);
        }
        if (!fits)
            return std::nullopt;
        return out.take();
    }

private:
    // A device offset still to be filled in: where its field lies, what the offset counts from,
    // and the table it has to reach.
    struct DeviceField {
        size_t field = 0;
        size_t base = 0;
        QByteArray bytes;
    };
    std::vector<DeviceField> m_deviceFields;
};


std::optional<QByteArray> EncodePairSets(const GposRawPairFormat1& subtable)
{
    SubtableWriter w;
    w.out.u16(1);
    const size_t coverageField = w.out.size();
    w.out.u16(0);
    w.out.u16(subtable.valueFormat1);
    w.out.u16(subtable.valueFormat2);
    w.offset16(subtable.sets.size());
    const size_t setFields = w.out.size();
    w.out.zeros(2 * subtable.sets.size());
    // Where each shared list of pairs was written, by its identity, so that first glyphs sharing a
    // list share one set in the output too. Writing it once per glyph could push a subtable past
    // its offsets that fitted when it was read.
    std::map<const void*, size_t> written;
    for (size_t i = 0; i < subtable.sets.size(); ++i) {
        const GposRawPairSet& set = subtable.sets[i];
        if (const auto shared = written.find(set.pairs.Identity()); shared != written.end()) {
            w.patch16(setFields + 2 * i, shared->second);
            continue;
        }
        const size_t setAt = w.out.size();
        w.patch16(setFields + 2 * i, setAt);
        // Past the reach of the set offsets: the rest need not be written
        // to know that the subtable must be split.
        if (!w.fits)
            return std::nullopt;
        // A null identity is not entered, so lists without one are never taken for each other.
        if (set.pairs.Identity())
            written.emplace(set.pairs.Identity(), setAt);
        w.offset16(set.pairs.size());
        for (const GposRawPair& pair : set.pairs) {
            w.out.u16(pair.second);
            // Devices of a pair count from its set, so the set's start is passed as the base; the
            // default of 0 would point them into other data.
            w.value(pair.first, subtable.valueFormat1, setAt);
            w.value(pair.secondValue, subtable.valueFormat2, setAt);
        }
    }
    // Coverage follows all the sets, so its own offset also limits how large they may grow
    // together.
    w.patch16(coverageField, w.out.size());
    std::vector<uint16_t> glyphs;
    for (const GposRawPairSet& set : subtable.sets)
        glyphs.push_back(set.first);
    w.coverage(glyphs, subtable.coverageFormat);
    return w.finish();
}

std::optional<QByteArray> EncodeSingles(const GposRawSinglePos& subtable)
{
    SubtableWriter w;
    // Format 1 survives only while every glyph still has the same value. Editing one glyph of
    // several turns the subtable into format 2, and an empty one is written as format 2 with a
    // count of 0. A subtable read as format 2 stays so even if its values are equal.
    const bool shared = subtable.format == 1 && !subtable.entries.empty()
                        && std::all_of(subtable.entries.begin(), subtable.entries.end(), [&](const GposRawSingle& e) {
                               return e.value == subtable.entries.front().value;
                           });
    w.out.u16(shared ? 1 : 2);
    const size_t coverageField = w.out.size();
    w.out.u16(0);
    w.out.u16(subtable.valueFormat);
    if (shared) {
        w.value(subtable.entries.front().value, subtable.valueFormat);
    } else {
        w.offset16(subtable.entries.size());
        for (const GposRawSingle& entry : subtable.entries)
            w.value(entry.value, subtable.valueFormat);
    }
    w.patch16(coverageField, w.out.size());
    std::vector<uint16_t> glyphs;
    for (const GposRawSingle& entry : subtable.entries)
        glyphs.push_back(entry.glyph);
    w.coverage(glyphs, subtable.coverageFormat);
    return w.finish();
}

// Splits `items` into halves until each part encodes; nothing when one item
// alone does not. The items are moved between the halves, never copied: a
// pair subtable written anew may hold hundreds of thousands of records.
template <typename Subtable, typename Items, typename Encode>
std::optional<std::vector<QByteArray>> EncodeSplitting(Subtable& subtable, Items Subtable::*items, Encode encode)
{
    if (std::optional<QByteArray> whole = encode(subtable))
        return std::vector<QByteArray>{std::move(*whole)};
    auto& all = subtable.*items;
    // A single item that does not fit cannot be halved further, and this ends the recursion.
    if (all.size() <= 1)
        return std::nullopt;
    // Five items split into two and three. Each part repeats the subtable's formats and gets a
    // Coverage of its own glyphs only.
    const auto middle = all.begin() + ptrdiff_t(all.size() / 2);
    std::remove_reference_t<decltype(all)> later(std::make_move_iterator(middle), std::make_move_iterator(all.end()));
    all.erase(middle, all.end());
    std::optional<std::vector<QByteArray>> first = EncodeSplitting(subtable, items, encode);
    // The same object serves both halves: the first has been encoded and its items are no longer
    // needed, so the second takes their place. The caller's subtable is therefore used up
    // afterwards, which is why the public encoders take theirs by value.
    all = std::move(later);
    std::optional<std::vector<QByteArray>> second = EncodeSplitting(subtable, items, encode);
    if (!first || !second)
        return std::nullopt;
    // First half before second, so the subtables come out in the order of their glyphs.
    first->insert(first->end(), second->begin(), second->end());
    return first;
}

void WriteClassDef(SubtableWriter& w, const std::vector<OTL_ClassRangeRecord>& ranges)
{
    // Range records have to ascend by start glyph for readers that search them; the sort works on
    // a copy and leaves the caller's ranges in their own order.
    std::vector<OTL_ClassRangeRecord> sorted = ranges;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const OTL_ClassRangeRecord& a, const OTL_ClassRangeRecord& b) { return a.start < b.start; });
    w.out.u16(2);
    w.offset16(sorted.size());
    for (const OTL_ClassRangeRecord& range : sorted) {
        w.out.u16(range.start);
        w.out.u16(range.end);
        w.out.u16(range.classValue);
    }
}

} // namespace

size_t ValueRecordSize(uint16_t format)
{
    // Two bytes for each of the low eight bits that is set: 0x0011, one number and its device
    // offset, takes 4 bytes. The high byte adds nothing.
    return 2 * size_t(std::popcount(unsigned(format & 0xFF)));
}

size_t DeviceTableSize(const ByteReader& table, size_t at)
{
    ByteReader in = ReaderAt(table, at);
    // Held in 32 bits so that a span from 0 to 65,535 counts as 65,536 sizes instead of wrapping
    // to 0.
    const uint32_t start = in.u16();
    const uint32_t end = in.u16();
    const uint32_t format = in.u16();
    size_t size = 6;
    // Deltas take 2, 4 or 8 bits in formats 1, 2 and 3, rounded up to whole 16-bit words. Sizes 12
    // to 20 in format 2 are 9 * 4 = 36 bits, so 3 words and 12 bytes with the header. Other
    // formats, and a range that ends before it starts, count as the header alone.
    if (format >= 1 && format <= 3 && end >= start)
        size += 2 * (((end - start + 1) * (1u << format) + 15) / 16);
    return size;
}

// Moves `in` on by exactly ValueRecordSize(format) bytes, so consecutive calls walk an array of
// records. `subtableAt` is what device offsets count from, and for glyph pairs the caller passes
// the pair set's start instead of the subtable's.
GposRawValue ReadRawValue(const ByteReader& table, size_t subtableAt, ByteReader& in, uint16_t format,
                          ReadBudget& budget)
{
    GposRawValue value;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (format & (1u << bit))
            value.fields[bit] = in.s16();
    }
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (!(format & (0x10u << bit)))
            continue;
        const uint16_t offset = in.u16();
        if (offset != 0)
            value.devices[bit] = DeviceBytes(table, subtableAt + offset, budget);
    }
    return value;
}

// The smallest format that keeps this one value: a lone -20 in fields[2] gives 0x0004, with a
// device table beside it 0x0044, and a value of zeros without devices gives 0. For records sharing
// a format, the results have to be combined with a bitwise or.
uint16_t RawValueFormat(const GposRawValue& value)
{
    uint16_t format = 0;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (value.fields[bit] != 0)
            format |= uint16_t(1u << bit);
        if (!value.devices[bit].isEmpty())
            format |= uint16_t(0x10u << bit);
    }
    return format;
}

uint16_t CoverageFormatAt(const ByteReader& table, size_t position)
{
    return ReaderAt(table, position).u16() == 2 ? 2 : 1;
}

// Gives one set per covered first glyph, in the order of the coverage indices. `setsLeftOut`
// chooses how a set that fails to read is met: without it the error ends the whole read, with it
// the flag is raised and reading goes on. The flag is only ever set to true here, so the caller
// has to clear it first.
GposRawPairFormat1 ReadRawPairFormat1(const ByteReader& table, size_t position, bool* setsLeftOut, ReadBudget* budget)
{
    ReadBudget own(table.size());
    ReadBudget& spend = budget ? *budget : own;
    ByteReader in = ReaderAt(table, position);
    in.u16();
    const uint16_t coverage = in.u16();
    GposRawPairFormat1 subtable;
    subtable.valueFormat1 = in.u16();
    subtable.valueFormat2 = in.u16();
    subtable.coverageFormat = CoverageFormatAt(table, position + coverage);
    std::vector<GposRawPairSet> sets(in.u16());
    std::vector<bool> readable(sets.size(), true);
    // A set several first glyphs name is read once and shared by them.
    std::map<uint16_t, size_t> readAt;
    for (size_t i = 0; i < sets.size(); ++i) {
        const uint16_t offset = in.u16();
        try {
            ByteReader pairs = ReaderAt(table, position + offset);
            const uint16_t count = pairs.u16();
            // Spent before the lookup of earlier sets, so each further glyph naming a long set
            // still costs its count.
            spend.spend(count);
            if (const auto earlier = readAt.find(offset); earlier != readAt.end()) {
                sets[i].pairs = sets[earlier->second].pairs;
                continue;
            }
            readAt.emplace(offset, i);
            sets[i].pairs.resize(count);
            for (GposRawPair& pair : sets[i].pairs) {
                pair.second = pairs.u16();
                // A pair record's device offsets count from its pair set.
                pair.first = ReadRawValue(table, position + offset, pairs, subtable.valueFormat1, spend);
                pair.secondValue = ReadRawValue(table, position + offset, pairs, subtable.valueFormat2, spend);
            }
        } catch (const ReadBudgetExceeded&) {
            // Running out of budget says nothing about this set, so it leaves the function even
            // when sets may be left out.
            throw;
        } catch (const ByteReadError&) {
            if (!setsLeftOut)
                throw;
            *setsLeftOut = true;
            readable[i] = false;
        }
    }
    std::vector<bool> covered(sets.size(), false);
    // The sets carry no glyph of their own: Coverage index 3 names the first glyph of sets[3]. A
    // set that no index reaches has no first glyph and is dropped below.
    VisitCoverage(table, position + coverage, sets.size(), spend, [&](uint32_t index, uint16_t glyph) {
        sets[index].first = glyph;
        covered[index] = true;
    });
    for (size_t i = 0; i < sets.size(); ++i) {
        if (covered[i] && readable[i])
            subtable.sets.push_back(std::move(sets[i]));
    }
    return subtable;
}

// Both formats come out as one entry per covered glyph. The single value of format 1 is repeated
// for each glyph, so that one can be edited alone, and the format is kept for EncodeSingles to
// return to if the values still agree.
GposRawSinglePos ReadRawSinglePos(const ByteReader& table, size_t position, ReadBudget* budget)
{
    ReadBudget own(table.size());
    ReadBudget& spend = budget ? *budget : own;
    ByteReader in = ReaderAt(table, position);
    GposRawSinglePos subtable;
    subtable.format = in.u16();
    const uint16_t coverage = in.u16();
    subtable.valueFormat = in.u16();
    subtable.coverageFormat = CoverageFormatAt(table, position + coverage);
    std::vector<GposRawValue> values;
    if (subtable.format == 1)
        values.push_back(ReadRawValue(table, position, in, subtable.valueFormat, spend));
    else if (subtable.format == 2) {
        const uint16_t count = in.u16();
        spend.spend(count);
        values.resize(count);
        for (GposRawValue& value : values)
            value = ReadRawValue(table, position, in, subtable.valueFormat, spend);
    } else {
        throw ByteReadError();
    }
    // A format 1 value serves however many glyphs Coverage names, while in format 2 the index
    // picks a value and must stay below their count.
    const uint64_t limit = subtable.format == 1 ? UINT64_MAX : values.size();
    VisitCoverage(table, position + coverage, limit, spend, [&](uint32_t index, uint16_t glyph) {
        subtable.entries.push_back({glyph, values[subtable.format == 1 ? 0 : index]});
    });
    return subtable;
}

// Reads the formats, the class counts and the records only. The two skips pass over the format and
// Coverage offset, then the two class definition offsets, whose contents EncodePairFormat2 takes
// from its `classes` argument.
GposRawPairFormat2 ReadRawPairFormat2(const ByteReader& table, size_t position, ReadBudget* budget)
{
    ReadBudget own(table.size());
    ReadBudget& spend = budget ? *budget : own;
    ByteReader in = ReaderAt(table, position);
    in.skip(4);
    GposRawPairFormat2 subtable;
    subtable.valueFormat1 = in.u16();
    subtable.valueFormat2 = in.u16();
    in.skip(4);
    subtable.class1Count = in.u16();
    subtable.class2Count = in.u16();
    const uint64_t count = uint64_t(subtable.class1Count) * subtable.class2Count;
    const size_t recordSize = ValueRecordSize(subtable.valueFormat1) + ValueRecordSize(subtable.valueFormat2);
    if (count * recordSize > in.remaining())
        throw ByteReadError();
    // Records without fields take no bytes: 65,535 classes each way would
    // be four billion of them.
    spend.spend(count);
    subtable.records.resize(size_t(count));
    // Records run through all second classes for each first class: with 4 second classes, first
    // class 2 and second class 1 meet at index 2 * 4 + 1 = 9.
    for (auto& [first, second] : subtable.records) {
        first = ReadRawValue(table, position, in, subtable.valueFormat1, spend);
        second = ReadRawValue(table, position, in, subtable.valueFormat2, spend);
    }
    return subtable;
}

std::optional<std::vector<QByteArray>> EncodePairFormat1(GposRawPairFormat1 subtable)
{
    // Sets and Coverage run in parallel, so sorting the sets by first glyph puts both in the order
    // Coverage needs. It also has to come before the splitting, which cuts the list by position.
    std::stable_sort(subtable.sets.begin(), subtable.sets.end(),
                     [](const GposRawPairSet& a, const GposRawPairSet& b) { return a.first < b.first; });
    return EncodeSplitting(subtable, &GposRawPairFormat1::sets, EncodePairSets);
}

std::optional<std::vector<QByteArray>> EncodeSinglePos(GposRawSinglePos subtable)
{
    // Sorted before any splitting, for the same reason as the pair sets: the values of format 2
    // follow the order of the glyphs.
    std::stable_sort(subtable.entries.begin(), subtable.entries.end(),
                     [](const GposRawSingle& a, const GposRawSingle& b) { return a.glyph < b.glyph; });
    return EncodeSplitting(subtable, &GposRawSinglePos::entries, EncodeSingles);
}

// `records` must hold class1Count * class2Count entries in the order they were read; the number is
// not checked here, and a different one would shift what readers find. An oversized result gives
// nothing, as there is no splitting by class.
std::optional<QByteArray> EncodePairFormat2(const KerningClassPairValues& classes, const GposRawPairFormat2& records)
{
    SubtableWriter w;
    w.out.u16(2);
    // Place of the Coverage offset, byte 2 of the subtable. The class definition offsets follow
    // the two value formats, at bytes 8 and 10, hence the + 6 and + 8 below.
    const size_t offsets = w.out.size();
    w.out.zeros(2);
    w.out.u16(records.valueFormat1);
    w.out.u16(records.valueFormat2);
    w.out.zeros(4);
    w.out.u16(records.class1Count);
    w.out.u16(records.class2Count);
    for (const auto& [first, second] : records.records) {
        w.value(first, records.valueFormat1);
        w.value(second, records.valueFormat2);
    }
    // The records lie between the header and Coverage and use up its reach: 60 by 60 classes at 2
    // bytes a record are 7,200 bytes, so Coverage starts at 16 + 7,200 = 7,216.
    w.patch16(offsets, w.out.size());
    // The class data may list glyphs in any order or twice; Coverage needs each once and
    // ascending.
    std::vector<uint16_t> glyphs = classes.coverage;
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    w.coverage(glyphs, 1);
    const size_t classDef1 = w.out.size();
    w.patch16(offsets + 6, classDef1);
    WriteClassDef(w, classes.firstClasses);
    // With the same classes on both sides, one definition is written and both offsets name it;
    // secondClasses is then not consulted.
    if (classes.sameClasses) {
        w.patch16(offsets + 8, classDef1);
    } else {
        w.patch16(offsets + 8, w.out.size());
        WriteClassDef(w, classes.secondClasses);
    }
    return w.finish();
}
