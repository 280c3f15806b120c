// Paths that are no regular file are refused at the open, before a byte is
// read and without waiting: a named pipe without a writer, a folder, a
// device; for reading and for writing, through the disk file and a QFile.

#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/RegularFile.h"

#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// Built on the recorded messages fixture so that a test can read the box an open error shows; each
// test gets a fresh folder.
class RegularFiles : public RecordedMessagesTest {
protected:
    QTemporaryDir m_dir;
};

// A plain open of a pipe for reading waits until someone opens it for writing, so a refusal that
// came after such an open would hang here.
TEST_F(RegularFiles, APipeAFolderAndADeviceAreRefusedWithTheirCause)
{
    UnwrittenFifo fifo(m_dir.filePath(QStringLiteral("pipe.otf")));
    ASSERT_TRUE(fifo.Made());
    const QString folder = m_dir.filePath(QStringLiteral("folder.otf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // A folder has a cause of its own, while pipes and devices share notRegularFile. The creating
    // modes are tried on names that already exist, where creation must not get round the refusal.
    const struct {
        QString path;
        unsigned flags;
        int cause;
    } cases[] = {
        {fifo.Path(), DiskFile::modeRead, FileException::notRegularFile},
        {fifo.Path(), DiskFile::modeCreate | DiskFile::modeWrite, FileException::notRegularFile},
        {fifo.Path(), DiskFile::modeReadWrite, FileException::notRegularFile},
        {folder, DiskFile::modeRead, FileException::isDirectory},
        {folder, DiskFile::modeCreate | DiskFile::modeReadWrite, FileException::isDirectory},
        {QStringLiteral("/dev/null"), DiskFile::modeRead, FileException::notRegularFile},
        {QStringLiteral("/dev/zero"), DiskFile::modeWrite, FileException::notRegularFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " flags " + std::to_string(c.flags));
        DiskFile file;
        FileException error;
        EXPECT_FALSE(file.Open(c.path, c.flags, &error));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_strFileName, c.path);
    }
    // One check after the loop covers all three opens of the pipe.
    EXPECT_FALSE(fifo.Released()) << "an open waited for a writer";
}

TEST_F(RegularFiles, TheOpenMessageSaysAFolderIsAFolder)
{
    const QString folder = m_dir.filePath(QStringLiteral("フォント.otf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    FileException error;
    // The message below is built from this error, so the test stops here if the open succeeds and
    // leaves no cause to show.
    ASSERT_FALSE(DiskFile().Open(folder, DiskFile::modeRead, &error));
    ShowFileOpenError(error);
    EXPECT_TRUE(ShownOnce(61216, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：ファイルではなくフォルダー").arg(folder)));
}

TEST_F(RegularFiles, AQFileIsRefusedTheSameWayAndARegularFileOpensForEachMode)
{
    UnwrittenFifo fifo(m_dir.filePath(QStringLiteral("pipe.svg")));
    ASSERT_TRUE(fifo.Made());
    QFile piped(fifo.Path());
    FileException error;
    // The QFile is handed over closed and must still be closed after the refusal.
    EXPECT_FALSE(OpenRegularFile(piped, QIODevice::ReadOnly, &error));
    EXPECT_EQ(error.m_cause, FileException::notRegularFile);
    EXPECT_FALSE(piped.isOpen());
    EXPECT_FALSE(fifo.Released());

    const QString path = m_dir.filePath(QStringLiteral("plain.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("abc");
    }
    QFile appended(path);
    // Append has to keep what is there: "abc" and then "d" read back as "abcd", where truncating
    // would leave "d". The error argument may be left out.
    ASSERT_TRUE(OpenRegularFile(appended, QIODevice::WriteOnly | QIODevice::Append));
    appended.write("d");
    appended.close();
    QFile read(path);
    ASSERT_TRUE(OpenRegularFile(read, QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("abcd"));

    // A missing file keeps its own cause.
    QFile missing(m_dir.filePath(QStringLiteral("none.txt")));
    // The error object still holds notRegularFile from the pipe, so the check also shows that a
    // new failure replaces the old cause.
    EXPECT_FALSE(OpenRegularFile(missing, QIODevice::ReadOnly, &error));
    EXPECT_EQ(error.m_cause, FileException::fileNotFound);
}

// The descriptor of a regular file blocks as usual: reads wait for their
// bytes rather than failing with EAGAIN.
TEST_F(RegularFiles, ARegularFileIsHandedOverInBlockingMode)
{
    const QString path = m_dir.filePath(QStringLiteral("plain.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("xyz");
    }
    DiskFile file;
    ASSERT_TRUE(file.Open(path, DiskFile::modeRead));
    // O_NONBLOCK is what lets an open return from a pipe without waiting, but left set it would
    // stay with the descriptor for later reads.
    EXPECT_EQ(::fcntl(file.Handle(), F_GETFL) & O_NONBLOCK, 0);
    // F_GETFD reads the descriptor's own flags, unlike F_GETFL above. Close-on-exec keeps the open
    // file from being inherited by programs this process starts.
    EXPECT_NE(::fcntl(file.Handle(), F_GETFD) & FD_CLOEXEC, 0);
    char bytes[3] = {};
    EXPECT_EQ(file.Read(bytes, 3), 3u);
}

} // namespace
