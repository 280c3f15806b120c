// The kerning list file: what the export writes, what the import reads in
// every encoding it accepts, and the refusals that leave the pairs unchanged.

#include "sheets/KerningListFile.h"

#include "KerningFonts.h"
#include "common/FileSizeLimit.h"
#include "platform/Cp932.h"
#include "sheets/CharKerningWork.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray Utf16LEBytes(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

class KerningListFileTest : public RecordedMessagesTest {
protected:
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
    KerningImportContext Context(bool vertical = false, bool filter = false, uint16_t key = 0) const
    {
        return MakeImportContext(*s_doc, vertical, filter, key);
    }
    std::vector<QStringList> Rows(const QByteArray& bytes)
    {
        std::vector<QStringList> rows;
        EXPECT_TRUE(DecodeKerningListBytes(bytes, rows));
        return rows;
    }
    static CKivrelDoc* s_doc;
    uint16_t A = 0, V = 0, W = 0, quote = 0;
    QTemporaryDir m_dir;
};
CKivrelDoc* KerningListFileTest::s_doc = nullptr;

TEST_F(KerningListFileTest, EmptyExportIsTheMarkAndTheHeader)
{
    const QString path = m_dir.filePath(QStringLiteral("empty.csv"));
    ASSERT_TRUE(ExportKerningList(path, {}, false, *s_doc));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Utf16LEBytes(QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n")));
    ASSERT_TRUE(ExportKerningList(path, {}, true, *s_doc));
    file.seek(0);
    EXPECT_EQ(file.readAll(), Utf16LEBytes(QStringLiteral("上側CID\t上側文字\t下側CID\t下側文字\t値\r\n")));
}

TEST_F(KerningListFileTest, ExportAndImportRoundTripWithTheQuoteGlyph)
{
    const KernPairList pairs{{quote, A, -30}, {A, V, -80}, {A, quote, 25}, {V, A, -80}};
    const QString path = m_dir.filePath(QStringLiteral("pairs.csv"));
    ASSERT_TRUE(ExportKerningList(path, pairs, false, *s_doc));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(Utf16LEBytes(QStringLiteral("\t\"\"\"\"\t")).mid(2)));

    std::vector<QStringList> rows;
    ASSERT_TRUE(ReadKerningListFile(path, rows));
    KernPairList imported;
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, imported));
    KernPairList sorted = pairs;
    SortKernFlatData(sorted);
    EXPECT_EQ(imported, sorted);
    EXPECT_TRUE(NothingShown());

    // Ids zeroed: the text fields alone name the glyphs, the quote among them.
    for (QStringList& row : rows) {
        row[0] = QStringLiteral("0");
        row[2] = QStringLiteral("0");
    }
    imported.clear();
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, imported));
    EXPECT_EQ(imported, sorted);
}

TEST_F(KerningListFileTest, EveryEncodingImportsLikeUtf16LittleEndian)
{
    const QString text = QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n0\t\"A\"\t0\t\"V\"\t-80\r\n");
    QByteArray bigEndian("\xFE\xFF", 2);
    for (QChar c : text) {
        bigEndian.append(char(c.unicode() >> 8));
        bigEndian.append(char(c.unicode() & 0xFF));
    }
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
    QString text = QStringLiteral("1") + QString(kWide - 1, u'\t') + QStringLiteral("\r\n");
    for (int i = 0; i < kPairs; ++i)
        text += QStringLiteral("0\t\"A\"\t0\t\"V\"\t-%1\r\n").arg(i % 100 + 1);
    const std::vector<QStringList> rows = Rows(Utf16LEBytes(text));
    ASSERT_EQ(rows.size(), size_t(kPairs + 1));
    EXPECT_EQ(rows[0].size(), kWide);
    EXPECT_LE(rows[0].capacity(), 2 * kWide);
    qsizetype later = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), 5) << r;
        later += rows[r].capacity();
    }
    EXPECT_LE(later, qsizetype(kPairs) * 16);

    KernPairList pairs;
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, pairs));
    EXPECT_EQ(pairs, (KernPairList{{A, V, -100}}));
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
        std::vector<QStringList> rows;
        EXPECT_TRUE(DecodeKerningListBytes(Utf16LEBytes(text), rows));
        EXPECT_EQ(rows.size(), withHeader ? 100001u : 100000u);
        EXPECT_TRUE(NothingShown());

        text += pair;
        EXPECT_FALSE(DecodeKerningListBytes(Utf16LEBytes(text), rows));
        EXPECT_TRUE(rows.empty());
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
    ASSERT_TRUE(std::any_of(pairs.begin(), pairs.end(), [](const KernFlatData& pair) { return pair.value == 0; }));
    const QString path = m_dir.filePath(QStringLiteral("harano.csv"));
    ASSERT_TRUE(ExportKerningList(path, pairs, false, *doc));
    std::vector<QStringList> rows;
    ASSERT_TRUE(ReadKerningListFile(path, rows));
    KernPairList imported;
    ASSERT_TRUE(ImportKerningRows(rows, MakeImportContext(*doc, false, false, 0), false, imported));
    EXPECT_EQ(imported.size(), pairs.size());
    EXPECT_TRUE(imported == pairs); // hundreds of pairs: the sizes tell the story, not a dump
    EXPECT_TRUE(NothingShown());
}

TEST_F(KerningListFileTest, BytesThatCannotBeAListAreRefused)
{
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {{QByteArray("x"), "ファイルが不適当です。"},
                 {QByteArray("\xEF\xBB\xBF"), "ファイルが不適当です。"},
                 {QByteArray("\xEF\xBB\xBF\xFF\xFE"), "UTF8からUTF16へ変換できませんでした。"}};
    for (const auto& c : cases) {
        std::vector<QStringList> rows;
        EXPECT_FALSE(DecodeKerningListBytes(c.bytes, rows));
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message)));
    }
}

TEST_F(KerningListFileTest, RefusalsNameTheirCauseAndChangeNothing)
{
    const QString v = QStringLiteral("上側CID\t上側文字\t下側CID\t下側文字\t値\r\n");
    const QString h = QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n");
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
        EXPECT_FALSE(ImportKerningRows(Rows(Utf16LEBytes(c.text)), Context(c.vertical, c.filter, A), c.append, pairs));
        EXPECT_EQ(pairs, before);
        EXPECT_TRUE(ShownOnce(0, c.message));
    }
}

TEST_F(KerningListFileTest, UnderTheFilterUnknownFirstGlyphsPassTheCheckAndAreSkipped)
{
    const QString text = QStringLiteral("%1\t\"\"\t%2\t\"\"\t-80\r\n0\t\"\u0001\"\t%2\t\"\"\t-50\r\n").arg(A).arg(V);
    KernPairList pairs;
    ASSERT_TRUE(ImportKerningRows(Rows(Utf16LEBytes(text)), Context(false, true, A), true, pairs));
    EXPECT_EQ(pairs, (KernPairList{{A, V, -80}}));
}

TEST_F(KerningListFileTest, AppendKeepsOtherPairsAndReplaceAsksOnlyWhenPairsExist)
{
    const QString text = QStringLiteral("%1\t\"\"\t%2\t\"\"\t-90\r\n%3\t\"\"\t%1\t\"\"\t0\r\n").arg(A).arg(V).arg(W);
    const std::vector<QStringList> rows = Rows(Utf16LEBytes(text));

    KernPairList appended{{A, W, -60}, {W, A, -40}};
    ASSERT_TRUE(ImportKerningRows(rows, Context(), true, appended));
    EXPECT_EQ(appended, (KernPairList{{A, V, -90}, {A, W, -60}})); // value 0 removes W-A
    EXPECT_TRUE(NothingShown());

    KernPairList replaced{{A, W, -60}};
    recorder().scriptAnswers({IDNO});
    EXPECT_FALSE(ImportKerningRows(rows, Context(), false, replaced));
    EXPECT_EQ(replaced, (KernPairList{{A, W, -60}}));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("既存のデータは全て削除され、ファイルのデータに変更されます。\nよろしいですか？")));
    recorder().scriptAnswers({IDYES});
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, replaced));
    EXPECT_EQ(replaced, (KernPairList{{A, V, -90}, {W, A, 0}})); // replacing, W-A stays at 0
    recorder().clear();

    KernPairList empty;
    ASSERT_TRUE(ImportKerningRows(rows, Context(), false, empty));
    EXPECT_TRUE(NothingShown());
}

TEST_F(KerningListFileTest, WriteFailureIsReportedAndLeavesNoFile)
{
    KernPairList pairs;
    for (uint16_t g = 1; g < 400; ++g)
        pairs.push_back({A, g, -10});
    const QString path = m_dir.filePath(QStringLiteral("full.csv"));
    {
        FileSizeLimit limit(200);
        EXPECT_FALSE(ExportKerningList(path, pairs, false, *s_doc));
    }
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().stringId, 61217u);
    recorder().clear();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(KerningListFileTest, ExportToAMissingFolderReportsTheOpenFailure)
{
    EXPECT_FALSE(ExportKerningList(m_dir.filePath(QStringLiteral("none/x.csv")), {}, false, *s_doc));
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().stringId, 61216u);
    recorder().clear();
}

} // namespace
