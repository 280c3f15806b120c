#include "exchange/ExportFileWriter.h"

#include "platform/FileErrors.h"
#include "platform/MessageService.h"

#include <QFileInfo>

#include <QSaveFile>

#include <cerrno>

bool WriteExportFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // A target in a folder the user may not write to is refused by the
    // open, as a direct write would be.
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno ? errno : EACCES;
        ShowFileOpenError(FileException(FileException::CauseFromErrno(error), path, error));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const int error = errno ? errno : EIO;
        ShowFileWriteError(FileException(FileException::CauseFromErrno(error), path, error));
        return false;
    }
    return true;
}

bool ConfirmOverwrite(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    return KvMessageBox(QStringLiteral("%1 は既に存在します。\n上書きしますか?").arg(QFileInfo(path).fileName()),
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
        == IDYES;
}
