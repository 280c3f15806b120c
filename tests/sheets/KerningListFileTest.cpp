// The kerning list file: what the export writes, what the import reads in
// every encoding it accepts, and the refusals that leave the pairs unchanged.

#include "sheets/KerningListFile.h"

#include "KerningFonts.h"
#include "common/FileSizeLimit.h"
#include "platform/Cp932.h"
#include "platform/StreamedExportFile.h"
#include "sheets/CharKerningWork.h"
#include "sheets/PropoMetricsList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Spells a text as a UTF-16 little-endian file: the mark FF FE first, then each unit low byte
// before high byte, so 左 (U+5DE6) becomes E6 5D. A character beyond U+FFFF goes out as its two
// surrogates. The mark is there even for an empty text, so a caller after a fragment from the
// middle of a file has to drop the first two bytes.
QByteArray Utf16LEBytes(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The tests read one font opened once for all of them, while the glyph numbers, the temporary
// folder and the pair lists are made anew for each. A test must therefore leave the shared
// document as it found it, or the tests after it see the change.
class KerningListFileTest : public RecordedMessagesTest {
protected:
    // The base class sets up first. googletest builds a new fixture object for each test, so the
    // document is released from its owner into the static pointer to outlive the test that opened
    // it; later tests find it set and only look up the glyph numbers again.
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        if (!s_doc)
            s_doc = OpenAj1Small().release();
        A = GlyphOf(*s_doc, u'A');
        V = GlyphOf(*s_doc, u'V');
        W = GlyphOf(*s_doc, u'W');
        quote = GlyphOf(*s_doc, u'"');
    }
    // With no arguments this is a horizontal page with the filter off. The filter cases give A as
    // the key, the glyph being edited, which the first glyph of each row is held against.
    KerningImportContext Context(bool vertical = false, bool filter = false, uint16_t key = 0) const
    {
        return MakeImportContext(*s_doc, vertical, filter, key);
    }
    // For bytes that are expected to decode. A failure is recorded but does not stop the test, and
    // the list is still returned, so tests of bytes refused at this stage call
    // DecodeKerningListBytes themselves.
    KerningListRows Rows(const QByteArray& bytes)
    {
        KerningListRows list;
        EXPECT_TRUE(DecodeKerningListBytes(bytes, list));
        return list;
    }
    static CKivrelDoc* s_doc;
    // Looked up by character, so that the expected pairs hold without a test knowing the order of
    // glyphs in the font.
    uint16_t A = 0, V = 0, W = 0, quote = 0;
    QTemporaryDir m_dir;
};
CKivrelDoc* KerningListFileTest::s_doc = nullptr;

// The whole file is compared, down to the last CR LF, so a stray row or a second mark would fail.
// The third argument picks the header: false names left and right, true names upper and lower.
TEST_F(KerningListFileTest, EmptyExportIsTheMarkAndTheHeader)
{
    const QString path = m_dir.filePath(QStringLiteral("empty.csv"));
    ASSERT_TRUE(ExportKerningList(path, KernPairList{}, false, *s_doc));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Utf16LEBytes(QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n")));
    // The export replaces the file: it is read anew.
    file.close();
    ASSERT_TRUE(ExportKerningList(path, KernPairList{}, true, *s_doc));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Utf16LEBytes(QStringLiteral("上側CID\t上側文字\t下側CID\t下側文字\t値\r\n")));
}

TEST_F(KerningListFileTest, ExportAndImportRoundTripWithTheQuoteGlyph)
{
    // Deliberately not all in glyph order by construction: the import is compared with a sorted
    // copy and is not sorted itself, so the test also holds the import to returning its pairs in
    // order.
    const KernPairList pairs{{quote, A, -30}, {A, V, -80}, {A, quote, 25}, {V, A, -80}};
    const QString path = m_dir.filePath(QStringLiteral("pairs.csv"));
    ASSERT_TRUE(ExportKerningList(path, pairs, false, *s_doc));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A quote inside a quoted field is doubled, so the one-character text " is written as four
    // quotes: opening, two for the character, closing. The tabs on both sides show that this is
    // the entire field, and mid(2) drops the mark, which stands only at the start of the file.
    EXPECT_TRUE(bytes.contains(Utf16LEBytes(QStringLiteral("\t\"\"\"\"\t")).mid(2)));

    KerningListRows rows;
    ASSERT_TRUE(ReadKerningListFile(path, rows));
    KernPairList imported;
    // Replacing into an empty collection asks nothing, which is why no answer is scripted and
    // NothingShown holds below.
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, imported));
    KernPairList sorted = pairs;
    SortKernFlatData(sorted);
    EXPECT_EQ(imported, sorted);
    EXPECT_TRUE(NothingShown());

    // Ids zeroed: the text fields alone name the glyphs, the quote among them.
    for (QStringList& row : rows.rows) {
        // Columns 0 and 2 are the CIDs, 1 and 3 the texts. A CID of 0 sends the import to the text
        // beside it.
        row[0] = QStringLiteral("0");
        row[2] = QStringLiteral("0");
    }
    // Emptied first, because replacing a collection that still holds pairs would put up a
    // question.
    imported.clear();
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, imported));
    EXPECT_EQ(imported, sorted);
}

TEST_F(KerningListFileTest, EveryEncodingImportsLikeUtf16LittleEndian)
{
    const QString text = QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n0\t\"A\"\t0\t\"V\"\t-80\r\n");
    // The same text with the two bytes of each unit swapped, mark included: A becomes 00 41
    // instead of 41 00.
    QByteArray bigEndian("\xFE\xFF", 2);
    for (QChar c : text) {
        bigEndian.append(char(c.unicode() >> 8));
        bigEndian.append(char(c.unicode() & 0xFF));
    }
    // In order: UTF-16 little and big endian, UTF-8 with and without its mark, code page 932, and
    // a plain ASCII row with commas in place of tabs and no header. Only the header holds Japanese
    // text, so it is the header that puts the decoding to the test; the pair row is ASCII and
    // names its glyphs by text, both CIDs being 0.
    const QByteArray inputs[] = {Utf16LEBytes(text), bigEndian, QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                 text.toUtf8(), Cp932::encodeLenient(text), QByteArray("0,\"A\",0,\"V\",-80\r\n")};
    for (const QByteArray& bytes : inputs) {
        KernPairList pairs;
        ASSERT_TRUE(ImportKerningRows(Rows(bytes), Context(), false, pairs));
        EXPECT_EQ(pairs, (KernPairList{{A, V, -80}}));
    }
    EXPECT_TRUE(NothingShown());
}

// A list whose first row is 500,000 columns wide: every later row holds a
// buffer sized by its own five fields, not by that row.
TEST_F(KerningListFileTest, AWideRowLeavesNoWideBufferToTheRowsAfterIt)
{
    constexpr int kWide = 500000;
    constexpr int kPairs = 2000;
    // 499,999 tabs separate 500,000 fields: the first is 1, all others are empty.
    QString text = QStringLiteral("1") + QString(kWide - 1, u'\t') + QStringLiteral("\r\n");
    for (int i = 0; i < kPairs; ++i)
        text += QStringLiteral("0\t\"A\"\t0\t\"V\"\t-%1\r\n").arg(i % 100 + 1);
    const KerningListRows list = Rows(Utf16LEBytes(text));
    const std::vector<QStringList>& rows = list.rows;
    ASSERT_EQ(rows.size(), size_t(kPairs + 1));
    EXPECT_EQ(rows[0].size(), kWide);
    // Twice the field count leaves room for a buffer that grows by doubling.
    EXPECT_LE(rows[0].capacity(), 2 * kWide);
    // Sums the capacity of the rows from index 1 on, leaving out the wide one. The bound of 16
    // slots a row gives 32,000 for all 2,000 rows together, so even a single later row with a
    // buffer of 500,000 would break it.
    qsizetype later = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), 5) << r;
        later += rows[r].capacity();
    }
    EXPECT_LE(later, qsizetype(kPairs) * 16);

    KernPairList pairs;
    ASSERT_TRUE(ImportKerningRows(list, Context(), false, pairs));
    // Each of the 2,000 rows names the pair A-V, and the last one wins: i = 1999 gives 1999 % 100
    // + 1 = 100, hence -100.
    EXPECT_EQ(pairs, (KernPairList{{A, V, -100}}));
    // The wide row names glyph 1 and no second glyph.
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("次の行はインポートしなかったか、値を読み替えました。\n\n1行目：右側CIDも右側文字もありません")));
}

// More rows of pairs than one orientation's subtable could ever hold are
// refused before they are split into fields, with the limit in the message;
// the limit counts pairs, whether a header row comes first or not.
TEST_F(KerningListFileTest, AListLongerThanTheLimitIsRefusedNamingIt)
{
    const QString header = QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n");
    const QString pair = QStringLiteral("0\tA\t0\tV\t-80\r\n");
    for (const bool withHeader : {true, false}) {
        SCOPED_TRACE(withHeader ? "with the header" : "without a header");
        QString text = withHeader ? header : QString();
        for (int i = 0; i < 100000; ++i)
            text += pair;
        KerningListRows list;
        EXPECT_TRUE(DecodeKerningListBytes(Utf16LEBytes(text), list));
        // At exactly 100,000 pairs the list is accepted, and the header, where there is one, stays
        // in the rows as one more: 100,001.
        EXPECT_EQ(list.rows.size(), withHeader ? 100001u : 100000u);
        EXPECT_TRUE(NothingShown());

        text += pair;
        // One pair more tips it over. The same list object is passed again, still holding the rows
        // of the accepted text, so the check below also shows that a refusal empties it.
        EXPECT_FALSE(DecodeKerningListBytes(Utf16LEBytes(text), list));
        EXPECT_TRUE(list.rows.empty());
        EXPECT_TRUE(
            ShownOnce(0, QStringLiteral("行が多すぎるため、インポートできません。インポートできるのは 100000 行までです。")));
    }
}

// A real font's pairs at 0 are its exceptions to class kerning: a list
// written and read back into an emptied collection keeps every one of them.
TEST_F(KerningListFileTest, ARealFontsListReadBackIntoAnEmptyCollectionKeepsEveryPair)
{
    const QString font = HaranoAjiMinchoPath();
    if (!QFile::exists(font))
        GTEST_SKIP() << font.toStdString() << " is not installed (HaranoAji comes with texlive-lang-japanese)";
    const std::unique_ptr<CKivrelDoc> doc = OpenKerningFont(font);
    const KernPairList pairs = FlattenPairStore(doc->m_kern);
    // Guards the premise: in a font without a pair at 0, the comparison below would pass without
    // showing anything about such pairs.
    ASSERT_TRUE(std::any_of(pairs.begin(), pairs.end(), [](const KernFlatData& pair) { return pair.value == 0; }));
    const QString path = m_dir.filePath(QStringLiteral("harano.csv"));
    ASSERT_TRUE(ExportKerningList(path, pairs, false, *doc));
    KerningListRows rows;
    ASSERT_TRUE(ReadKerningListFile(path, rows));
    KernPairList imported;
    // The context is built from this font, as Context() is tied to the shared one. Append is false
    // because an appended row at 0 removes its pair, while replacing keeps it at 0.
    ASSERT_TRUE(ImportKerningRows(rows, MakeImportContext(*doc, false, false, 0), false, imported));
    EXPECT_EQ(imported.size(), pairs.size());
    EXPECT_TRUE(imported == pairs); // hundreds of pairs: the sizes tell the story, not a dump
    EXPECT_TRUE(NothingShown());
}

// One byte, a UTF-8 mark cut short, and a whole mark with nothing after it are turned away while
// decoding. Blank lines, or a UTF-16 mark with one stray byte, do decode, and it is the import
// that refuses them.
TEST_F(KerningListFileTest, BytesThatCannotBeAListAreRefused)
{
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {{QByteArray("x"), "ファイルが不適当です。"},
                 {QByteArray("\xEF\xBB"), "ファイルが不適当です。"},
                 {QByteArray("\xEF\xBB\xBF"), "ファイルが不適当です。"}};
    for (const auto& c : cases) {
        KerningListRows rows;
        EXPECT_FALSE(DecodeKerningListBytes(c.bytes, rows));
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message)));
    }
}

TEST_F(KerningListFileTest, RefusalsNameTheirCauseAndChangeNothing)
{
    const QString v = QStringLiteral("上側CID\t上側文字\t下側CID\t下側文字\t値\r\n");
    const QString h = QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n");
    // The glyph numbers go into the CID columns as they are; in this font a CID and its glyph
    // number agree for the glyphs used here.
    const QString avRow = QStringLiteral("%1\t\"A\"\t%2\t\"V\"\t-80\r\n").arg(A).arg(V);
    const QString vaRow = QStringLiteral("%1\t\"V\"\t%2\t\"A\"\t-80\r\n").arg(V).arg(A);
    const struct {
        const char* name;
        QString text;
        bool vertical;
        bool filter;
        bool append;
        QString message;
    } cases[] = {
        {"horizontal file, vertical page", h + avRow, true, false, false,
         QStringLiteral("縦書きに、横書き用データをインポートしようとしています。")},
        {"vertical file, horizontal page", v + avRow, false, false, false,
         QStringLiteral("横書きに、縦書き用データをインポートしようとしています。")},
        {"another first glyph under the filter", h + avRow + vaRow, false, true, true,
         QStringLiteral("3行目に左側文字として編集対象のグリフでないものが含まれています。")},
        {"header only", h, false, false, false, QStringLiteral("データが空です。")},
        {"value beyond 16 bits", h + avRow + QStringLiteral("%1\t\"\"\t%2\t\"\"\t40000\r\n").arg(A).arg(W), false,
         false, true, QStringLiteral("3行目のカーニング値は-30,000～30,000の間で設定してください。")},
        {"value 65536", avRow + QStringLiteral("%1\t\"\"\t%2\t\"\"\t65536\r\n").arg(A).arg(W), false, false, true,
         QStringLiteral("2行目のカーニング値は-30,000～30,000の間で設定してください。")},
        {"id beyond 16 bits", QStringLiteral("65537\t\"\"\t%1\t\"\"\t-10\r\n").arg(W), false, false, true,
         QStringLiteral("1行目のグリフ番号は0～65535の間で設定してください。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KernPairList pairs{{W, A, -60}};
        const KernPairList before = pairs;
        // No answer is scripted although pairs exist and some cases replace: with ShownOnce this
        // shows that the refusal comes before the replace question. Several texts have a good A-V
        // row ahead of the bad one, so the unchanged pairs also show that nothing is imported in
        // part.
        EXPECT_FALSE(ImportKerningRows(Rows(Utf16LEBytes(c.text)), Context(c.vertical, c.filter, A), c.append, pairs));
        EXPECT_EQ(pairs, before);
        EXPECT_TRUE(ShownOnce(0, c.message));
    }
}

TEST_F(KerningListFileTest, UnderTheFilterUnknownFirstGlyphsPassTheCheckAndAreSkipped)
{
    // The second row has CID 0 and the text U+0001, which the font lacks. A known glyph other than
    // A in that place would refuse the whole file; an unknown one only costs its own row. Both
    // rows share %2, which one arg call fills in everywhere.
    const QString text = QStringLiteral("%1\t\"\"\t%2\t\"\"\t-80\r\n0\t\"\u0001\"\t%2\t\"\"\t-50\r\n").arg(A).arg(V);
    KernPairList pairs;
    ASSERT_TRUE(ImportKerningRows(Rows(Utf16LEBytes(text)), Context(false, true, A), true, pairs));
    EXPECT_EQ(pairs, (KernPairList{{A, V, -80}}));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("次の行はインポートしなかったか、値を読み替えました。\n\n2行目：左側文字「\u0001」はフォントにありません")));
}

// Every row the import passes over, and every value that is no number, is
// named by its line in the file (blank lines count) in one message after
// the import; the other rows are imported.
TEST_F(KerningListFileTest, RowsNotImportedAsWrittenAreNamedByTheirLinesInOneMessage)
{
    const uint16_t a = GlyphOf(*s_doc, u'あ'), i = GlyphOf(*s_doc, u'い');
    const uint16_t ei = GlyphOf(*s_doc, u'永'), yo = GlyphOf(*s_doc, u'亜');
    // GlyphOf gives 0xFFFF for a character the font does not map. The cases below use 東 as their
    // missing character, so they depend on this.
    ASSERT_EQ(GlyphOf(*s_doc, u'東'), 0xFFFF) << "the fixture has no 東";
    // Glyph numbers run from 0 to numGlyphs - 1, so this is the first one past the end.
    const uint32_t past = s_doc->m_maxp.numGlyphs;
    const QString heading = QStringLiteral("次の行はインポートしなかったか、値を読み替えました。\n\n");
    const struct {
        const char* name;
        QByteArray bytes;
        bool vertical;
        bool append;
        KernPairList pairs;
        QString named;
    } cases[] = {
        {"a stray byte in a utf-8 list without a mark",
         QByteArray("0\tあ\t0\tい\t-50\r\n0\t永\t0\t亜\t-3\xFF" "0\r\n0\tい\t0\tあ\t-20\r\n0\tA\t0\tV\t-80\r\n"), false, true,
         {{A, V, -80}, {W, A, -60}, {a, i, -50}, {i, a, -20}}, QStringLiteral("2行目：読み取れないバイトがあります")},
        {"a cut sequence after a utf-8 mark", QByteArray("\xEF\xBB\xBF" "0\t永\t0\t亜\t-30\r\n0\tA\t0\tV\t-8\xE3\x81"),
         false, true, {{A, V, -1}, {W, A, -60}, {ei, yo, -30}}, QStringLiteral("2行目：読み取れないバイトがあります")},
        {"every cause once, appended",
         Utf16LEBytes(QStringLiteral("0\tA\t0\tV\r\n"
                                     "0\t東\t0\tA\t-10\r\n"
                                     "\r\n"
                                     "%1\t\t%2\t\t-10\r\n"
                                     "0\t \t0\tA\t-10\r\n"
                                     "0\tW\t0\tA\tabc\r\n"
                                     "0\tA\t0\tV\t12abc\r\n"
                                     "0\tA\t0\tW\t－５０\r\n"
                                     "0\tV\t0\tA\t\r\n"
                                     "0\tあ\t0\tい\t-50\r\n")
                          .arg(A)
                          .arg(past)),
         false, true, {{A, V, 12}, {a, i, -50}},
         QStringLiteral("1行目：項目が5つありません\n"
                        "2行目：左側文字「東」はフォントにありません\n"
                        "4行目：右側CID %1 のグリフはフォントにありません\n"
                        "5行目：左側CIDも左側文字もありません\n"
                        "6行目：値「abc」は数値ではないため 0 として読みました（ペアを削除しました）\n"
                        "7行目：値「12abc」は数値ではないため 12 として読みました\n"
                        "8行目：値「－５０」は数値ではないため 0 として読みました（ペアを削除しました）\n"
                        "9行目：値「」は数値ではないため 0 として読みました（ペアを削除しました）")
             .arg(past)},
        // Replacing, a pair at 0 is kept: nothing is removed.
        {"a value that is no number, replacing", Utf16LEBytes(QStringLiteral("0\tW\t0\tA\tx\r\n0\tA\t0\tV\t-80\r\n")),
         false, false, {{A, V, -80}, {W, A, 0}}, QStringLiteral("1行目：値「x」は数値ではないため 0 として読みました")},
        // The lookup reads one UTF-16 unit: a character beyond U+FFFF is
        // given by its glyph number, and the message says so.
        {"a character beyond U+FFFF given by its text",
         Utf16LEBytes(QStringLiteral("0\t𠮷\t0\tA\t-10\r\n0\tA\t0\t𠮷\t-20\r\n0\tA\t0\tV\t-80\r\n"
                                     "0\t𠮷\t0\t𠮷\t-30\r\n")),
         false, true, {{A, V, -80}, {W, A, -60}},
         QStringLiteral("1行目：左側文字「𠮷」はU+FFFFを超える文字のため、文字では指定できません"
                        "（左側CIDにCIDを書いてください）\n"
                        "2行目：右側文字「𠮷」はU+FFFFを超える文字のため、文字では指定できません"
                        "（右側CIDにCIDを書いてください）\n"
                        "4行目：左側文字「𠮷」はU+FFFFを超える文字のため、文字では指定できません"
                        "（左側CIDにCIDを書いてください）\n"
                        "4行目：右側文字「𠮷」はU+FFFFを超える文字のため、文字では指定できません"
                        "（右側CIDにCIDを書いてください）")},
        // Neither side of the row can be used: both are named.
        {"two sides the font lacks", Utf16LEBytes(QStringLiteral("0\t東\t%1\t\t-10\r\n0\tA\t0\tV\t-80\r\n").arg(past)),
         false, true, {{A, V, -80}, {W, A, -60}},
         QStringLiteral("1行目：左側文字「東」はフォントにありません\n"
                        "1行目：右側CID %1 のグリフはフォントにありません")
             .arg(past)},
        {"the other orientation's names", Utf16LEBytes(QStringLiteral("上側CID\t上側文字\t下側CID\t下側文字\t値\r\n"
                                                                     "0\tA\t0\t東\t-10\r\n%1\t\t%2\t\t-10\r\n")
                                          .arg(A)
                                          .arg(V)),
         true, true, {{A, V, -10}, {W, A, -60}}, QStringLiteral("2行目：下側文字「東」はフォントにありません")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Not empty, so that appended cases show which old pairs survive: where the only A-V row
        // ends in a cut sequence, A-V stays at -1.
        KernPairList pairs{{A, V, -1}, {W, A, -60}};
        if (!c.append)
            recorder().scriptAnswers({IDYES});
        ASSERT_TRUE(ImportKerningRows(Rows(c.bytes), Context(c.vertical), c.append, pairs));
        KernPairList expected = c.pairs;
        // Both sides are sorted, so the table may list its pairs in whatever order reads best.
        SortKernFlatData(expected);
        SortKernFlatData(pairs);
        EXPECT_EQ(pairs, expected);
        // A copy, not a reference, because the recorder is cleared before the messages are
        // examined.
        const auto messages = recorder().messages();
        recorder().clear();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, heading + c.named);
        EXPECT_EQ(messages.size(), c.append ? 1u : 2u) << "the question, when replacing, then the rows";
    }
}

// An import that maps no row changes nothing and says so, naming the rows,
// before any question; a file that holds no row at all says that.
TEST_F(KerningListFileTest, AnImportThatMapsNothingChangesNothingAndSaysSo)
{
    // Three outcomes are told apart. Rows that exist but map to nothing are named line by line,
    // and a line of unreadable bytes counts as such a row. Blank lines, or one byte after a UTF-16
    // mark, which is half a unit, make no row at all. A header with nothing under it has a message
    // of its own.
    const struct {
        const char* name;
        QByteArray bytes;
        bool append;
        QString message;
    } cases[] = {
        {"no row maps, replacing", Utf16LEBytes(QStringLiteral("0\t東\t0\tA\t-10\r\n0\tA\t0\r\n")), false,
         QStringLiteral("インポートできる行がないため、何も変更しませんでした。\n\n"
                        "1行目：左側文字「東」はフォントにありません\n2行目：項目が5つありません")},
        {"no row maps, appended", Utf16LEBytes(QStringLiteral("0\tA\t0\t東\t0\r\n")), true,
         QStringLiteral("インポートできる行がないため、何も変更しませんでした。\n\n1行目：右側文字「東」はフォントにありません")},
        {"only bad bytes after a utf-8 mark", QByteArray("\xEF\xBB\xBF\xFF\xFE"), false,
         QStringLiteral("インポートできる行がないため、何も変更しませんでした。\n\n1行目：読み取れないバイトがあります")},
        {"a utf-16 mark and a stray byte", QByteArray("\xFF\xFE\x41"), false,
         QStringLiteral("ファイルに読み込める行がありません。")},
        {"blank lines only", QByteArray("\r\n\r\n"), true, QStringLiteral("ファイルに読み込める行がありません。")},
        {"the header alone, appended", Utf16LEBytes(QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n")), true,
         QStringLiteral("データが空です。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KernPairList pairs{{W, A, -60}};
        // The collection holds a pair and no answer is scripted, so a replace question ahead of
        // the message would make two messages and fail ShownOnce.
        EXPECT_FALSE(ImportKerningRows(Rows(c.bytes), Context(), c.append, pairs));
        EXPECT_EQ(pairs, (KernPairList{{W, A, -60}}));
        EXPECT_TRUE(ShownOnce(0, c.message));
    }
}

TEST_F(KerningListFileTest, AppendKeepsOtherPairsAndReplaceAsksOnlyWhenPairsExist)
{
    // Two rows, A-V at -90 and W-A at 0. The second is the one the two modes treat differently.
    const QString text = QStringLiteral("%1\t\"\"\t%2\t\"\"\t-90\r\n%3\t\"\"\t%1\t\"\"\t0\r\n").arg(A).arg(V).arg(W);
    const KerningListRows rows = Rows(Utf16LEBytes(text));

    // A-W is named by no row and must survive the append; W-A is there for the row at 0 to remove.
    KernPairList appended{{A, W, -60}, {W, A, -40}};
    ASSERT_TRUE(ImportKerningRows(rows, Context(), true, appended));
    EXPECT_EQ(appended, (KernPairList{{A, V, -90}, {A, W, -60}})); // value 0 removes W-A
    EXPECT_TRUE(NothingShown());

    KernPairList replaced{{A, W, -60}};
    // The same collection is used for both answers: No has to leave it whole, so that the Yes that
    // follows still has a pair to ask about and to drop.
    recorder().scriptAnswers({IDNO});
    EXPECT_FALSE(ImportKerningRows(rows, Context(), false, replaced));
    EXPECT_EQ(replaced, (KernPairList{{A, W, -60}}));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("既存のデータは全て削除され、ファイルのデータに変更されます。\nよろしいですか？")));
    recorder().scriptAnswers({IDYES});
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, replaced));
    EXPECT_EQ(replaced, (KernPairList{{A, V, -90}, {W, A, 0}})); // replacing, W-A stays at 0
    // Drops the question just answered, so that the last check sees only what the import into an
    // empty collection shows.
    recorder().clear();

    KernPairList empty;
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, empty));
    EXPECT_TRUE(NothingShown());
}

// A font near what a save can write: rows that change nothing always come
// in, and of the changes the leading ones that fit; the question says how
// many of each, いいえ changes nothing, and where not even the page's pairs
// as they stand fit, nothing is imported and the message says so.
TEST_F(KerningListFileTest, PastCapacityOnlyTheRowsASaveCanWriteComeIn)
{
    // 10-11 and 30-31 as the page holds them, 20-21 retyped, the rest new.
    const std::vector<KernFlatData> file{{10, 11, -1}, {20, 21, -9}, {40, 41, -4}, {50, 51, -5}, {60, 61, -6}, {30, 31, -3}};
    QString text;
    for (const KernFlatData& row : file)
        text += QStringLiteral("%1\t\"\"\t%2\t\"\"\t%3\r\n").arg(row.first).arg(row.second).arg(row.value);
    const KerningListRows rows = Rows(Utf16LEBytes(text));
    // Against these, the rows for 10-11 and 30-31 change nothing and the other four are changes.
    // 30-31 comes last in the file, behind rows that may be left out, and is still counted among
    // the unchanged.
    const KernPairList held{{10, 11, -1}, {20, 21, -2}, {30, 31, -3}};
    // Room is the number of pairs that fit. With 5, the three held pairs stay, 20-21 is retyped
    // without taking room, and 40-41 and 50-51 fill the rest: 3 of 4 changes. With 4 only 40-41 is
    // added, making 2 of 4; with 3 only the retyped row comes in. With 2 the three held pairs
    // already do not fit.
    const struct {
        const char* name;
        bool append;
        size_t room;
        QString asked;
        KernPairList imported;
    } cases[] = {
        {"added, room for two new", true, 5, QStringLiteral("値の変わらない 2 行と、格納できる先頭の 3 行（変更する 4 行中）だけ"),
         {{10, 11, -1}, {20, 21, -9}, {30, 31, -3}, {40, 41, -4}, {50, 51, -5}}},
        {"in place, room for one new", false, 4, QStringLiteral("値の変わらない 2 行と、格納できる先頭の 2 行（変更する 4 行中）だけ"),
         {{10, 11, -1}, {20, 21, -9}, {30, 31, -3}, {40, 41, -4}}},
        {"added, room for none", true, 3, QStringLiteral("値の変わらない 2 行と、格納できる先頭の 1 行（変更する 4 行中）だけ"),
         {{10, 11, -1}, {20, 21, -9}, {30, 31, -3}}},
        {"added, not even for the page", true, 2, QStringLiteral("格納できる組み合わせがないため、何もインポートしませんでした。"), held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KerningImportContext context = Context();
        // A save cannot write more than `room` pairs.
        context.fits = [&c](const KernPairList& pairs) { return pairs.size() <= c.room; };
        // The page holds three pairs, so from a room of 3 up there is a choice to offer. Below
        // that the message only informs, and neither answer may change anything.
        const bool asks = c.room >= 3;
        // Each answer starts from a fresh copy of the held pairs. Replacing asks twice, first
        // whether the old pairs may go and then about capacity, so its script has a Yes in front;
        // appending asks only about capacity.
        for (const int answer : {IDNO, IDYES}) {
            KernPairList pairs = held;
            if (c.append)
                recorder().scriptAnswers({answer});
            else
                recorder().scriptAnswers({IDYES, answer});
            EXPECT_EQ(ImportKerningRows(rows, context, c.append, pairs), asks && answer == IDYES);
            EXPECT_EQ(pairs, asks && answer == IDYES ? c.imported : held);
            // A reference into the recorder this time, so it is read to the end before the clear
            // below.
            const auto& messages = recorder().messages();
            ASSERT_EQ(messages.size(), c.append ? 1u : 2u);
            EXPECT_TRUE(messages.back().text.contains(c.asked)) << messages.back().text.toStdString();
            recorder().clear();
        }
    }
}

// Both list exports of the sheets (the kerning list, the proportional
// metrics list), cut short by a full disk: the user is told, and the file
// chosen keeps what it held; nothing is left beside it.
TEST_F(KerningListFileTest, AFailedWriteIsToldAndLeavesTheChosenFileAsItWas)
{
    KernPairList pairs;
    std::vector<GPOS_SingleAdjustment> palt;
    // 399 pairs take far more than the 200 bytes allowed below: the mark and header alone are 52
    // bytes, so the write is cut among the rows.
    for (uint16_t g = 1; g < 400; ++g) {
        pairs.push_back({A, g, -10});
        palt.push_back({g, -10, -20});
    }
    // The metrics export takes its character texts and CIDs through callbacks; here no glyph has a
    // text and each CID is the glyph number.
    const auto none = [](int) { return QString(); };
    const auto cid = [](int glyph) { return glyph; };
    // Wrapping each export in a function of the path alone lets both go through the same steps,
    // though their own arguments differ.
    const struct {
        const char* name;
        std::function<bool(const QString& path)> write;
    } exports[] = {
        {"kerning list", [&](const QString& path) { return ExportKerningList(path, pairs, false, *s_doc); }},
        {"proportional metrics list", [&](const QString& path) { return ExportPropoMetricsList(path, false, palt, none, cid); }},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("full.csv"));
        {
            // The block closes the file on leaving, so its contents are on disk before the export
            // touches the path.
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        {
            // The limit lives only as long as this block and covers nothing but the export; the
            // checks after it run without it.
            FileSizeLimit limit(200);
            EXPECT_FALSE(e.write(path));
        }
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_EQ(recorder().last().stringId, 61217u);
        recorder().clear();
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("full.csv")});
    }
}

// A list is written whole however little one write to the file may take:
// with each write cut to 7 bytes, the file is the same as written at once.
TEST_F(KerningListFileTest, AListIsWrittenWholeWhateverOneWriteTakes)
{
    KernPairList pairs;
    for (uint16_t g = 1; g < 400; ++g)
        pairs.push_back({A, g, int16_t(-g)});
    const QString atOnce = m_dir.filePath(QStringLiteral("once.csv"));
    const QString inPieces = m_dir.filePath(QStringLiteral("pieces.csv"));
    ASSERT_TRUE(ExportKerningList(atOnce, pairs, false, *s_doc));
    // Seven is odd, so cuts also fall between the two bytes of a UTF-16 unit.
    StreamedExportFile::SetLargestWriteForTesting(7);
    // The result is kept and asserted only after the limit is set back to 0: a failing ASSERT_TRUE
    // returns at once and would leave the limit on for later exports in the same process.
    const bool written = ExportKerningList(inPieces, pairs, false, *s_doc);
    StreamedExportFile::SetLargestWriteForTesting(0);
    ASSERT_TRUE(written);
    QFile once(atOnce);
    QFile pieces(inPieces);
    ASSERT_TRUE(once.open(QIODevice::ReadOnly) && pieces.open(QIODevice::ReadOnly));
    const QByteArray bytes = once.readAll();
    // More than 7,000 bytes means more than a thousand writes at 7 bytes each, so the cut-up path
    // was really taken many times.
    EXPECT_GT(bytes.size(), 7 * 1000);
    EXPECT_EQ(pieces.readAll(), bytes);
}

// The folder none is not created, so the file cannot be opened at all. That has its own message,
// 61216, apart from the 61217 of a write that fails midway.
TEST_F(KerningListFileTest, ExportToAMissingFolderReportsTheOpenFailure)
{
    EXPECT_FALSE(ExportKerningList(m_dir.filePath(QStringLiteral("none/x.csv")), KernPairList{}, false, *s_doc));
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().stringId, 61216u);
    recorder().clear();
}

} // namespace
