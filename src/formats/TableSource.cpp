/*
 * Makes a reader for one table that reopens the font file on every call, so no file handle is held
 * between reads.
 */
#include "formats/TableSource.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

TableSource FileTableSource(const QString& path, uint64_t tableOffset, uint64_t tableLength)
{
    // The absolute path keeps the reader valid if the working directory changes later.
    return [path = QFileInfo(path).absoluteFilePath(), tableOffset, tableLength](uint64_t offset, uint64_t length) -> QByteArray {
        // Comparing with the remainder avoids the wraparound that offset + length could have.
        if (offset > tableLength || length > tableLength - offset)
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(qint64(tableOffset + offset)))
            return {};
        QByteArray bytes = file.read(qint64(length));
        return bytes.size() == qsizetype(length) ? bytes : QByteArray();
    };
}
