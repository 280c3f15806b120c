#pragma once
// Typed big-endian access to a file: font files store every integer most
// significant byte first. Units of 2, 3, 4 and 8 bytes are byte-reversed into
// (or out of) the processor's order; units of 1 byte or longer than 8 are moved
// raw (tags, byte strings). Whole-file copies and text appends sit here too.

#include "platform/BinaryFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Reads count units from the file's position into buffer and returns the
// number of bytes stored. A read that cannot deliver every unit raises
// ByteReadError, so no caller ever works on fields that were not read.
uint32_t ReadBigEndian(BinaryFile& file, void* buffer, uint32_t unitSize, uint32_t count);
// Writes count units from buffer; units of 3 bytes are written raw. Write
// failures raise FileException.
void WriteBigEndian(BinaryFile& file, const void* buffer, uint32_t unitSize, uint32_t count);

// Typed conveniences over the two.
template <typename T>
T ReadBigEndianValue(BinaryFile& file)
{
    T value{};
    ReadBigEndian(file, &value, sizeof(T), 1);
    return value;
}
template <typename T>
void WriteBigEndianValue(BinaryFile& file, T value)
{
    WriteBigEndian(file, &value, sizeof(T), 1);
}

// Writes the bytes and returns their number.
uint32_t WriteByteArray(BinaryFile& file, const std::vector<uint8_t>& bytes);
uint32_t WriteByteArray(BinaryFile& file, const QByteArray& bytes);
// Replaces the target's content with the whole source (the target ends exactly
// as long as the source).
void CopyFileContents(BinaryFile& source, BinaryFile& target);
// Appends text to an existing file with CR LF line ends in code page 932;
// raises FileException when the file cannot be opened (nothing is created).
int AppendTextToFile(const QString& path, const QString& text);
