/*
 * Runs the folder helpers on real files: a test builds a small tree in its own temporary folder,
 * calls one helper, then checks both the returned value and what is on disk afterwards.
 * Modification times are set by hand where a copy has to choose between two files, so the outcome
 * does not hang on how fast the files were written. Return values matter as much as contents: 1
 * means the work was done, even if there was nothing to copy, and 0 means there was no such folder
 * or the call was refused.
 */
#include "platform/FolderHelpers.h"

#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Makes the missing parent folders first and replaces what the file held. A failed ASSERT leaves
// only this helper, so the calling test records the failure but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file gives the same empty array as an empty file, so compare only with
// text that is not empty, or check existence separately.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setTime(const QString& path, const QDateTime& time)
{
    // Opened read-write because setFileTime needs an open file and write-only would empty it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

TEST(FolderHelpers, ExistenceAndLength)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.bin")), "12345");
    EXPECT_TRUE(FileExists(dir.filePath(QStringLiteral("a.bin"))));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_TRUE(FolderExists(dir.path()));
    // The root is nothing but a separator, so it breaks any check that strips a trailing slash
    // first.
    EXPECT_TRUE(FolderExists(QStringLiteral("/")));
    EXPECT_FALSE(FolderExists(dir.filePath(QStringLiteral("a.bin"))));
    EXPECT_EQ(GetFileLength(dir.filePath(QStringLiteral("a.bin"))), 5);
    // -1 keeps a missing file apart from an empty one, whose length is 0.
    EXPECT_EQ(GetFileLength(dir.filePath(QStringLiteral("none"))), -1);

    // Three levels are missing here, and all are made; the last part of the path counts as a file
    // name, not as a folder.
    CreateFolderForPath(dir.filePath(QStringLiteral("x/y/z/file.txt")));
    EXPECT_TRUE(FolderExists(dir.filePath(QStringLiteral("x/y/z"))));
}

TEST(FolderHelpers, CopyFolderTreeSkipsDotNamesAndKeepsTargetsAsNewAsTheirSources)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Data"));
    const QString target = dir.filePath(QStringLiteral("User/Data"));
    writeFile(source + QStringLiteral("/a.txt"), "new a");
    writeFile(source + QStringLiteral("/.hidden"), "h");
    writeFile(source + QStringLiteral("/sub/b.txt"), "new b");
    writeFile(source + QStringLiteral("/same.txt"), "new same");
    writeFile(target + QStringLiteral("/a.txt"), "newer target a");
    writeFile(target + QStringLiteral("/same.txt"), "old same");
    // Set back 100 seconds so that the target's time, 10 seconds later, still lies in the past.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-100);
    setTime(source + QStringLiteral("/a.txt"), base);
    setTime(target + QStringLiteral("/a.txt"), base.addSecs(10));
    setTime(source + QStringLiteral("/same.txt"), base);
    setTime(target + QStringLiteral("/same.txt"), base);

    // With only-newer on, a.txt stays because the target is 10 seconds newer, same.txt stays
    // because equal times do not count as newer, and sub/b.txt is copied because the target has
    // none.
    EXPECT_EQ(CopyFolderTree(source, target, true), 1);
    EXPECT_EQ(contentOf(target + QStringLiteral("/a.txt")), QByteArray("newer target a"));
    EXPECT_EQ(contentOf(target + QStringLiteral("/same.txt")), QByteArray("old same"));
    EXPECT_EQ(contentOf(target + QStringLiteral("/sub/b.txt")), QByteArray("new b"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/.hidden")));

    // With only-newer off the times no longer count: the older source a.txt now replaces the newer
    // target.
    EXPECT_EQ(CopyFolderTree(source, target, false), 1);
    EXPECT_EQ(contentOf(target + QStringLiteral("/a.txt")), QByteArray("new a"));

    // Only the last part changes case: the temporary folder's own path is put back after toUpper,
    // so /tmp/q/Data becomes /tmp/q/DATA. Paths that differ in case alone count as the same
    // folder, and the copy is refused.
    EXPECT_EQ(CopyFolderTree(source, source.toUpper().replace(dir.path().toUpper(), dir.path()), false), 0);
    EXPECT_EQ(CopyFolderTree(dir.filePath(QStringLiteral("none")), target, false), 0);
}

// What the user holds under a name the copy brings a newer file for is kept
// unless it is a regular file the user may write: a file marked read-only,
// a link to a file (made a file, or written through, by a copy), a link
// leading nowhere, a named pipe, a folder. A source that is a named pipe is
// passed over, never waited on; the files beside it are copied all the same.
TEST(FolderHelpers, CopyFolderTreeReplacesOnlyRegularFilesTheUserMayWrite)
{
    enum class Held { WritableFile, ReadOnlyFile, LinkToAFile, LinkLeadingNowhere, NamedPipe, Folder };
    const struct {
        const char* what;
        Held held;
        bool replaced;
    } rows[] = {
        {"an older file the user may write", Held::WritableFile, true},
        {"a file marked read-only", Held::ReadOnlyFile, false},
        {"a link to a file", Held::LinkToAFile, false},
        {"a link leading nowhere", Held::LinkLeadingNowhere, false},
        {"a named pipe", Held::NamedPipe, false},
        {"a folder", Held::Folder, false},
    };
    for (const auto& [what, held, replaced] : rows) {
        // Both modes must spare the same things: turning only-newer off lifts the comparison of
        // times, not the protection of what the user holds.
        for (const bool onlyNewer : {true, false}) {
            SCOPED_TRACE(std::string(what) + (onlyNewer ? ", only newer" : ""));
            QTemporaryDir dir;
            const QString source = dir.filePath(QStringLiteral("Data"));
            const QString target = dir.filePath(QStringLiteral("User/Data"));
            const QString name = target + QStringLiteral("/a.txt");
            // Made only in the LinkToAFile case. In the others it must still be missing at the
            // end, which shows that nothing was written through the dangling link.
            const QString linked = dir.filePath(QStringLiteral("linked.txt"));
            writeFile(source + QStringLiteral("/a.txt"), "sample");
            writeFile(source + QStringLiteral("/b.txt"), "beside");
            // Opening a pipe that nobody writes to blocks the reader, so a copy that tried to read
            // c.txt would hang here.
            const UnwrittenFifo sourcePipe(source + QStringLiteral("/c.txt"), std::chrono::seconds(3));
            ASSERT_TRUE(sourcePipe.Made());
            ASSERT_TRUE(QDir().mkpath(target));
            switch (held) {
            case Held::WritableFile:
            case Held::ReadOnlyFile:
                writeFile(name, "mine");
                break;
            case Held::LinkToAFile:
                writeFile(linked, "mine");
                ASSERT_TRUE(QFile::link(linked, name));
                break;
            case Held::LinkLeadingNowhere:
                ASSERT_TRUE(QFile::link(linked, name));
                break;
            case Held::NamedPipe:
                ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
                break;
            case Held::Folder:
                ASSERT_TRUE(QDir().mkpath(name));
                break;
            }
            // Older than the source, which only-newer would copy over it.
            const qint64 older = QFileInfo(source + QStringLiteral("/a.txt")).lastModified().toSecsSinceEpoch() - 3600;
            // Set by path, since setTime would not do: QFile cannot open a folder, and opening the
            // dangling link read-write would create linked.txt. With flags 0 the call follows
            // links, so the linked file gets the older time; for the dangling link it fails, which
            // is why the result is not checked.
            const struct timespec times[2] = {{older, 0}, {older, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0);
            if (held == Held::ReadOnlyFile)
                ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0444), 0);
            // lstat describes the link itself rather than the file behind it, so a link turned
            // into a regular file shows up as a changed mode.
            struct stat before {};
            ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &before), 0);

            // Keeping what the user holds is no failure: the result is 1 in every row.
            EXPECT_EQ(CopyFolderTree(source, target, onlyNewer), 1);

            EXPECT_FALSE(sourcePipe.Released()) << "the copy waited on the source's pipe";
            EXPECT_EQ(contentOf(target + QStringLiteral("/b.txt")), QByteArray("beside"));
            struct stat after {};
            ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &after), 0);
            // st_mode carries the file type as well as the permissions, so a read-only file must
            // also still be 0444.
            EXPECT_EQ(after.st_mode, before.st_mode);
            // A kept entry must have the same inode, which also catches one deleted and made again
            // with equal contents. The replaced file is judged by contents alone, since a copy may
            // give it a new inode.
            if (replaced)
                EXPECT_EQ(contentOf(name), QByteArray("sample"));
            else
                EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
            // Only these two have contents to compare; reading the named pipe would block the
            // test.
            if (held == Held::ReadOnlyFile || held == Held::LinkToAFile)
                EXPECT_EQ(contentOf(name), QByteArray("mine"));
            if (held == Held::LinkToAFile || held == Held::LinkLeadingNowhere)
                EXPECT_EQ(QFile::symLinkTarget(name), linked);
            EXPECT_EQ(QFileInfo::exists(linked), held == Held::LinkToAFile) << "written through a link";
        }
    }
}

// An empty folder is walked like any other: it is made in the target, and
// the copy goes on with the entries after it.
TEST(FolderHelpers, CopyFolderTreeWalksPastEmptyFolders)
{
    struct Case {
        const char* name;
        QStringList emptyFolders; // below the source
        QStringList files;        // below the source, each after the empty folders by name
    };
    // An empty folder name gives the source path with a slash after it, so the first case makes
    // the source itself and nothing in it.
    const Case cases[] = {
        {"empty source", {QString()}, {}},
        {"empty subfolder before a file", {QStringLiteral("a")}, {QStringLiteral("b.txt")}},
        {"empty subfolder before a filled one", {QStringLiteral("a")}, {QStringLiteral("b/c.txt")}},
        {"empty folder deep down", {QStringLiteral("a/b/c")}, {QStringLiteral("a/d.txt"), QStringLiteral("e.txt")}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("Data"));
        const QString target = dir.filePath(QStringLiteral("User/Data"));
        for (const QString& folder : c.emptyFolders)
            QDir().mkpath(source + u'/' + folder);
        // Each file holds its own relative path, so a file copied to the wrong place is noticed by
        // its contents.
        for (const QString& file : c.files)
            writeFile(source + u'/' + file, file.toUtf8());
        EXPECT_EQ(CopyFolderTree(source, target, true), 1) << c.name;
        for (const QString& folder : c.emptyFolders)
            EXPECT_TRUE(FolderExists(target + u'/' + folder)) << c.name << " " << folder.toStdString();
        for (const QString& file : c.files)
            EXPECT_EQ(contentOf(target + u'/' + file), file.toUtf8()) << c.name << " " << file.toStdString();
    }
}

TEST(FolderHelpers, DeleteFolderTreeRemovesEverything)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("tree"));
    writeFile(root + QStringLiteral("/a"), "a");
    // Unlike the copy, deletion must not pass over dot names, or the folder would not be empty and
    // could not be removed.
    writeFile(root + QStringLiteral("/.b"), "b");
    writeFile(root + QStringLiteral("/sub/c"), "c");
    // A link to a folder outside goes, what it points to stays.
    writeFile(dir.filePath(QStringLiteral("outside/keep")), "k");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), root + QStringLiteral("/link")));
    // The trailing slash is deliberate: the path is accepted with or without it.
    EXPECT_EQ(DeleteFolderTree(root + u'/'), 1);
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("outside/keep"))));
    // The tree is already gone, so a second call returns 0.
    EXPECT_EQ(DeleteFolderTree(root), 0);
}

TEST(FolderHelpers, FindFilesRecursiveListsFolderByFolder)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + QStringLiteral("/b.otf"), "");
    writeFile(root + QStringLiteral("/a.otf"), "");
    writeFile(root + QStringLiteral("/c.txt"), "");
    writeFile(root + QStringLiteral("/sub/d.otf"), "");
    // Two separate folders on a case-sensitive file system. Only the upper-case name is skipped;
    // f.otf in the lower-case one is listed below.
    writeFile(root + QStringLiteral("/$RECYCLE.BIN/e.otf"), "");
    writeFile(root + QStringLiteral("/$recycle.bin/f.otf"), "");

    QStringList files;
    // The result is sorted by name, although b.otf was written before a.otf.
    FindFilesRecursive(root, QStringLiteral("*.otf"), false, files);
    EXPECT_EQ(files, (QStringList{root + QStringLiteral("/a.otf"), root + QStringLiteral("/b.otf")}));
    files.clear();
    // The slash at the end of the root must not be doubled in the results. A folder's own files
    // come before those of its subfolders, and $recycle.bin comes before sub because $ sorts
    // before letters.
    FindFilesRecursive(root + u'/', QStringLiteral("*.otf"), true, files);
    EXPECT_EQ(files, (QStringList{root + QStringLiteral("/a.otf"), root + QStringLiteral("/b.otf"),
                                  root + QStringLiteral("/$recycle.bin/f.otf"), root + QStringLiteral("/sub/d.otf")}));
}

TEST(FolderHelpers, SpecialFoldersLieInThePrivateHome)
{
    for (const int id : {CSIDL_PERSONAL, CSIDL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_FONTS}) {
        QString path;
        EXPECT_EQ(GetSpecialFolderPath(id, path), 1) << id;
        EXPECT_TRUE(path.startsWith(TestUserRoot())) << path.toStdString();
    }
    QString untouched = QStringLiteral("x");
    // An unknown id returns 0 and leaves the caller's string as it was; starting from "x" makes
    // any write to it visible.
    EXPECT_EQ(GetSpecialFolderPath(0x7777, untouched), 0);
    EXPECT_EQ(untouched, QStringLiteral("x"));
}

} // namespace
