#pragma once
// An export file written as it is made. The caller appends the file's bytes
// a piece at a time; they gather in a buffer of a fixed size that goes to
// the safe-save file (CKvMirrorFile) whenever it fills, and the target is
// replaced only once every byte was written. So a list of millions of rows
// never stands whole in memory, a file of any length is written whole (no
// system write takes more than the buffer), and a failure leaves the
// target as it was, the user told why.

#include "platform/FileException.h"
#include "platform/KvMirrorFile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

class StreamedExportFile {
public:
    StreamedExportFile();
    // A file not finished is dropped; the target keeps what it held.
    ~StreamedExportFile();
    StreamedExportFile(const StreamedExportFile&) = delete;
    StreamedExportFile& operator=(const StreamedExportFile&) = delete;

    // False after the open-error message.
    bool Open(const QString& path);
    // After a failed write, appending does nothing: Finish tells it.
    void Append(const char* bytes, size_t count);
    // The text's UTF-16 units, little-endian.
    void AppendUtf16LE(QStringView text);
    // Writes what the buffer holds and puts the file in the target's place;
    // false after the write-error message, the target untouched.
    bool Finish();

    // Tests: the most one write to the file takes (0: the buffer's size), so
    // that a file many times that length shows it is written whole.
    static void SetLargestWriteForTesting(size_t bytes);

private:
    void WriteBuffer();

    CKvMirrorFile m_file;
    QByteArray m_buffer;
    std::optional<FileException> m_failure;
    bool m_open = false;
};
