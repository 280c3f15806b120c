// The related characters of a glyph: the generated groups and radical rows,
// the list shown for a document and the list saved as text.

#include "chartable/RelatedCharGroups.h"
#include "chartable/RelatedCharTables.h"

#include "model/KivrelDoc.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

using Groups = std::vector<CDWordArray2>;

// Returns null when the font cannot be loaded, so callers check the pointer before using the
// document.
std::unique_ptr<CKivrelDoc> OpenRelatedFont(const QString& path)
{
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    doc->m_LoadContext.automationFace = 0;
    if (!doc->LoadFontFile(path))
        return nullptr;
    return doc;
}

// The lookup has to report success even for a code without relatives; that case shows as an empty
// list, as the stroke count test below expects.
Groups Related(uint32_t code)
{
    Groups groups;
    EXPECT_TRUE(GetRelatedCharGroups(code, groups));
    return groups;
}

// One group must hold all the codes together: with groups {A, B} and {A, C}, asking for B and C
// gives false.
bool SomeGroupHolds(const Groups& groups, std::initializer_list<uint32_t> codes)
{
    return std::any_of(groups.begin(), groups.end(), [&](const CDWordArray2& group) {
        return std::all_of(codes.begin(), codes.end(), [&](uint32_t code) {
            return std::find(group.begin(), group.end(), code) != group.end();
        });
    });
}

// Returns the first row of the radical; a radical can have further rows, such as one for a
// simplified form.
const BushuRadicalEntry* RadicalRow(uint32_t radical)
{
    for (size_t i = 0; i < BushuRadicalCount; ++i)
        if (BushuRadicalTable[i].radical == radical)
            return &BushuRadicalTable[i];
    return nullptr;
}

// Builds the expected file content: the byte order mark FF FE, then each unit with its low byte
// first, so 0x96F2 becomes F2 96.
QByteArray RelatedUtf16Le(std::initializer_list<uint16_t> units)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (uint16_t unit : units) {
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

} // namespace

TEST(RelatedCharTables, OneRowStartsWithItsRangesAndLeavesTheNextRadicalOut)
{
    const BushuRadicalEntry* row = RadicalRow(0x4E00);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, &BushuRadicalTable[0]);
    EXPECT_EQ(row->strokes, 1u);
    const std::vector<uint32_t> start(row->ranges, row->ranges + 4);
    // Ranges are pairs of first and last code, both included, and a first code of 0 ends the list.
    EXPECT_EQ(start, (std::vector<uint32_t>{0x3400, 0x3402, 0x4E00, 0x4E27}));
    // U+4E28 is the next radical and directly follows the range ending at U+4E27, so a range one
    // too long would be caught here. The single characters in chars are searched as well, since a
    // row's members can be in either place.
    for (const uint32_t* r = row->ranges; r[0] != 0; r += 2)
        EXPECT_FALSE(r[0] <= 0x4E28 && 0x4E28 <= r[1]);
    EXPECT_EQ(std::u16string_view(row->chars).find(u'\u4E28'), std::u16string_view::npos);
    EXPECT_EQ(row->extras[0], 0u);
}

TEST(RelatedCharTables, GroupsJoinKanaVariantsCompatibilityFormsAndPhoneticClasses)
{
    struct Case {
        uint32_t shown;
        std::initializer_list<uint32_t> together;
    };
    const Case cases[] = {
        {0x3042, {0x3042, 0x3041}},                          // あ ぁ
        {0x3046, {0x3046, 0x3045, 0x3094}},                  // う ぅ ゔ
        {0x771E, {0x771E, 0x771F, 0x2F945}},                 // 眞 真 and the compatibility form
        {0x337D, {0x337D, 0x6B63}},                          // ㍽ 正
        {0x8005, {0x8005, 0x716E, 0x6691, 0x7F72, 0x8457, 0x7BB8}}, // 者 煮 暑 署 著 箸
        {0x5B66, {0x5B66, 0x5B78}},                          // 学 學
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SomeGroupHolds(Related(c.shown), c.together)) << std::hex << c.shown;
    // Kana of different sounds stay apart.
    EXPECT_FALSE(SomeGroupHolds(Related(0x3042), {0x3042, 0x3044}));
}

TEST(RelatedCharTables, GroupsAreSortedAndNoGroupIsASingleCharacter)
{
    for (uint32_t code : {0x3046u, 0x8005u, 0x4E00u, 0x2F945u}) {
        for (const CDWordArray2& group : Related(code)) {
            EXPECT_TRUE(std::is_sorted(group.begin(), group.end()));
            EXPECT_GE(group.size(), 2u);
        }
    }
    // Checks the whole generated table, not just the groups reached through the four codes above.
    for (size_t i = 0; i < RelatedCharGroupCount; ++i)
        EXPECT_GE(std::char_traits<char16_t>::length(RelatedCharGroupTable[i]), 2u) << i;
}

TEST(RelatedCharTables, RadicalCodeAndStrokeCountAddNoMembers)
{
    // 丬 is the radical character of a simplified-form row but is filed
    // under its own full radical: its row is not one of its groups.
    const BushuRadicalEntry* row = nullptr;
    // Picks a row of U+4E2C that does not directly follow another row of the same radical. The
    // test for i > 0 keeps the look at the previous row inside the table.
    for (size_t i = 0; i < BushuRadicalCount; ++i)
        if (BushuRadicalTable[i].radical == 0x4E2C && i > 0 && BushuRadicalTable[i - 1].radical != 0x4E2C)
            row = &BushuRadicalTable[i];
    ASSERT_NE(row, nullptr);
    // Any member will do to look the row up: the start of its first range or, without ranges, its
    // first single character.
    const uint32_t member = row->ranges[0] != 0 ? row->ranges[0] : uint32_t(row->chars[0]);
    Groups rowGroups = Related(member);
    ASSERT_FALSE(rowGroups.empty());
    // Relies on the radical row's group coming last in the list.
    const CDWordArray2 rowGroup = rowGroups.back();
    for (const CDWordArray2& group : Related(0x4E2C))
        EXPECT_NE(group, rowGroup);
    // A stroke count is no code point of any row.
    EXPECT_TRUE(Related(row->strokes).empty());
}

TEST(RelatedCharTables, RegeneratingGivesTheSameBytes)
{
    // Found relative to the test program, so the test has to run from its place in the build tree.
    // It also needs Python and the Unicode data files installed on the machine.
    const QString built = QCoreApplication::applicationDirPath() + "/../src/generated/RelatedCharTables.cpp";
    const QString generator = QStringLiteral(KIVREL_TEST_DATA_DIR "/../../tools/unicode/make_related_tables.py");
    QFile builtFile(built);
    ASSERT_TRUE(builtFile.open(QIODevice::ReadOnly)) << built.toStdString();
    QTemporaryDir dir;
    const QString again = dir.filePath("again.cpp");
    QProcess process;
    process.start("/usr/bin/python3", {generator, "/usr/share/unicode", again});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile againFile(again);
    ASSERT_TRUE(againFile.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps the contents of both files out of the failure message.
    EXPECT_TRUE(builtFile.readAll() == againFile.readAll());
}

class RelatedListTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        doc = OpenRelatedFont(FixturePath("aj1-small.otf"));
        ASSERT_NE(doc, nullptr);
    }
    // Draw order 1 sorts by Unicode and 0 by Shift-JIS; onlyCreated restricts the list to glyphs
    // that have an outline or the modified mark.
    Groups List(uint32_t code, int drawOrder, bool onlyCreated = false)
    {
        return BuildRelatedList(*doc, code, {drawOrder, onlyCreated});
    }
    std::unique_ptr<CKivrelDoc> doc;
};

// 云 is related to 雲 by variant, to 雲 and 飲 by phonetic class and to 井
// and 亜 by radical; its other relatives have no glyph in the font.
TEST_F(RelatedListTest, ListsEachGroupWithGlyphsOnlyAndNeverTheShownCharacter)
{
    // Groups are not merged: 雲 stays in both the variant and the phonetic group. Within a group
    // the codes ascend, 4E95 before 4E9C.
    EXPECT_EQ(List(0x4E91, 1), (Groups{{0x96F2}, {0x96F2, 0x98F2}, {0x4E95, 0x4E9C}}));
    // The emptied groups are gone, so the group colours follow the list.
    EXPECT_GT(Related(0x4E91).size(), 3u);
}

TEST_F(RelatedListTest, ShiftJisOrderSortsGroupsByShiftJisAndDropsCharactersWithoutOne)
{
    // Both pairs swap places against the Unicode order: 飲 is 88F9 and 雲 895F in Shift-JIS, 亜 is
    // 889F and 井 88E4.
    EXPECT_EQ(List(0x4E91, 0), (Groups{{0x96F2}, {0x98F2, 0x96F2}, {0x4E9C, 0x4E95}}));
    // 丈: 㐂 has no Shift-JIS code.
    const Groups unicode = List(0x4E08, 1);
    const Groups shiftJis = List(0x4E08, 0);
    ASSERT_FALSE(unicode.empty());
    EXPECT_TRUE(SomeGroupHolds(unicode, {0x3402, 0x4E00}));
    EXPECT_FALSE(SomeGroupHolds(shiftJis, {0x3402}));
    EXPECT_TRUE(SomeGroupHolds(shiftJis, {0x4E00}));
}

TEST_F(RelatedListTest, CharactersAboveTheBasicPlaneHaveNoShiftJisPlace)
{
    // Replaces the font loaded by SetUp with one that has glyphs above U+FFFF.
    doc = OpenRelatedFont(FixturePath("planes-2.otf"));
    ASSERT_NE(doc, nullptr);
    // Shows that the font does have U+20000, so its absence from the Shift-JIS list below is due
    // to the order and not to a missing glyph.
    EXPECT_TRUE(SomeGroupHolds(List(0x4E00, 1), {0x20000}));
    for (const CDWordArray2& group : List(0x4E00, 0))
        for (uint32_t code : group)
            EXPECT_LE(code, 0xFFFFu);
}

TEST_F(RelatedListTest, CreatedOnlyKeepsGlyphsWithAnOutlineOrTheMark)
{
    // 丈's radical row: 一 and 丙 have outlines, 丑 has none.
    Groups created = List(0x4E08, 1, true);
    EXPECT_TRUE(SomeGroupHolds(created, {0x4E00, 0x4E19}));
    EXPECT_FALSE(SomeGroupHolds(created, {0x4E11}));
    // None of the relatives of 云 listed above has an outline or the mark, so every group empties
    // and is removed.
    EXPECT_TRUE(List(0x4E91, 1, true).empty());
    const uint16_t ushi = doc->GetGlyphIndex(0x4E11, 0, 3, 0);
    // 0xFFFF means the font has no such glyph, and it must not be used as an index into
    // m_CharData.
    ASSERT_NE(ushi, 0xFFFF);
    // The mark alone is enough; the glyph still has no outline when it appears in the list.
    doc->m_CharData[ushi].m_bModified = 1;
    EXPECT_TRUE(SomeGroupHolds(List(0x4E08, 1, true), {0x4E11}));
}

TEST_F(RelatedListTest, SavedTextListsEachCharacterOnceAtItsFirstPlace)
{
    // The groups are {96F2}, {96F2, 98F2} and {4E95, 4E9C}; written in sequence, the second 96F2
    // is skipped and the order of the rest is kept.
    EXPECT_EQ(RelatedListText(List(0x4E91, 1)), RelatedUtf16Le({0x96F2, 0x98F2, 0x4E95, 0x4E9C}));
}

TEST(RelatedListText, IsUtf16LittleEndianWithSurrogatesAndEmptyWithoutCharacters)
{
    // U+20000 less 0x10000 leaves 0x10000, whose upper ten bits are 0x40 and lower ten bits 0,
    // giving D840 DC00. The repeated 3042 is dropped across groups.
    EXPECT_EQ(RelatedListText({{0x3042, 0x20000}, {0x3042, 0x4E00}}),
              RelatedUtf16Le({0x3042, 0xD840, 0xDC00, 0x4E00}));
    // Without characters not even the byte order mark is written.
    EXPECT_TRUE(RelatedListText({}).isEmpty());
}

class RelatedListSave : public RecordedMessagesTest {};

TEST_F(RelatedListSave, WritesTheBytesAndAnEmptyFileForAnEmptyGrid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("related.txt");
    ASSERT_TRUE(SaveRelatedListText(path, {{0x20B9F, 0x5B66}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // U+20B9F less 0x10000 is 0x10B9F, which splits into 0x42 and 0x39F and so into D842 DF9F.
    EXPECT_EQ(file.readAll(), RelatedUtf16Le({0xD842, 0xDF9F, 0x5B66}));
    file.close();
    // Saves over the 8 bytes just written, so the old content has to be cut off, not merely left
    // alone.
    ASSERT_TRUE(SaveRelatedListText(path, {}));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(NothingShown());
}

TEST_F(RelatedListSave, AFileThatCannotBeCreatedIsReportedAndNothingWritten)
{
    QTemporaryDir dir;
    // The folder "missing" does not exist, and saving must not create it.
    const QString path = dir.filePath("missing/related.txt");
    EXPECT_FALSE(SaveRelatedListText(path, {{0x3042}}));
    // The failure is reported with exactly one message, besides the false return value.
    EXPECT_EQ(recorder().messages().size(), 1u);
    recorder().clear();
    EXPECT_FALSE(QFile::exists(path));
}
