// A kerning list of more pairs than a font's GPOS can address, imported on
// the per-character page: the user is asked before anything changes, gets
// the leading pairs that fit or nothing, and the font still saves.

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

QByteArray HugeList()
{
    QByteArray text;
    for (int row = 0; row < kFirsts * kSeconds; ++row) {
        const KernFlatData pair = RowPair(row);
        text += QByteArray::number(pair.first) + "\t\"\"\t" + QByteArray::number(pair.second) + "\t\"\"\t" +
                QByteArray::number(pair.value) + "\r\n";
    }
    return text;
}

// The pairs of the format-1 subtables of the 'kern' lookups, and the value of
// the first row's pair, as fontTools reads them.
const char kKernPairs[] = R"(
import sys
from fontTools.ttLib import TTFont
gpos = TTFont(sys.argv[1])['GPOS'].table
lookups = set()
for record in gpos.FeatureList.FeatureRecord:
    if record.FeatureTag == 'kern':
        lookups.update(record.Feature.LookupListIndex)
count, first = 0, None
order = TTFont(sys.argv[1]).getGlyphOrder()
for index in sorted(lookups):
    for sub in gpos.LookupList.Lookup[index].SubTable:
        sub = sub.ExtSubTable if sub.LookupType == 9 else sub
        if sub.Format != 1:
            continue
        for glyph, pairSet in zip(sub.Coverage.glyphs, sub.PairSet):
            count += len(pairSet.PairValueRecord)
            for record in pairSet.PairValueRecord:
                if glyph == order[1] and record.SecondGlyph == order[1]:
                    first = record.Value1.XAdvance
print(count, first)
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
    // Imports the list in place of the page's pairs, answering the question
    // of the capacity; gives the question and the page's pairs then, and
    // closes the sheet with OK.
    QString ImportAnswering(CKivrelDoc& doc, int answer)
    {
        QString question;
        RunKerningSheet(doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
            recorder().scriptAnswers({IDYES, answer});
            AnswerFileDialog(d, m_path, false);
            QTest::mouseClick(Control<QPushButton>(&sheet.m_charPage, 1293), Qt::LeftButton);
            if (recorder().messages().size() >= 2)
                question = recorder().messages()[1].text;
            Click(d, "ok");
        });
        return question;
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(KerningListCapacityTest, AnsweredNoTheListImportsNothing)
{
    auto doc = OpenAj1Small();
    const auto before = doc->m_kern;
    const QString question = ImportAnswering(*doc, IDNO);
    EXPECT_TRUE(question.contains(QStringLiteral("GPOSデータがフォントの格納容量をオーバー"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("（100000 ペア中）"))) << question.toStdString();
    EXPECT_EQ(recorder().messages().size(), 2u);
    EXPECT_EQ(doc->m_kern, before);
}

// Yes keeps the file's leading pairs, as many as the font can store and not
// one more, and the font saves: fontTools reads them all from its GPOS.
TEST_F(KerningListCapacityTest, AnsweredYesTheLeadingPairsThatFitImportAndTheFontSaves)
{
    AllowLongerTestTime(3);
    auto doc = OpenAj1Small();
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
    EXPECT_EQ(read.output, QStringLiteral("%1 %2").arg(imported.size()).arg(RowPair(0).value));
}

} // namespace
