// Running-copy records: bounded 524-byte records, one number per copy, paths
// found exactly, and records of copies that died recognised and removed.

#include "app/RunningCopyRecord.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/file.h>

namespace {

// Checks the record a running copy keeps, first as bytes through Encode and Decode, then as files
// through CRunningCopyRecord objects that play several copies inside one process. The file tests
// share the records folder, so the fixture demands that no record file exists before and after
// each of them. Records that no object owns are written by hand under the same file name pattern,
// and a lock on the file decides whether they count as living.
QStringList recordFiles()
{
    return QDir(CRunningCopyRecord::Folder()).entryList({QStringLiteral("KivrelOpenFileInfo*")}, QDir::Files);
}

TEST(RunningCopyRecordFormat, RoundTripsPathAndWindowInTheFixedLayout)
{
    INSTANCEFILEINFO info;
    info.path = QStringLiteral("/home/u/フォント.otf");
    info.mainWindow = 0x01020304;
    const auto bytes = info.Encode();
    ASSERT_TRUE(bytes);
    // The path takes 260 two-byte units, 520 bytes, and the window handle the last four, which
    // makes 524.
    ASSERT_EQ(bytes->size(), 524);
    EXPECT_EQ(static_cast<uint8_t>((*bytes)[0]), '/');
    EXPECT_EQ(static_cast<uint8_t>((*bytes)[520]), 0x04) << "little-endian window handle at 520";
    const auto back = INSTANCEFILEINFO::Decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path, info.path);
    EXPECT_EQ(back->mainWindow, info.mainWindow);
}

TEST(RunningCopyRecordFormat, RefusesPathsAndRecordsOutOfBounds)
{
    INSTANCEFILEINFO longest;
    longest.path = QString(259, u'a');
    // 259 units and the terminator just fill the 260; with 260 characters no room is left for the
    // terminator.
    EXPECT_TRUE(longest.Encode());
    INSTANCEFILEINFO tooLong;
    tooLong.path = QString(260, u'a');
    EXPECT_FALSE(tooLong.Encode());

    EXPECT_FALSE(INSTANCEFILEINFO::Decode(QByteArray(523, '\0')));
    EXPECT_FALSE(INSTANCEFILEINFO::Decode(QByteArray(525, '\0')));
    EXPECT_FALSE(INSTANCEFILEINFO::Decode(QByteArray(524, 'a'))) << "no terminator within 260 units";
    // The first unit is already the terminator, so a zeroed record of the right size decodes.
    EXPECT_TRUE(INSTANCEFILEINFO::Decode(QByteArray(524, '\0')));
}

class RunningCopyRecords : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(recordFiles().isEmpty()) << "a record was left behind"; }
    // Runs after the test body's own objects are destroyed, so it also checks that their
    // destructors removed the records.
    void TearDown() override { EXPECT_TRUE(recordFiles().isEmpty()) << "a record was left behind"; }
};

TEST_F(RunningCopyRecords, CopiesTakeTheFirstFreeNumbers)
{
    CRunningCopyRecord first;
    CRunningCopyRecord second;
    ASSERT_TRUE(first.Create());
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(first.GetNumber(), 0);
    EXPECT_EQ(second.GetNumber(), 1);
    first.Release();
    // The second copy still holds 1, so taking 0 here shows that the search starts from the bottom
    // and does not go on to 2.
    CRunningCopyRecord third;
    ASSERT_TRUE(third.Create());
    EXPECT_EQ(third.GetNumber(), 0) << "a released number is reused";
}

TEST_F(RunningCopyRecords, FindsTheLowestCopyWithExactlyThatPath)
{
    QTemporaryDir dir;
    const QString font = dir.filePath(QStringLiteral("Font.otf"));
    QFile(font).open(QIODevice::WriteOnly);
    CRunningCopyRecord empty, first, second;
    // Creation runs left to right, so the copies get 0, 1 and 2. The lowest one never publishes a
    // path, and a search must pass over it.
    ASSERT_TRUE(empty.Create() && first.Create() && second.Create());
    empty.PublishMainWindow(100);
    first.PublishMainWindow(101);
    second.PublishMainWindow(102);
    first.PublishOpenFilePath(font);
    second.PublishOpenFilePath(font);

    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(font), 101u);
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(dir.filePath(QStringLiteral("./Font.otf"))), 101u);
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(dir.filePath(QStringLiteral("font.otf"))), 0u)
        << "file names differing in case are different files";
    // The copy without a path has window 100; an empty search must not match its empty path.
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(QString()), 0u);

    // Publishing an empty path withdraws the earlier one while the copy keeps its record, so the
    // search goes on to the next holder of the font.
    first.PublishOpenFilePath(QString());
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(font), 102u);
}

TEST_F(RunningCopyRecords, APathTooLongForTheRecordIsNotPublished)
{
    CRunningCopyRecord record;
    ASSERT_TRUE(record.Create());
    record.PublishMainWindow(7);
    // 301 characters against a limit of 259. The path must be refused whole: a shortened one could
    // match another file, so the record stays listed with an empty path.
    const QString longPath = QStringLiteral("/") + QString(300, u'x');
    EXPECT_FALSE(record.PublishOpenFilePath(longPath));
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(longPath), 0u);
    const auto copies = CRunningCopyRecord::ListCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].info.path.isEmpty());
}

TEST_F(RunningCopyRecords, RecordsOfDeadCopiesAreRemovedAndTheirNumbersReused)
{
    // A record nobody holds locked: its copy ended without removing it.
    INSTANCEFILEINFO dead;
    dead.path = QStringLiteral("/tmp/dead.otf");
    dead.mainWindow = 55;
    // Number 0 is the first that Create tries, so a leftover here would push a new copy to 1 if it
    // were not recognised as dead.
    QFile file(QDir(CRunningCopyRecord::Folder()).filePath(QStringLiteral("KivrelOpenFileInfo0")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*dead.Encode());
    file.close();

    // The search itself clears the dead record away: it reports no window, and the file is gone
    // afterwards.
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(dead.path), 0u);
    EXPECT_TRUE(recordFiles().isEmpty());

    // Written again because the search removed it; this time Create has to deal with it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*dead.Encode());
    file.close();
    CRunningCopyRecord record;
    ASSERT_TRUE(record.Create());
    EXPECT_EQ(record.GetNumber(), 0);
}

TEST_F(RunningCopyRecords, MalformedRecordsOfLiveOwnersAreSkipped)
{
    CRunningCopyRecord live;
    ASSERT_TRUE(live.Create());
    live.PublishMainWindow(9);
    // A short record whose owner holds it locked.
    QFile odd(QDir(CRunningCopyRecord::Folder()).filePath(QStringLiteral("KivrelOpenFileInfo7")));
    ASSERT_TRUE(odd.open(QIODevice::ReadWrite));
    odd.write(QByteArray(100, 'z'));
    // Without the flush the 100 bytes could still sit in QFile's buffer, and the listing would
    // read an empty file instead of a short one.
    odd.flush();
    // A flock lock belongs to the open file, not to the process, so this handle counts as another
    // owner even within the test.
    ASSERT_EQ(::flock(odd.handle(), LOCK_EX | LOCK_NB), 0);

    const auto copies = CRunningCopyRecord::ListCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].info.mainWindow, 9u);
    EXPECT_TRUE(QFile::exists(odd.fileName())) << "its owner lives";

    // Closing drops the lock. The listing that follows is called for its clearing of dead records,
    // and its result is not needed.
    odd.close();
    CRunningCopyRecord::ListCopies();
    EXPECT_FALSE(QFile::exists(odd.fileName())) << "owner gone: removed";
}

} // namespace
