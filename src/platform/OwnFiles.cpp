/*
 * Opens, creates and replaces the program's own files, reporting failure through an optional
 * error. Opening and creating rely on OpenRegularFile for the checks, while replacing asks
 * OwnFileRefusal and then writes through CKvMirrorFile. OwnFileWritable gives the answer of that
 * same check beforehand.
 */
#include "platform/OwnFiles.h"

#include "platform/FileNameBytes.h"
#include "platform/KvMirrorFile.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool FailOwnFile(FileException* error, const FileException& failure)
{
    if (error)
        *error = failure;
    return false;
}

// Why the file cannot be written in place of what its name holds now; none
// when it can.
int OwnFileRefusal(const QString& path)
{
    if (const int cause = NonRegularFileCause(path); cause != FileException::none)
        return cause;
    return FileNameIsReadOnlyFile(path) ? FileException::accessDenied : FileException::none;
}

} // namespace

bool OpenOwnFile(QFile& file, FileException* error)
{
    return OpenRegularFile(file, QIODevice::ReadOnly, error);
}

bool CreateOwnFile(QFile& file, FileException* error)
{
    // O_TRUNC empties an older file as it opens; OpenRegularFile tests the read-only mark before
    // that, so a marked file keeps its bytes.
    const int fd = OpenRegularFile(file.fileName(), O_WRONLY | O_CREAT | O_TRUNC, error);
    if (fd < 0)
        return false;
    // The QFile owns the descriptor only once this succeeds, hence the explicit close after a
    // failure.
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return FailOwnFile(error, FileException(FileException::genericException, file.fileName()));
}

bool ReplaceOwnFile(const QString& path, const QByteArray& bytes, FileException* error)
{
    if (const int cause = OwnFileRefusal(path); cause != FileException::none)
        return FailOwnFile(error, FileException(cause, path, cause == FileException::accessDenied ? EACCES : ENXIO));
    CKvMirrorFile file;
    if (!file.Open(path, DiskFile::modeCreate | DiskFile::modeWrite, error))
        return false;
    try {
        file.Write(bytes.constData(), uint32_t(bytes.size()));
        // Close stays inside the try so that its failure, like one in Write, leads to Abort and
        // reaches the caller's error.
        file.Close();
    } catch (const FileException& failure) {
        file.Abort();
        return FailOwnFile(error, failure);
    }
    return true;
}

bool OwnFileWritable(const QString& path)
{
    return OwnFileRefusal(path) == FileException::none;
}
