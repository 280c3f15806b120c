#include "formats/CffGlyphBoxes.h"

#include "formats/CffReader.h"
#include "formats/Type2Charstring.h"

#include <algorithm>
#include <thread>

namespace {

// Below this many glyphs a thread costs more than it saves.
constexpr size_t kGlyphsPerThread = 2048;
constexpr unsigned kMaxThreads = 4;

// One thread's share: its own precision switch, its first failure.
struct Share {
    std::span<const uint16_t> glyphs;
    bool realOperands = false;
    bool ok = true;
    uint16_t failed = 0;
};

void ReadShare(const CffTable& cff, const ByteReader& file, Share& share, std::vector<OutlinePointBox>& boxes)
{
    const std::vector<uint32_t>& offsets = cff.charStringOffsets;
    for (uint16_t glyph : share.glyphs) {
        OutlinePointBox& box = boxes[glyph];
        box = {};
        bool ok = size_t(glyph) + 1 < offsets.size();
        if (ok) {
            try {
                const auto bytes = file.sub(cff.charStringDataStart + offsets[glyph] - 1,
                                            offsets[glyph + 1] - offsets[glyph]).data();
                const Type2Subroutines subrs{&cff.globalSubrs,
                                            CffGlyphLocalSubrs(cff, CffFDIndex(cff.fdSelect, glyph))};
                ok = Type2CharstringBounds(bytes, subrs, share.realOperands, box) == Type2DecodeResult::Ok;
            } catch (const ByteReadError&) {
                ok = false;
            }
        }
        if (!ok && share.ok) {
            share.ok = false;
            share.failed = glyph;
        }
    }
}

} // namespace

const CFF_Subr* CffGlyphLocalSubrs(const CffTable& cff, int fd)
{
    if (cff.fdArray.empty())
        return &cff.localSubrs;
    if (fd < 0 || static_cast<size_t>(fd) >= cff.fdArray.size())
        return nullptr;
    return &CffPrivateOwner(cff, size_t(fd)).subrs;
}

bool ReadCffGlyphBoxes(const CffTable& cff, const ByteReader& file, std::span<const uint16_t> glyphs,
                       bool& realOperands, std::vector<OutlinePointBox>& boxes, uint16_t& failed)
{
    const unsigned threads = std::clamp<unsigned>(
        unsigned(std::min<size_t>(glyphs.size() / kGlyphsPerThread, std::thread::hardware_concurrency())), 1,
        kMaxThreads);
    std::vector<Share> shares(threads);
    const size_t step = (glyphs.size() + threads - 1) / threads;
    for (unsigned i = 0; i < threads; ++i) {
        const size_t first = std::min(glyphs.size(), i * step);
        shares[i].glyphs = glyphs.subspan(first, std::min(step, glyphs.size() - first));
        shares[i].realOperands = realOperands;
    }
    {
        // Each thread writes only its own glyphs' boxes and its own share.
        std::vector<std::jthread> workers;
        for (unsigned i = 1; i < threads; ++i)
            workers.emplace_back([&, i] { ReadShare(cff, file, shares[i], boxes); });
        ReadShare(cff, file, shares[0], boxes);
    }
    bool ok = true;
    for (const Share& share : shares) {
        realOperands = realOperands || share.realOperands;
        if (!share.ok && ok) {
            ok = false;
            failed = share.failed;
        }
    }
    return ok;
}
