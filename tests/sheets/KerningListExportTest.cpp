// The kerning list export of a font whose kerning reads as 30 million pairs
// (gpos-pair-set-per-first.otf: 125 pair subtables, each naming one set of
// 7,999 pairs for its 30 first glyphs), through the per-character page's
// button: every pair the font kerns, or with the filter on every pair of the
// edited glyph, becomes one line, as many as an independent reading of the
// table counts, each the pair's CIDs and value, in the font's order.

#include "sheets/KerningListFile.h"

#include "KerningSheetDriver.h"
#include "common/TestTimeLimit.h"
#include "sheets/FontCheckers.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// How many pairs the 'kern' lookups' pair subtables of format 1 hold, each
// first glyph of a coverage counted with the pair set it names, read from
// the table fontTools gives (the 30 million records are counted, not made).
const char kKernPairCount[] = R"PY(
import struct, sys
from fontTools.ttLib import TTFont
raw = TTFont(sys.argv[1]).reader['GPOS']
u16 = lambda at: struct.unpack('>H', raw[at:at + 2])[0]
features, lookups = u16(6), u16(8)
kern = set()
for f in range(u16(features)):
    record = features + 2 + 6 * f
    if raw[record:record + 4] == b'kern':
        table = features + u16(record + 4)
        kern.update(u16(table + 4 + 2 * i) for i in range(u16(table + 2)))
count = 0
for index in kern:
    lookup = lookups + u16(lookups + 2 + 2 * index)
    for s in range(u16(lookup + 4)):
        at = lookup + u16(lookup + 6 + 2 * s)
        if u16(lookup) == 9:
            at += struct.unpack('>I', raw[at + 4:at + 8])[0]
        if u16(at) != 1:
            continue
        coverage = at + u16(at + 2)
        glyphs = u16(coverage + 2) if u16(coverage) == 1 else sum(
            u16(coverage + 6 + 6 * r) - u16(coverage + 4 + 6 * r) + 1 for r in range(u16(coverage + 2)))
        sets = [at + u16(at + 10 + 2 * k) for k in range(u16(at + 8))]
        count += sum(u16(pair_set) for pair_set in sets[:glyphs])
print(count)
)PY";

// What a list file holds, read a chunk at a time: its header line and, of
// its pair lines, how many there are, whether their (first, second) CIDs
// rise strictly, the first CIDs seen, and how many values differ from the
// font's (-1 - second % 50).
struct ListRead {
    QString header;
    size_t lines = 0;
    bool rising = true;
    std::optional<long long> firstOfAll;
    std::optional<long long> firstOfLast;
    size_t valuesOff = 0;
};

class ListLineReader {
public:
    void Take(char16_t unit)
    {
        if (!m_headerDone) {
            if (unit == u'\n')
                m_headerDone = true;
            else if (unit != u'\r')
                m_read.header += QChar(unit);
            return;
        }
        if (unit == u'\t') {
            ++m_field;
        } else if (unit == u'\n') {
            EndLine();
        } else if (unit == u'-' && m_field == 4) {
            m_negative = true;
        } else if (unit >= u'0' && unit <= u'9' && m_field % 2 == 0 && m_field <= 4) {
            m_numbers[m_field / 2] = m_numbers[m_field / 2] * 10 + (unit - u'0');
        }
    }
    const ListRead& Read() const { return m_read; }

private:
    void EndLine()
    {
        const long long first = m_numbers[0];
        const long long second = m_numbers[1];
        const long long value = m_negative ? -m_numbers[2] : m_numbers[2];
        ++m_read.lines;
        if (m_read.lines > 1 && (first < m_previous[0] || (first == m_previous[0] && second <= m_previous[1])))
            m_read.rising = false;
        if (!m_read.firstOfAll)
            m_read.firstOfAll = first;
        m_read.firstOfLast = first;
        if (m_field != 4 || value != -1 - second % 50)
            ++m_read.valuesOff;
        m_previous[0] = first;
        m_previous[1] = second;
        m_numbers[0] = m_numbers[1] = m_numbers[2] = 0;
        m_negative = false;
        m_field = 0;
    }

    ListRead m_read;
    bool m_headerDone = false;
    int m_field = 0;
    long long m_numbers[3] = {0, 0, 0};
    bool m_negative = false;
    long long m_previous[2] = {0, 0};
};

ListRead ReadListFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("\xFF\xFE", 2));
    ListLineReader reader;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(qint64(1) << 22);
        for (qsizetype at = 0; at + 1 < chunk.size(); at += 2)
            reader.Take(char16_t(uint8_t(chunk[at]) | uint8_t(chunk[at + 1]) << 8));
    }
    return reader.Read();
}

class KerningListExport : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ResetKerningSettings();
        AllowLongerTestTime(3);
    }
    QTemporaryDir m_dir;
};

// Unfiltered, the list holds every pair of the font; with the filter on,
// every pair of the edited glyph (the first glyph of the 31st subtable).
TEST_F(KerningListExport, EveryPairOfAFontOfThirtyMillionBecomesALine)
{
    const QString font = FixturePath(QStringLiteral("gpos-pair-set-per-first.otf"));
    const CheckerRun counted = RunFontTools(QString::fromLatin1(kKernPairCount), {font});
    ASSERT_EQ(counted.exitCode, 0) << counted.output.toStdString();
    const size_t pairs = counted.output.toULongLong();
    ASSERT_EQ(pairs, 125u * 30u * 7999u);
    const auto doc = OpenKerningFont(font);
    constexpr uint16_t kEdited = 1 + 30 * 30;
    const QString whole = m_dir.filePath(QStringLiteral("whole.csv"));
    const QString filtered = m_dir.filePath(QStringLiteral("filtered.csv"));
    RunKerningSheet(*doc, kEdited, [&](QWidget* sheet, CKerningSheet& kerning) {
        AnswerFileDialog(sheet, whole, false);
        QTest::mouseClick(Control<QPushButton>(&kerning.m_charPage, 1292), Qt::LeftButton);
        QTest::mouseClick(Control<QCheckBox>(&kerning.m_charPage, 1370), Qt::LeftButton);
        AnswerFileDialog(sheet, filtered, false);
        QTest::mouseClick(Control<QPushButton>(&kerning.m_charPage, 1292), Qt::LeftButton);
        Click(sheet, "cancel");
    });
    EXPECT_TRUE(NothingShown());

    const struct {
        const char* name;
        QString path;
        size_t lines;
        long long first;
        long long last;
    } cases[] = {{"whole", whole, pairs, 1, 125 * 30},
                 {"filtered", filtered, 7999, doc->CidOfGlyph(kEdited), doc->CidOfGlyph(kEdited)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListRead read = ReadListFile(c.path);
        EXPECT_EQ(read.header, QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値"));
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_TRUE(read.rising);
        EXPECT_EQ(read.firstOfAll, c.first);
        EXPECT_EQ(read.firstOfLast, c.last);
        EXPECT_EQ(read.valuesOff, 0u);
    }
}

} // namespace
