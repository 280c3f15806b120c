/*
 * Checks that content written through CKvMirrorFile gathers under a temporary name in the target's
 * folder and takes the target's place only at Close. The tests open a target in a temporary folder
 * of their own, write, and then close, abort or simply destroy the object. They judge the outcome
 * from the disk: the target's bytes, its permissions, and the names left in the folder, where a
 * leftover temporary file would show. The rest covers opens that must fail with a particular
 * cause, and names close to the folder's length limit.
 */
#include "platform/KvMirrorFile.h"

#include "platform/FileNameBytes.h"
#include "platform/UnfinishedSaves.h"

#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>


namespace {

// The marker keeps a file that cannot be opened apart from an empty one, and it shows up in the
// failure text of a comparison.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on. The bytes are
    // flushed when the QFile is destroyed on return.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and System are asked for so that a leftover temporary file is listed even if its name
    // starts with a dot. Folders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// How many names a folder holds, read as bytes: Qt's listing leaves out
// names that are not UTF-8.
int namesIn(const QString& folder)
{
    int count = 0;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened ends the loop at once and counts 0, which differs from the 1
    // its caller expects.
    while (const dirent* entry = listing ? ::readdir(listing) : nullptr)
        count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
    if (listing)
        ::closedir(listing);
    return count;
}

const unsigned kCreate = DiskFile::modeCreate | DiskFile::modeReadWrite | DiskFile::shareDenyNone;

TEST(KvMirrorFile, TargetIsReplacedOnlyWhenClosed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("font.otf"));
    // These 26 bytes are longer than the 3 written later, so overwriting in place without
    // truncating would leave a visible tail.
    writeBytes(target, "old content that is longer");
    // Mode 0640: the group's read bit lets the check after Close show that the new file took over
    // the old one's permissions.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    CKvMirrorFile file;
    ASSERT_TRUE(file.Open(target, kCreate));
    EXPECT_FALSE(file.GetMirrorName().isEmpty());
    EXPECT_NE(file.GetMirrorName(), target);
    file.Write("new", 3);
    EXPECT_EQ(readBytes(target), QByteArray("old content that is longer"));
    file.Close();

    EXPECT_EQ(readBytes(target), QByteArray("new"));
    // Qt reports the owner's rights a second time as the User flags when the current user owns the
    // file, hence both sets.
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
        // The 64 KiB image is sixteen times this limit, so the write cannot complete. The inner
        // block ends the limit before the checks that follow.
        FileSizeLimit limit(4096);
        try {
            file.Write(image.constData(), static_cast<uint32_t>(image.size()));
        } catch (const FileException& error) {
            failed = true;
            EXPECT_EQ(error.m_cause, FileException::fileTooLarge);
            // The error names the path the caller opened, not the temporary file on which the
            // write failed.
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
    // The file inside keeps the folder from being empty, so a plain rmdir could not clear the way
    // for the new file either.
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("font.otf/inside"))).open(QIODevice::WriteOnly));
    EXPECT_THROW(file.Close(), FileException);
    EXPECT_TRUE(QFileInfo(target).isDir());
    // Only files are listed, so the folder now at the target's path does not count; an empty list
    // means the temporary file is gone although Close threw.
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
    // Renaming onto the link's own path would have turned it into a regular file and left real.otf
    // with its old bytes.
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

// A font whose name fills the folder's 255 bytes, or comes near, saves in
// place: the temporary name beside it is cut short within the limit, at a
// character's end, and still reads as a save's own to the clean-up.
TEST(KvMirrorFile, NamesUpToTheFolderLimitSaveInPlace)
{
    const QString ideographs = QString(85, QChar(0x66F8));            // 書 × 85: 255 bytes
    const QString moose = QString::fromUtf8("\U0001FACE");           // four bytes, two UTF-16 units
    // The limit counts bytes, not characters: 251 letters and ".otf" make 255, and so do 85
    // ideographs of three bytes each. The moose case is 244 + 4 + 4 = 252 bytes.
    const struct {
        const char* name;
        QString fileName;
        qsizetype bytes;
    } cases[] = {
        {"247 bytes", QString(243, u'a') + QStringLiteral(".otf"), 247},
        {"248 bytes", QString(244, u'a') + QStringLiteral(".otf"), 248},
        {"255 bytes", QString(251, u'a') + QStringLiteral(".otf"), 255},
        {"Japanese, 255 bytes in 85 characters", ideographs, 255},
        {"a character beyond the basic plane where the name is cut", QString(244, u'a') + moose + QStringLiteral(".otf"), 252},
        {"bytes that are not UTF-8", FileNameFromBytes(QByteArray(255, '\xE9')), 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.path() + u'/' + c.fileName;
        ASSERT_EQ(FileNameToBytes(c.fileName).size(), c.bytes);
        const QByteArray targetBytes = FileNameToBytes(target);
        // The file is made through the system call with the name's bytes, so that the name which
        // is not UTF-8 reaches the folder unchanged. O_EXCL fails if the name already exists.
        const int fd = ::open(targetBytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);

        CKvMirrorFile file;
        FileException error;
        ASSERT_TRUE(file.Open(target, kCreate, &error)) << error.m_cause;
        // Drops the folder and the slash after it, because the limit of 255 applies to the last
        // part of a path alone.
        const QString mirrorName = file.GetMirrorName().mid(dir.path().size() + 1);
        EXPECT_TRUE(file.GetMirrorName().startsWith(dir.path() + u'/'));
        EXPECT_LE(FileNameToBytes(mirrorName).size(), 255);
        // The moose takes two UTF-16 units, so a cut that counted units could keep just half of
        // it.
        EXPECT_EQ(FileNameFromBytes(FileNameToBytes(mirrorName)), mirrorName) << "cut inside a character";
        EXPECT_TRUE(IsSaveTemporaryName(mirrorName));
        file.Write("new", 3);
        file.Close();
        EXPECT_EQ(ReadBytesPath(targetBytes), QByteArray("new"));
        EXPECT_EQ(namesIn(dir.path()), 1);
        // QTemporaryDir removes what Qt's listing finds, so the file whose name is not UTF-8 would
        // stay and keep its folder in place.
        RemoveBytesTree(QFile::encodeName(dir.path()));
    }
}

// A name longer than the folder takes is refused before anything is
// written, with a cause that says so.
TEST(KvMirrorFile, ANameTheFolderCannotTakeIsRefusedAsTooLong)
{
    QTemporaryDir dir;
    CKvMirrorFile file;
    FileException error;
    // 252 letters and ".otf" make 256 bytes, one more than the folder takes.
    EXPECT_FALSE(file.Open(dir.filePath(QString(252, u'a') + QStringLiteral(".otf")), kCreate, &error));
    EXPECT_EQ(error.m_cause, FileException::nameTooLong);
    EXPECT_EQ(entriesOf(dir.path()), QStringList());
}

} // namespace
