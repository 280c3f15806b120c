/*
 * Finds the characters related to a code in two built-in tables and reduces them to what a
 * document can show. GetRelatedCharGroups collects the groups as sorted code points,
 * BuildRelatedList filters them against the font and orders them, and RelatedListCharacters
 * flattens the result without repeats. The text export encodes that flat list, so the saved text
 * follows the order of the groups.
 */
#include "chartable/RelatedCharGroups.h"

#include "chartable/RelatedCharTables.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DiskFile.h"
#include "platform/Encodings.h"
#include "platform/FileErrors.h"
#include "platform/SortedArrays.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The code points of a 0-terminated UTF-16 string; a high surrogate joins
// the unit after it.
std::vector<uint32_t> DecodeString(const char16_t* text)
{
    std::vector<uint32_t> codes;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t unit = *p;
        // The pair D840 DC0B gives 0x10000 + (0x40 << 10) + 0x0B = 0x2000B. Reading p[1] stays
        // within the string, since *p is not the terminator; a lone surrogate is kept as it is.
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
            ++p;
        }
        codes.push_back(unit);
    }
    return codes;
}

bool InRanges(const uint32_t* ranges, uint32_t code)
{
    // The list holds pairs of first and last code, both inclusive, and ends at a first code of 0.
    for (const uint32_t* r = ranges; r[0] != 0; r += 2)
        if (r[0] <= code && code <= r[1])
            return true;
    return false;
}

bool InList(const uint32_t* list, uint32_t code)
{
    for (const uint32_t* p = list; *p != 0; ++p)
        if (*p == code)
            return true;
    return false;
}

CDWordArray2 RadicalRowGroup(const BushuRadicalEntry& row)
{
    CDWordArray2 group;
    for (const uint32_t* r = row.ranges; r[0] != 0; r += 2)
        for (uint32_t code = r[0]; code <= r[1]; ++code)
            group.push_back(code);
    // Characters already covered by a range are skipped, or they would appear twice in the group.
    for (uint32_t code : DecodeString(row.chars))
        if (!InRanges(row.ranges, code))
            group.push_back(code);
    for (const uint32_t* p = row.extras; *p != 0; ++p)
        group.push_back(*p);
    std::sort(group.begin(), group.end());
    return group;
}

bool HasShiftJis(uint32_t code)
{
    uint16_t shiftJis = 0;
    // Codes above 0xFFFF count as having none and are not converted.
    return code <= 0xFFFF && UnicodeCharToShiftJis(code, shiftJis) != 0 && shiftJis != 0;
}

std::vector<uint16_t> ModifiedGlyphs(const CKivrelDoc& doc)
{
    std::vector<uint16_t> glyphs;
    // Walking the glyphs in index order leaves the list ascending, as the binary search in
    // BuildRelatedList needs.
    for (size_t g = 0; g < doc.m_CharData.size(); ++g)
        if (doc.m_CharData[g].m_bModified)
            glyphs.push_back(uint16_t(g));
    return glyphs;
}

} // namespace

bool GetRelatedCharGroups(uint32_t code, std::vector<CDWordArray2>& groups)
{
    for (size_t i = 0; i < RelatedCharGroupCount; ++i) {
        CDWordArray2 group = DecodeString(RelatedCharGroupTable[i]);
        if (std::find(group.begin(), group.end(), code) == group.end())
            continue;
        std::sort(group.begin(), group.end());
        groups.push_back(std::move(group));
    }
    for (size_t i = 0; i < BushuRadicalCount; ++i) {
        const BushuRadicalEntry& row = BushuRadicalTable[i];
        const std::vector<uint32_t> chars = DecodeString(row.chars);
        // A row has three sources and a hit in one is enough; the full group is built only for a
        // matching row.
        const bool member = InRanges(row.ranges, code)
                            || std::find(chars.begin(), chars.end(), code) != chars.end()
                            || InList(row.extras, code);
        if (member)
            groups.push_back(RadicalRowGroup(row));
    }
    return true;
}

std::vector<CDWordArray2> BuildRelatedList(CKivrelDoc& doc, uint32_t code, const RelatedListOptions& options)
{
    std::vector<CDWordArray2> groups;
    GetRelatedCharGroups(code, groups);
    // Collected once here rather than for each member; without onlyCreated it stays empty and is
    // not consulted.
    const std::vector<uint16_t> created = options.onlyCreated ? ModifiedGlyphs(doc) : std::vector<uint16_t>();
    FontFileView file;
    auto keeps = [&](uint32_t member) {
        if (member == code)
            return false;
        const uint16_t glyph = doc.GetGlyphIndex(member, 0, CodeKind::Unicode, 0);
        if (glyph == 0xFFFF)
            return false;
        // Both filters apply together: a character without a Shift-JIS code
        // has no place in Shift-JIS order, created or not.
        if (options.onlyCreated && !doc.GlyphHasOutline(glyph, file)
            && !std::binary_search(created.begin(), created.end(), glyph))
            return false;
        // A draw order other than 0 keeps the ascending code order the groups came with. For 0,
        // characters without a Shift-JIS code go, so the sort below meets only ones that have a
        // code.
        return options.drawOrder != 0 || HasShiftJis(member);
    };
    for (CDWordArray2& group : groups) {
        std::erase_if(group, [&](uint32_t member) { return !keeps(member); });
        if (options.drawOrder == 0)
            SortCodesByShiftJis(group);
    }
    // This has to follow the filtering, which is what can empty a group.
    std::erase_if(groups, [](const CDWordArray2& group) { return group.empty(); });
    return groups;
}

std::vector<uint32_t> RelatedListCharacters(const std::vector<CDWordArray2>& groups)
{
    std::vector<uint32_t> chars;
    std::unordered_set<uint32_t> seen;
    // insert() reports true only the first time, so a character shared by two groups keeps its
    // earlier place.
    for (const CDWordArray2& group : groups)
        for (uint32_t code : group)
            if (seen.insert(code).second)
                chars.push_back(code);
    return chars;
}

QByteArray RelatedListText(const std::vector<CDWordArray2>& groups)
{
    const std::vector<uint32_t> chars = RelatedListCharacters(groups);
    if (chars.empty())
        return {};
    QByteArray bytes("\xFF\xFE", 2);
    auto unit = [&bytes](uint16_t value) {
        bytes.append(char(value & 0xFF));
        bytes.append(char(value >> 8));
    };
    for (uint32_t code : chars) {
        uint16_t high = 0;
        uint16_t low = 0;
        // A high of 0 marks a code that fits one unit: U+3042 is written as 42 30, U+2000B as 40
        // D8 0B DC.
        CodePointToSurrogates(code, high, low);
        if (high)
            unit(high);
        unit(low);
    }
    return bytes;
}

bool SaveRelatedListText(const QString& path, const std::vector<CDWordArray2>& groups)
{
    DiskFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeCreate | DiskFile::modeReadWrite, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    const QByteArray bytes = RelatedListText(groups);
    try {
        // With nothing to show, nothing is written, not even the byte-order mark, and the result
        // is still true.
        if (!bytes.isEmpty())
            file.Write(bytes.constData(), uint32_t(bytes.size()));
    } catch (const FileException& writeError) {
        ShowFileWriteError(writeError);
        return false;
    }
    return true;
}
