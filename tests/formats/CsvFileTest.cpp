/*
 * Tests the CSV reader from a single line up to a file on disk. SplitLine cuts one line into
 * fields and tells whether the record is finished; reading all rows adds decoding and joins lines
 * while a quote stays open. The byte-based tests go through one helper, and the last tests open
 * real paths, including one that must be refused.
 */
#include "common/UnwrittenFifo.h"
#include "formats/CsvFile.h"
#include "formats/SfntDirectory.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

struct SplitCase {
    const char* name;
    QString line;
    bool continuing;
    bool tab;
    QStringList fields;
    bool complete;
};

class CsvSplitLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplitLine, GivesTheFieldsAndWhetherTheRecordEnds)
{
    const SplitCase& c = GetParam();
    CCSVFile csv;
    csv.SetTabSeparator(c.tab);
    // The old entry must disappear: the field list is replaced, even when the line is empty and
    // yields no fields.
    QStringList fields{QStringLiteral("stale")};
    EXPECT_EQ(csv.SplitLine(c.line, fields, c.continuing), c.complete);
    EXPECT_EQ(fields, c.fields);
}

// An open quote makes the result false, and the next line is then passed with continuing set, so
// it starts inside the quotes and "second" ends at the closing one. Asking for tabs adds a
// separator; commas still split.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvSplitLine,
    ::testing::Values(
        SplitCase{"quoted_separator", QStringLiteral("a,\"b,c\",d"), false, false, {"a", "b,c", "d"}, true},
        SplitCase{"doubled_quote", QStringLiteral("\"x\"\"y\""), false, false, {"x\"y"}, true},
        SplitCase{"text_after_closing_quote", QStringLiteral("\"ab\"cd,e"), false, false, {"abcd", "e"}, true},
        SplitCase{"quotes_inside_unquoted", QStringLiteral("a\"b\",c"), false, false, {"a\"b\"", "c"}, true},
        SplitCase{"trailing_separator", QStringLiteral("a,"), false, false, {"a", ""}, true},
        SplitCase{"empty_line", QString(), false, false, {}, true},
        SplitCase{"open_quote", QStringLiteral("x,\"first"), false, false, {"x", "first"}, false},
        SplitCase{"continued_and_closed", QStringLiteral("second\",z"), true, false, {"second", "z"}, true},
        SplitCase{"tab_only_when_asked", QStringLiteral("a\tb,c"), false, false, {"a\tb", "c"}, true},
        SplitCase{"tab_separates", QStringLiteral("a\tb,c"), false, true, {"a", "b", "c"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes the byte order mark first, as that is what tells the reader which way round the bytes
// are.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

std::vector<QStringList> Rows(const QByteArray& bytes)
{
    // Starts with a row already present, so each test using this also checks that earlier rows are
    // cleared.
    std::vector<QStringList> rows{{QStringLiteral("stale")}};
    CCSVFile().ReadAllRowsFromBytes(bytes, rows);
    return rows;
}

TEST(CsvReadAllRows, RecordSpanningLinesKeepsTheBreakAsCarriageReturn)
{
    // The line break inside the quotes shrinks from two characters to one carriage return, and the
    // blank line produces no row.
    const auto rows = Rows("k,\"first\r\nsecond\",v\r\n\r\nnext\r\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], QStringList({"k", u16(u"first\rsecond"), "v"}));
    EXPECT_EQ(rows[1], QStringList({"next"}));
}

// Each record knows the file line it starts on (blank lines count, a record
// spanning lines takes its first) and whether any of its lines held bytes
// that could not be decoded.
TEST(CsvReadAllRows, EachRecordKnowsItsFirstLineAndWhetherItHeldBadBytes)
{
    std::vector<QStringList> rows;
    std::vector<CsvRecordOrigin> origins;
    CCSVFile().ReadAllRowsFromBytes(QByteArray("\xEF\xBB\xBF" "a\r\n\r\n\"b\r\nc\xFF\",d\r\ne\r\nf\xFF\r\n"), rows, &origins);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(origins, (std::vector<CsvRecordOrigin>{{1, false}, {3, true}, {5, false}, {6, true}}));
}

TEST(CsvReadAllRows, RecordStillOpenAtTheEndIsDropped)
{
    // The quote opened on the second line never closes, so that line and the one after it are lost
    // together, while the finished record before them stays.
    const auto rows = Rows("a,b\n\"open\nstill\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], QStringList({"a", "b"}));
}

TEST(CsvReadAllRows, EncodingFollowsTheMarkElseValidUtf8ElseCp932)
{
    const QString text = u16(u"あ,\"い,う\"\nえ\n");
    // The comma inside the quotes must survive each decoding, so the same two rows are expected
    // from all five byte forms.
    const std::vector<QStringList> expected{{u16(u"あ"), u16(u"い,う")}, {u16(u"え")}};
    EXPECT_EQ(Rows(Utf16(text, false)), expected);
    EXPECT_EQ(Rows(Utf16(text, true)), expected);
    EXPECT_EQ(Rows(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), expected);
    EXPECT_EQ(Rows(text.toUtf8()), expected);
    // CP932 without a mark: the first two bytes are text.
    EXPECT_EQ(Rows("\x82\xA0,\"\x82\xA2,\x82\xA4\"\n\x82\xA6\n"), expected);
}

TEST(CsvReadAllRows, InvalidCp932ByteBecomesReplacementAndNoLineIsLost)
{
    // 20 cannot follow the lead byte 82, so only the lead byte is replaced and the space stays. In
    // the same way, a lead byte just before a line break must not swallow the break, or the second
    // and third rows would merge.
    const auto rows = Rows("a\x82\x20" "b,c\n\x81\nlast\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], QStringList({u16(u"a\uFFFD b"), "c"}));
    EXPECT_EQ(rows[1], QStringList({u16(u"\uFFFD")}));
    EXPECT_EQ(rows[2], QStringList({"last"}));
}

TEST(CsvReadAllRows, FileShorterThanTwoBytesHasNoRows)
{
    // Even a readable letter gives no row when it is the whole file.
    EXPECT_TRUE(Rows("a").empty());
}

TEST(CsvReadAllRows, ReadsTheOpenedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kern.csv"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(Utf16(QStringLiteral("x\ty,z\n"), false));
    // Closed before reading, so that buffered text has reached the disk.
    out.close();

    CCSVFile csv;
    FileException error;
    EXPECT_FALSE(csv.Open(dir.filePath(QStringLiteral("missing.csv")), &error));
    EXPECT_EQ(error.m_cause, FileException::fileNotFound);
    ASSERT_TRUE(csv.Open(path));
    // Set after opening but before the rows are read, which is early enough: lines are split only
    // while reading.
    csv.SetTabSeparator(true);
    std::vector<QStringList> rows;
    csv.ReadAllRows(rows);
    EXPECT_EQ(rows, std::vector<QStringList>({{"x", "y", "z"}}));
}

// A list or font path the user picked may name a pipe no one writes to:
// the readers refuse it at once instead of waiting for a writer for good.
TEST(UserChosenPipes, TheListAndFontReadersRefuseAPipeWithoutWaiting)
{
    QTemporaryDir dir;
    UnwrittenFifo fifo(dir.filePath(QStringLiteral("kern.csv")));
    // Without a real pipe the refusals below would prove nothing, so the test stops here if none
    // could be made.
    ASSERT_TRUE(fifo.Made());

    CCSVFile csv;
    FileException error;
    EXPECT_FALSE(csv.Open(fifo.Path(), &error));
    // A cause of its own, so a caller can tell a pipe from a missing file.
    EXPECT_EQ(error.m_cause, FileException::notRegularFile);
    EXPECT_FALSE(IsOpenTypeCffFile(fifo.Path()));
    EXPECT_FALSE(fifo.Released());
}

} // namespace
