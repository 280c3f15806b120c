/*
 * Exercises the guide-line file format in both directions: encoding, reading back, older versions,
 * and input that is foreign or cut short. GuideBytes assembles input by hand, independently of
 * EncodeGuideLineFile, so a mistake shared by writer and reader still shows. The fixture passes
 * such bytes through a temporary file, and the tests compare the result (1 for success, 0 for
 * failure), the lists and the messages shown. A file is a 30-byte header, blocks of records, and a
 * closing 0xFF byte.
 */
#include "formats/GuideLineFile.h"

#include "common/TestSupport.h"
#include "platform/StringTable.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <bit>

namespace {

// Builds guide-line files byte by byte, little-endian.
class GuideBytes {
public:
    explicit GuideBytes(uint16_t version, const QByteArray& signature = QByteArray("KivrelGuideLine\0", 16))
    {
        m_bytes = signature;
        le(version, 2);
        // The explicit length keeps the padding: six characters and six zeros fill the 12-byte
        // field, which a plain C string would end after the text.
        m_bytes.append(QByteArray("14.0.0\0\0\0\0\0\0", 12));
    }
    // Calls only append, so they must come in file order. The count is not checked against the
    // records that follow, which lets a test announce more than it supplies.
    GuideBytes& block(uint8_t kind, uint32_t count)
    {
        m_bytes.append(static_cast<char>(kind));
        m_bytes.append('\0');
        le(count, 4);
        return *this;
    }
    GuideBytes& record(int16_t offset, double angle, bool locked, bool dimension)
    {
        le(static_cast<uint16_t>(offset), 2);
        // Going through the bit pattern gives the angle the same byte order on every machine.
        le(std::bit_cast<uint64_t>(angle), 8);
        m_bytes.append(static_cast<char>(locked));
        m_bytes.append(static_cast<char>(dimension));
        return *this;
    }
    // Belongs after each version 3 record, making it 20 bytes; a version 2 record ends with its
    // flags, at 12.
    GuideBytes& colours(uint32_t colour, uint32_t lockedColour)
    {
        le(colour, 4);
        le(lockedColour, 4);
        return *this;
    }
    GuideBytes& end()
    {
        m_bytes.append('\xFF');
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    void le(uint64_t value, int width)
    {
        // Lowest byte first: an offset of -2 arrives as 0xFFFE and is appended as FE FF.
        for (int i = 0; i < width; ++i, value >>= 8)
            m_bytes.append(static_cast<char>(value & 0xFF));
    }
    QByteArray m_bytes;
};

class GuideLineFileTest : public RecordedMessagesTest {
protected:
    // Reads the bytes through a real file, so that error messages name it.
    int read(const QByteArray& bytes, GuideLineLists& lists, bool report = true)
    {
        // Each call replaces the previous file, so fileName() answers for the latest read and
        // needs one to have happened.
        m_file = std::make_unique<QTemporaryFile>();
        EXPECT_TRUE(m_file->open());
        m_file->write(bytes);
        // The write leaves the position at the end, where a read would find nothing.
        m_file->seek(0);
        return ReadGuideLineFile(*m_file, lists, report);
    }
    QString fileName() const { return m_file->fileName(); }

    std::unique_ptr<QTemporaryFile> m_file;
};

// Each flag and colour differs from its default in one guide only, and the first guide keeps the
// defaults, so a swapped or dropped field shows in a comparison.
GuideLineLists someGuides()
{
    GuideLineLists lists;
    lists.vertical.emplace_back(int16_t(120), 0.0);
    lists.vertical.emplace_back(int16_t(-40), 12.5);
    lists.vertical.back().locked = true;
    lists.vertical.back().colour = 0x00FF00;
    lists.horizontal.emplace_back(int16_t(880), -3.0);
    lists.horizontal.back().showDimension = true;
    lists.horizontal.back().lockedColour = 0x123456;
    return lists;
}

TEST_F(GuideLineFileTest, EmptyFileIsThirtyOneBytes)
{
    // The literal is split because a hex escape takes as many digits as follow: joined, \x00 would
    // swallow the "14" of the next field.
    const QByteArray expected = QByteArray("KivrelGuideLine\0\x03\x00" "14.0.0\0\0\0\0\0\0\xFF", 31);
    EXPECT_EQ(EncodeGuideLineFile({}), expected);
}

TEST_F(GuideLineFileTest, WrittenGuidesReadBackUnchanged)
{
    const GuideLineLists written = someGuides();
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_EQ(WriteGuideLineFile(file, written), 1);
    // Records of 20 bytes: offset 2, angle 8, two flag bytes, two colours of 4.
    EXPECT_EQ(file.size(), 31 + 2 * 6 + 3 * 20);

    file.seek(0);
    GuideLineLists read;
    ASSERT_EQ(ReadGuideLineFile(file, read, true), 1);
    EXPECT_EQ(read.vertical, written.vertical);
    EXPECT_EQ(read.horizontal, written.horizontal);
    EXPECT_TRUE(NothingShown());
}

TEST_F(GuideLineFileTest, RecordLayoutIsLittleEndianAndPacked)
{
    GuideLineLists lists;
    lists.horizontal.emplace_back(int16_t(-2), 0.0);
    const QByteArray bytes = EncodeGuideLineFile(lists);
    // No vertical block is expected: an empty list is left out instead of being written with a
    // count of 0.
    const QByteArray expected = GuideBytes(3).block(1, 1).record(-2, 0.0, false, false).colours(0xFF0000, 0xFF8000).end().bytes();
    EXPECT_EQ(bytes, expected);
    // Byte 30 is the first after the header: kind 01, a zero byte, count 01000000, then the offset
    // -2 as feff.
    EXPECT_EQ(bytes.mid(30, 8).toHex(), QByteArray("010001000000feff"));
}

TEST_F(GuideLineFileTest, VersionTwoRecordsGetTheDefaultColours)
{
    // The second block checks the record size: a reader taking 20 bytes per record here would run
    // past the first record and miss the offset -10.
    const QByteArray bytes = GuideBytes(2).block(0, 1).record(300, 45.0, true, true).block(1, 1).record(-10, 0, false, false).end().bytes();
    GuideLineLists lists;
    ASSERT_EQ(read(bytes, lists), 1);
    ASSERT_EQ(lists.vertical.size(), 1u);
    const CGuideLine& guide = lists.vertical.front();
    EXPECT_EQ(guide.offset, 300);
    EXPECT_EQ(guide.angle, 45.0);
    EXPECT_TRUE(guide.locked);
    EXPECT_TRUE(guide.showDimension);
    EXPECT_EQ(guide.colour, 0xFF0000u);
    EXPECT_EQ(guide.lockedColour, 0xFF8000u);
    ASSERT_EQ(lists.horizontal.size(), 1u);
    EXPECT_EQ(lists.horizontal.front().offset, -10);
}

TEST_F(GuideLineFileTest, RefusedFilesLeaveTheGuidesAlone)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"newer version", GuideBytes(4).end().bytes(), QStringLiteral("上位バージョンで作成されたファイルのため読み込めません。")},
        {"wrong signature", GuideBytes(3, QByteArray("KivrelGuideLinX\0", 16)).end().bytes(),
         QStringLiteral("補助線データファイルではありません。")},
        {"empty file", QByteArray(), QStringLiteral("補助線データファイルではありません。")},
    };
    for (const auto& c : cases) {
        GuideLineLists lists = someGuides();
        EXPECT_EQ(read(c.bytes, lists), 0) << c.name;
        EXPECT_TRUE(ShownOnce(0, c.message)) << c.name;
        EXPECT_EQ(lists.vertical, someGuides().vertical) << c.name;
        EXPECT_EQ(lists.horizontal, someGuides().horizontal) << c.name;

        // With reporting off the refusal is the same but silent; the message from the first read
        // must no longer count here.
        EXPECT_EQ(read(c.bytes, lists, false), 0) << c.name;
        EXPECT_TRUE(NothingShown()) << c.name;
    }
}

TEST_F(GuideLineFileTest, FileCutInsideARecordKeepsTheCompletedRecords)
{
    QByteArray bytes = GuideBytes(3).block(0, 3).record(1, 0, false, false).colours(1, 2).record(2, 0, false, false).colours(3, 4).record(3, 0, false, false).bytes();
    bytes.chop(2); // the third record loses the end of its angle
    GuideLineLists lists = someGuides();
    // A result of 0 does not mean untouched lists: once the header is accepted the old guides are
    // dropped, and records read before the cut stay.
    EXPECT_EQ(read(bytes, lists), 0);
    ASSERT_EQ(lists.vertical.size(), 2u);
    EXPECT_EQ(lists.vertical[1].offset, 2);
    EXPECT_EQ(lists.vertical[1].lockedColour, 4u);
    EXPECT_TRUE(lists.horizontal.empty());
    EXPECT_TRUE(ShownOnce(61218, FormatKvString(61218, {fileName(), LoadKvString(61232)})));
}

TEST_F(GuideLineFileTest, MissingEndMarkerIsAReadError)
{
    GuideLineLists lists;
    // These 30 bytes are an empty file without its last byte; running out of data must not pass
    // for the end marker.
    EXPECT_EQ(read(GuideBytes(3).bytes(), lists), 0);
    EXPECT_TRUE(ShownOnce(61218, FormatKvString(61218, {fileName(), LoadKvString(61232)})));
}

TEST_F(GuideLineFileTest, UnknownKindIsSkippedRecordByRecord)
{
    // The reader has to step over 2 * 20 bytes of kind 2 to find the next block header.
    const QByteArray bytes = GuideBytes(3)
                                 .block(2, 2).record(7, 0, false, false).colours(0, 0).record(8, 0, false, false).colours(0, 0)
                                 .block(1, 1).record(9, 0, false, false).colours(0, 0)
                                 .end().bytes();
    GuideLineLists lists = someGuides();
    ASSERT_EQ(read(bytes, lists), 1);
    // Loading replaces the vertical guides too, although the file has none.
    EXPECT_TRUE(lists.vertical.empty());
    ASSERT_EQ(lists.horizontal.size(), 1u);
    EXPECT_EQ(lists.horizontal.front().offset, 9);
}

TEST_F(GuideLineFileTest, WriteFailureIsReported)
{
    QByteArray storage;
    QBuffer buffer(&storage);
    // A read-only buffer makes the writes fail, and having no file name it puts an empty one into
    // the message.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(WriteGuideLineFile(buffer, someGuides()), 0);
    EXPECT_TRUE(ShownOnce(61217, FormatKvString(61217, {QString(), LoadKvString(61234)})));
}

TEST(GuideLine, TiltedGuidesFollowTheirAngle)
{
    const CGuideLine vertical(100, 45.0);
    EXPECT_NEAR(vertical.VerticalXAt(0), 100, 1e-12);
    // The same angle moves the two kinds in opposite directions: x = 100 - 50 * tan 45° = 50 here,
    // and y = -20 + 30 * tan 45° = 10 for the horizontal guide.
    EXPECT_NEAR(vertical.VerticalXAt(50), 50, 1e-9);
    const CGuideLine horizontal(-20, 45.0);
    EXPECT_NEAR(horizontal.HorizontalYAt(30), 10, 1e-9);
}

} // namespace
