/*
 * Replaces a font's bytes but not its size or times: the old times are read first, the padded
 * bytes written and the file closed, and only then are the times put back.
 */
#include "common/SameSizeFontInPlace.h"

#include "common/TestSupport.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

::testing::AssertionResult WriteSameSizeFontKeepingTimes(const QString& path, const char* otherFixture)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0)
        return ::testing::AssertionFailure() << path.toStdString() << " cannot be examined";
    QByteArray other = ReadWholeFile(FixturePath(otherFixture));
    if (other.isEmpty() || other.size() > before.st_size)
        return ::testing::AssertionFailure() << otherFixture << " is not smaller than " << path.toStdString();
    // A 3000-byte fixture over a 5000-byte file gets 2000 zeros, so nothing of the old font
    // remains.
    other.append(QByteArray(qsizetype(before.st_size) - other.size(), '\0'));
    {
        // ReadWrite opens without truncating, and the block closes the file before its times are
        // set, so that no late write moves them again.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || file.write(other) != other.size() || !file.flush())
            return ::testing::AssertionFailure() << path.toStdString() << " cannot be written over";
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0)
        return ::testing::AssertionFailure() << "the times of " << path.toStdString() << " cannot be set back";
    return ::testing::AssertionSuccess();
}
