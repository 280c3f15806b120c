// A kerning list of more pairs than a font's GPOS can take, imported on the
// per-character page: the user is asked before anything changes, gets the
// leading pairs that fit or nothing, and the font still saves. The font's
// lookups reach to the brim of its LookupList's 16-bit offsets: what the
// list brings goes into one new lookup, and there is room for one subtable.

#include "FontCheckers.h"
#include "KerningSheetDriver.h"
#include "common/TestTimeLimit.h"
#include "sheets/CharKerningWork.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// 100,000 pairs of glyphs 1–400 with glyphs 1–250, in the font's order.
constexpr int kFirsts = 400;
constexpr int kSeconds = 250;

KernFlatData RowPair(int row)
{
    return {uint16_t(1 + row / kSeconds), uint16_t(1 + row % kSeconds), int16_t(-1 - row % 90)};
}

// The list of the first `rows` pairs; their glyphs named by the font's
// CIDs where one is given, else by their numbers (glyph = CID).
QByteArray HugeList(int rows = kFirsts * kSeconds, const CKivrelDoc* doc = nullptr)
{
    const auto cid = [doc](uint16_t glyph) { return doc ? doc->CidOfGlyph(glyph) : glyph; };
    QByteArray text;
    for (int row = 0; row < rows; ++row) {
        const KernFlatData pair = RowPair(row);
        text += QByteArray::number(cid(pair.first)) + "\t\"\"\t" + QByteArray::number(cid(pair.second)) + "\t\"\"\t" +
                QByteArray::number(pair.value) + "\r\n";
    }
    return text;
}

// The pairs of the format-1 subtables of the 'kern' lookups, the value of
// the first row's pair, and the number of 'kern' lookups and of their
// subtables, as fontTools reads them.
const char kKernPairs[] = R"(
import sys
from fontTools.ttLib import TTFont
gpos = TTFont(sys.argv[1])['GPOS'].table
lookups = set()
for record in gpos.FeatureList.FeatureRecord:
    if record.FeatureTag == 'kern':
        lookups.update(record.Feature.LookupListIndex)
count, first, subtables = 0, None, 0
order = TTFont(sys.argv[1]).getGlyphOrder()
for index in sorted(lookups):
    for sub in gpos.LookupList.Lookup[index].SubTable:
        subtables += 1
        sub = sub.ExtSubTable if sub.LookupType == 9 else sub
        if sub.Format != 1:
            continue
        for glyph, pairSet in zip(sub.Coverage.glyphs, sub.PairSet):
            count += len(pairSet.PairValueRecord)
            for record in pairSet.PairValueRecord:
                if glyph == order[1] and record.SecondGlyph == order[1]:
                    first = record.Value1.XAdvance
print(count, first, len(lookups), subtables)
)";

class KerningListCapacityTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ResetKerningSettings();
        m_path = m_dir.filePath(QStringLiteral("huge.txt"));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(HugeList());
    }
    // Imports the list at `path` in place of the page's pairs (the font has
    // none), answering the question of the capacity, if one comes; gives the
    // question and closes the sheet with OK.
    QString ImportAnswering(CKivrelDoc& doc, int answer, const QString& path = QString())
    {
        QString question;
        RunKerningSheet(doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
            recorder().scriptAnswers({answer});
            AnswerFileDialog(d, path.isEmpty() ? m_path : path, false);
            QTest::mouseClick(Control<QPushButton>(&sheet.m_charPage, 1293), Qt::LeftButton);
            if (!recorder().messages().empty())
                question = recorder().messages()[0].text;
            Click(d, "ok");
        });
        return question;
    }
    static std::unique_ptr<CKivrelDoc> OpenFullFont()
    {
        return OpenKerningFont(FixturePath(QStringLiteral("aj1-lookups-brim.otf")));
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(KerningListCapacityTest, AnsweredNoTheListImportsNothing)
{
    auto doc = OpenFullFont();
    const auto before = doc->m_kern;
    const QString question = ImportAnswering(*doc, IDNO);
    EXPECT_TRUE(question.contains(QStringLiteral("GPOSデータがフォントの格納容量をオーバー"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("（100000 ペア中）"))) << question.toStdString();
    EXPECT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(doc->m_kern, before);
}

// Yes keeps the file's leading pairs, as many as the font can store and not
// one more, and the font saves: fontTools reads them all from its GPOS.
TEST_F(KerningListCapacityTest, AnsweredYesTheLeadingPairsThatFitImportAndTheFontSaves)
{
    AllowLongerTestTime(3);
    auto doc = OpenFullFont();
    const QString question = ImportAnswering(*doc, IDYES);
    const KernPairList imported = FlattenPairStore(doc->m_kern);
    ASSERT_GT(imported.size(), 1000u);
    ASSERT_LT(imported.size(), 100000u);
    EXPECT_TRUE(question.contains(QStringLiteral("先頭の %1 ペア").arg(imported.size()))) << question.toStdString();
    for (size_t row = 0; row < imported.size(); ++row)
        ASSERT_EQ(imported[row], RowPair(int(row))) << row;

    GposStoreSnapshot oneMore = doc->CurrentGposStores();
    StorePairList(WithKernPairsAdded(imported, {RowPair(int(imported.size()))}, false), oneMore.kern);
    EXPECT_FALSE(doc->GposStoresFit(oneMore)) << "one pair more would still fit";

    recorder().clear();
    const QString saved = m_dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc->WriteFontFile(saved));
    EXPECT_TRUE(NothingShown());
    const CheckerRun read = RunFontTools(QString::fromLatin1(kKernPairs), {saved});
    ASSERT_EQ(read.exitCode, 0) << read.output.toStdString();
    // The font had room for one new lookup of one subtable, and that one is full.
    EXPECT_EQ(read.output, QStringLiteral("%1 %2 1 1").arg(imported.size()).arg(RowPair(0).value));
}

// Just under and just over the capacity: the list of as many leading pairs
// as a save can write comes in without a question and saves, fontTools
// reading every pair; one row more brings the question, naming the pairs
// that fit, and those come in.
TEST_F(KerningListCapacityTest, TheQuestionComesWithTheFirstRowPastWhatTheSaveWrites)
{
    AllowLongerTestTime(3);
    const auto probe = OpenFullFont();
    const auto fits = [&](int rows) {
        GposStoreSnapshot stores = probe->CurrentGposStores();
        KernPairList pairs;
        for (int row = 0; row < rows; ++row)
            pairs.push_back(RowPair(row));
        StorePairList(pairs, stores.kern);
        return probe->GposStoresFit(stores);
    };
    int fit = 0;
    int over = kFirsts * kSeconds;
    ASSERT_FALSE(fits(over));
    while (over - fit > 1)
        (fits((fit + over) / 2) ? fit : over) = (fit + over) / 2;
    ASSERT_GT(fit, 1000);

    for (const int rows : {fit, fit + 1}) {
        SCOPED_TRACE(rows);
        const QString path = m_dir.filePath(QStringLiteral("rows-%1.txt").arg(rows));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(HugeList(rows));
        file.close();
        recorder().clear();
        auto doc = OpenFullFont();
        const QString question = ImportAnswering(*doc, IDYES, path);
        if (rows == fit)
            EXPECT_TRUE(question.isEmpty()) << question.toStdString();
        else
            EXPECT_TRUE(question.contains(QStringLiteral("先頭の %1 ペア（%2 ペア中）").arg(fit).arg(rows))) << question.toStdString();
        const KernPairList imported = FlattenPairStore(doc->m_kern);
        ASSERT_EQ(imported.size(), size_t(fit));
        EXPECT_EQ(imported.back(), RowPair(fit - 1));

        recorder().clear();
        const QString saved = m_dir.filePath(QStringLiteral("saved-%1.otf").arg(rows));
        ASSERT_TRUE(doc->WriteFontFile(saved));
        EXPECT_TRUE(NothingShown());
        const CheckerRun read = RunFontTools(QString::fromLatin1(kKernPairs), {saved});
        ASSERT_EQ(read.exitCode, 0) << read.output.toStdString();
        EXPECT_EQ(read.output, QStringLiteral("%1 %2 1 1").arg(fit).arg(RowPair(0).value));
    }
}

} // namespace

namespace {

// A font whose GPOS reads past what its size allows takes no list: after
// the question whether to replace the font's pairs, the import says so in
// words of the table's size, once, and brings nothing.
TEST_F(KerningListCapacityTest, AListForATablePastItsBudgetImportsNothingAndSaysWhy)
{
    auto doc = OpenKerningFont(FixturePath(QStringLiteral("lookups-unaffordable.otf")));
    ASSERT_TRUE(doc);
    const auto before = doc->m_kern;
    const QString path = m_dir.filePath(QStringLiteral("small.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(HugeList(3, doc.get()));
    file.close();
    QStringList told;
    RunKerningSheet(*doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        recorder().scriptAnswers({IDYES, IDOK});
        AnswerFileDialog(d, path, false);
        QTest::mouseClick(Control<QPushButton>(&sheet.m_charPage, 1293), Qt::LeftButton);
        for (const auto& message : recorder().messages())
            told << message.text;
        Click(d, "ok");
    });
    ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("読み解くとテーブルの大きさに見合わないほど大きくなるため"))) << told[1].toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("何もインポートしませんでした。"))) << told[1].toStdString();
    EXPECT_FALSE(told[1].contains(QStringLiteral("格納容量"))) << told[1].toStdString();
    EXPECT_EQ(doc->m_kern, before);
}

} // namespace
