#pragma once
// Storage for outlines decoded in bulk. Loading every glyph of a large font
// makes tens of thousands of point blocks that live as long as the document;
// carved one after the other from shared 2 MB chunks backed by huge pages,
// they cost no allocator header each and one page fault per chunk instead of
// one per 4 KB page.
//
// The outline's type does not change: std::allocator<CGlyphPoint> (see
// GlyphPoint.h) asks here first and falls back to the heap, and so do the
// blocks of loaded outlines kept in a compact byte form. A block is
// carved only while a BulkScope lives on the allocating thread; blocks are
// freed one by one from any thread, and a chunk goes back to the system once
// its last block is freed. Memory freed inside a chunk is not reused, except
// that the chunk being filled starts again from its beginning once all its
// blocks are freed: an edited outline that grows moves to the heap, as any
// vector would.

#include <cstddef>

namespace OutlineArena {

// While one lives on this thread, new outline blocks are carved from the
// arena. Scopes nest.
class BulkScope {
public:
    BulkScope();
    ~BulkScope();
    BulkScope(const BulkScope&) = delete;
    BulkScope& operator=(const BulkScope&) = delete;
};

// A block of `bytes`, or null where the heap must serve: no BulkScope on
// this thread, a block too large for a chunk, no address space left, or a
// build whose sanitizers must see every block.
void* Allocate(std::size_t bytes) noexcept;

// Frees a block Allocate gave and returns true; false for any other pointer,
// which the caller then frees itself.
bool Release(void* block) noexcept;

// What an allocator of outline points calls: a block of count * size bytes
// from the arena where Allocate gives one, else from operator new (which
// throws as usual); and its counterpart.
void* AllocateOrNew(std::size_t count, std::size_t size);
void ReleaseOrDelete(void* block, std::size_t bytes) noexcept;

// Gives back to the system the pages of the chunk being filled that no block
// has reached yet, once a bulk load is over: with huge pages the whole chunk
// is faulted in at its first block, and after the last glyph of a font up to
// a chunk would sit unused for as long as the document lives. Blocks carved
// there later fault their pages in again, one by one.
void TrimFilling() noexcept;

// The bytes of the chunks held: every chunk that has a live block counted
// whole, and the one being filled whole too, or only up to the pages its
// blocks reached once it has been trimmed.
std::size_t BytesHeld() noexcept;

} // namespace OutlineArena
