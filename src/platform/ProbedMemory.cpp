#include "platform/ProbedMemory.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// process_vm_readv on this process: EFAULT instead of SIGSEGV for a bad address.
bool CopyIn(const void* from, void* to, size_t length)
{
    iovec local {to, length};
    iovec remote {const_cast<void*>(from), length};
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == ssize_t(length);
}

} // namespace

std::optional<QByteArray> ReadProbedCString(const void* address, size_t maxBytes)
{
    if (!address)
        return std::nullopt;
    const auto page = size_t(::sysconf(_SC_PAGESIZE));
    QByteArray text;
    auto at = reinterpret_cast<uintptr_t>(address);
    char chunk[4096];
    while (size_t(text.size()) < maxBytes) {
        // Never cross a page in one read: a partial read would not say where it stopped.
        const size_t toPageEnd = page - at % page;
        const size_t length = std::min({toPageEnd, sizeof chunk, maxBytes - size_t(text.size())});
        if (!CopyIn(reinterpret_cast<const void*>(at), chunk, length))
            return std::nullopt;
        if (const void* end = std::memchr(chunk, 0, length)) {
            text.append(chunk, qsizetype(static_cast<const char*>(end) - chunk));
            return text;
        }
        text.append(chunk, qsizetype(length));
        at += length;
    }
    return text;
}
