/*
 * Reads outline boxes from charstring bytes and spots glyphs that draw nothing from their bytes
 * alone. The bulk reader cuts the ascending glyph list into runs of similar byte size, one per
 * thread; each thread fetches its run window by window and has Type2CharstringBounds decode each
 * charstring it could read. The table and the data are only read, while flags and failures are
 * kept per thread and merged after the join. Stored offsets count from 1, so a position in the
 * data is an offset less one.
 */
#include "formats/CffGlyphBoxes.h"

#include "formats/ByteReader.h"
#include "formats/CffReader.h"
#include "formats/Type2Charstring.h"

#include <algorithm>
#include <thread>

namespace {

// Below this many glyphs a thread costs more than it saves.
constexpr size_t kGlyphsPerThread = 2048;
constexpr unsigned kMaxThreads = 8;

// One thread's share: its own precision switch, its first failure and,
// when they are listed apart, its malformed charstrings.
struct Share {
    std::span<const uint16_t> glyphs;
    // A private copy, since threads writing one shared flag would race. It carries over from glyph
    // to glyph within the share, and the copies are joined with OR at the end.
    bool realOperands = false;
    bool ok = true;
    uint16_t failed = 0;
    bool listMalformed = false;
    std::vector<uint16_t> malformed;

    void Fail(uint16_t glyph)
    {
        if (ok) {
            ok = false;
            failed = glyph;
        }
    }
};

// Where glyph g's charstring lies in the data, for g below the glyph count.
uint64_t Start(const std::vector<uint32_t>& offsets, uint16_t g) { return offsets[g] - 1; }
uint64_t End(const std::vector<uint32_t>& offsets, uint16_t g) { return offsets[size_t(g) + 1] - 1; }

// How many of the glyphs, from the first, lie in one window: as many as fit
// in kCharStringWindowBytes, and at least one.
size_t GlyphsInWindow(const std::vector<uint32_t>& offsets, std::span<const uint16_t> glyphs)
{
    // Measured from the first glyph's start to the last one's end, so the bytes of unlisted glyphs
    // in between count too. A first charstring larger than the window still makes a part of its
    // own, which keeps the caller's loop moving.
    const uint64_t start = Start(offsets, glyphs[0]);
    size_t count = 1;
    while (count < glyphs.size() && End(offsets, glyphs[count]) - start <= kCharStringWindowBytes)
        ++count;
    return count;
}

bool CharstringBox(const CffTable& cff, uint16_t glyph, std::span<const uint8_t> charstring, bool& realOperands,
                   OutlinePointBox& box)
{
    const Type2Subroutines subrs{&cff.globalSubrs, CffGlyphLocalSubrs(cff, CffFDIndex(cff.fdSelect, glyph))};
    return Type2CharstringBounds(charstring, subrs, realOperands, box) == Type2DecodeResult::Ok;
}

void ReadShare(const CffTable& cff, const CharStringData& data, Share& share, std::vector<OutlinePointBox>& boxes,
               const std::function<void(size_t)>& progress)
{
    const std::vector<uint32_t>& offsets = cff.charStringOffsets;
    CharStringWindow window;
    std::span<const uint16_t> left = share.glyphs;
    // Glyphs beyond the CharStrings have no bytes to read.
    while (!left.empty() && size_t(left.back()) + 1 >= offsets.size()) {
        // Ascending order puts these glyphs at the end, so trimming from the back finds them all
        // and keeps the offset lookups below in bounds. With glyphs 5, 9 and 12 and ten
        // charstrings (0 to 9), only 12 is dropped.
        boxes[left.back()] = {};
        share.Fail(left.back());
        left = left.first(left.size() - 1);
    }
    while (!left.empty()) {
        const std::span<const uint16_t> part = left.first(GlyphsInWindow(offsets, left));
        left = left.subspan(part.size());
        const uint64_t start = Start(offsets, part.front());
        std::span<const uint8_t> bytes;
        // A window that cannot be read empties the boxes of its own glyphs, and the loop goes on
        // with the next one. The exception must not leave a worker's function, as that would end
        // the program.
        try {
            bytes = data.Get(start, size_t(End(offsets, part.back()) - start), window);
        } catch (const std::exception&) {
            for (uint16_t glyph : part)
                boxes[glyph] = {};
            share.Fail(part.front());
            continue;
        }
        for (uint16_t glyph : part) {
            const auto charstring = bytes.subspan(size_t(Start(offsets, glyph) - start),
                                                  size_t(End(offsets, glyph) - Start(offsets, glyph)));
            if (CharstringBox(cff, glyph, charstring, share.realOperands, boxes[glyph]))
                continue;
            if (share.listMalformed)
                share.malformed.push_back(glyph);
            else
                share.Fail(glyph);
        }
        if (progress)
            progress(size_t(share.glyphs.size() - left.size()));
    }
}

// Splits the glyphs into `count` runs of about as many charstring bytes each.
std::vector<std::span<const uint16_t>> SplitByBytes(const std::vector<uint32_t>& offsets,
                                                    std::span<const uint16_t> glyphs, unsigned count)
{
    auto length = [&](uint16_t g) { return size_t(g) + 1 < offsets.size() ? End(offsets, g) - Start(offsets, g) : 0; };
    uint64_t total = 0;
    for (uint16_t g : glyphs)
        total += length(g);
    std::vector<std::span<const uint16_t>> runs;
    size_t first = 0;
    uint64_t sum = 0;
    for (size_t i = 0; i < glyphs.size() && runs.size() + 1 < count; ++i) {
        sum += length(glyphs[i]);
        // Cuts once the bytes so far reach the next 1/count of the total, multiplied out to avoid
        // a division. For two runs of four 10-byte charstrings, 10 * 2 is below 40 after the first
        // and 20 * 2 reaches 40 after the second, so each run gets two glyphs.
        if (sum * count >= total * (runs.size() + 1)) {
            runs.push_back(glyphs.subspan(first, i + 1 - first));
            first = i + 1;
        }
    }
    // The rest is the last run, even when it is empty, so the calling thread has a share to read
    // whatever the list holds.
    runs.push_back(glyphs.subspan(first));
    return runs;
}

} // namespace

const CFF_Subr* CffGlyphLocalSubrs(const CffTable& cff, int fd)
{
    if (cff.fdArray.empty())
        return &cff.localSubrs;
    if (fd < 0 || static_cast<size_t>(fd) >= cff.fdArray.size())
        return nullptr;
    // A font DICT that shares a Private DICT keeps no subroutines itself, so its own entry must
    // not be used directly.
    return &CffPrivateOwner(cff, size_t(fd)).subrs;
}

bool ReadCffGlyphBoxes(const CffTable& cff, const CharStringData& data, std::span<const uint16_t> glyphs,
                       bool& realOperands, std::vector<OutlinePointBox>& boxes, uint16_t& failed,
                       std::vector<uint16_t>* malformed, const std::function<void(size_t)>& progress)
{
    // One thread per full 2048 glyphs, within the core count and the maximum: 5000 glyphs give at
    // most 2. hardware_concurrency may return 0 when it cannot tell, which the lower bound of 1
    // covers.
    const unsigned threads = std::clamp<unsigned>(
        unsigned(std::min<size_t>(glyphs.size() / kGlyphsPerThread, std::thread::hardware_concurrency())), 1,
        kMaxThreads);
    const std::vector<std::span<const uint16_t>> runs = SplitByBytes(cff.charStringOffsets, glyphs, threads);
    std::vector<Share> shares(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        shares[i].glyphs = runs[i];
        shares[i].realOperands = realOperands;
        shares[i].listMalformed = malformed != nullptr;
    }
    {
        // Each thread writes only its own glyphs' boxes and its own share.
        std::vector<std::jthread> workers;
        // The calling thread takes share 0 itself. Leaving this block joins the workers, which has
        // to happen before the shares are read below.
        for (size_t i = 1; i < shares.size(); ++i)
            workers.emplace_back([&, i] { ReadShare(cff, data, shares[i], boxes, {}); });
        ReadShare(cff, data, shares[0], boxes, progress);
    }
    bool ok = true;
    if (malformed)
        malformed->clear();
    // The shares are runs of the glyphs in order: their lists join in order.
    for (const Share& share : shares) {
        realOperands = realOperands || share.realOperands;
        if (malformed)
            malformed->insert(malformed->end(), share.malformed.begin(), share.malformed.end());
        // The earliest share's failure wins, so the glyph reported does not depend on which thread
        // finished first.
        if (!share.ok && ok) {
            ok = false;
            failed = share.failed;
        }
    }
    return ok;
}

bool ReadCffGlyphBox(const CffTable& cff, const CharStringData& data, uint16_t glyph, CharStringWindow& window,
                     bool& realOperands, OutlinePointBox& box)
{
    box = {};
    const std::vector<uint32_t>& offsets = cff.charStringOffsets;
    if (size_t(glyph) + 1 >= offsets.size())
        return false;
    try {
        const uint64_t start = Start(offsets, glyph);
        const auto bytes = data.Get(start, size_t(End(offsets, glyph) - start), window);
        return CharstringBox(cff, glyph, bytes, realOperands, box);
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The longest charstring that can be a width and endchar: a 5-byte number
// and the operator.
constexpr uint64_t kWidthAndEndcharBytes = 6;

// At most one number (the width; four or five make endchar an accented
// character), then endchar.
bool CharStringIsWidthAndEndchar(std::span<const uint8_t> bytes)
{
    size_t operands = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t b = bytes[i];
        if (b == 14)
            return operands <= 1;
        // Steps over a number by the length its first byte gives. 139, 14 is one operand and
        // endchar and passes; 139, 139, 14 has two operands and does not. A number cut short
        // carries i past the end, and the result is false.
        if (b == 28)
            i += 3;
        else if (b >= 32 && b <= 246)
            i += 1;
        else if (b >= 247 && b <= 254)
            i += 2;
        else if (b == 255)
            i += 5;
        else
            return false;
        ++operands;
    }
    return false;
}

} // namespace

void FindCffGlyphsDrawingNothing(const CffTable& cff, const CharStringData& data, CharStringWindow& window,
                                 std::vector<bool>& drawsNothing)
{
    const std::vector<uint32_t>& offsets = cff.charStringOffsets;
    const size_t count = offsets.empty() ? 0 : offsets.size() - 1;
    drawsNothing.assign(count, false);
    // An empty charstring has no endchar, so it does not count as short and stays unmarked.
    auto isShort = [&](size_t g) {
        return offsets[g + 1] > offsets[g] && offsets[g + 1] - offsets[g] <= kWidthAndEndcharBytes;
    };
    size_t g = 0;
    while (g < count) {
        if (!isShort(g)) {
            ++g;
            continue;
        }
        size_t end = g + 1;
        while (end < count && isShort(end) && offsets[end + 1] - offsets[g] <= kCharStringWindowBytes)
            ++end;
        const uint64_t start = Start(offsets, uint16_t(g));
        const auto bytes = data.Get(start, size_t(offsets[end] - offsets[g]), window);
        // Moves the outer g up to end, so the scan resumes right after this batch.
        for (; g < end; ++g) {
            const auto charstring = bytes.subspan(size_t(Start(offsets, uint16_t(g)) - start),
                                                  size_t(offsets[g + 1] - offsets[g]));
            drawsNothing[g] = CharStringIsWidthAndEndchar(charstring);
        }
    }
}
