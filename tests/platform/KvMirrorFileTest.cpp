#include "platform/KvMirrorFile.h"

#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

const unsigned kCreate = DiskFile::modeCreate | DiskFile::modeReadWrite | DiskFile::shareDenyNone;

TEST(KvMirrorFile, TargetIsReplacedOnlyWhenClosed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("font.otf"));
    writeBytes(target, "old content that is longer");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    CKvMirrorFile file;
    ASSERT_TRUE(file.Open(target, kCreate));
    EXPECT_FALSE(file.GetMirrorName().isEmpty());
    EXPECT_NE(file.GetMirrorName(), target);
    file.Write("new", 3);
    EXPECT_EQ(readBytes(target), QByteArray("old content that is longer"));
    file.Close();

    EXPECT_EQ(readBytes(target), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(target),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("font.otf")});
}

TEST(KvMirrorFile, ANewPathAppearsOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new.otf"));
    CKvMirrorFile file;
    ASSERT_TRUE(file.Open(target, kCreate));
    file.Write("abc", 3);
    EXPECT_FALSE(QFile::exists(target));
    file.Close();
    EXPECT_EQ(readBytes(target), QByteArray("abc"));
}

TEST(KvMirrorFile, AWriteFailureLeavesTheTargetAndReportsIt)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("font.otf"));
    const QByteArray old(1000, 'o');
    writeBytes(target, old);

    CKvMirrorFile file;
    ASSERT_TRUE(file.Open(target, kCreate));
    const QByteArray image(64 * 1024, 'n');
    bool failed = false;
    {
        FileSizeLimit limit(4096);
        try {
            file.Write(image.constData(), static_cast<uint32_t>(image.size()));
        } catch (const FileException& error) {
            failed = true;
            EXPECT_EQ(error.m_cause, FileException::fileTooLarge);
            EXPECT_EQ(error.m_strFileName, target);
        }
    }
    EXPECT_TRUE(failed);
    file.Abort();
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("font.otf")});
}

TEST(KvMirrorFile, AFailureToReplaceRaisesAndKeepsTheTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("font.otf"));
    writeBytes(target, "old");
    CKvMirrorFile file;
    ASSERT_TRUE(file.Open(target, kCreate));
    file.Write("new", 3);
    // Something takes the target's place meanwhile: a folder cannot be replaced by a file.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("font.otf/inside"))).open(QIODevice::WriteOnly));
    EXPECT_THROW(file.Close(), FileException);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(entriesOf(dir.path()), QStringList());
}

TEST(KvMirrorFile, DestroyingWithoutClosingDiscardsTheNewContent)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("font.otf"));
    writeBytes(target, "old");
    {
        CKvMirrorFile file;
        ASSERT_TRUE(file.Open(target, kCreate));
        file.Write("half", 4);
    }
    EXPECT_EQ(readBytes(target), QByteArray("old"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("font.otf")});
}

TEST(KvMirrorFile, SavingThroughALinkUpdatesTheLinkedFile)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.otf"));
    const QString link = dir.filePath(QStringLiteral("link.otf"));
    writeBytes(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    CKvMirrorFile file;
    ASSERT_TRUE(file.Open(link, kCreate));
    file.Write("new", 3);
    file.Close();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), QByteArray("new"));
}

TEST(KvMirrorFile, OpeningInAMissingFolderFailsWithTheCause)
{
    QTemporaryDir dir;
    CKvMirrorFile file;
    FileException error;
    EXPECT_FALSE(file.Open(dir.filePath(QStringLiteral("no/such/font.otf")), kCreate, &error));
    EXPECT_EQ(error.m_cause, FileException::fileNotFound);
}

} // namespace
