#pragma once
// What a document's Serialize sees: the open file and the direction.
// Loading reads the file that GetFile opened; storing writes the file that
// replaces the target only when it is complete.
//
// Objects that serialise their own data use the archive's element-count and
// narrow-string forms (little-endian, as the class library's archives write
// them):
//   count:  u16; 0xFFFF escapes to a u32, whose 0xFFFFFFFF escapes to a u64
//   string: the length in the same escaping steps, starting from a u8 (0xFF
//           escapes to the u16), then the bytes. A wide string carries the
//           marker 0xFF 0xFFFE before its length, counted in UTF-16 units.
// Reads are bounded by the file: a length or count the rest of the file
// cannot hold, or a short read, throws FileException (endOfFile).

#include <QByteArray>
#include <QIODevice>

#include <cstdint>

class CArchive {
public:
    enum Mode { load, store };

    CArchive(QIODevice& file, Mode mode) : m_file(file), m_mode(mode) {}

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    QIODevice& GetFile() const { return m_file; }

    void WriteCount(uint64_t count);
    // A count of elements each taking at least `minElementBytes` of the rest
    // of the file.
    uint64_t ReadCount(uint64_t minElementBytes = 1);
    void WriteStringA(const QByteArray& text);
    // A string stored in the wide form is converted to code page 932.
    QByteArray ReadStringA();

private:
    void WriteBytes(const void* data, qint64 size);
    void ReadBytes(void* data, qint64 size);
    template <class Unsigned>
    void Write(Unsigned value);
    template <class Unsigned>
    Unsigned Read();
    void WriteLength(uint64_t length);
    uint64_t ReadLength(bool& wide);
    uint64_t Remaining() const;

    QIODevice& m_file;
    Mode m_mode;
};
