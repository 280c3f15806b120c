#pragma once
// The memory image of a font file that saving and the font builders write
// into: table writers put their bytes at the table's directory offset.

#include <QByteArray>

#include <cstdint>

// Puts bytes at offset. Like a memory file, writing at or past the end grows
// the image (a gap is filled with zero bytes).
void WriteBytesAt(QByteArray& image, uint64_t offset, const QByteArray& bytes);
