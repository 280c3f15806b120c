#pragma once
// A file on disk, unbuffered: every Read and Write is one system call, so a
// failure is raised at the call that caused it.

#include "platform/BinaryFile.h"
#include "platform/FileException.h"

class DiskFile : public BinaryFile {
public:
    // Open flags, combined with |.
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040, // accepted for compatibility; files are never locked
        modeNoTruncate = 0x2000,
        modeCreate = 0x1000,
        typeBinary = 0x8000,
        modeNoFollow = 0x10000, // refuse to open through a symbolic link
    };

    DiskFile() = default;
    // Opens or raises FileException.
    DiskFile(const QString& path, unsigned flags);
    ~DiskFile() override;
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // Opens the file; false with `error` filled (when given) on failure.
    virtual bool Open(const QString& path, unsigned flags, FileException* error = nullptr);
    bool IsOpen() const { return m_fd >= 0; }
    // The system's descriptor, -1 while closed.
    int Handle() const { return m_fd; }

    uint32_t Read(void* buffer, uint32_t count) override;
    // Reads up to count bytes at `offset` without moving the file position;
    // fewer only at the end of the file. Several threads may call it at once.
    uint32_t ReadAt(uint64_t offset, void* buffer, uint32_t count) const;
    void Write(const void* buffer, uint32_t count) override;
    uint64_t Seek(int64_t offset, SeekPosition from) override;
    uint64_t GetPosition() const override;
    uint64_t GetLength() const override;
    void SetLength(uint64_t length) override;
    // Pushes the written bytes to the disk (fsync).
    void Flush() override;
    // Lets the disk start on the bytes written so far while more are being
    // made, so that the Flush after them waits for less. A hint: it makes
    // nothing durable and fails silently.
    void StartWriteBack() const;
    void Close() override;
    void Abort() override;
    QString GetFilePath() const override { return m_strFileName; }

protected:
    // Takes over an already open descriptor (the mirror file's temporary file).
    void Attach(int fd, const QString& path);
    [[noreturn]] void ThrowErrno(int osError) const;

    int m_fd = -1;
    QString m_strFileName;
};
