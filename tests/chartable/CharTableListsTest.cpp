// The lists behind the character table's per-cell modes: text files read
// and laid out in rows, the vertical forms shown per code kind, and the
// created-characters list the document adds to and removes from.

#include "chartable/CharTableLayout.h"
#include "chartable/TextCharFile.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <set>

namespace {

// Returns null when the font does not load, so callers assert the result before they hand the
// document to a layout.
std::unique_ptr<CKivrelDoc> OpenListsFont(const QString& name)
{
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    doc->m_LoadContext.automationFace = 0;
    if (!doc->LoadFontFile(FixturePath(name)))
        return nullptr;
    return doc;
}

// Builds a UTF-16 text with the little-endian mark in front and the low byte of each unit first:
// 0x845B becomes 5B 84.
QByteArray Utf16Le(std::initializer_list<uint16_t> units)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (uint16_t unit : units) {
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

// Drops the selectors, so a test that compares through this checks the codes alone.
std::vector<uint32_t> Codes(const std::vector<CTextCharInfo>& chars)
{
    std::vector<uint32_t> codes;
    for (const CTextCharInfo& ch : chars)
        codes.push_back(ch.code);
    return codes;
}

// ---- Reading text files ----

TEST(TextCharDecoding, Utf16SelectorsAttachToTheCharacterBeforeThem)
{
    bool ok = false;
    // Five units make two characters. FE00 joins the 'A' before it, and the pair DB40 DD00 decodes
    // to U+E0100, a selector outside the 16-bit range, which joins U+845B.
    const auto chars = DecodeTextChars(Utf16Le({0x0041, 0xFE00, 0x845B, 0xDB40, 0xDD00}), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0], (CTextCharInfo{0x41, 0xFE00}));
    EXPECT_EQ(chars[1], (CTextCharInfo{0x845B, 0xE0100}));
}

TEST(TextCharDecoding, BigEndianMarkAndSurrogatePairs)
{
    // The length is given because the bytes contain a zero, where the literal would otherwise end.
    // The pair D840 DC0B gives 0x10000 + (0x40 << 10) + 0x0B = 0x2000B.
    QByteArray bytes("\xFE\xFF\xD8\x40\xDC\x0B\x00\x42", 8);
    bool ok = false;
    EXPECT_EQ(Codes(DecodeTextChars(bytes, ok)), (std::vector<uint32_t>{0x2000B, 0x42}));
}

TEST(TextCharDecoding, AnUnpairedHighSurrogateGivesAReplacementAndKeepsTheNextUnit)
{
    bool ok = false;
    // The unit after the lone surrogate is not swallowed: 0x0041 still comes out as 'A' behind the
    // replacement character.
    EXPECT_EQ(Codes(DecodeTextChars(Utf16Le({0xD840, 0x0041, 0x0042}), ok)),
              (std::vector<uint32_t>{0xFFFD, 0x41, 0x42}));
    // A high surrogate at the very end of the data yields nothing, not even a replacement.
    EXPECT_EQ(Codes(DecodeTextChars(Utf16Le({0x0041, 0xD840}), ok)), (std::vector<uint32_t>{0x41}));
}

TEST(TextCharDecoding, UnmarkedValidUtf8IsUtf8WithItsSelectorsAndSupplementaryCharacters)
{
    bool ok = false;
    // There is no mark here; the bytes count as UTF-8 because they form a valid sequence.
    const auto chars = DecodeTextChars(QString::fromUtf16(u"葛\U000E0100𠀋あ").toUtf8(), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(chars, (std::vector<CTextCharInfo>{{0x845B, 0xE0100}, {0x2000B, 0}, {0x3042, 0}}));
}

TEST(TextCharDecoding, UnmarkedBytesAreShiftJis)
{
    bool ok = false;
    // 0x82 cannot start a UTF-8 character, so the bytes are read as Shift-JIS and 82 A0 becomes
    // U+3042. The literal is split because the escape \xA0 would otherwise take in the 'A' as
    // another hex digit.
    EXPECT_EQ(Codes(DecodeTextChars(QByteArray("\x82\xA0" "A", 3), ok)), (std::vector<uint32_t>{0x3042, 0x41}));
    EXPECT_TRUE(ok);
    // Empty input is the case that reports failure through `ok`.
    DecodeTextChars(QByteArray(), ok);
    EXPECT_FALSE(ok);
}

class TextFileLoading : public RecordedMessagesTest {
protected:
    // The file is closed on return, so the loader finds the complete content under the returned
    // path.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(TextFileLoading, MissingUnreadableAndEmptyFilesAreToldAndChangeNothing)
{
    // Starts with one entry, so a failed load that cleared or extended the vector would show in
    // its size.
    std::vector<CTextCharInfo> chars{{0x41, 0}};
    const QString missing = m_dir.filePath("none.txt");
    EXPECT_FALSE(LoadTextFileChars(missing, chars));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("テキストファイル %1 は存在しません。").arg(missing)));
    EXPECT_EQ(chars.size(), 1u);

    const QString locked = Write("locked.txt", "abc");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Removing the permissions does not stop a privileged user, so the locked case runs only if
    // the file really cannot be opened.
    if (!QFile(locked).open(QIODevice::ReadOnly)) { // root reads anything
        EXPECT_FALSE(LoadTextFileChars(locked, chars));
        EXPECT_EQ(recorder().messages().size(), 1u);
        // Cleared so that the message for the empty file is the only one when ShownOnce looks for
        // it.
        recorder().clear();
        EXPECT_EQ(chars.size(), 1u);
    }

    EXPECT_FALSE(LoadTextFileChars(Write("empty.txt", QByteArray()), chars));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("テキストの解析に失敗しました。")));
}

TEST_F(TextFileLoading, LinesBreakAtTheColumnCountAndControlsTakeNoCell)
{
    std::vector<CTextCharInfo> chars;
    // Twenty letters break at column 16 into 16 and 4, and the doubled CR LF leaves one blank
    // line. The tab vanishes between A and B, the lone CR ends their line, and the final LF adds
    // no empty line after C: five lines in all.
    ASSERT_TRUE(LoadTextFileChars(Write("t.txt", "ABCDEFGHIJKLMNOPQRST\r\n\r\nA\tB\rC\n"), chars));
    const auto lines = LayoutTextLines(chars, 16, nullptr);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].size(), 16u);
    EXPECT_EQ(lines[1].size(), 4u);
    EXPECT_TRUE(lines[2].empty());
    EXPECT_EQ(Codes(lines[3]), (std::vector<uint32_t>{'A', 'B'}));
    EXPECT_EQ(Codes(lines[4]), (std::vector<uint32_t>{'C'}));
}

TEST(TextLineLayout, FilteringKeepsBlankLinesAndDropsEmptiedOnes)
{
    std::vector<CTextCharInfo> chars;
    for (char c : std::string("ab\n\nxy\nc"))
        chars.push_back({uint32_t(c), 0});
    // The filter empties the third line, "xy", which then disappears, while the second line, blank
    // in the source, stays. Four lines become three.
    const auto lines = LayoutTextLines(chars, 16, [](const CTextCharInfo& ch) { return ch.code != 'x' && ch.code != 'y'; });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_TRUE(lines[1].empty());
    EXPECT_EQ(Codes(lines[2]), (std::vector<uint32_t>{'c'}));
}

TEST_F(TextFileLoading, ScrollingToACodeInTextModeGoesToItsLastLine)
{
    auto doc = OpenListsFont("aj1-small.otf");
    ASSERT_TRUE(doc);
    CCharTableLayout layout(doc.get());
    layout.m_bDrawTextFileChar = true;
    layout.m_strTextFileCharFileName = Write("t.txt", "A\nB\nA\nC\nD\n");
    ASSERT_TRUE(layout.LoadTextFile());
    layout.m_nColumns = 4;
    // The order matters: the characters are loaded, the column count is set, the lines are laid
    // out with it, and the row count is then taken from the lines.
    layout.LayoutText();
    layout.CalcRowCount();
    EXPECT_EQ(layout.m_nRowCount, 5);
    layout.ScrollToCode('A');
    EXPECT_EQ(layout.m_nTopRow, 2);
    layout.ScrollToCode('Z');
    EXPECT_EQ(layout.m_nTopRow, 2);
    EXPECT_EQ(layout.GetTopRowLabel(), QStringLiteral("0041"));
    EXPECT_TRUE(layout.CellHasGlyph(0, 3));
    EXPECT_FALSE(layout.CellHasGlyph(1, 3));
    EXPECT_FALSE(layout.CellHasGlyph(0, 5));
}

// ---- Vertical forms ----

TEST(VerticalFormLists, ShiftJisHidesFormsWithoutACodeAndSortsByIt)
{
    auto doc = OpenListsFont("aj1-small.otf");
    ASSERT_TRUE(doc);
    CCharTableLayout layout(doc.get());
    layout.m_nCodeKind = CodeKind::ShiftJis;
    layout.BuildVertTables();
    ASSERT_FALSE(layout.m_vertShown.empty());
    // Fewer forms are shown than collected, because those with a Shift-JIS code of 0 are left out.
    EXPECT_LT(layout.m_vertShown.size(), layout.m_vertTable.size());
    for (size_t i = 0; i < layout.m_vertShown.size(); ++i) {
        EXPECT_NE(layout.m_vertShown[i].sjis, 0);
        // Equal neighbours are allowed here: two forms may share one code.
        if (i > 0)
            EXPECT_LE(layout.m_vertShown[i - 1].sjis, layout.m_vertShown[i].sjis);
    }
}

TEST(VerticalFormLists, CidListsEveryVerticalGlyphOnce)
{
    auto doc = OpenListsFont("identity.otf");
    ASSERT_TRUE(doc);
    CCharTableLayout layout(doc.get());
    layout.m_nCodeKind = CodeKind::Cid;
    layout.BuildVertTables();
    std::set<uint16_t> glyphs;
    // Several entries of the table may name the same glyph, so the set gives the number of
    // distinct ones to expect. The strict comparison below proves both ascending order and the
    // absence of repeats.
    for (const tagTATEGAKISENYO& entry : layout.m_vertTable)
        glyphs.insert(entry.glyph);
    ASSERT_FALSE(glyphs.empty());
    ASSERT_EQ(layout.m_vertShown.size(), glyphs.size());
    for (size_t i = 1; i < layout.m_vertShown.size(); ++i)
        EXPECT_LT(layout.m_vertShown[i - 1].glyph, layout.m_vertShown[i].glyph);
}

// ---- Created characters ----

class CreatedCharList : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_doc = OpenListsFont("aj1-small.otf");
        ASSERT_TRUE(m_doc);
        // The layout is a member and exists before the font is loaded, so the document is handed
        // over here. It is only borrowed, and m_doc is declared first so that it outlives the
        // layout.
        m_layout.SetDocument(m_doc.get());
        m_layout.m_bDispOnlyCreatedChar = true;
        m_layout.m_nCodeKind = CodeKind::Unicode;
    }
    std::unique_ptr<CKivrelDoc> m_doc;
    CCharTableLayout m_layout;
};

TEST_F(CreatedCharList, AddingKeepsCodesAscendingAndRefusesRepeats)
{
    const uint16_t a = m_doc->GetGlyphIndex('A', 0, CodeKind::Unicode, 0);
    EXPECT_TRUE(m_layout.AddCreatedChar(CodeKind::Unicode, 'B', false));
    EXPECT_TRUE(m_layout.AddCreatedChar(CodeKind::Cid, a, false)); // converted to U+0041
    // B was added first, so a new code is inserted at its sorted place and not appended. The glyph
    // list has to shift with it, as the next check shows.
    EXPECT_EQ(m_layout.m_createdCodes, (std::vector<uint32_t>{'A', 'B'}));
    EXPECT_EQ(m_layout.m_createdGlyphs[0], a);
    // Refused although 'A' came in as a glyph index: repeats are judged by the converted code.
    EXPECT_FALSE(m_layout.AddCreatedChar(CodeKind::Unicode, 'A', false));
    EXPECT_EQ(m_layout.m_createdCodes.size(), 2u);
    EXPECT_FALSE(m_layout.AddCreatedChar(CodeKind::Unicode, 'C', true)); // vertical outside vertical mode
}

TEST_F(CreatedCharList, ACodeWithoutATableCodeIsRefused)
{
    // Codes are stored in the table's own code kind, so a character that cannot be converted to it
    // has nothing to be listed under.
    m_layout.m_nCodeKind = CodeKind::ShiftJis;
    EXPECT_FALSE(m_layout.AddCreatedChar(CodeKind::Unicode, 0x00C0, false)); // no Shift-JIS code
    EXPECT_TRUE(m_layout.m_createdCodes.empty());
}

TEST_F(CreatedCharList, RemovingAGlyphDropsEveryCodeOfIt)
{
    m_layout.m_createdCodes = {0x41, 0x42, 0x43};
    // The two vectors run in parallel. Glyph 7 belongs to 0x41 and 0x43, so both places go from
    // both vectors and only 0x42 with glyph 9 remains.
    m_layout.m_createdGlyphs = {7, 9, 7};
    EXPECT_TRUE(m_layout.RemoveCreatedChar(7));
    EXPECT_EQ(m_layout.m_createdCodes, (std::vector<uint32_t>{0x42}));
    EXPECT_EQ(m_layout.m_createdGlyphs, (std::vector<uint16_t>{9}));
    // The return value says whether anything was removed, so a second call gives false.
    EXPECT_FALSE(m_layout.RemoveCreatedChar(7));
}

TEST_F(CreatedCharList, OutsideCreatedOnlyModeNothingChanges)
{
    m_layout.m_bDispOnlyCreatedChar = false;
    m_layout.m_createdCodes = {0x41};
    m_layout.m_createdGlyphs = {7};
    EXPECT_FALSE(m_layout.AddCreatedChar(CodeKind::Unicode, 'B', false));
    EXPECT_FALSE(m_layout.RemoveCreatedChar(7));
    EXPECT_EQ(m_layout.m_createdCodes.size(), 1u);
    m_layout.m_bDispOnlyCreatedChar = true;
    // Text-file mode overrides the created-only flag, which is on again at this point.
    m_layout.m_bDrawTextFileChar = true; // text-file grid: the lists stand still
    EXPECT_FALSE(m_layout.AddCreatedChar(CodeKind::Unicode, 'B', false));
    EXPECT_FALSE(m_layout.RemoveCreatedChar(7));
}

TEST_F(CreatedCharList, TheBuiltListHoldsTheGlyphsWithOutlinesOrMarks)
{
    m_layout.BuildCreatedList();
    ASSERT_FALSE(m_layout.m_createdCodes.empty());
    EXPECT_TRUE(std::is_sorted(m_layout.m_createdCodes.begin(), m_layout.m_createdCodes.end()));
    FontFileView file;
    for (size_t i = 0; i < m_layout.m_createdCodes.size(); ++i)
        EXPECT_TRUE(m_doc->GlyphHasOutline(m_layout.m_createdGlyphs[i], file)) << i;
    m_layout.m_nColumns = 7;
    m_layout.CalcRowCount();
    // Rounds up to whole rows of seven: 14 codes give (14 - 1) / 7 + 1 = 2 rows, 15 give 3. The
    // size is unsigned, so the formula needs the list to be non-empty, as asserted above.
    EXPECT_EQ(m_layout.m_nRowCount, int((m_layout.m_createdCodes.size() - 1) / 7 + 1));
    EXPECT_FALSE(m_layout.CellAt(0, m_layout.m_nRowCount).present);
}

} // namespace

namespace {

// ---- List rows ----

TEST(CharTableListRows, RowsFollowTheCodeKindAndTheCreatedFilter)
{
    auto doc = OpenListsFont("aj1-small.otf");
    ASSERT_TRUE(doc);
    CCharTableLayout layout(doc.get());
    layout.m_nCodeKind = CodeKind::Cid;
    layout.BuildListRows();
    // In CID mode there is one row per glyph of the font, whether or not a character maps to it.
    EXPECT_EQ(int(layout.m_listItems.size()), layout.GlyphCount());
    layout.m_nCodeKind = CodeKind::Unicode; // with format 12 groups: every code of every group from U+0020
    layout.BuildListRows();
    size_t expected = 0;
    // Groups that end below 32 add nothing, and one that straddles the limit is cut there: a group
    // from 0 to 126 counts 126 - 32 + 1 = 95 codes.
    for (const sfnt_cmap_Format12_Group& group : doc->m_cmap.format12.groups)
        if (group.endCharCode >= 32)
            expected += group.endCharCode - std::max<uint32_t>(group.startCharCode, 32) + 1;
    EXPECT_EQ(layout.m_listItems.size(), expected);
    EXPECT_GE(layout.m_listItems.front().code, 32u);
    layout.m_bDispOnlyCreatedChar = true;
    layout.m_createdCodes = {0x41, 0x3042};
    // With the created filter on, the rows are exactly the created codes in their stored order,
    // each with selector 0, and the cmap groups no longer matter.
    layout.BuildListRows();
    EXPECT_EQ(layout.m_listItems, (std::vector<CCharCode>{{0x41, 0}, {0x3042, 0}}));
}

} // namespace
