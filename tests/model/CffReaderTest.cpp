/*
 * Checks the reading of CFF tables, from single INDEX and DICT structures up to whole fonts. Small
 * helpers assemble a two-glyph table byte by byte, so its positions are known; the tests read it
 * intact, then change single bytes and expect a refusal of the table or of just the glyph
 * concerned. Charstring offsets are tested in both forms, held in memory and left in the file,
 * which must agree glyph by glyph. Installed fonts supply larger name-keyed and CID-keyed tables,
 * compared with fixed expected values.
 */
#include "common/TestSupport.h"
#include "formats/CffIndex.h"
#include "formats/CffNumbers.h"
#include "formats/CffReader.h"
#include "model/CffTestFont.h"
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a CFF INDEX: a two-byte count, the offset size, one offset more than there are objects,
// then the data. Offsets start at 1, so objects of 1 and 8 bytes give 1, 2, 10. The last offset
// must fit in `offSize` bytes, as higher bytes are dropped silently; with one byte that allows 254
// bytes of data.
Bytes Index(const std::vector<Bytes>& objects, uint8_t offSize = 1)
{
    Bytes bytes{uint8_t(objects.size() >> 8), uint8_t(objects.size())};
    // An empty INDEX is the count alone, with neither offset size nor offsets.
    if (objects.empty())
        return bytes;
    bytes.push_back(offSize);
    uint32_t offset = 1;
    auto putOffset = [&] {
        for (int i = offSize - 1; i >= 0; --i)
            bytes.push_back(uint8_t(offset >> (8 * i)));
    };
    putOffset();
    for (const Bytes& object : objects) {
        offset += static_cast<uint32_t>(object.size());
        putOffset();
    }
    for (const Bytes& object : objects)
        bytes.insert(bytes.end(), object.begin(), object.end());
    return bytes;
}

// DICT operands and operators: operands always in the five-byte form, so
// that a DICT's size does not depend on the offsets it holds.
struct DictOp {
    std::vector<int32_t> operands;
    int op; // 1200 + e for an escaped operator
};
// Operands come before their operator, as the format wants. {{-7}, 1203} gives 29, ff ff ff f9,
// then 12 and 3.
Bytes Dict(const std::vector<DictOp>& entries)
{
    Bytes bytes;
    for (const DictOp& entry : entries) {
        for (int32_t v : entry.operands)
            bytes.insert(bytes.end(), {29, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        if (entry.op >= 1200)
            bytes.insert(bytes.end(), {12, uint8_t(entry.op - 1200)});
        else
            bytes.push_back(uint8_t(entry.op));
    }
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A name-keyed CFF table: two glyphs, the second drawn through a local and
// a global subroutine; placed at `lead` bytes into a file.
struct BuiltCff {
    // `offset` and `length` place the table inside `file`. Offsets within the table count from its
    // own start, so a position in the file is `offset` more.
    Bytes file;
    uint64_t offset = 0;
    uint64_t length = 0;
};

// With the default lead the table does not start at 0, so a reader that takes an offset in the
// table for a file position gets wrong bytes and fails the tests.
BuiltCff BuildNameKeyedCff(size_t lead = 8)
{
    const Bytes header{1, 0, 4, 4};
    // The name has a zero byte and an X after "Test"; the reader is expected to end it at the
    // zero.
    const Bytes names = Index({{'T', 'e', 's', 't', 0, 'X'}});
    const Bytes strings = Index({{'A', 'l', 'p', 'h', 'a'}, {'B', 'e', 't', 'a'}});
    // Global subr 0 (bias 107): a line up; local subr 0: a line right.
    const Bytes gsubrs = Index({{139, 239, 5, 11}});
    // Byte 139 is the number 0 and 239 is 100, so this draws a line by (100, 0) and returns.
    const Bytes lsubrs = Index({{239, 139, 5, 11}});
    // Glyph 0 is a bare endchar. Glyph 1 moves to the origin and calls both subroutines with
    // operand 32, which is -107 and with the bias 107 selects number 0. It thus runs through (0,
    // 0), (100, 0) and (100, 100). Three-byte offsets give the tests high bytes to damage.
    const Bytes charStrings = Index({{14}, {139, 139, 21, 32, 10, 32, 29, 14}}, 3);
    auto top = [](int32_t charStringsOffset, int32_t privateSize, int32_t privateOffset) {
        return Dict({{{391}, 2}, {{-10, -20, 900, 800}, 5}, {{charStringsOffset}, 17},
                     {{privateSize, privateOffset}, 18}, {{-7}, 1203}});
    };
    const Bytes privateDict = [] {
        Bytes dict = Dict({{{-10, 10, 500, 10}, 6}, {{80}, 10}, {{90}, 11}, {{600}, 20}});
        // BlueScale as a real: 0.5.
        dict.insert(dict.end(), {30, 0x0A, 0x5F, 12, 9});
        // The Subrs offset counts from the start of the Private DICT. This last entry takes six
        // bytes, a five-byte operand and the operator, so 44 bytes before it give 50, the size of
        // the whole DICT, and the local subroutines must follow directly.
        const Bytes subrs = Dict({{{static_cast<int32_t>(dict.size()) + 6}, 19}});
        return Concat({dict, subrs});
    }();
    // The Top DICT stands before the parts whose offsets it holds. Its size is measured with zeros
    // first, which works because the operands have a fixed width; with shorter number forms the
    // real offsets would shift what follows.
    const size_t topSize = Index({top(0, 0, 0)}).size();
    // Adds up the parts in the order in which Concat joins them below: 4 + 11 + 56 + 15 + 9 puts
    // the CharStrings at 95 and the Private DICT at 116. A part added or moved there has to be
    // added or moved here too.
    const size_t charStringsOffset = header.size() + names.size() + topSize + strings.size() + gsubrs.size();
    const size_t privateOffset = charStringsOffset + charStrings.size();
    const Bytes topIndex = Index({top(int32_t(charStringsOffset), int32_t(privateDict.size()), int32_t(privateOffset))});
    const Bytes table = Concat({header, names, topIndex, strings, gsubrs, charStrings, privateDict, lsubrs});

    BuiltCff built;
    built.file.assign(lead, 0xEE);
    built.file.insert(built.file.end(), table.begin(), table.end());
    built.offset = lead;
    built.length = table.size();
    return built;
}

class CffTableReading : public RecordedMessagesTest {};

// One byte of a table set to another value.
struct Damage {
    // `at` counts from the table start in one test and from the CharStrings INDEX in another, so
    // the loop that uses it adds the matching base.
    const char* name;
    size_t at; // position inside the table, or the structure damaged
    uint8_t value;
};

TEST_F(CffTableReading, ReadsEveryPartOfANameKeyedTable)
{
    const BuiltCff built = BuildNameKeyedCff();
    CKivrelDoc doc;
    ASSERT_EQ(doc.ReadCFFTable(ByteReader(built.file), built.offset, built.length), 1);
    EXPECT_TRUE(NothingShown());

    const CffTable& cff = doc.m_CFF;
    EXPECT_EQ(cff.header.major, 1);
    EXPECT_EQ(cff.header.offSize, 4);
    EXPECT_EQ(cff.fontName, QByteArray("Test"));
    ASSERT_EQ(cff.strings.GetSize(), 2);
    EXPECT_EQ(cff.strings.ElementAt(1), QByteArray("Beta"));
    EXPECT_EQ(cff.topDict.FullName, 391);
    EXPECT_EQ(cff.topDict.FontBBox, (std::array<int32_t, 4>{-10, -20, 900, 800}));
    EXPECT_EQ(cff.topDict.UnderlinePosition, -7);
    // The built DICT has no entry for this one, so the default must appear; the same goes for
    // BlueFuzz below.
    EXPECT_EQ(cff.topDict.UnderlineThickness, 50);
    EXPECT_EQ(cff.globalSubrs.offsets, (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(cff.localSubrs.offsets, (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(cff.privateDict.BlueValues, (std::vector<int32_t>{-10, 10, 500, 10}));
    EXPECT_EQ(cff.privateDict.StdHW, 80);
    EXPECT_EQ(cff.privateDict.defaultWidthX, 600);
    EXPECT_EQ(cff.privateDict.BlueScale, 0.5);
    EXPECT_EQ(cff.privateDict.BlueFuzz, 1);
    EXPECT_EQ(cff.charStringOffsets, (std::vector<uint32_t>{1, 2, 10}));
    // A name-keyed font has a single Private DICT, so no font DICTs and no FDSelect are expected.
    EXPECT_TRUE(cff.fdSelect.empty());
    EXPECT_TRUE(cff.fdArray.empty());

    // The data start is a file position: glyph 0's only byte is endchar.
    EXPECT_EQ(built.file[cff.charStringDataStart], 14);
    CCharData record;
    ASSERT_EQ(doc.ReadCharString(ByteReader(built.file), 1, record), 1);
    EXPECT_EQ(record.m_Outline, (std::vector<CGlyphPoint>{{0, 0, 0x0101}, {100, 0, 0x0001}, {100, 100, 0x0201}}));
    EXPECT_EQ(record.m_xMax, 100);
    EXPECT_EQ(record.m_yMax, 100);
}

// The table has glyphs 0 and 1, so 2 is refused before the record is touched. A charstring that is
// found but fails to decode does clear the outline, as the next test shows.
TEST_F(CffTableReading, AGlyphBeyondTheCharStringsLeavesItsRecordAlone)
{
    const BuiltCff built = BuildNameKeyedCff();
    CKivrelDoc doc;
    ASSERT_EQ(doc.ReadCFFTable(ByteReader(built.file), built.offset, built.length), 1);
    CCharData record;
    record.m_Outline = {{1, 2, 0x0301}};
    EXPECT_EQ(doc.ReadCharString(ByteReader(built.file), 2, record), 0);
    EXPECT_EQ(record.m_Outline.size(), 1u);
}

// Glyph 0 takes byte 0 of the data and glyph 1 starts at byte 1, so byte 6 is the operand of its
// global call. Value 139 is 0, and 0 + 107 asks for subroutine 107 where there is just one.
TEST_F(CffTableReading, AMalformedCharstringFailsWithAnEmptyOutline)
{
    BuiltCff built = BuildNameKeyedCff();
    CKivrelDoc doc;
    ASSERT_EQ(doc.ReadCFFTable(ByteReader(built.file), built.offset, built.length), 1);
    // Glyph 1 now calls a global subroutine that does not exist.
    built.file[doc.m_CFF.charStringDataStart + 6] = 139;
    CCharData record;
    record.m_Outline = {{1, 2, 0x0301}};
    EXPECT_EQ(doc.ReadCharString(ByteReader(built.file), 1, record), 0);
    EXPECT_TRUE(record.m_Outline.empty());
    EXPECT_EQ(record.m_xMax, 0);
}

TEST_F(CffTableReading, OffsetsOutsideTheTableAreAReadError)
{
    // Positions: the Name INDEX starts at 4 (count 2 bytes, offSize, offsets).
    const Damage cases[] = {
        {"name offset beyond the table", 8, 0xF0},
        {"descending name offsets", 7, 0x09},
        {"offSize 5", 6, 5},
        {"offSize 0", 6, 0},
    };
    // In the intact table byte 6 is the offset size and bytes 7 and 8 hold the offsets 1 and 7.
    // Setting byte 7 to 9 makes them descend, and 0xF0 in byte 8 puts the end at 240 in a table of
    // 175 bytes.
    for (const Damage& damage : cases) {
        BuiltCff built = BuildNameKeyedCff();
        built.file[built.offset + damage.at] = damage.value;
        CKivrelDoc doc;
        EXPECT_EQ(doc.ReadCFFTable(ByteReader(built.file), built.offset, built.length), 0) << damage.name;
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("リードエラーが発生しました\nCFFテーブルを読み込めません。"))) << damage.name;
    }
    // A table that runs past the end of the file.
    const BuiltCff built = BuildNameKeyedCff();
    // The table ends exactly where the file does, so one byte more of length is already too much.
    CKivrelDoc doc;
    EXPECT_EQ(doc.ReadCFFTable(ByteReader(built.file), built.offset, built.length + 1), 0);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("リードエラーが発生しました\nCFFテーブルを読み込めません。")));
}

// The open leaves the CharStrings offsets in the file; a damaged INDEX must
// still be refused then, as a reading that keeps the offsets refuses it.
TEST_F(CffTableReading, ADamagedCharStringsIndexIsRefusedAlsoWhenItsOffsetsStayInTheFile)
{
    // The three-byte offsets lie at +3, +6 and +9 of the INDEX. Byte 5 is thus the low byte of the
    // first and byte 8 that of the second, where 11 exceeds the last offset 10; byte 9 is the high
    // byte of the last.
    const BuiltCff intact = BuildNameKeyedCff();
    CffTable read;
    ASSERT_TRUE(ReadCffTable(ByteReader(intact.file), intact.offset, intact.length, read));
    // Count (2 bytes), offSize 3, then the offsets 1, 2 and 10.
    const size_t index = intact.offset + size_t(read.topDict.CharStrings);
    const Damage cases[] = {
        {"first offset 0", 5, 0},
        {"descending offsets", 8, 11},
        {"last offset beyond the table", 9, 0xF0},
        {"offSize 5", 2, 5},
        {"offSize 0", 2, 0},
    };
    for (const Damage& damage : cases) {
        BuiltCff built = intact;
        built.file[index + damage.at] = damage.value;
        // Both ways of reading must refuse alike. ReadCffTable reports by throwing, whereas the
        // document's ReadCFFTable in the test above returns 0 and shows a message.
        for (const bool leftInFile : {false, true}) {
            CffTable cff;
            EXPECT_THROW(ReadCffTable(ByteReader(built.file), built.offset, built.length, cff, leftInFile), ByteReadError)
                << damage.name << (leftInFile ? ", left in the file" : "");
        }
    }
}

// The offsets are checked at open; a file changed since may hold others,
// which fail the glyphs they place wrongly and no other.
TEST_F(CffTableReading, OffsetsLeftInTheFileAreCheckedAgainWhenAGlyphIsRead)
{
    BuiltCff built = BuildNameKeyedCff();
    CKivrelDoc doc;
    ASSERT_TRUE(ReadCffTable(ByteReader(built.file), built.offset, built.length, doc.m_CFF, true));
    EXPECT_TRUE(doc.m_CFF.charStringOffsets.empty());
    // Count and data length must be known without the offsets in memory; the length is the last
    // offset less one, 10 - 1 = 9.
    ASSERT_EQ(CffCharStringCount(doc.m_CFF), 2u);
    EXPECT_EQ(CffCharStringDataLength(doc.m_CFF), 9u);
    CCharData record;
    ASSERT_EQ(doc.ReadCharString(ByteReader(built.file), 1, record), 1);
    EXPECT_EQ(record.m_xMax, 100);

    // Glyph 1 now ends past the data, glyph 0 still ends where it did.
    const size_t lastOffset = doc.m_CFF.charStringsInFile.at + 2 * 3;
    // `at` is the place of the first offset, so the third lies six bytes on and its low byte two
    // more. Raising it from 10 to 11 makes glyph 1 one byte longer than the data.
    built.file[lastOffset + 2] = 11;
    EXPECT_EQ(doc.ReadCharString(ByteReader(built.file), 1, record), 0);
    EXPECT_TRUE(record.m_Outline.empty());
    // Glyph 0 depends on the first two offsets alone, so the damaged third must not fail it.
    EXPECT_EQ(doc.ReadCharString(ByteReader(built.file), 0, record), 1);
    // Glyph 0 now ends before it starts.
    built.file[lastOffset - 3 + 2] = 0;
    // The second offset is now 0, below the first, which is 1. A length computed unchecked in
    // unsigned numbers would wrap round to a huge value.
    EXPECT_EQ(doc.ReadCharString(ByteReader(built.file), 0, record), 0);
    // A file cut before the offsets.
    const Bytes cut(built.file.begin(), built.file.begin() + qsizetype(doc.m_CFF.charStringsInFile.at));
    EXPECT_EQ(doc.ReadCharString(ByteReader(cut), 0, record), 0);
    // Single glyphs that fail are reported through the return value alone, without a message.
    EXPECT_TRUE(NothingShown());
}

TEST(CffDictParsing, TopDictTakesIntegersDoublesAndLists)
{
    // ItalicAngle -2.5 as a real, reserved byte 24 between operands, FontMatrix
    // and XUID lists, an unknown escape ignored.
    const Bytes dict = Concat({{30, 0xE2, 0xA5, 0xFF, 12, 2},
                               {139, 24, 140, 141, 14},
                               {30, 0x0A, 0x00, 0x1F, 139, 139, 30, 0x0A, 0x00, 0x1F, 139, 139, 12, 7},
                               {139, 12, 99},
                               {30, 0x2A, 0x5F, 12, 31}});
    CFF_TopDICT top;
    ASSERT_TRUE(ParseCFFTopDict(dict, top));
    // The angle is kept as an integer: -2.5 must come out as -3, not cut to -2.
    EXPECT_EQ(top.ItalicAngle, -3);
    EXPECT_EQ(top.XUID, (std::vector<int32_t>{0, 1, 2}));
    // A real passes through float on reading, so the exact comparison needs the float value of
    // 0.001. The 2.5 below is exact in both types and needs no cast.
    EXPECT_EQ(top.FontMatrix, (std::array<double, 6>{static_cast<double>(0.001f), 0, 0, static_cast<double>(0.001f), 0, 0}));
    EXPECT_EQ(top.CIDFontVersion, 2.5);
    // The DICT does not set this, so the default shows that one is filled in.
    EXPECT_EQ(top.CIDCount, 8720);
}

TEST(CffDictParsing, RosAndPrivateNeedAllTheirOperands)
{
    CFF_TopDICT top;
    // ROS needs three operands and Private two; one too few fails the whole DICT and is not filled
    // up with defaults.
    EXPECT_FALSE(ParseCFFTopDict(Dict({{{391, 392}, 1230}}), top));
    EXPECT_FALSE(ParseCFFTopDict(Dict({{{10}, 18}}), top));
    EXPECT_TRUE(ParseCFFTopDict(Dict({{{391, 392, 6}, 1230}, {{10, 20}, 18}}), top));
    EXPECT_EQ(top.ROSSupplement, 6);
    EXPECT_EQ(top.PrivateSize, 10);
    EXPECT_EQ(top.PrivateOffset, 20);
}

// Resetting restores the single values but keeps the lists, so a DICT that is used again still
// holds its old XUID or StemSnapV until they are cleared separately.
TEST(CffDictParsing, DefaultsLeaveTheArraysAlone)
{
    CFF_TopDICT top;
    top.XUID = {1, 2};
    top.CIDCount = 5;
    top.UnderlinePosition = 0;
    SetCffTopDictDefaults(top);
    EXPECT_EQ(top.XUID, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(top.CIDCount, 8720);
    EXPECT_EQ(top.UnderlinePosition, -100);

    CFF_PrivateDICT priv;
    priv.StemSnapV = {3};
    priv.BlueShift = 0;
    SetCffPrivateDictDefaults(priv);
    EXPECT_EQ(priv.StemSnapV, std::vector<int32_t>{3});
    EXPECT_EQ(priv.BlueShift, 7);
    EXPECT_EQ(priv.ExpansionFactor, 0.06);
}

TEST(CffFDSelect, FindsTheRangeOfAGlyph)
{
    // Each pair is a first glyph and its font DICT, valid up to the next first glyph: 9 still
    // belongs to the range from 0, 10 to the next. The last range has no end, and without ranges
    // the answer is -1.
    const std::vector<CFF_FDSelect> ranges{{0, 2}, {10, 0}, {20, 1}};
    const std::pair<uint16_t, int> cases[] = {{0, 2}, {9, 2}, {10, 0}, {19, 0}, {20, 1}, {65535, 1}};
    for (const auto& [glyph, fd] : cases)
        EXPECT_EQ(CffFDIndex(ranges, glyph), fd) << glyph;
    EXPECT_EQ(CffFDIndex({}, 0), -1);
}

TEST(CffRealFonts, NameKeyedUrwFontMatchesFontTools)
{
    const auto font = LoadCffTestFont("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    ASSERT_TRUE(font);
    CKivrelDoc doc;
    ASSERT_EQ(doc.ReadCFFTable(font->file(), font->cffOffset, font->cffLength), 1);
    const CffTable& cff = doc.m_CFF;
    EXPECT_EQ(cff.fontName, QByteArray("NimbusSans-Regular"));
    EXPECT_EQ(cff.topDict.FontBBox, (std::array<int32_t, 4>{-210, -299, 1032, 1075}));
    EXPECT_EQ(cff.topDict.UnderlinePosition, -151);
    EXPECT_EQ(cff.topDict.PrivateSize, 51);
    EXPECT_EQ(cff.topDict.PrivateOffset, 51034);
    EXPECT_EQ(cff.strings.GetSize(), 615);
    EXPECT_EQ(cff.strings.ElementAt(0), QByteArray("IJ"));
    // One offset more than there are glyphs, so 855 glyphs.
    EXPECT_EQ(cff.charStringOffsets.size(), 856u);
    EXPECT_EQ(cff.globalSubrs.Count(), 215u);
    EXPECT_EQ(cff.localSubrs.Count(), 214u);
    EXPECT_EQ(cff.privateDict.StdHW, 81);
    EXPECT_EQ(cff.privateDict.nominalWidthX, 615);
    // Stored as deltas; fontTools gives the running sums.
    std::vector<int32_t> blues;
    // The deltas may be negative: the step from 741 to 709 is -32, so they must be read as signed
    // numbers.
    std::partial_sum(cff.privateDict.BlueValues.begin(), cff.privateDict.BlueValues.end(), std::back_inserter(blues));
    EXPECT_EQ(blues, (std::vector<int32_t>{-23, 0, 524, 539, 729, 741, 709, 724}));
}

TEST(CffRealFonts, CidKeyedNotoFaceMatchesFontTools)
{
    const auto font = LoadCffTestFont("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0);
    ASSERT_TRUE(font);
    CKivrelDoc doc;
    ASSERT_EQ(doc.ReadCFFTable(font->file(), font->cffOffset, font->cffLength), 1);
    const CffTable& cff = doc.m_CFF;
    EXPECT_EQ(cff.fontName, QByteArray("NotoSansCJKjp-Regular"));
    // Ids from 391 on index the font's own strings. The check has to be fatal, because a smaller
    // id would give a negative index in the next line.
    ASSERT_GE(cff.topDict.ROSRegistry, 391);
    EXPECT_EQ(cff.strings.ElementAt(cff.topDict.ROSRegistry - 391), QByteArray("Adobe"));
    EXPECT_EQ(cff.strings.ElementAt(cff.topDict.ROSOrdering - 391), QByteArray("Identity"));
    EXPECT_EQ(cff.topDict.CIDCount, 65535);
    // The value has passed through float and 2.004 is not exact there, hence the tolerance.
    EXPECT_NEAR(cff.topDict.CIDFontVersion, 2.004, 1e-6);
    EXPECT_EQ(cff.charStringOffsets.size(), 65536u);
    EXPECT_EQ(cff.globalSubrs.Count(), 1246u);
    ASSERT_EQ(cff.fdArray.size(), 18u);
    // Each font DICT has subroutines of its own; two with very different counts show that they are
    // not mixed up.
    EXPECT_EQ(cff.fdArray[0].subrs.Count(), 3u);
    EXPECT_EQ(cff.fdArray[3].subrs.Count(), 1604u);
    EXPECT_FALSE(cff.fdSelect.empty());
}

} // namespace

// Every glyph of a 65,535-glyph face is found where the held offsets place
// it, and the offsets read for a whole-font job are the ones held.
TEST(CffRealFonts, CharStringsLeftInTheFilePlaceEveryGlyphAsHeldOffsets)
{
    const auto font = LoadCffTestFont("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0);
    ASSERT_TRUE(font);
    CffTable held, inFile;
    ASSERT_TRUE(ReadCffTable(font->file(), font->cffOffset, font->cffLength, held));
    ASSERT_TRUE(ReadCffTable(font->file(), font->cffOffset, font->cffLength, inFile, true));
    ASSERT_TRUE(inFile.charStringOffsets.empty());
    ASSERT_EQ(CffCharStringCount(inFile), 65535u);
    EXPECT_EQ(CffCharStringDataLength(inFile), CffCharStringDataLength(held));
    EXPECT_EQ(inFile.charStringDataStart, held.charStringDataStart);
    size_t differing = 0;
    // The loop runs one past the last glyph, 65534, on purpose: there both forms must give the
    // same answer as well, including the values left in start and length.
    for (size_t glyph = 0; glyph <= 65535; ++glyph) {
        uint64_t heldStart = 0, heldLength = 0, start = 0, length = 0;
        const bool heldFound = CffCharStringRange(held, font->file(), glyph, heldStart, heldLength);
        const bool found = CffCharStringRange(inFile, font->file(), glyph, start, length);
        differing += found != heldFound || start != heldStart || length != heldLength;
    }
    EXPECT_EQ(differing, 0u);
    // Loads the offsets into the table afterwards. They must equal those read at once, and the
    // count must stay right now that it can be taken from them.
    HoldCffCharStringOffsets(inFile, font->file());
    EXPECT_EQ(inFile.charStringOffsets, held.charStringOffsets);
    EXPECT_EQ(CffCharStringCount(inFile), 65535u);
}

TEST(CffIndexReading, EveryOffsetSizeGivesTheSameObjects)
{
    const std::vector<Bytes> objects = {{1, 2, 3}, {}, {4}, Bytes(300, 7)};
    for (uint8_t offSize = 1; offSize <= 4; ++offSize) {
        // Offsets of one byte cannot reach past the long object.
        const std::vector<Bytes> fitting = offSize == 1 ? std::vector<Bytes>(objects.begin(), objects.end() - 1) : objects;
        Bytes bytes = Index(fitting, offSize);
        bytes.push_back(0xEE); // what follows the INDEX
        ByteReader reader{std::span<const uint8_t>(bytes)};
        const CffIndexHeader index = ReadCffIndexHeader(reader);
        ASSERT_EQ(index.Count(), fitting.size()) << int(offSize);
        // The data follows the three-byte head and one offset more than there are objects: four
        // objects with two-byte offsets give 3 + 5 * 2 = 13.
        EXPECT_EQ(index.dataStart, 3 + (fitting.size() + 1) * offSize) << int(offSize);
        for (size_t i = 0; i < fitting.size(); ++i) {
            const auto object = CffIndexObject(reader, index, i);
            EXPECT_EQ(Bytes(object.begin(), object.end()), fitting[i]) << int(offSize) << " object " << i;
        }
        // Reading the header must leave the reader behind the whole INDEX, and fetching objects
        // must not move it, or the structure that follows would be read from the wrong place.
        EXPECT_EQ(reader.u8(), 0xEE) << int(offSize);

        // Cut inside the offset array.
        const Bytes cut(bytes.begin(), bytes.begin() + 3 + offSize * 2);
        // Two offsets are left where at least four are announced, so the header itself must fail
        // before an object is asked for.
        ByteReader shortReader{std::span<const uint8_t>(cut)};
        EXPECT_THROW(ReadCffIndexHeader(shortReader), ByteReadError) << int(offSize);
    }
}
