/*
 * Finds a glyph by walking raw big-endian font tables. A face name is resolved to a file, FreeType
 * maps the base character to a glyph, and the selector then decides the path: zero leads to the
 * vertical substitutions, nonzero to the variation records of the cmap. The cmap walk goes through
 * unitAt, which reports a read past the end as nullopt, whereas the GSUB walk uses ByteReader and
 * catches its exception in one place.
 */
#include "formats/InstalledFontIvs.h"

#include "formats/ByteReader.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"

#include <optional>

namespace {

// Reads a big-endian unit of n bytes at offset when it lies wholly inside.
std::optional<uint32_t> unitAt(const QByteArray& data, uint64_t offset, int n)
{
    // The sum is taken in 64 bits so that a large 32-bit offset from the file cannot wrap. A
    // 4-byte unit at offset 8 needs at least 12 bytes of data.
    if (offset + static_cast<uint64_t>(n) > static_cast<uint64_t>(data.size()))
        return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | static_cast<uint8_t>(data[static_cast<qsizetype>(offset) + i]);
    return value;
}

// Returns the subtable's offset from the start of the cmap. Encoding records are 8 bytes each
// after a 4-byte header, so record 2 starts at 20. A record cut short ends the search.
std::optional<uint32_t> findFormat14(const QByteArray& cmap)
{
    const auto numTables = unitAt(cmap, 2, 2);
    if (!numTables)
        return std::nullopt;
    for (uint32_t i = 0; i < *numTables; ++i) {
        const uint64_t record = 4 + 8ull * i;
        const auto platform = unitAt(cmap, record, 2);
        const auto encoding = unitAt(cmap, record + 2, 2);
        const auto offset = unitAt(cmap, record + 4, 4);
        if (!platform || !encoding || !offset)
            return std::nullopt;
        // An offset outside the table gives nullopt, which never equals 14, so such a record is
        // passed over and the search goes on.
        if (*platform == 0 && *encoding == 5 && unitAt(cmap, *offset, 2) == 14u)
            return *offset;
    }
    return std::nullopt;
}

// A range is a 3-byte start and a 1-byte count of further characters, both ends included: start
// 0x4E00 with count 2 covers 0x4E00 to 0x4E02. A truncated list counts as no match.
bool inDefaultRanges(const QByteArray& cmap, uint64_t table, uint32_t base)
{
    const auto count = unitAt(cmap, table, 4);
    if (!count)
        return false;
    for (uint64_t i = 0; i < *count; ++i) {
        const uint64_t range = table + 4 + 4 * i;
        const auto start = unitAt(cmap, range, 3);
        const auto additional = unitAt(cmap, range + 3, 1);
        if (!start || !additional)
            return false;
        if (base >= *start && base <= *start + *additional)
            return true;
    }
    return false;
}

// Scans 5-byte mappings, a 3-byte character and a 2-byte glyph, from the first on; no sorting is
// relied on.
std::optional<uint16_t> nonDefaultGlyph(const QByteArray& cmap, uint64_t table, uint32_t base)
{
    const auto count = unitAt(cmap, table, 4);
    if (!count)
        return std::nullopt;
    for (uint64_t i = 0; i < *count; ++i) {
        const uint64_t mapping = table + 4 + 5 * i;
        const auto value = unitAt(cmap, mapping, 3);
        const auto glyph = unitAt(cmap, mapping + 3, 2);
        if (!value || !glyph)
            return std::nullopt;
        if (*value == base)
            return static_cast<uint16_t>(*glyph);
    }
    return std::nullopt;
}

// Coverage index of a glyph, or -1.
int coverageIndex(ByteReader coverage, uint16_t glyph)
{
    // The reader is taken by value, so these reads do not move the caller's position.
    const uint16_t format = coverage.u16();
    const uint16_t count = coverage.u16();
    if (format == 1) {
        for (uint16_t i = 0; i < count; ++i)
            if (coverage.u16() == glyph)
                return i;
        return -1;
    }
    if (format == 2) {
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t start = coverage.u16();
            const uint16_t end = coverage.u16();
            const uint16_t startIndex = coverage.u16();
            // With start 10, end 14 and startIndex 3, glyph 12 has index 5.
            if (glyph >= start && glyph <= end)
                return startIndex + (glyph - start);
        }
    }
    return -1;
}

// A single substitution subtable applied to the glyph; nullopt when it does not cover it.
std::optional<uint16_t> singleSubstitution(const ByteReader& subtable, uint16_t glyph)
{
    ByteReader header = subtable;
    const uint16_t format = header.u16();
    // The coverage offset counts from the subtable's start, hence from() on the untouched reader.
    // Reading it also leaves header at the delta or the count that the formats below expect next.
    const int index = coverageIndex(subtable.from(header.u16()), glyph);
    if (index < 0)
        return std::nullopt;
    // The sum is cut to 16 bits, so it wraps modulo 65536: glyph 10 with delta -3 gives 7.
    if (format == 1)
        return static_cast<uint16_t>(glyph + header.s16());
    if (format == 2) {
        const uint16_t count = header.u16();
        if (index >= count)
            return std::nullopt;
        header.skip(2u * static_cast<size_t>(index));
        return header.u16();
    }
    return std::nullopt;
}

std::optional<uint16_t> applyLookup(const ByteReader& lookups, uint16_t lookupIndex, uint16_t glyph)
{
    // The list opens with a 2-byte count, so the offset of lookup 3 is at byte 8.
    const ByteReader lookup = lookups.from(lookups.u16At(2 + 2u * lookupIndex));
    ByteReader header = lookup;
    const uint16_t type = header.u16();
    // The lookup flags are skipped and have no influence on the result.
    header.skip(2);
    const uint16_t subtableCount = header.u16();
    for (uint16_t i = 0; i < subtableCount; ++i) {
        // Read before the type is examined, so that header moves to the next offset even when this
        // subtable is passed over.
        ByteReader subtable = lookup.from(header.u16());
        if (type == 7) { // extension: the real subtable lies further on
            ByteReader extension = subtable;
            extension.skip(2);
            // The skipped unit is the extension's format; this one is the wrapped lookup type, and
            // again just single substitution is accepted. The 32-bit offset that follows counts
            // from the extension subtable itself.
            if (extension.u16() != 1)
                continue;
            subtable = subtable.from(extension.u32());
        } else if (type != 1) {
            continue;
        }
        if (const auto result = singleSubstitution(subtable, glyph))
            return result;
    }
    return std::nullopt;
}

} // namespace

uint16_t FindVariationGlyphInCmap(const QByteArray& cmap, uint32_t base, uint32_t selector, uint16_t baseGlyph)
{
    const auto subtable = findFormat14(cmap);
    if (!subtable || !unitAt(cmap, *subtable + 6, 4))
        return kNoGlyph;
    const uint32_t records = *unitAt(cmap, *subtable + 6, 4);
    for (uint64_t i = 0; i < records; ++i) {
        // Selector records are 11 bytes (3 + 4 + 4) after a 10-byte header, so record 1 starts at
        // 21. Both offsets count from the subtable's start, and zero means the list is absent.
        const uint64_t record = *subtable + 10 + 11 * i;
        const auto varSelector = unitAt(cmap, record, 3);
        const auto defaultOffset = unitAt(cmap, record + 3, 4);
        const auto nonDefaultOffset = unitAt(cmap, record + 7, 4);
        if (!varSelector || !defaultOffset || !nonDefaultOffset)
            return kNoGlyph;
        if (*varSelector != selector)
            continue;
        if (*nonDefaultOffset != 0) {
            const auto glyph = nonDefaultGlyph(cmap, *subtable + *nonDefaultOffset, base);
            if (glyph && *glyph != kNoGlyph)
                return *glyph;
        }
        if (*defaultOffset != 0 && inDefaultRanges(cmap, *subtable + *defaultOffset, base))
            return baseGlyph;
        // The first record for the selector decides; later ones are not looked at.
        return kNoGlyph;
    }
    return kNoGlyph;
}

uint16_t FindVerticalGlyphInGsub(const QByteArray& gsub, uint16_t glyph)
{
    // Features are matched by tag alone, without regard to script or language. The first lookup
    // that covers the glyph gives the answer, and its result is not fed into further lookups.
    try {
        const ByteReader table(gsub);
        const ByteReader features = table.from(table.u16At(6));
        const ByteReader lookups = table.from(table.u16At(8));
        ByteReader list = features;
        const uint16_t featureCount = list.u16();
        // 'vrt2' supersedes 'vert' where a font has both.
        for (const uint32_t wanted : {0x76727432u /* vrt2 */, 0x76657274u /* vert */}) {
            // A fresh copy restarts at the first feature record for the second tag.
            ByteReader records = list;
            for (uint16_t i = 0; i < featureCount; ++i) {
                const uint32_t tag = records.u32();
                const uint16_t offset = records.u16();
                if (tag != wanted)
                    continue;
                ByteReader feature = features.from(offset);
                feature.skip(2);
                const uint16_t lookupCount = feature.u16();
                for (uint16_t l = 0; l < lookupCount; ++l)
                    if (const auto result = applyLookup(lookups, feature.u16(), glyph))
                        return *result;
            }
        }
    } catch (const ByteReadError&) {
        // A damaged table gives no vertical form.
    }
    return glyph;
}

uint16_t LookupIVSGlyphInFontFile(const QString& path, int faceIndex, bool vertical, uint32_t base, uint32_t selector)
{
    FreeTypeFace font;
    if (!font.open(path, faceIndex))
        return kNoGlyph;
    const FT_UInt baseGlyph = FT_Get_Char_Index(font.face(), base);
    // Index 0 is FreeType's answer for a character the font lacks, and a larger index would not
    // fit the 16-bit result.
    if (baseGlyph == 0 || baseGlyph > 0xFFFF)
        return kNoGlyph;
    const auto glyph = static_cast<uint16_t>(baseGlyph);
    if (selector == 0) {
        if (!vertical)
            return glyph;
        const auto gsub = font.table("GSUB");
        return gsub ? FindVerticalGlyphInGsub(*gsub, glyph) : glyph;
    }
    // For a sequence the vertical flag plays no part: the glyph comes back as the cmap gives it.
    const auto cmap = font.table("cmap");
    if (!cmap || cmap->size() < 4)
        return kNoGlyph;
    return FindVariationGlyphInCmap(*cmap, base, selector, glyph);
}

uint16_t LookupIVSGlyphInDCFont(const QString& faceName, uint32_t base, uint32_t selector)
{
    // The "@" marks the vertical form and must be taken off before the file is searched for.
    const bool vertical = faceName.startsWith(u'@');
    QString path;
    int index = 0;
    if (!FindInstalledFontFile(vertical ? faceName.mid(1) : faceName, path, index))
        return kNoGlyph;
    return LookupIVSGlyphInFontFile(path, index, vertical, base, selector);
}
