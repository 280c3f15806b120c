// The UTF-16 log: the bytes a user's editor reads, and a failed creation.

#include "common/TestSupport.h"
#include "exchange/Utf16LogFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes each UTF-16 unit low byte first. A character beyond U+FFFF is two units in the string:
// U+20B9F is D842 DF9F and gives the bytes 42 D8 9F DF.
QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A file that cannot be opened reads as empty, which fails the callers' comparisons, since they
// expect at least the two mark bytes.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Utf16LogFile, MarkLittleEndianUnitsAndCrLf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.txt"));
    Utf16LogFile log;
    // Starts at -1 so that the 0 expected below shows that a successful Open sets it.
    int osError = -1;
    ASSERT_TRUE(log.Open(path, osError));
    EXPECT_EQ(osError, 0);
    // The length counts bytes: the mark alone is one unit but two bytes.
    EXPECT_EQ(log.Length(), 2);
    const QString line = QStringLiteral("CID=843(あ)\t制御点数が異なる。\n");
    const QString pair = QStringLiteral("CID=1(") + QString::fromUcs4(U"\U00020B9F") + QStringLiteral(")\n");
    ASSERT_TRUE(log.Write(line));
    ASSERT_TRUE(log.Write(pair));
    log.Close();
    // The lines went in with a bare \n and are expected with \r\n.
    const QByteArray expected = QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("CID=843(あ)\t制御点数が異なる。\r\n")) +
                                Utf16Le(QStringLiteral("CID=1(") + QString::fromUcs4(U"\U00020B9F") +
                                        QStringLiteral(")\r\n"));
    EXPECT_EQ(FileBytes(path), expected);
}

TEST(Utf16LogFile, OpeningReplacesAnOlderLog)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older contents");
    }
    Utf16LogFile log;
    int osError = 0;
    ASSERT_TRUE(log.Open(path, osError));
    log.Close();
    // Two bytes in all, so nothing of the older text is left behind the mark.
    EXPECT_EQ(FileBytes(path), QByteArray("\xFF\xFE", 2));
}

TEST(Utf16LogFile, AMissingFolderGivesTheSystemError)
{
    QTemporaryDir folder;
    Utf16LogFile log;
    int osError = 0;
    EXPECT_FALSE(log.Open(folder.filePath(QStringLiteral("no/such/log.txt")), osError));
    // Open does not create the folders on the way.
    EXPECT_EQ(osError, ENOENT);
    EXPECT_FALSE(log.IsOpen());
}

} // namespace
