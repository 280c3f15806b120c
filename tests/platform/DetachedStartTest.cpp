// A program started detached gets its arguments as the bytes of the names
// they stand for, also bytes that are not UTF-8, and the environment given.

#include "platform/DetachedStart.h"
#include "platform/FileNameBytes.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DetachedStart, TheProgramGetsTheArgumentsBytesAndTheEnvironment)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("argument"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("KIVREL_GIVEN"), QStringLiteral("given:"));
    const QByteArray bytes("/tmp/\x8F\x91\x91\xCC/d\xFF\xFE/kana.otf");
    // Written under another name and moved, so that the file is whole once it is there.
    ASSERT_TRUE(StartDetachedKeepingBytes(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf '%s%s' \"$KIVREL_GIVEN\" \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\""),
         QStringLiteral("sh"), FileNameFromBytes(bytes), out},
        environment));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 60000)) << "the program did not write";
    EXPECT_EQ(ReadWholeFile(out), "given:" + bytes);
}

TEST(DetachedStart, AProgramThatIsNotThereIsNotStarted)
{
    QTemporaryDir dir;
    EXPECT_FALSE(StartDetachedKeepingBytes(dir.filePath(QStringLiteral("no-such-program")), {}, QProcessEnvironment()));
}

} // namespace
