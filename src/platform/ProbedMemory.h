#pragma once
// Reading memory whose address came from code we do not trust (a plug-in's
// answer): the bytes are copied through the kernel, so an address that is
// not mapped gives "nothing" instead of a fault in this process.

#include <QByteArray>

#include <cstddef>
#include <optional>

// The zero-terminated bytes at `address`, at most `maxBytes` of them (the
// text is cut there); nothing when the first byte cannot be read or the
// text runs into memory that cannot be read before its end.
std::optional<QByteArray> ReadProbedCString(const void* address, size_t maxBytes);
