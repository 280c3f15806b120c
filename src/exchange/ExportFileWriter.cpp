#include "exchange/ExportFileWriter.h"

#include "platform/FileErrors.h"
#include "platform/KvMirrorFile.h"


#include <cerrno>
#include <cstdint>
#include <limits>

bool WriteExportFile(const QString& path, const QByteArray& bytes)
{
    // Every write is checked and the file flushed before it replaces the
    // target: a full disk or a short write fails the export instead of
    // leaving a cut file behind a report of success.
    CKvMirrorFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeCreate | DiskFile::modeWrite, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    try {
        if (uint64_t(bytes.size()) > std::numeric_limits<uint32_t>::max())
            throw FileException(FileException::CauseFromErrno(EFBIG), path, EFBIG);
        file.Write(bytes.constData(), uint32_t(bytes.size()));
        file.Close();
    } catch (const FileException& writeError) {
        file.Abort();
        ShowFileWriteError(writeError);
        return false;
    }
    return true;
}
