// The font file view reads a private copy taken by the open: the bytes a
// reader points at and those of a view sharing the open are the copy's, so
// emptying the file right after the open neither ends the program (a mapping
// of it would fault) nor changes a byte; and the copy is made where it can
// be, never under a name of its own in the root folder.

#include "formats/FontFileView.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(FontFileView, WhatTheOpenHandsOutReadsTheFileAsOpenedAfterItIsEmptied)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("font.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray opened = ReadWholeFile(path);

    FontFileView view;
    ASSERT_TRUE(view.Open(path));
    FontFileView sharing;
    sharing.Share(view);
    const std::span<const uint8_t> bytes = view.Reader().data();
    EXPECT_TRUE(sharing.HoldsPrivateCopy());
    EXPECT_GE(view.PrivateCopyBytes(), uint64_t(opened.size()));
    ASSERT_TRUE(QFile::resize(path, 0));

    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), opened);
    const std::span<const uint8_t> shared = sharing.BytesAsOpened(0, uint64_t(opened.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(shared.data()), qsizetype(shared.size())), opened);
    EXPECT_TRUE(view.IsFileAt(path)) << "the copy took the file's place for reading, not its name";
    EXPECT_FALSE(view.FileAtStillHoldsCopy(path));
}

// Sets an environment variable for the scope, then puts back what it was.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// What this process's descriptors name of files with no name left.
QStringList DeletedFilesHeld()
{
    QStringList deleted;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(QStringLiteral(" (deleted)")))
            deleted.append(target);
    }
    return deleted;
}

// TMPDIR naming a folder that is not there: the copy goes to /tmp, or into
// memory, and the font reads as opened.
TEST(FontFileView, ThePrivateCopyIsMadeWhereItCanBeWhenTheTemporaryFolderIsMissing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("font.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("missing"))));

    const QStringList before = DeletedFilesHeld();
    FontFileView view;
    ASSERT_TRUE(view.Open(path));
    QStringList copies = DeletedFilesHeld();
    for (const QString& held : before)
        copies.removeOne(held);
    ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
    EXPECT_TRUE(copies.front().startsWith(QStringLiteral("/tmp/")) || copies.front().startsWith(QStringLiteral("/memfd:")))
        << copies.front().toStdString();
    EXPECT_EQ(view.Reader().size(), uint64_t(ReadWholeFile(path).size()));
}

} // namespace
