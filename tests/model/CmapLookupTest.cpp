// The cmap reader's choice of subtables and the code-to-glyph lookup, on
// cmaps built byte by byte.

#include "common/CmapBuilder.h"
#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/CmapLookup.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

namespace {

using namespace CmapBuilder;

// Builds small cmap tables in memory, hands them to a fresh CKivrelDoc and checks which subtable,
// code range, code kind and font kind it settles on, and which glyph a code finds. Many tests go
// through Open and then query GetGlyphIndex with a code, a selector, a code kind and a vertical
// flag. Others fill the sfnt_cmap structs by hand and call the lookup for one format directly, so
// the arrays can hold damaged contents. A code without a glyph must give 0xFFFF, not glyph 0.
// Where a conversion depends on the font kind, the test sets m_FontKind after Open.
constexpr uint16_t kNone = 0xFFFF;

// The glyph count goes in first because lookups reject ids at or beyond it. The read comes next,
// since the last three steps derive the code kind, the segment-order flag and the code range from
// the subtables it stores.
void Open(CKivrelDoc& doc, const QByteArray& cmap, uint32_t numGlyphs = 1000)
{
    doc.m_FontFacts.numGlyphs = numGlyphs;
    doc.ReadCmapTable(cmap);
    doc.DetectCmapCodeKind();
    doc.CheckCmap4SegmentOrder();
    doc.UpdateCmapCodeRange();
}

// Two format-4 subtables that give 'A' different glyphs.
const QByteArray kMapsATo1 = Format4({{0x41, 0x41, 1 - 0x41}});
// Format 4 adds the delta to the code, so 0x41 + (2 - 0x41) = 2 here and 1 above. The glyph found
// for 'A' therefore tells which subtable was chosen.
const QByteArray kMapsATo2 = Format4({{0x41, 0x41, 2 - 0x41}});

// The third number of each Record is the index of its subtable in the list given to Table. The
// field record is the position of the winning encoding record, which tells two records apart even
// when they share a subtable.
struct Format4ChoiceCase {
    const char* name;
    std::vector<Record> records;
    uint16_t glyphOfA;
    int record;
};

TEST(CmapFormat4Choice, PlatformThreeAndUnicodeBmpWin)
{
    // Platform 3 beats platform 0 in either order, even as the symbol record (3,0). Between two
    // candidates of equal rank the later one wins, but a (3,10) record does not displace an
    // earlier (3,1).
    const Format4ChoiceCase cases[] = {
        {"same subtable under (0,3) and (3,1)", {{0, 3, 0}, {3, 1, 0}}, 1, 1},
        {"(3,1) then (0,3)", {{3, 1, 0}, {0, 3, 1}}, 1, 0},
        {"(3,0) then (3,1)", {{3, 0, 0}, {3, 1, 1}}, 2, 1},
        {"(3,1) then (3,10)", {{3, 1, 0}, {3, 10, 1}}, 1, 0},
        {"two (3,1): the later", {{3, 1, 0}, {3, 1, 1}}, 2, 1},
        {"(1,0) then (0,3): the later", {{1, 0, 0}, {0, 3, 1}}, 2, 1},
        {"(3,0) then (0,3)", {{3, 0, 0}, {0, 3, 1}}, 1, 0},
    };
    for (const Format4ChoiceCase& c : cases) {
        CKivrelDoc doc;
        // Both subtables are always in the table, even when the records of a case point to just
        // one of them.
        Open(doc, Table(c.records, {kMapsATo1, kMapsATo2}));
        EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), c.glyphOfA) << c.name;
        EXPECT_EQ(doc.m_cmap.slot4.record, c.record) << c.name;
    }
}

TEST(CmapReader, KeepsEveryEncodingRecordBeyondTen)
{
    std::vector<Record> records;
    // These eleven records share a format-6 subtable that maps 'A' to 5. The only format-4 record
    // comes twelfth, at index 11, so a reader that stopped after ten would leave slot4 unset and
    // never find glyph 2.
    for (int i = 0; i < 11; ++i)
        records.push_back({1, 0, 0});
    records.push_back({3, 1, 1});
    CKivrelDoc doc;
    Open(doc, Table(records, {Format6(0x41, {5}), kMapsATo2}));
    EXPECT_EQ(doc.m_cmap.encodingRecords.size(), 12u);
    EXPECT_EQ(doc.m_cmap.slot4.record, 11);
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), 2);
}

TEST(CmapReader, NoTableMapsNothing)
{
    CKivrelDoc doc;
    Open(doc, QByteArray());
    EXPECT_FALSE(doc.m_cmap.slot4.present);
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), kNone);
    // Code 0 gets no glyph either; a missing table must not turn into glyph 0.
    EXPECT_EQ(doc.GetGlyphIndex(0, 0, CodeKind::Unicode, 0), kNone);
}

TEST(CmapReader, SubtableOutsideTheTableIsAReadError)
{
    QByteArray cmap = Table({{3, 1, 0}}, {kMapsATo1});
    // The subtable comes last in the table, so cutting four bytes leaves its end outside the data
    // while its record still points to it.
    cmap.truncate(cmap.size() - 4);
    CKivrelDoc doc;
    Open(doc, Table({{3, 1, 0}}, {kMapsATo2}));
    EXPECT_THROW(doc.ReadCmapTable(cmap), ByteReadError);
    // The failed read must leave the earlier cmap in place: 'A' still gives 2 from kMapsATo2, not
    // 1 from the truncated table.
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), 2);

    // A format-12 header of 16 bytes and no groups that announces 0x10000000 of them. At 12 bytes
    // a group that is 3 GB, so the count has to be checked against the bytes present before it is
    // used.
    ByteWriter hugeGroupCount;
    hugeGroupCount.u16(12);
    hugeGroupCount.u16(0);
    hugeGroupCount.u32(16);
    hugeGroupCount.u32(0);
    hugeGroupCount.u32(0x10000000);
    EXPECT_THROW(doc.ReadCmapTable(Table({{3, 10, 0}}, {hugeGroupCount.data()})), ByteReadError);
}

TEST(CmapLookup, Format12WinsOverFormat4)
{
    CKivrelDoc doc;
    // Format 4 maps 'A' to 1 and format 12 maps it to 7, so the answer shows which was asked. In
    // the first group 0x42 is one past the start, giving 7 + 1 = 8.
    Open(doc, Table({{3, 1, 0}, {3, 10, 1}}, {kMapsATo1, Format12({{0x41, 0x42, 7}, {0x20B9F, 0x20B9F, 9}})}));
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), 7);
    EXPECT_EQ(doc.GetGlyphIndex(0x42, 0, 0, 0), 8);
    EXPECT_EQ(doc.GetGlyphIndex(0x20B9F, 0, CodeKind::Unicode, 0), 9);
    // A code missing from format 12 has no glyph.
    EXPECT_EQ(doc.GetGlyphIndex(0x43, 0, CodeKind::Unicode, 0), kNone);
    // The range comes from format 12 too: its last code lies beyond what a 16-bit format-4 segment
    // can hold.
    EXPECT_EQ(doc.m_cmapFirstCode, 0x41u);
    EXPECT_EQ(doc.m_cmapLastCode, 0x20B9Fu);
}

TEST(CmapLookup, Format12GroupsAroundTheCode)
{
    sfnt_cmap_Format12 f;
    // The glyph is the group's start glyph plus the distance from its first code: 0x1F gives 100 +
    // 15 = 115, and 0x35 gives 200 + 5 = 205. The last group yields 0xFFFF for 0x50, which reads
    // as no glyph.
    f.groups = {{0x10, 0x1F, 100}, {0x30, 0x3F, 200}, {0x50, 0x50, 0xFFFF}};
    const struct {
        uint32_t code;
        uint16_t glyph;
    } cases[] = {{0x0F, kNone}, {0x10, 100}, {0x1F, 115}, {0x20, kNone}, {0x35, 205},
                 {0x40, kNone}, {0x50, kNone}, {0x51, kNone}, {0xFFFFFFFF, kNone}};
    for (const auto& c : cases)
        EXPECT_EQ(LookupFormat12(f, c.code), c.glyph) << std::hex << c.code;
    EXPECT_EQ(LookupFormat12(sfnt_cmap_Format12(), 0x41), kNone);
}

// Groups an open leaves in its mapped file answer lookups from there, as the
// same groups read would, without being read.
TEST(CmapLookup, Format12GroupsLeftInTheFileAnswerAsReadOnes)
{
    // The second set is out of order and its third group overlaps the other two, so a plain binary
    // search cannot be relied on. Both forms must still agree on the order check and on each
    // glyph.
    const std::vector<std::vector<sfnt_cmap_Format12_Group>> groupSets = {
        {{0x10, 0x1F, 100}, {0x30, 0x3F, 200}, {0x50, 0x50, 0xFFFF}},
        {{0x30, 0x3F, 200}, {0x10, 0x1F, 100}, {0x18, 0x40, 7}},
        {{0x20, 0x20, 1}},
    };
    for (const auto& groups : groupSets) {
        ByteWriter bytes;
        for (const sfnt_cmap_Format12_Group& g : groups) {
            bytes.u32(g.startCharCode);
            bytes.u32(g.endCharCode);
            bytes.u32(g.startGlyphID);
        }
        const QByteArray mapped = bytes.data();
        sfnt_cmap_Format12 left;
        // The callback runs only if something asks for the parsed groups, so touching them during
        // a lookup fails the test.
        left.groups.BuildOnFirstUse([](auto&) { ADD_FAILURE() << "the groups were read"; });
        // This is a raw pointer into the byte array with a size in bytes, 12 per group. The array
        // must outlive the struct, hence its declaration first.
        left.mappedGroups = {reinterpret_cast<const uint8_t*>(mapped.constData()), size_t(mapped.size())};
        sfnt_cmap_Format12 read;
        read.groups = groups;
        EXPECT_EQ(Format12GroupsOrdered(left), Format12GroupsOrdered(read));
        // 0x60 lies beyond the last code of each set, so gaps and both ends are covered.
        for (uint32_t code = 0; code <= 0x60; ++code)
            EXPECT_EQ(LookupFormat12(left, code), LookupFormat12(read, code)) << std::hex << code;
    }
}

TEST(CmapLookup, Format4EdgesOfTheSegments)
{
    CKivrelDoc doc;
    // 0xFFFF itself sits in the terminator, whose delta 1 would map it to 0.
    Open(doc, Table({{3, 1, 0}}, {Format4({{0x20, 0x22, 10}, {0x3041, 0x3043, 0, {0, 21, 22}}})}));
    // 0x3041 is inside a segment, but its glyph array entry is 0, which means no glyph. The codes
    // 0x13042 and 0x10020 would hit 0x3042 and 0x20 if cut to 16 bits, so they must be refused
    // before the segment search.
    const struct {
        uint32_t code;
        uint16_t glyph;
    } cases[] = {{0x1F, kNone}, {0x20, 0x2A}, {0x22, 0x2C}, {0x23, kNone}, {0x3041, kNone},
                 {0x3042, 21}, {0x3043, 22}, {0xFFFF, kNone}, {0x13042, kNone}, {0x10020, kNone}};
    for (const auto& c : cases)
        EXPECT_EQ(doc.GetGlyphIndex(c.code, 0, CodeKind::Unicode, 0), c.glyph) << std::hex << c.code;
    EXPECT_EQ(doc.m_cmapFirstCode, 0x20u);
    // The terminator does not count towards the range when real segments come before it.
    EXPECT_EQ(doc.m_cmapLastCode, 0x3043u);
}

TEST(CmapLookup, GlyphsBeyondTheFontAreNone)
{
    CKivrelDoc doc;
    // Six glyphs have ids 0 to 5, so 5 is the last valid one and 6 is already outside.
    Open(doc, Unicode({{0x41, 5}, {0x42, 6}}), 6);
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), 5);
    EXPECT_EQ(doc.GetGlyphIndex(0x42, 0, CodeKind::Unicode, 0), kNone);
}

TEST(CmapLookup, CodeZeroIsLookedUpButUnconvertibleCodesAreNot)
{
    CKivrelDoc doc;
    Open(doc, Unicode({{0x00, 3}, {0x3042, 4}}));
    // Conversion from Shift-JIS depends on the font kind, which Open does not set.
    doc.m_FontKind = FontKind::Japanese;
    EXPECT_EQ(doc.GetGlyphIndex(0, 0, CodeKind::ShiftJis, 0), 3);
    // Shift-JIS 0x82A0 and JIS 0x2422 are both U+3042, so both reach glyph 4.
    EXPECT_EQ(doc.GetGlyphIndex(0x82A0, 0, CodeKind::ShiftJis, 0), 4);
    EXPECT_EQ(doc.GetGlyphIndex(0x2422, 0, CodeKind::Jis, 0), 4);
    // 0x82FF has no valid trail byte. Code 0 is mapped to 3 here, so a failed conversion that came
    // out as 0 would show up as glyph 3.
    EXPECT_EQ(doc.GetGlyphIndex(0x82FF, 0, CodeKind::ShiftJis, 0), kNone);
    EXPECT_EQ(doc.GetGlyphIndex(0x3042, 0, CodeKind::Cid, 0), kNone);
}

TEST(CmapLookup, ShiftJisFormat4IsQueriedInShiftJis)
{
    CKivrelDoc doc;
    // The delta wraps modulo 0x10000: 9 - 0x82A0 is stored as 0x7D69, and 0x82A0 + 0x7D69 =
    // 0x10009, which leaves 9 in 16 bits.
    Open(doc, Table({{3, 2, 0}}, {Format4({{0x41, 0x41, 1 - 0x41}, {0x82A0, 0x82A0, static_cast<int16_t>(9 - 0x82A0)}})}));
    doc.m_FontKind = FontKind::Japanese;
    EXPECT_EQ(doc.m_cmapCodeKind, CodeKind::ShiftJis);
    // The subtable is keyed by Shift-JIS, so the Unicode query has to be turned into 0x82A0 first;
    // looked up as it stands, 0x3042 would find nothing.
    EXPECT_EQ(doc.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0), 9);
    EXPECT_EQ(doc.GetGlyphIndex(0x82A0, 0, CodeKind::ShiftJis, 0), 9);
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), 1);
}

TEST(CmapLookup, Format2SingleAndDoubleByteCodes)
{
    // Format 2 must answer alike under the Macintosh Japanese record (1,1) and the Windows
    // Shift-JIS record (3,2).
    for (const uint16_t platform : {1, 3}) {
        CKivrelDoc doc;
        Open(doc, Table({{platform, static_cast<uint16_t>(platform == 1 ? 1 : 2), 0}},
                        {Format2({{0x41, 1}, {0xB1, 2}, {0x82A0, 3}, {0x889F, 4}})}));
        doc.m_FontKind = FontKind::Japanese;
        EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), 1);
        // U+FF71 is the single byte 0xB1 in Shift-JIS, while U+3042 becomes the two bytes 0x82A0,
        // so both code lengths are reached from Unicode.
        EXPECT_EQ(doc.GetGlyphIndex(0xFF71, 0, CodeKind::Unicode, 0), 2);
        EXPECT_EQ(doc.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0), 3);
        EXPECT_EQ(doc.GetGlyphIndex(0x889F, 0, CodeKind::ShiftJis, 0), 4);
        EXPECT_EQ(doc.GetGlyphIndex(0x8140, 0, CodeKind::ShiftJis, 0), kNone);
        // A lead byte without a subheader of its own.
        EXPECT_EQ(doc.GetGlyphIndex(0x9940, 0, CodeKind::ShiftJis, 0), kNone);
    }
}

TEST(CmapLookup, SelectorsConsultOnlyTheVariationIndex)
{
    CKivrelDoc doc;
    Open(doc, Unicode({{0x82A6, 10}}));
    // The last argument marks a default sequence, whose glyph is the one the cmap gives the base
    // character, here 10.
    doc.AddIVSEntry(0x82A6, 0xE0100, 10, 1);
    doc.AddIVSEntry(0x82A6, 0xE0101, 11, 0);
    EXPECT_EQ(doc.GetGlyphIndex(0x82A6, 0xE0101, CodeKind::Unicode, 0), 11);
    // An unknown selector gives no glyph rather than falling back to glyph 10 of the plain
    // character.
    EXPECT_EQ(doc.GetGlyphIndex(0x82A6, 0xE0102, CodeKind::Unicode, 0), kNone);
    EXPECT_EQ(doc.GetGlyphIndex(0x82A6, 0, CodeKind::Unicode, 0), 10);
    EXPECT_TRUE(doc.HasIVSGlyph(0x82A6, 0xE0100));
    EXPECT_FALSE(doc.HasIVSGlyph(0x82A7, 0xE0100));
    // Only a Unicode query carries a selector.
    EXPECT_EQ(doc.GetGlyphIndex(0x82A6, 0xE0101, 0, 0), 10);
}

TEST(CmapLookup, VerticalLookupNeverFallsBackToTheHorizontalGlyph)
{
    CKivrelDoc doc;
    Open(doc, Unicode({{0x3042, 10}}));
    EXPECT_EQ(doc.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0), 10);
    // No vertical substitutes are loaded, so the vertical query finds nothing although the cmap
    // has a glyph.
    EXPECT_EQ(doc.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 1), kNone);
}

TEST(CmapLookup, Type1ModeUsesTheByteTable)
{
    CKivrelDoc doc;
    doc.m_FontFacts.numGlyphs = 10;
    doc.m_bType1Mode = true;
    // One entry per byte code, with no cmap read at all.
    doc.m_Type1CodeTable.assign(256, kNone);
    doc.m_Type1CodeTable[0x41] = 3;
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::ShiftJis, 0), 3);
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, 0, 0), 3);
    // The table is indexed by byte code, so a Unicode query gets nothing even where the numbers
    // coincide.
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), kNone);
    // 0x141 lies past the 256 entries and must not be cut to 0x41, which would give 3.
    EXPECT_EQ(doc.GetGlyphIndex(0x141, 0, CodeKind::ShiftJis, 0), kNone);
}

// Malformed subtables: the arithmetic points outside the stored data.
TEST(CmapMalformed, Format4RangeOffsetBeyondTheGlyphArray)
{
    sfnt_cmap_Format4 f;
    f.endCode = {0x50, 0xFFFF};
    f.startCode = {0x41, 0xFFFF};
    f.idDelta = {0, 1};
    // The offset counts bytes from its own entry: 0x7000 is 0x3800 words ahead, while the array
    // holds three words.
    f.idRangeOffsetAndGlyphs = {0x7000, 0, 5};
    for (uint32_t c = 0x41; c <= 0x50; ++c)
        EXPECT_EQ(LookupFormat4(f, c, false), kNone);
    // A search above every endCode with the terminator missing.
    f.endCode = {0x50, 0x60};
    f.startCode = {0x41, 0x51};
    EXPECT_EQ(LookupFormat4(f, 0x70, false), kNone);
    EXPECT_EQ(LookupFormat4(f, 0x70, true), kNone);
    EXPECT_EQ(LookupFormat4(sfnt_cmap_Format4(), 0x41, false), kNone);
}

TEST(CmapMalformed, Format2RangeOffsetBeyondTheSubtable)
{
    sfnt_cmap_Format2 f;
    // The one subheader covers all 256 byte values, but its offset of 0xFFF0 bytes points 32760
    // words ahead, beyond the 300 stored.
    f.subHeaders = {{0, 256, 0, 0xFFF0}};
    f.words.assign(300, 7);
    EXPECT_EQ(LookupFormat2(f, 0x41), kNone);
    // An odd offset does not address a whole word, and the lookup must give no glyph for it
    // either.
    f.subHeaders[0].idRangeOffset = 1;
    EXPECT_EQ(LookupFormat2(f, 0x41), kNone);
    // A key is the subheader index times eight, so 800 asks for subheader 100 when there is only
    // one.
    f.subHeaderKeys[0x82] = 800;
    EXPECT_EQ(LookupFormat2(f, 0x82A0), kNone);
}

TEST(CmapMalformed, Format4WithTooSmallLengthIsReadUpToTheNextSubtable)
{
    QByteArray f4 = Format4({{0x41, 0x42, 0, {5, 6}}});
    // Bytes 2 and 3 hold the big-endian length. The glyph ids 5 and 6 lie well past byte 16, so
    // finding them shows the arrays were read beyond the stated length.
    f4[2] = 0;
    f4[3] = 16; // length smaller than its own arrays
    CKivrelDoc doc;
    Open(doc, Table({{3, 1, 0}}, {f4}));
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), 5);
    EXPECT_EQ(doc.GetGlyphIndex(0x42, 0, CodeKind::Unicode, 0), 6);
}

TEST(CmapLookup, SegmentsAfterTheTerminatorAreScanned)
{
    sfnt_cmap_Format4 f;
    f.endCode = {0x41, 0xFFFF, 0x50};
    f.startCode = {0x41, 0xFFFF, 0x50};
    f.idDelta = {1, 1, 1};
    f.idRangeOffsetAndGlyphs = {0, 0, 0};
    CKivrelDoc doc;
    doc.m_FontFacts.numGlyphs = 1000;
    // The slot names record 0, and the structs are set by hand, so the order check must be called
    // before the lookup uses its flag.
    doc.m_cmap.slot4 = {true, 0};
    doc.m_cmap.encodingRecords = {{3, 1, 12}};
    doc.m_cmap.format4 = f;
    doc.CheckCmap4SegmentOrder();
    ASSERT_TRUE(doc.m_cmap.segmentsAfterTerminator);
    EXPECT_EQ(doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0), 0x42);
    // The scan stops at the terminator.
    EXPECT_EQ(doc.GetGlyphIndex(0x50, 0, CodeKind::Unicode, 0), kNone);
}

TEST(CmapDecisions, CodeKindIsShiftJisOnlyWithoutAUnicodeRecord)
{
    const struct {
        std::vector<Record> records;
        int kind;
    } cases[] = {
        {{{3, 2, 0}}, CodeKind::ShiftJis},
        {{{3, 2, 0}, {3, 1, 0}}, CodeKind::Unicode},
        {{{3, 1, 0}, {3, 2, 0}}, CodeKind::Unicode},
        {{{1, 0, 0}}, CodeKind::Unicode},
    };
    for (const auto& c : cases) {
        CKivrelDoc doc;
        Open(doc, Table(c.records, {kMapsATo1}));
        EXPECT_EQ(doc.m_cmapCodeKind, c.kind);
    }
}

TEST(CmapDecisions, CodeRangeWithoutSubtablesOrWithALoneSegment)
{
    CKivrelDoc doc;
    // Format 6 fills neither the format-4 nor the format-12 slot, so the range falls back to 1 to
    // 0xFFFF even though only 0x41 is mapped.
    Open(doc, Table({{1, 0, 0}}, {Format6(0x41, {1})}));
    EXPECT_EQ(doc.m_cmapFirstCode, 1u);
    EXPECT_EQ(doc.m_cmapLastCode, 0xFFFFu);

    sfnt_cmap_Format4 lone;
    lone.endCode = {0xFFFF};
    lone.startCode = {0xFFFF};
    lone.idDelta = {1};
    lone.idRangeOffsetAndGlyphs = {0};
    doc.m_cmap.format4 = lone;
    doc.m_cmap.slot4 = {true, 0};
    // The range is stored state and has to be recomputed after the subtable is swapped. With the
    // terminator alone, both ends are 0xFFFF.
    doc.UpdateCmapCodeRange();
    EXPECT_EQ(doc.m_cmapFirstCode, 0xFFFFu);
    EXPECT_EQ(doc.m_cmapLastCode, 0xFFFFu);
}

// One cmap and the font kind DetectFontKind must derive from it.
struct FontKindCase {
    const char* name;
    QByteArray cmap;
    int kind;
};

TEST(CmapDecisions, FontKindFromWhatTheCmapMaps)
{
    std::vector<Mapping> gaiji;
    // The symbol and Shift-JIS records decide by themselves, whatever is mapped: U+3042 under
    // (3,0) is still Symbol. Otherwise the mapped codes count: the private-use case needs 0xE757
    // besides 0xE000, and 0xF041 makes a Macintosh-only cmap Symbol.
    const FontKindCase cases[] = {
        {"kana and kanji", Unicode({{0x3042, 1}, {0x4E00, 2}}), FontKind::Japanese},
        {"kana only", Unicode({{0x3042, 1}}), FontKind::Kana},
        {"half-width kana", Unicode({{0xFF71, 1}}), FontKind::Japanese},
        {"Latin letters", Unicode({{0x41, 1}, {0x42, 2}}), FontKind::Latin},
        {"private use", Unicode({{0xE000, 1}, {0xE757, 2}}), FontKind::Gaiji},
        {"private use start only", Unicode({{0xE000, 1}}), FontKind::Latin},
        {"symbol record", Table({{3, 0, 0}}, {Format4({{0x3042, 0x3042, 1}})}), FontKind::Symbol},
        {"Shift-JIS record", Table({{3, 2, 0}}, {kMapsATo1}), FontKind::Japanese},
        {"UCS-4 record", Table({{3, 10, 0}}, {Format12({{0x41, 0x41, 1}})}), FontKind::Japanese},
        {"Macintosh only, Latin", Table({{1, 0, 0}}, {kMapsATo1}), FontKind::Latin},
        {"Macintosh only, symbol area", Table({{1, 0, 0}}, {Format4({{0xF041, 0xF041, static_cast<int16_t>(1 - 0xF041)}})}), FontKind::Symbol},
        {"(3,5) counts as none", Table({{3, 5, 0}, {3, 1, 0}}, {kMapsATo1}), FontKind::Latin},
    };
    for (const FontKindCase& c : cases) {
        CKivrelDoc doc;
        Open(doc, c.cmap);
        EXPECT_TRUE(doc.DetectFontKind()) << c.name;
        EXPECT_EQ(doc.m_FontKind, c.kind) << c.name;
    }
}

TEST(CmapDecisions, IdentityOrderedNeedsCffIdentityWithoutVorgOrGlyf)
{
    const struct {
        bool identity;
        bool vorg;
        bool glyf;
        int kind;
    } cases[] = {
        {true, false, false, FontKind::Identity},
        {true, true, false, FontKind::Japanese},
        {true, false, true, FontKind::Japanese},
        {false, false, false, FontKind::Japanese},
    };
    for (const auto& c : cases) {
        CKivrelDoc doc;
        doc.m_FontFacts.cffRosAdobeIdentity0 = c.identity;
        doc.m_FontFacts.hasVorg = c.vorg;
        doc.m_FontFacts.hasGlyf = c.glyf;
        // Kana and kanji are mapped, so the result is Japanese whenever the identity rule does not
        // apply.
        Open(doc, Unicode({{0x3042, 1}, {0x4E00, 2}}));
        EXPECT_TRUE(doc.DetectFontKind());
        EXPECT_EQ(doc.m_FontKind, c.kind);
    }
}

TEST(CmapDecisions, FontKindFailsWhenOnlyFormat6MapsAndKeepsTheKind)
{
    CKivrelDoc doc;
    // The subtable covers 200 codes, 0x20 to 0xE7, including the Latin letters. Detection still
    // fails because they are mapped by format 6 alone; the Macintosh case with a format-4 subtable
    // succeeds.
    Open(doc, Table({{1, 0, 0}}, {Format6(0x20, std::vector<uint16_t>(200, 1))}));
    doc.m_FontKind = FontKind::Gaiji;
    EXPECT_FALSE(doc.DetectFontKind());
    EXPECT_EQ(doc.m_FontKind, FontKind::Gaiji);
}

TEST(CmapDecisions, ProbesLeaveTheDocumentFontKindAlone)
{
    CKivrelDoc doc;
    // Byte 0xB1 can mean three characters, each with its own glyph: as half-width kana it is
    // U+FF71 in a Japanese font, and in a symbol font it is 0xF0B1.
    Open(doc, Unicode({{0xB1, 1}, {0xF0B1, 2}, {0xFF71, 3}}));
    doc.m_FontKind = FontKind::Japanese;
    // The probe works with the kind it is given. If it left Latin behind in the document, the next
    // lookup would no longer give 3.
    EXPECT_TRUE(doc.HasGlyphForCode(0xB1, 0, CodeKind::ShiftJis, FontKind::Latin));
    EXPECT_EQ(doc.m_FontKind, FontKind::Japanese);
    EXPECT_EQ(doc.GetGlyphIndex(0xB1, 0, CodeKind::ShiftJis, 0), 3);
    doc.m_FontKind = FontKind::Symbol;
    EXPECT_EQ(doc.GetGlyphIndex(0xB1, 0, CodeKind::ShiftJis, 0), 2);
}

TEST(CmapDecisions, SingleCharFont)
{
    const struct {
        uint16_t first;
        uint16_t last;
        bool editable;
        uint32_t numGlyphs;
        bool single;
    } cases[] = {
        {0, 31, true, 100, true}, {0, 31, false, 100, true}, {0x20, 0x7E, true, 3, true},
        {0x20, 0x7E, false, 3, false}, {0x20, 0x7E, true, 4, false},
    };
    for (const auto& c : cases) {
        CKivrelDoc doc;
        doc.m_FontFacts.usFirstCharIndex = c.first;
        doc.m_FontFacts.usLastCharIndex = c.last;
        doc.m_FontFacts.editable = c.editable;
        doc.m_FontFacts.numGlyphs = c.numGlyphs;
        EXPECT_EQ(doc.IsSingleCharFont(), c.single);
    }
}

} // namespace

namespace {

// The walks behind the glyph-to-code maps stay bounded on damaged subtables:
// a format-12 group stops at the font's last glyph (its ids never wrap) and
// visits only codes no earlier group mapped; a format-4 code is visited once,
// for the first segment that reaches it.
TEST(CmapLookup, CodeMapWalksStopAtTheLastGlyphAndVisitEachCodeOnce)
{
    using Visit = std::pair<uint32_t, uint16_t>;
    sfnt_cmap_Format12 f12;
    // With ten glyphs the first group ends at code 9 and the second at 0x104. The third starts
    // beyond the font; 65530 + 6 would wrap to glyph 0 at 0x46. The fourth covers codes already
    // mapped, and so does the last up to glyph 9.
    f12.groups = {{0, 0x10FFFF, 0}, {0x100, 0x10FFFF, 5}, {0x40, 0x50, 65530},
                  {2, 6, 1}, {0x102, 0x10A, 0}, {0, 0x10FFFF, 0}};
    std::vector<Visit> visits;
    ForEachFormat12Mapping(f12, 10, [&](uint32_t code, uint16_t glyph) { visits.emplace_back(code, glyph); });
    std::vector<Visit> expected;
    for (uint32_t c = 0; c <= 9; ++c)
        expected.push_back({c, uint16_t(c)});
    for (uint32_t c = 0x100; c <= 0x104; ++c)
        expected.push_back({c, uint16_t(c - 0x100 + 5)});
    // The fifth group loses 0x102 to 0x104 to the second and goes on from 0x105 with glyph 3, the
    // id it would have had anyway.
    for (uint32_t c = 0x105; c <= 0x10A; ++c)
        expected.push_back({c, uint16_t(c - 0x102)});
    EXPECT_EQ(visits, expected);

    sfnt_cmap_Format4 f4;
    // The second segment lies wholly inside the first. The third overlaps it from 0x58 to 0x60, so
    // its delta 3 applies only from 0x61 on. The terminator maps to glyph 0 and is not visited.
    f4.endCode = {0x60, 0x50, 0x70, 0xFFFF};
    f4.startCode = {0x40, 0x45, 0x58, 0xFFFF};
    f4.idDelta = {1, 2, 3, 1};
    f4.idRangeOffsetAndGlyphs = {0, 0, 0, 0};
    std::vector<uint32_t> codes;
    std::vector<uint16_t> glyphs;
    ForEachFormat4Mapping(f4, [&](uint32_t code, uint16_t glyph) {
        codes.push_back(code);
        glyphs.push_back(glyph);
    });
    // Fatal, because the loop below takes its length from what was visited; with fewer codes it
    // would simply compare less.
    ASSERT_EQ(codes.size(), 0x70u - 0x40 + 1);
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], 0x40 + i);
        EXPECT_EQ(glyphs[i], codes[i] + (codes[i] <= 0x60 ? 1 : 3));
    }
}

} // namespace
