/*
 * Converts a CFF charset between its stored bytes and a list holding one id per glyph.
 * ParseCffCharset expands a predefined or stored charset into that list; ReadSourceCharset calls
 * it with the table's own glyph count and keying, then checks a name-keyed font's custom SIDs
 * against the table's strings. NameCustomSids works on the ids found that way, so it has to run
 * after ReadSourceCharset. BuildCffCharset goes the other way, using Ranges to find which format
 * is shortest.
 */
#include "formats/CffCharset.h"

#include "formats/ByteWriter.h"

#include <algorithm>

namespace {

// Counting .notdef, a name-keyed font with charset offset 0 can thus have at most 229 glyphs.
constexpr int kIsoAdobeLastSid = 228;

// A run of consecutive SIDs, first and last included.
struct SidRun {
    uint16_t first;
    uint16_t last;
};

// The predefined Expert and ExpertSubset charsets (offsets 1 and 2), .notdef
// first: the SIDs of their glyphs in glyph order.
constexpr SidRun kExpertRuns[] = {{0, 1},     {229, 238}, {13, 15},   {99, 99},   {239, 248}, {27, 28},
                                  {249, 266}, {109, 110}, {267, 318}, {158, 158}, {155, 155}, {163, 163},
                                  {319, 326}, {150, 150}, {164, 164}, {169, 169}, {327, 378}};
constexpr SidRun kExpertSubsetRuns[] = {{0, 1},     {231, 232}, {235, 238}, {13, 15},   {99, 99},   {239, 248},
                                        {27, 28},   {249, 251}, {253, 266}, {109, 110}, {267, 270}, {272, 272},
                                        {300, 302}, {305, 305}, {314, 315}, {158, 158}, {155, 155}, {163, 163},
                                        {320, 326}, {150, 150}, {164, 164}, {169, 169}, {327, 346}};

// The first `numGlyphs` SIDs of a predefined charset; false when the font
// has more glyphs than the charset names.
template <size_t N>
bool PredefinedCharset(const SidRun (&runs)[N], int numGlyphs, std::vector<uint16_t>& ids)
{
    // A font with fewer glyphs than the charset takes its beginning: 5 glyphs of Expert give SIDs
    // 0, 1, 229, 230 and 231.
    for (const SidRun& run : runs) {
        for (uint32_t sid = run.first; sid <= run.last && int(ids.size()) < numGlyphs; ++sid)
            ids.push_back(uint16_t(sid));
    }
    if (int(ids.size()) == numGlyphs)
        return true;
    ids.clear();
    return false;
}

struct CharsetRange {
    uint16_t first;
    // Counts the ids after the first, so a range covers nLeft + 1 glyphs.
    uint16_t nLeft;
};

// Runs of consecutive ids after glyph 0, each at most maxLeft + 1 long.
std::vector<CharsetRange> Ranges(const std::vector<uint16_t>& ids, uint32_t maxLeft)
{
    std::vector<CharsetRange> ranges;
    // Ids 5, 6, 7, 9 at glyphs 1 to 4 give {5, 2} and {9, 0}. With maxLeft 255, the ids 1 to 300
    // split into {1, 255} and {257, 43}.
    for (size_t g = 1; g < ids.size(); ++g) {
        if (!ranges.empty()) {
            CharsetRange& last = ranges.back();
            // The 32-bit sum keeps a range from wrapping: after id 65535 it is 65536, which no
            // 16-bit id equals.
            if (uint32_t(last.first) + last.nLeft + 1 == ids[g] && last.nLeft < maxLeft) {
                ++last.nLeft;
                continue;
            }
        }
        ranges.push_back({ids[g], 0});
    }
    return ranges;
}

} // namespace

bool ParseCffCharset(const ByteReader& cffTable, int32_t offset, int numGlyphs, bool cidKeyed,
                     std::vector<uint16_t>& ids, size_t* end)
{
    ids.clear();
    if (end)
        *end = 0;
    if (numGlyphs <= 0)
        return false;
    if (offset == 0) {
        if (cidKeyed || numGlyphs - 1 > kIsoAdobeLastSid)
            return false;
        for (int g = 0; g < numGlyphs; ++g)
            ids.push_back(uint16_t(g));
        return true;
    }
    if (offset == 1 || offset == 2) {
        // Name-keyed fonts only: a CID-keyed font's charset holds CIDs.
        if (cidKeyed)
            return false;
        return offset == 1 ? PredefinedCharset(kExpertRuns, numGlyphs, ids)
                           : PredefinedCharset(kExpertSubsetRuns, numGlyphs, ids);
    }
    if (offset < 0)
        return false;
    try {
        // Seeking and reading move this copy, so the caller's reader keeps its position.
        ByteReader in = cffTable;
        in.seek(size_t(offset));
        ids.reserve(size_t(numGlyphs));
        // Glyph 0 has no entry in the stored data, so its id is put in before the first read.
        ids.push_back(0);
        const uint8_t format = in.u8();
        if (format == 0) {
            while (int(ids.size()) < numGlyphs)
                ids.push_back(in.u16());
            if (end)
                *end = in.pos();
            return true;
        }
        if (format != 1 && format != 2)
            return false;
        while (int(ids.size()) < numGlyphs) {
            const uint32_t first = in.u16();
            const uint32_t nLeft = format == 1 ? in.u8() : in.u16();
            // The last range may cover more glyphs than the font has; the surplus is dropped. With
            // 10 glyphs, a first range of 1 with nLeft 255 yields only the ids 1 to 9.
            for (uint32_t i = 0; i <= nLeft && int(ids.size()) < numGlyphs; ++i) {
                // Ids do not wrap round to 0; a needed id above 65535 makes the charset malformed.
                if (first + i > 0xFFFF)
                    return false;
                ids.push_back(uint16_t(first + i));
            }
        }
        if (end)
            *end = in.pos();
        return true;
    } catch (const ByteReadError&) {
        ids.clear();
        return false;
    }
}

bool IsCidKeyedCff(const CffTable& cff)
{
    return cff.topDict.ROSRegistry != 0 || !cff.fdArray.empty();
}

bool IsAdobeJapan1Cff(const CffTable& cff)
{
    return IsCidKeyedCff(cff) && CffCustomString(cff, cff.topDict.ROSRegistry) == "Adobe"
        && CffCustomString(cff, cff.topDict.ROSOrdering) == "Japan1";
}

bool ReadSourceCharset(const ByteReader& cffTable, const CffTable& cff, CffSourceCharset& charset)
{
    charset = CffSourceCharset();
    charset.cidKeyed = IsCidKeyedCff(cff);
    if (!ParseCffCharset(cffTable, cff.topDict.charset, int(CffCharStringCount(cff)), charset.cidKeyed, charset.ids))
        return false;
    if (charset.cidKeyed)
        return true;
    const size_t strings = size_t(cff.strings.GetSize());
    // With 10 strings the highest SID accepted is 400, as 400 - 391 = 9 is the last index. Testing
    // for a standard SID first keeps the subtraction from going below zero.
    return std::all_of(charset.ids.begin(), charset.ids.end(), [strings](uint16_t sid) {
        return sid < kFirstCustomSid || size_t(sid - kFirstCustomSid) < strings;
    });
}

void NameCustomSids(const CffTable& cff, CffSourceCharset& charset)
{
    charset.customNames.clear();
    if (charset.cidKeyed)
        return;
    // Kept parallel to ids, so both lists are indexed by glyph.
    charset.customNames.resize(charset.ids.size());
    for (size_t g = 0; g < charset.ids.size(); ++g)
        charset.customNames[g] = CffCustomString(cff, charset.ids[g]);
}

bool IsIdentityCharset(const std::vector<uint16_t>& ids)
{
    for (size_t g = 0; g < ids.size(); ++g) {
        if (ids[g] != g)
            return false;
    }
    return true;
}

QByteArray BuildCffCharset(const std::vector<uint16_t>& ids)
{
    const std::vector<CharsetRange> ranges1 = Ranges(ids, 0xFF);
    const std::vector<CharsetRange> ranges2 = Ranges(ids, 0xFFFF);
    const size_t count = ids.empty() ? 0 : ids.size() - 1;
    // The three sizes leave out the format byte, which every format has. For the ids 1 to 300 they
    // are 600, 6 and 4, so format 2 is chosen.
    const size_t size0 = 2 * count;
    const size_t size1 = 3 * ranges1.size();
    const size_t size2 = 4 * ranges2.size();

    ByteWriter out;
    // With no glyphs beyond .notdef all three sizes are 0, and the result is the single format
    // byte 1.
    if (size0 < size1 && size0 < size2) {
        out.u8(0);
        for (size_t g = 1; g < ids.size(); ++g)
            out.u16(ids[g]);
    } else if (size1 <= size2) {
        out.u8(1);
        for (const CharsetRange& range : ranges1) {
            out.u16(range.first);
            // Fits in a byte because ranges1 was built with a limit of 0xFF.
            out.u8(range.nLeft);
        }
    } else {
        out.u8(2);
        for (const CharsetRange& range : ranges2) {
            out.u16(range.first);
            out.u16(range.nLeft);
        }
    }
    return out.take();
}
