#include "platform/FolderHelpers.h"

#include "common/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setTime(const QString& path, const QDateTime& time)
{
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
    EXPECT_TRUE(FolderExists(QStringLiteral("/")));
    EXPECT_FALSE(FolderExists(dir.filePath(QStringLiteral("a.bin"))));
    EXPECT_EQ(GetFileLength(dir.filePath(QStringLiteral("a.bin"))), 5);
    EXPECT_EQ(GetFileLength(dir.filePath(QStringLiteral("none"))), -1);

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
    const QDateTime base = QDateTime::currentDateTime().addSecs(-100);
    setTime(source + QStringLiteral("/a.txt"), base);
    setTime(target + QStringLiteral("/a.txt"), base.addSecs(10));
    setTime(source + QStringLiteral("/same.txt"), base);
    setTime(target + QStringLiteral("/same.txt"), base);

    EXPECT_EQ(CopyFolderTree(source, target, true), 1);
    EXPECT_EQ(contentOf(target + QStringLiteral("/a.txt")), QByteArray("newer target a"));
    EXPECT_EQ(contentOf(target + QStringLiteral("/same.txt")), QByteArray("old same"));
    EXPECT_EQ(contentOf(target + QStringLiteral("/sub/b.txt")), QByteArray("new b"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/.hidden")));

    EXPECT_EQ(CopyFolderTree(source, target, false), 1);
    EXPECT_EQ(contentOf(target + QStringLiteral("/a.txt")), QByteArray("new a"));

    EXPECT_EQ(CopyFolderTree(source, source.toUpper().replace(dir.path().toUpper(), dir.path()), false), 0);
    EXPECT_EQ(CopyFolderTree(dir.filePath(QStringLiteral("none")), target, false), 0);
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
    writeFile(root + QStringLiteral("/.b"), "b");
    writeFile(root + QStringLiteral("/sub/c"), "c");
    // A link to a folder outside goes, what it points to stays.
    writeFile(dir.filePath(QStringLiteral("outside/keep")), "k");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), root + QStringLiteral("/link")));
    EXPECT_EQ(DeleteFolderTree(root + u'/'), 1);
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("outside/keep"))));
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
    writeFile(root + QStringLiteral("/$RECYCLE.BIN/e.otf"), "");
    writeFile(root + QStringLiteral("/$recycle.bin/f.otf"), "");

    QStringList files;
    FindFilesRecursive(root, QStringLiteral("*.otf"), false, files);
    EXPECT_EQ(files, (QStringList{root + QStringLiteral("/a.otf"), root + QStringLiteral("/b.otf")}));
    files.clear();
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
    EXPECT_EQ(GetSpecialFolderPath(0x7777, untouched), 0);
    EXPECT_EQ(untouched, QStringLiteral("x"));
}

} // namespace
