#include "geometry/OutlineArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace OutlineArena {
namespace {

// Sanitizer builds keep every block on the heap, where they can watch it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kEnabled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kEnabled = false;
#else
constexpr bool kEnabled = true;
#endif
#else
constexpr bool kEnabled = true;
#endif

// One huge page: a chunk faults in at once where the system grants them.
constexpr std::size_t kChunkBytes = std::size_t(2) << 20;
// Address space reserved once (not memory): 4 GB, some 700 million points.
// Blocks can then be told from heap blocks by their address alone.
constexpr std::size_t kChunkCount = 2048;
constexpr std::size_t kReservedBytes = kChunkBytes * kChunkCount;
// Larger blocks are rare and gain nothing here.
constexpr std::size_t kLargestBlock = kChunkBytes / 8;

class Chunks {
public:
    explicit Chunks(uint8_t* base) : m_base(base) { m_spare.reserve(kChunkCount); }

    bool Owns(const void* block) const
    {
        const auto* byte = static_cast<const uint8_t*>(block);
        return byte >= m_base && byte < m_base + kReservedBytes;
    }

    void* Carve(std::size_t bytes)
    {
        // Points are packed bytes: blocks follow each other unaligned.
        std::lock_guard<std::mutex> guard(m_lock);
        if ((m_filling < 0 || m_filled + bytes > kChunkBytes) && !StartChunk())
            return nullptr;
        uint8_t* block = Start(size_t(m_filling)) + m_filled;
        m_filled += bytes;
        m_reached = std::max(m_reached, m_filled);
        m_live[m_filling].fetch_add(1, std::memory_order_relaxed);
        return block;
    }

    void Free(const void* block) noexcept
    {
        const std::size_t chunk = std::size_t(static_cast<const uint8_t*>(block) - m_base) / kChunkBytes;
        // The chunk being filled holds one count of its own, so it never
        // reaches zero here while blocks may still be carved from it.
        const uint32_t left = m_live[chunk].fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left > 1)
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        if (left == 0)
            GiveBack(chunk);
        else if (long(chunk) == m_filling && m_live[chunk].load(std::memory_order_acquire) == 1)
            m_filled = 0; // none of its blocks is left: the next document fills it from the start
    }

    void TrimFilling() noexcept
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_filling < 0 || m_trimmedAt < kChunkBytes)
            return; // trimmed once: the pages past the blocks were never faulted in again
        const std::size_t keep = PageEnd(m_reached);
        if (keep >= kChunkBytes)
            return;
        if (madvise(Start(size_t(m_filling)) + keep, kChunkBytes - keep, MADV_DONTNEED) == 0)
            m_trimmedAt = keep;
    }

    std::size_t Held() noexcept
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const std::size_t chunks = m_held.load(std::memory_order_relaxed);
        if (m_filling < 0 || m_trimmedAt >= kChunkBytes)
            return chunks * kChunkBytes;
        return (chunks - 1) * kChunkBytes + std::max(m_trimmedAt, PageEnd(m_reached));
    }

private:
    uint8_t* Start(std::size_t chunk) const { return m_base + chunk * kChunkBytes; }
    static std::size_t PageEnd(std::size_t offset)
    {
        constexpr std::size_t kPage = 4096;
        return (offset + kPage - 1) & ~(kPage - 1);
    }

    // With the lock held: the next chunk to fill, its memory committed.
    bool StartChunk()
    {
        std::size_t chunk = 0;
        if (!m_spare.empty())
            chunk = m_spare.back();
        else if (m_neverUsed < kChunkCount)
            chunk = m_neverUsed;
        else
            return false;
        if (mprotect(Start(chunk), kChunkBytes, PROT_READ | PROT_WRITE) != 0)
            return false;
        madvise(Start(chunk), kChunkBytes, MADV_HUGEPAGE); // a hint: small pages work too
        if (!m_spare.empty())
            m_spare.pop_back();
        else
            ++m_neverUsed;
        m_held.fetch_add(1, std::memory_order_relaxed);
        m_live[chunk].store(1, std::memory_order_relaxed);
        const long previous = m_filling;
        m_filling = long(chunk);
        m_filled = 0;
        m_reached = 0;
        m_trimmedAt = kChunkBytes;
        if (previous >= 0 && m_live[previous].fetch_sub(1, std::memory_order_acq_rel) == 1)
            GiveBack(size_t(previous));
        return true;
    }

    // With the lock held: the memory of a chunk without blocks goes back to
    // the system; its addresses stay reserved for a later chunk.
    void GiveBack(std::size_t chunk) noexcept
    {
        mmap(Start(chunk), kChunkBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
        m_spare.push_back(uint32_t(chunk)); // reserved for every chunk: never allocates
        m_held.fetch_sub(1, std::memory_order_relaxed);
    }

    uint8_t* const m_base;
    // Live blocks of each chunk, plus one for the chunk being filled.
    std::atomic<uint32_t> m_live[kChunkCount] = {};
    std::atomic<std::size_t> m_held{0};
    std::mutex m_lock;
    std::vector<uint32_t> m_spare;
    std::size_t m_neverUsed = 0;
    long m_filling = -1;
    std::size_t m_filled = 0;
    // The furthest any block of the chunk being filled has reached.
    std::size_t m_reached = 0;
    // Where its untouched pages were given back; kChunkBytes while they were not.
    std::size_t m_trimmedAt = kChunkBytes;
};

// Set once the address space is reserved; never freed, so that blocks freed
// by static destructors at exit still find it.
std::atomic<Chunks*> g_chunks{nullptr};
thread_local int t_scopes = 0;

Chunks* MakeChunks() noexcept
{
    void* raw = mmap(nullptr, kReservedBytes + kChunkBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + kChunkBytes - 1) & ~uintptr_t(kChunkBytes - 1);
    Chunks* chunks = new (std::nothrow) Chunks(reinterpret_cast<uint8_t*>(aligned));
    if (!chunks) {
        munmap(raw, kReservedBytes + kChunkBytes);
        return nullptr;
    }
    g_chunks.store(chunks, std::memory_order_release);
    return chunks;
}

Chunks* TheChunks() noexcept
{
    static Chunks* const chunks = MakeChunks();
    return chunks;
}

} // namespace

BulkScope::BulkScope() { ++t_scopes; }
BulkScope::~BulkScope() { --t_scopes; }

void* Allocate(std::size_t bytes) noexcept
{
    if (!kEnabled || t_scopes == 0 || bytes == 0 || bytes > kLargestBlock)
        return nullptr;
    Chunks* chunks = TheChunks();
    if (!chunks)
        return nullptr;
    try {
        return chunks->Carve(bytes);
    } catch (...) { // the lock failed: the heap serves
        return nullptr;
    }
}

bool Release(void* block) noexcept
{
    Chunks* chunks = g_chunks.load(std::memory_order_acquire);
    if (!chunks || !chunks->Owns(block))
        return false;
    chunks->Free(block);
    return true;
}

void* AllocateOrNew(std::size_t count, std::size_t size)
{
    if (count > std::size_t(-1) / size)
        throw std::bad_array_new_length();
    const std::size_t bytes = count * size;
    if (void* block = Allocate(bytes))
        return block;
    return ::operator new(bytes);
}

// The size is not passed on: not every compiler declares the sized delete.
void ReleaseOrDelete(void* block, std::size_t) noexcept
{
    if (!Release(block))
        ::operator delete(block);
}

void TrimFilling() noexcept
{
    if (Chunks* chunks = g_chunks.load(std::memory_order_acquire))
        chunks->TrimFilling();
}

std::size_t BytesHeld() noexcept
{
    Chunks* chunks = g_chunks.load(std::memory_order_acquire);
    return chunks ? chunks->Held() : 0;
}

} // namespace OutlineArena
