// The private file: made in a folder without leaving a name there, filled
// with another file's bytes (inside the system on one file system, through a
// buffer across two), and refusing a source that ends early.

#include "platform/PrivateFile.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray ReadAllOf(const DiskFile& file, uint64_t length)
{
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    // A short read gives an empty array, which cannot equal the expected bytes. The length must
    // fit in 32 bits, as the casts cut off anything above.
    return file.ReadAt(0, bytes.data(), uint32_t(length)) == length ? bytes : QByteArray();
}

bool OnAnotherFileSystem(const QString& a, const QString& b)
{
    struct stat first {}, second {};
    // Two paths are on different file systems when their device numbers differ. If either stat
    // fails the answer is false, and the copy across file systems is left out.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev != second.st_dev;
}

TEST(PrivateFile, ACopyLeavesNoNameInItsFolderAndHoldsTheSourcesBytes)
{
    QTemporaryDir sourceFolder;
    const QString sourcePath = sourceFolder.filePath(QStringLiteral("source.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), sourcePath));
    const QByteArray expected = ReadWholeFile(sourcePath);
    DiskFile source(sourcePath, DiskFile::modeRead);

    // The memory file system of /dev/shm is another file system than the
    // test's folders: copy_file_range refuses to cross it.
    const QString shm = QStringLiteral("/dev/shm");
    const bool otherFileSystem = QDir(shm).exists() && OnAnotherFileSystem(shm, sourceFolder.path());
    for (const bool acrossFileSystems : {false, true}) {
        if (acrossFileSystems && !otherFileSystem)
            continue;
        for (const PrivateFile::Naming naming : {PrivateFile::Naming::Unnamed, PrivateFile::Naming::RemovedAtOnce}) {
            SCOPED_TRACE(::testing::Message() << (acrossFileSystems ? "across file systems, " : "one file system, ")
                                              << (naming == PrivateFile::Naming::Unnamed ? "unnamed" : "removed at once"));
            // In the second round the copy's folder lies in /dev/shm while the source stays where
            // it was, so the bytes must cross file systems.
            QTemporaryDir folder(acrossFileSystems ? shm + QStringLiteral("/kivrel-test-XXXXXX") : QString());
            ASSERT_TRUE(folder.isValid());
            PrivateFile copy;
            ASSERT_TRUE(copy.Create(folder.path(), naming));
            copy.CopyFrom(source, uint64_t(expected.size()));
            // Checked while the copy is still open: its bytes are then reachable through the
            // descriptor alone.
            EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
            EXPECT_EQ(copy.GetLength(), uint64_t(expected.size()));
            EXPECT_EQ(ReadAllOf(copy, uint64_t(expected.size())), expected);
            struct stat status {};
            ASSERT_EQ(::fstat(copy.Handle(), &status), 0);
            // The link count is the number of names a file has; at 0 it lives on only until its
            // last descriptor closes.
            EXPECT_EQ(status.st_nlink, 0u) << "the copy has a name";
            // The mask picks the rights of group and others: 0600 gives 0, while 0644 would give
            // 0044.
            EXPECT_EQ(status.st_mode & 0077, 0u) << "others may read the copy";
        }
    }
    // Reached after the loop, so the rounds on one file system have already run and their failures
    // still count.
    if (!otherFileSystem)
        GTEST_SKIP() << "/dev/shm is missing or on the file system of the temporary folder: the buffered copy was not tried";
}

TEST(PrivateFile, ASourceThatEndsEarlyFailsTheCopy)
{
    QTemporaryDir folder;
    const QString sourcePath = folder.filePath(QStringLiteral("short.bin"));
    {
        // The block closes the file, so all 1000 bytes are written out before the source is
        // opened.
        QFile file(sourcePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
    }
    DiskFile source(sourcePath, DiskFile::modeRead);
    PrivateFile copy;
    ASSERT_TRUE(copy.Create(folder.path()));
    // The copy asks for 2000 bytes of a source that holds 1000, and must throw rather than end up
    // shorter than asked.
    EXPECT_THROW(copy.CopyFrom(source, 2000), FileException);
}

} // namespace
