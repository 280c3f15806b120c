// The font file view's private copy takes the file's place for everything
// handed out before it: the bytes a reader points at and the descriptor a
// caller keeps read the copy, so emptying the file afterwards neither ends
// the program (a mapping of it would fault) nor changes a byte.

#include "formats/FontFileView.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FontFileView, WhatWasHandedOutBeforeThePrivateCopyReadsTheCopyAfterIt)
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

    ASSERT_TRUE(view.KeepPrivateCopy());
    EXPECT_TRUE(sharing.HoldsPrivateCopy());
    EXPECT_GE(view.PrivateCopyBytes(), uint64_t(opened.size()));
    ASSERT_TRUE(QFile::resize(path, 0));

    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), opened);
    QByteArray read(opened.size(), Qt::Uninitialized);
    EXPECT_EQ(descriptor.ReadAt(0, read.data(), uint32_t(read.size())), uint32_t(read.size()));
    EXPECT_EQ(read, opened);
    EXPECT_TRUE(sharing.StillAsOpened());
    EXPECT_EQ(sharing.BytesStillInFile(0, uint64_t(opened.size())).size(), size_t(opened.size()));
    EXPECT_TRUE(view.IsFileAt(path)) << "the copy took the file's place for reading, not its name";
}

} // namespace
