// Outlines carved from the arena behave as any vector of points, wherever
// they are copied, grown or freed, and the arena gives its memory back once
// their blocks are gone.

#include "geometry/GlyphPoint.h"
#include "geometry/OutlineArena.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Outline = std::vector<CGlyphPoint>;

constexpr std::size_t kChunkBytes = std::size_t(2) << 20;

Outline Numbered(int count)
{
    Outline points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(i, -i, i % 3 == 0 ? PointFlag::OnCurve : 0);
    return points;
}

Outline Carved(const Outline& points)
{
    const OutlineArena::BulkScope scope;
    return Outline(points.begin(), points.end());
}

// Sanitizer builds keep every outline on the heap.
bool ArenaInUse()
{
    const OutlineArena::BulkScope scope;
    void* probe = OutlineArena::Allocate(16);
    if (!probe)
        return false;
    EXPECT_TRUE(OutlineArena::Release(probe));
    return true;
}

TEST(OutlineArena, CarvedOutlinesEditCopyAndMoveLikeHeapOnes)
{
    const Outline source = Numbered(40);
    Outline carved = Carved(source);
    ASSERT_EQ(carved, source);

    Outline copy = carved; // a copy made outside a scope lives on the heap
    carved.push_back(CGlyphPoint(7, 7, PointFlag::OnCurve)); // grows: moves to the heap
    carved.erase(carved.begin());
    copy.insert(copy.begin() + 3, CGlyphPoint(1, 2, 0));
    ASSERT_EQ(carved.size(), 40u);
    EXPECT_EQ(carved.front(), source[1]);
    EXPECT_EQ(carved.back(), CGlyphPoint(7, 7, PointFlag::OnCurve));
    EXPECT_EQ(copy.size(), 41u);
    EXPECT_EQ(copy[3], CGlyphPoint(1, 2, 0));

    Outline moved = Carved(source);
    Outline target = std::move(moved);
    target[5].x = 500; // edited in place, in its arena block
    EXPECT_EQ(target[5].x, 500);
    EXPECT_EQ(target[4], source[4]);
    EXPECT_EQ(target[6], source[6]);
}

TEST(OutlineArena, ChunksGoBackOnceTheirOutlinesAreFreed)
{
    if (!ArenaInUse())
        GTEST_SKIP() << "outlines stay on the heap in this build";
    const std::size_t before = OutlineArena::BytesHeld();
    // Some 6 MB of points: several chunks.
    std::vector<Outline> outlines;
    const Outline glyph = Numbered(1000);
    for (int i = 0; i < 1000; ++i)
        outlines.push_back(Carved(glyph));
    EXPECT_GE(OutlineArena::BytesHeld(), before + 2 * kChunkBytes);
    EXPECT_EQ(outlines[999], glyph);

    // Freed on another thread, as a worker may free a copy of a record.
    std::thread([&outlines] { outlines.clear(); }).join();
    // The chunk being filled is kept for the next outline.
    EXPECT_LE(OutlineArena::BytesHeld(), kChunkBytes);
}

// Documents opened one after another in a process: each one's outlines go
// where the last one's were, instead of past them into a further chunk.
TEST(OutlineArena, TheChunkBeingFilledIsFilledFromItsStartOnceItsOutlinesAreFreed)
{
    if (!ArenaInUse())
        GTEST_SKIP() << "outlines stay on the heap in this build";
    const Outline glyph = Numbered(1000);
    auto fillThreeQuartersOfAChunk = [&glyph] {
        std::vector<Outline> outlines;
        while (outlines.size() * glyph.size() * sizeof(CGlyphPoint) < kChunkBytes * 3 / 4)
            outlines.push_back(Carved(glyph));
        return outlines;
    };
    fillThreeQuartersOfAChunk(); // freed at once, the chunk it filled kept
    const std::size_t held = OutlineArena::BytesHeld();
    for (int document = 0; document < 3; ++document) {
        const std::vector<Outline> outlines = fillThreeQuartersOfAChunk();
        EXPECT_EQ(OutlineArena::BytesHeld(), held) << document;
        EXPECT_EQ(outlines.back(), glyph);
    }
}

// After a bulk load the chunk being filled keeps only the pages its blocks
// reached; outlines carved later land past them and read back whole.
TEST(OutlineArena, TrimmingGivesBackTheUnreachedPagesOfTheChunkBeingFilled)
{
    if (!ArenaInUse())
        GTEST_SKIP() << "outlines stay on the heap in this build";
    const Outline glyph = Numbered(1000);
    std::vector<Outline> outlines;
    // Carve until a fresh chunk starts, counted whole as it is begun.
    std::size_t held = OutlineArena::BytesHeld();
    for (int i = 0; i < 1000; ++i) {
        outlines.push_back(Carved(glyph));
        const std::size_t now = OutlineArena::BytesHeld();
        const bool freshChunk = now >= held + kChunkBytes / 2;
        held = now;
        if (freshChunk)
            break;
    }
    ASSERT_EQ(held % kChunkBytes, 0u);

    OutlineArena::TrimFilling();
    const std::size_t trimmed = OutlineArena::BytesHeld();
    EXPECT_LE(trimmed, held - kChunkBytes / 2);
    EXPECT_EQ(outlines.back(), glyph);

    // Past the trimmed end: the pages come back as the blocks reach them.
    for (int i = 0; i < 20; ++i)
        outlines.push_back(Carved(glyph));
    for (size_t i = outlines.size() - 21; i < outlines.size(); ++i)
        EXPECT_EQ(outlines[i], glyph) << i;
    const std::size_t grown = OutlineArena::BytesHeld();
    EXPECT_GT(grown, trimmed);
    EXPECT_LT(grown, held);
}

TEST(OutlineArena, OnlyAScopeCarvesAndOnlyArenaBlocksAreTaken)
{
    EXPECT_EQ(OutlineArena::Allocate(64), nullptr);
    {
        const OutlineArena::BulkScope scope;
        // Too large to share a chunk: the heap serves it.
        EXPECT_EQ(OutlineArena::Allocate(kChunkBytes), nullptr);
    }
    Outline onHeap = Numbered(10);
    EXPECT_FALSE(OutlineArena::Release(onHeap.data()));
}

} // namespace
