#pragma once
// The interface shared by disk files and memory files: read, write and seek at
// a position, as every font reader and writer uses them. Failures raise
// FileException; a read at the end returns fewer bytes than asked.

#include <QString>

#include <cstdint>

class BinaryFile {
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    virtual ~BinaryFile() = default;

    // Reads up to count bytes; fewer only at the end of the file.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // Writes all count bytes or raises FileException.
    virtual void Write(const void* buffer, uint32_t count) = 0;
    // Moves to an absolute position computed from `from`; a position before
    // the start raises FileException (badSeek). Returns the new position.
    virtual uint64_t Seek(int64_t offset, SeekPosition from) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual uint64_t GetLength() const = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual void Flush() {}
    virtual void Close() = 0;
    // Closes without raising; used on the error path.
    virtual void Abort() = 0;

    uint64_t SeekToBegin() { return Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }

    // The path the file was opened with (empty for a memory file).
    virtual QString GetFilePath() const { return QString(); }
};
