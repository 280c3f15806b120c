#pragma once
// The overlap-removal corpus as the removal helper reads it: for each glyph
// its point count, then each point's x, y and flags, every number a 32-bit
// little-endian integer, so that the helper gets the very points the
// benchmark holds. And the digest both sides take of the removal's results.

#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <cstdio>
#include <vector>

using CorpusOutline = std::vector<CGlyphPoint>;

inline bool WriteCorpusPoints(std::FILE* file, const std::vector<CorpusOutline>& glyphs)
{
    for (const CorpusOutline& glyph : glyphs) {
        std::vector<int32_t> numbers{int32_t(glyph.size())};
        for (const CGlyphPoint& p : glyph)
            numbers.insert(numbers.end(), {int32_t(p.x), int32_t(p.y), int32_t(uint16_t(p.flags))});
        if (std::fwrite(numbers.data(), sizeof(int32_t), numbers.size(), file) != numbers.size())
            return false;
    }
    return true;
}

// False when the file ends inside a glyph.
inline bool ReadCorpusPoints(std::FILE* file, std::vector<CorpusOutline>& glyphs)
{
    int32_t count = 0;
    while (std::fread(&count, sizeof count, 1, file) == 1) {
        if (count < 0)
            return false;
        std::vector<int32_t> numbers(size_t(count) * 3);
        if (std::fread(numbers.data(), sizeof(int32_t), numbers.size(), file) != numbers.size())
            return false;
        CorpusOutline& glyph = glyphs.emplace_back();
        for (size_t i = 0; i < numbers.size(); i += 3)
            glyph.emplace_back(numbers[i], numbers[i + 1], numbers[i + 2]);
    }
    return std::feof(file) != 0;
}

// FNV-1a over the points of an outline, carried on from `digest` (start with
// kCorpusDigestStart).
constexpr uint32_t kCorpusDigestStart = 2166136261u;
inline uint32_t CorpusDigestOf(const CorpusOutline& outline, uint32_t digest)
{
    for (const CGlyphPoint& p : outline) {
        for (const int value : {int(p.x), int(p.y), int(p.flags)}) {
            digest ^= static_cast<uint32_t>(value);
            digest *= 16777619u;
        }
    }
    return digest ^ static_cast<uint32_t>(outline.size());
}
