#pragma once
// Where a table left in its font file is read from when it is first needed:
// the bytes at an offset within the table, or an empty array when they can
// no longer be read (the file is gone or shorter than it was).

#include <QByteArray>

#include <cstdint>
#include <functional>

using TableSource = std::function<QByteArray(uint64_t offset, uint64_t length)>;
