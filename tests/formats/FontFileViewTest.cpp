// The font file view reads a private copy taken by the open: the bytes a
// reader points at and the descriptor a caller keeps read the copy, so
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
    const DiskFile& descriptor = sharing.Descriptor();
    EXPECT_TRUE(sharing.HoldsPrivateCopy());
    EXPECT_GE(view.PrivateCopyBytes(), uint64_t(opened.size()));
    ASSERT_TRUE(QFile::resize(path, 0));

    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), opened);
    QByteArray read(opened.size(), Qt::Uninitialized);
    EXPECT_EQ(descriptor.ReadAt(0, read.data(), uint32_t(read.size())), uint32_t(read.size()));
    EXPECT_EQ(read, opened);
    EXPECT_EQ(sharing.BytesStillInFile(0, uint64_t(opened.size())).size(), size_t(opened.size()));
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

// TMPDIR naming a folder that is not there: the copy goes to /tmp, or into
// memory, and the font reads as opened.
TEST(FontFileView, ThePrivateCopyIsMadeWhereItCanBeWhenTheTemporaryFolderIsMissing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("font.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("missing"))));

    FontFileView view;
    ASSERT_TRUE(view.Open(path));
    const QString copy = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(view.Descriptor().Handle()));
    EXPECT_TRUE(copy.startsWith(QStringLiteral("/tmp/")) || copy.startsWith(QStringLiteral("/memfd:")))
        << copy.toStdString();
    EXPECT_EQ(view.Reader().size(), uint64_t(ReadWholeFile(path).size()));
}

} // namespace
