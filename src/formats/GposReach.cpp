/*
 * Tells the LayoutReach base which bytes each GPOS structure takes up and where its offsets lead.
 * TableSubtable starts from a lookup's subtable and TableNode handles what hangs below it; both
 * claim a structure's extent with Own and name its targets with Child, giving the position the
 * offset counts from and the position of the offset field. Loops over counts read from the table
 * are paid for with Spend first. A type or format whose layout is not known here throws
 * UnknownForm, since its extent could not be told.
 */
#include "formats/GposReach.h"

#include "formats/ByteReader.h"
#include "formats/GposSubtableCodec.h"

#include <algorithm>
#include <bit>

namespace {

// Bits 4 to 7 of a value format mark device table offsets; the lower four mark plain numbers that
// lead nowhere. The 0xF0 masks below test the same four bits and must agree with these limits.
constexpr unsigned kFirstDeviceBit = 4;
constexpr unsigned kValueFormatBits = 8;

} // namespace

GposReach::GposReach(const QByteArray& table, bool keepOffsets)
    : LayoutReach(table, keepOffsets, {.context = 7, .chainedContext = 8, .extension = 9})
{
}

// `param` carries what a structure's own bytes do not say: the two value formats for a pair set,
// the mark class count for an anchor matrix or ligature array.
void GposReach::TableNode(NodeKind node, size_t at, uint32_t param)
{
    const ByteReader table(Bytes());
    ByteReader in = table.from(at);
    switch (node) {
    case kDeviceNode:
        Own(at, DeviceTableSize(table, at));
        return;
    case kAnchorNode: {
        const uint16_t format = in.u16();
        if (format == 1 || format == 2) {
            Own(at, format == 1 ? 6 : 8);
            return;
        }
        if (format != 3)
            throw UnknownForm();
        // Format 3 follows the two coordinates with two device offsets, at bytes 6 and 8, which
        // count from the anchor itself.
        Own(at, 10);
        Child(kDeviceNode, at, at + 6);
        Child(kDeviceNode, at, at + 8);
        return;
    }
    case kMarkArrayNode: {
        const uint16_t count = in.u16();
        Own(at, 2 + 4 * size_t(count));
        Spend(count);
        // A mark record is a class and then an anchor offset, so the offset of record 1 lies at 2
        // + 4 + 2 = 8, which is 4 + 4 * 1.
        for (size_t i = 0; i < count; ++i)
            Child(kAnchorNode, at, at + 4 + 4 * i);
        return;
    }
    case kAnchorMatrixNode:
        AnchorMatrix(at, param);
        return;
    case kLigatureArrayNode:
        OffsetList(at, kAnchorMatrixNode, param);
        return;
    case kPairSetNode:
        PairSet(at, param);
        return;
    default:
        throw UnknownForm();
    }
}

void GposReach::TableSubtable(uint16_t type, size_t at)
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
    default:
        throw UnknownForm();
    }
}

// `formats` holds the first value format in its low word, the second's in
// its high one.
void GposReach::PairSet(size_t at, uint32_t formats)
{
    const uint16_t first = uint16_t(formats), second = uint16_t(formats >> 16);
    // The leading 2 bytes are the second glyph. With formats 0x0004 and 0 a record takes 4 bytes,
    // so a set of 10 pairs spans 2 + 4 * 10 = 42.
    const size_t record = 2 + ValueRecordSize(first) + ValueRecordSize(second);
    const uint16_t count = ByteReader(Bytes()).u16At(at);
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
}

void GposReach::ValueDevices(size_t recordAt, uint16_t format, size_t base)
{
    for (unsigned bit = kFirstDeviceBit; bit < kValueFormatBits; ++bit) {
        // A field lies 2 bytes further on for each lower bit that is set: in format 0x0044, bit 6
        // has just bit 2 below it, so its offset is at recordAt + 2.
        if (format & (1u << bit))
            Child(kDeviceNode, base, recordAt + 2 * size_t(std::popcount(unsigned(format) & ((1u << bit) - 1))));
    }
}

void GposReach::AdjustmentSubtable(uint16_t type, size_t at)
{
    ByteReader in = ByteReader(Bytes()).from(at);
    const uint16_t format = in.u16();
    in.skip(2);
    if (type == 1 && (format == 1 || format == 2)) {
        const uint16_t valueFormat = in.u16();
        const size_t count = format == 1 ? 1 : in.u16();
        // Format 1 has one value for all covered glyphs, right after the value format; format 2
        // puts a count in between, which moves its records to byte 8.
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
        // The pair set does not repeat the value formats, and without them its record size is
        // unknown, so they travel with it.
        for (size_t i = 0; i < count; ++i)
            Child(kPairSetNode, at, at + 10 + 2 * i, first | (uint32_t(second) << 16));
    } else if (type == 2 && format == 2) {
        const uint16_t first = in.u16();
        const uint16_t second = in.u16();
        in.skip(4);
        const size_t class1 = in.u16();
        const size_t records = class1 * in.u16();
        const size_t record = ValueRecordSize(first) + ValueRecordSize(second);
        // The matrix has a record for each pair of classes: 3 by 4 classes with formats 0x0004 and
        // 0 give 12 records of 2 bytes, 40 bytes with the header.
        Own(at, 16 + records * record);
        Child(kClassDefNode, at, at + 8);
        Child(kClassDefNode, at, at + 10);
        if ((first | second) & 0xF0) {
            Spend(records);
            for (size_t i = 0; i < records; ++i) {
                // Device offsets in a class matrix count from the subtable, unlike those of a pair
                // set.
                ValueDevices(at + 16 + i * record, first, at);
                ValueDevices(at + 16 + i * record + ValueRecordSize(first), second, at);
            }
        }
    } else {
        throw UnknownForm();
    }
    Child(kCoverageNode, at, at + 2);
}

// Cursive attachment, and the attachment of marks to bases, ligatures and
// other marks.
void GposReach::AttachmentSubtable(uint16_t type, size_t at)
{
    ByteReader in = ByteReader(Bytes()).from(at);
    if (in.u16() != 1)
        throw UnknownForm();
    if (type == 3) {
        in.skip(2);
        // Each glyph has an entry and an exit anchor, hence two offsets per record: 5 glyphs give
        // 10 offsets and 26 bytes.
        const size_t anchors = 2 * size_t(in.u16());
        Own(at, 6 + 2 * anchors);
        Spend(anchors);
        Child(kCoverageNode, at, at + 2);
        for (size_t i = 0; i < anchors; ++i)
            Child(kAnchorNode, at, at + 6 + 2 * i);
        return;
    }
    Own(at, 12);
    const uint16_t classes = ByteReader(Bytes()).u16At(at + 6);
    Child(kCoverageNode, at, at + 2);
    Child(kCoverageNode, at, at + 4);
    Child(kMarkArrayNode, at, at + 8);
    // A ligature array adds a level, a list of ligatures that each have a matrix of their own;
    // types 4 and 6 lead straight to one matrix.
    Child(type == 5 ? kLigatureArrayNode : kAnchorMatrixNode, at, at + 10, classes);
}

// A count of rows, each with an anchor offset per class (a base array, a
// mark-to-mark array or a ligature's components); null anchors are allowed.
void GposReach::AnchorMatrix(size_t at, uint32_t classes)
{
    // The bytes give just the row count; 3 rows of 2 classes make 6 offsets and 14 bytes.
    const size_t anchors = size_t(ByteReader(Bytes()).u16At(at)) * classes;
    Own(at, 2 + 2 * anchors);
    Spend(anchors);
    for (size_t i = 0; i < anchors; ++i)
        Child(kAnchorNode, at, at + 2 + 2 * i);
}
